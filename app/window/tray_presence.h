// Whether a tray host is there, found without asking Qt: Qt 6.4 settles on the D-Bus tray or
// XEmbed at its first tray call and never looks again, so a call made before a late host is up
// leaves the program without an icon for the whole run.
#pragma once

#include <QObject>

namespace ovelle {

class TrayPresence : public QObject {
    Q_OBJECT

public:
    explicit TrayPresence(QObject* parent = nullptr);
    ~TrayPresence() override;

    // A StatusNotifier watcher on the session bus, or on X11 an owner of the XEmbed tray
    // selection of the default screen.
    bool host_present() const;

signals:
    // A host came where there was none; emitted again after one left and another came.
    void host_appeared();

private:
    void _check();
    void _poll_xembed();
    bool _xembed_owned() const;

    bool watcher_ = false;  // kept up to date by the bus's own signal
    bool xembed_ = false;   // as the last answer said
    bool present_ = false;
    unsigned int xembed_atom_ = 0;  // _NET_SYSTEM_TRAY_S<screen>, once interned
    void* x11_ = nullptr;           // an xcb connection of its own, on X11
};

}  // namespace ovelle
