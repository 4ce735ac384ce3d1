#include "app/window/tray_presence.h"

#include <QtGui/qguiapplication_platform.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace ovelle {
namespace {

constexpr const char* WATCHER_SERVICE = "org.kde.StatusNotifierWatcher";
// XEmbed trays announce themselves only through the selection; a round trip this often costs
// nothing and keeps a late tray's icon well within two seconds.
constexpr int XEMBED_POLL_MS = 500;

xcb_connection_t* x11_connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

TrayPresence::TrayPresence(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        bus_watch_ = new QDBusServiceWatcher(QString::fromLatin1(WATCHER_SERVICE), bus,
                                             QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(bus_watch_, &QDBusServiceWatcher::serviceOwnerChanged, this, &TrayPresence::_check);
    }
    if (xcb_connection_t* connection = x11_connection()) {
        int screen = 0, display = 0;
        char* host = nullptr;
        if (!xcb_parse_display(nullptr, &host, &display, &screen)) screen = 0;
        std::free(host);
        const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
        const auto cookie =
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str());
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr)) {
            xembed_atom_ = reply->atom;
            std::free(reply);
        }
        xembed_poll_ = new QTimer(this);
        xembed_poll_->setInterval(XEMBED_POLL_MS);
        connect(xembed_poll_, &QTimer::timeout, this, &TrayPresence::_check);
        xembed_poll_->start();
    }
    present_ = host_present();
}

bool TrayPresence::host_present() const {
    return _status_notifier_watcher() || _xembed_tray();
}

void TrayPresence::_check() {
    const bool was_present = present_;
    present_ = host_present();
    if (present_ && !was_present) emit host_appeared();
}

bool TrayPresence::_status_notifier_watcher() const {
    if (!bus_watch_) return false;
    QDBusConnectionInterface* bus = bus_watch_->connection().interface();
    return bus && bus->isServiceRegistered(QString::fromLatin1(WATCHER_SERVICE)).value();
}

bool TrayPresence::_xembed_tray() const {
    xcb_connection_t* connection = x11_connection();
    if (!connection || !xembed_atom_) return false;
    const auto cookie = xcb_get_selection_owner(connection, xembed_atom_);
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, cookie, nullptr);
    if (!reply) return false;
    const bool owned = reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

}  // namespace ovelle
