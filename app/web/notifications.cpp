/*
 * Sends each notice to the first channel that can show it: the desktop's notification service when
 * the bus is connected, else the tray icon. Without a usable tray, an own notice becomes a message
 * box, while a page's notification is closed. The tray icon is asked for only when a notice needs
 * it and arrives through set_tray. Callbacks handed to the desktop service hold guarded pointers,
 * because the notices object or the page's notification may be gone when they run.
 */
#include "app/web/notifications.h"

#include <QDBusConnection>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QWebEngineNotification>
#include <QWidget>

#include "app/storage/paths.h"
#include "app/web/desktop_notifications.h"

namespace ovelle {

TrayNotices::TrayNotices(QWidget* window, std::function<void()> want_tray,
                         std::function<void()> show_window)
    : TrayNotices(window, std::move(want_tray), std::move(show_window),
                  QDBusConnection::sessionBus()) {}

TrayNotices::TrayNotices(QWidget* window, std::function<void()> want_tray,
                         std::function<void()> show_window, const QDBusConnection& bus)
    : QObject(window),
      window_(window),
      want_tray_(std::move(want_tray)),
      show_window_(std::move(show_window)),
      desktop_(new DesktopNotifications(bus,
                                        QFile::exists(paths().APP_ICON)
                                            ? QUrl::fromLocalFile(paths().APP_ICON).toString()
                                            : QString(),
                                        this)) {}

void TrayNotices::set_tray(QSystemTrayIcon* tray) {
    if (tray_ == tray) return;
    // Without this, clicks on a replaced icon's messages would still run the current on_click_.
    if (tray_) disconnect(tray_, nullptr, this, nullptr);
    tray_ = tray;
    if (tray_)
        connect(tray_, &QSystemTrayIcon::messageClicked, this, &TrayNotices::_message_clicked);
}

bool TrayNotices::tray_available() const {
    return tray_ && tray_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayNotices::_want_tray() {
    if (!tray_ && want_tray_) want_tray_();
}

void TrayNotices::tell(const QString& title, const QString& text, std::function<void()> on_click,
                       const QString& action) {
    if (!desktop_->bus_connected()) {
        _tell_in_tray(title, text, std::move(on_click), action);
        return;
    }
    // The fallback may be called after this object is gone; the guarded pointer then makes it do
    // nothing.
    QPointer<TrayNotices> self = this;
    auto fallback = [self, title, text, on_click, action] {
        if (self) self->_tell_in_tray(title, text, on_click, action);
    };
    desktop_->tell(title, text, on_click, std::move(fallback));
}

void TrayNotices::_tell_in_tray(const QString& title, const QString& text,
                                std::function<void()> on_click, const QString& action) {
    // The callback may hand over the icon during this call, so availability is tested only
    // afterwards.
    _want_tray();
    if (!tray_available()) {
        auto* box =
            new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, window_);
        box->setWindowModality(Qt::NonModal);
        // Without a button text the click action is dropped here: a finished download, told
        // without `action`, gets a box with only OK.
        if (on_click && !action.isEmpty()) {
            // Enter keeps meaning OK: the box came by itself, not from the user's request.
            QPushButton* button = box->addButton(action, QMessageBox::ActionRole);
            connect(button, &QPushButton::clicked, box, std::move(on_click));
            box->setDefaultButton(QMessageBox::Ok);
        }
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
        return;
    }
    // The tray's click signal does not say which message was clicked, so only the latest action is
    // kept. An empty one also replaces the old, or a click would run an earlier notice's action.
    on_click_ = std::move(on_click);
    // The last argument asks for ten seconds, in milliseconds; the platform may treat it as a
    // hint.
    tray_->showMessage(title, text, QSystemTrayIcon::Information, 10000);
}

void TrayNotices::present(std::unique_ptr<QWebEngineNotification> notification, QObject* owner) {
    if (!notification) return;
    // The profile owns what it handed over, so nothing of it outlives a Clear or Reset.
    QWebEngineNotification* shown = notification.release();
    shown->setParent(owner);
    if (!desktop_->bus_connected()) {
        _present_in_tray(shown);
        return;
    }
    QPointer<TrayNotices> self = this;
    // The owner may delete the notification while it is still on screen, so the callbacks check it
    // before use.
    QPointer<QWebEngineNotification> target = shown;
    desktop_->present(
        shown,
        [self, target] {
            if (self && self->show_window_) self->show_window_();
            if (target) target->click();
        },
        [self, target] {
            if (self && target) self->_present_in_tray(target);
        });
}

void TrayNotices::_present_in_tray(QWebEngineNotification* shown) {
    _want_tray();
    if (!tray_available()) {
        // The notification is closed and deleted here rather than kept until its owner goes.
        shown->close();
        shown->deleteLater();
        return;
    }
    // One page notification at a time is kept in the tray, so the previous one is closed first.
    // The same object presented again must not close itself.
    if (shown_notification_ && shown_notification_ != shown) {
        shown_notification_->close();
        shown_notification_->deleteLater();
    }
    shown_notification_ = shown;
    // A unique connection keeps a repeated call for the same notification from connecting twice.
    connect(shown, &QWebEngineNotification::closed, shown, &QObject::deleteLater,
            Qt::UniqueConnection);
    QPointer<QWebEngineNotification> target = shown;
    _tell_in_tray(shown->title(), shown->message(),
                  [this, target] {
                      // Capturing `this` works because the function is stored in on_click_, a
                      // member of this same object; the notification has another owner and is
                      // guarded.
                      if (show_window_) show_window_();
                      if (target) target->click();
                  },
                  {});
    // Tells the page that its notification is now displayed.
    shown->show();
}

void TrayNotices::_message_clicked() {
    // The action stays stored after a click and is replaced only by the next tray message.
    if (on_click_) on_click_();
}

}  // namespace ovelle
