#include "app/web/notifications.h"

#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QWebEngineNotification>
#include <QWidget>

namespace ovelle {

TrayNotices::TrayNotices(QWidget* window, std::function<QSystemTrayIcon*()> tray,
                         std::function<void()> show_window)
    : QObject(window),
      window_(window),
      tray_(std::move(tray)),
      show_window_(std::move(show_window)) {}

bool TrayNotices::tray_available() const {
    QSystemTrayIcon* tray = tray_();
    return tray && tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayNotices::tell(const QString& title, const QString& text, std::function<void()> on_click) {
    if (!tray_available()) {
        auto* box =
            new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, window_);
        box->setWindowModality(Qt::NonModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
        return;
    }
    QSystemTrayIcon* tray = tray_();
    if (connected_tray_ != tray) {
        connect(tray, &QSystemTrayIcon::messageClicked, this, &TrayNotices::_message_clicked);
        connected_tray_ = tray;
    }
    on_click_ = std::move(on_click);
    tray->showMessage(title, text, QSystemTrayIcon::Information, 10000);
}

void TrayNotices::present(std::unique_ptr<QWebEngineNotification> notification, QObject* owner) {
    if (!notification) return;
    if (!tray_available()) {
        notification->close();
        return;
    }
    // The profile owns what it handed over, so nothing of it outlives a Clear or Reset.
    QWebEngineNotification* shown = notification.release();
    shown->setParent(owner);
    if (shown_notification_ && shown_notification_ != shown) {
        shown_notification_->close();
        shown_notification_->deleteLater();
    }
    shown_notification_ = shown;
    connect(shown, &QWebEngineNotification::closed, shown, &QObject::deleteLater);
    QPointer<QWebEngineNotification> target = shown;
    tell(shown->title(), shown->message(), [this, target] {
        if (show_window_) show_window_();
        if (target) target->click();
    });
    shown->show();
}

void TrayNotices::_message_clicked() {
    if (on_click_) on_click_();
}

}  // namespace ovelle
