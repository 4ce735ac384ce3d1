// Whether a tray host is there, found without asking Qt: Qt 6.4 settles on the D-Bus tray or
// XEmbed at its first tray call and never looks again, so a call made before a late host is up
// leaves the program without an icon for the whole run.
#pragma once

#include <QObject>

class QDBusServiceWatcher;
class QTimer;

namespace ovelle {

class TrayPresence : public QObject {
    Q_OBJECT

public:
    explicit TrayPresence(QObject* parent = nullptr);

    // A StatusNotifier watcher on the session bus, or on X11 an owner of the XEmbed tray
    // selection of the default screen.
    bool host_present() const;

signals:
    // A host came where there was none; emitted again after one left and another came.
    void host_appeared();

private:
    void _check();
    bool _status_notifier_watcher() const;
    bool _xembed_tray() const;

    QDBusServiceWatcher* bus_watch_ = nullptr;
    QTimer* xembed_poll_ = nullptr;
    bool present_ = false;
    unsigned int xembed_atom_ = 0;  // _NET_SYSTEM_TRAY_S<screen>, once interned
};

}  // namespace ovelle
