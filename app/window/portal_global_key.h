// The key from anywhere through the desktop's global-shortcuts portal
// (org.freedesktop.portal.GlobalShortcuts), the only way to one on Wayland: a session with one
// shortcut whose preferred trigger is the chosen key. The desktop may assign another key or
// ask the user; what it assigned is the state's detail.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

#include "app/window/global_key.h"

class QDBusMessage;

namespace ovelle {

// One entry of the portal's a(sa{sv}): an id and its properties.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);
// Registers the types with Qt D-Bus; safe to call more than once.
void register_portal_shortcut_types();

class PortalGlobalKey : public GlobalKey {
    Q_OBJECT

public:
    static constexpr const char* SHORTCUT_ID = "quick-ask";

    explicit PortalGlobalKey(QDBusConnection bus = QDBusConnection::sessionBus());
    ~PortalGlobalKey() override;

    void bind(const QKeySequence& key) override;

private slots:
    void _activated(const QDBusMessage& message);
    void _shortcuts_changed(const QDBusMessage& message);

private:
    using Answer = std::function<void(uint response, const QVariantMap& results)>;

    // Calls a portal method that answers through a Request object's Response signal; the
    // options get the request's token. A late answer for an earlier bind is dropped.
    void _request(const QString& method, QList<QVariant> arguments, Answer answer);
    void _create_session(const QString& trigger);
    void _bind_shortcut(const QString& trigger);
    void _take_assigned(const QVariant& shortcuts);
    void _close_session();
    QString _token();

    QDBusConnection bus_;
    QString session_;          // the open session's object path
    unsigned generation_ = 0;  // counts binds: answers of an earlier one are stale
    unsigned tokens_ = 0;
};

}  // namespace ovelle

Q_DECLARE_METATYPE(ovelle::PortalShortcut)
