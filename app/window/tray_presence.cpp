/*
 * Follows two kinds of tray host and reports the moment the first of them turns up. The D-Bus side
 * is pushed by a service watcher into watcher_, while the XEmbed side is polled by a timer into
 * xembed_. Both end in one check that compares the combined answer with present_ and signals only
 * a change from absent to present. The constructor takes the first answers itself without a
 * signal, so a user of the class asks host_present() once and then waits for the signal.
 */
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
// XEmbed trays announce themselves only through the selection; asking this often costs nothing
// and keeps a late tray's icon well within two seconds.
constexpr int XEMBED_POLL_MS = 500;

// Used only to learn whether Qt runs on X11; null on another platform.
xcb_connection_t* x11_connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

TrayPresence::TrayPresence(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        auto* watch = new QDBusServiceWatcher(QString::fromLatin1(WATCHER_SERVICE), bus,
                                              QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watch, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& owner) {
                    // An empty new owner means that the name was given up.
                    watcher_ = !owner.isEmpty();
                    _check();
                });
        // The watcher reports changes only, so a host already running has to be asked for. A
        // failed call yields false.
        if (QDBusConnectionInterface* names = bus.interface())
            watcher_ = names->isServiceRegistered(QString::fromLatin1(WATCHER_SERVICE)).value();
    }
    // A connection of its own: the questions never wait in line with the window's drawing.
    if (x11_connection()) {
        int screen = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screen);
        // xcb_connect returns an object even on failure, and that one must be disconnected too.
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
        } else {
            x11_ = connection;
            // The number is the display's default screen: a DISPLAY of ":0.1" gives
            // _NET_SYSTEM_TRAY_S1.
            const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
            const auto cookie =
                xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str());
            if (auto* reply = xcb_intern_atom_reply(connection, cookie, nullptr)) {
                xembed_atom_ = reply->atom;
                std::free(reply);
            }
            auto* poll = new QTimer(this);
            poll->setInterval(XEMBED_POLL_MS);
            connect(poll, &QTimer::timeout, this, &TrayPresence::_poll_xembed);
            poll->start();
            xembed_ = _xembed_owned();
        }
    }
    present_ = host_present();
}

bool TrayPresence::host_present() const {
    return watcher_ || xembed_;
}

// While one kind of host stays, the other coming or going does not emit.
void TrayPresence::_check() {
    const bool was_present = present_;
    present_ = host_present();
    if (present_ && !was_present) emit host_appeared();
}

TrayPresence::~TrayPresence() {
    if (x11_) xcb_disconnect(static_cast<xcb_connection_t*>(x11_));
}

void TrayPresence::_poll_xembed() {
    xembed_ = _xembed_owned();
    _check();
}

// Waits for the server's answer. A missing atom or reply counts as no owner.
bool TrayPresence::_xembed_owned() const {
    if (!x11_ || !xembed_atom_) return false;
    auto* connection = static_cast<xcb_connection_t*>(x11_);
    const auto cookie = xcb_get_selection_owner(connection, xembed_atom_);
    auto* reply = xcb_get_selection_owner_reply(connection, cookie, nullptr);
    if (!reply) return false;
    const bool owned = reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

}  // namespace ovelle
