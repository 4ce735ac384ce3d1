// What the window tells the user outside the page: tray messages for finished and failed
// downloads, and the pages' web notifications.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QSystemTrayIcon;
class QWebEngineNotification;
class QWidget;

namespace ovelle {

class TrayNotices : public QObject {
    Q_OBJECT

public:
    // The tray icon is made after the profiles are configured, so it is looked up when needed.
    TrayNotices(QWidget* window, std::function<QSystemTrayIcon*()> tray,
                std::function<void()> show_window);

    // True when a tray host shows the icon, and so its messages.
    bool tray_available() const;

    // A message on the tray icon; `on_click` runs when the user clicks it. Without a tray
    // host a non-modal information box says the same.
    void tell(const QString& title, const QString& text, std::function<void()> on_click = {});

    // A page's notification as the tray icon's message (Qt shows its texts as plain text);
    // clicking it shows the window and tells the page. `owner`, the page's profile, keeps it.
    // Without a tray host the notification is closed unseen.
    void present(std::unique_ptr<QWebEngineNotification> notification, QObject* owner);

private:
    void _message_clicked();

    QWidget* window_;
    std::function<QSystemTrayIcon*()> tray_;
    std::function<void()> show_window_;
    std::function<void()> on_click_;  // of the message shown last
    QPointer<QSystemTrayIcon> connected_tray_;
    QPointer<QWebEngineNotification> shown_notification_;
};

}  // namespace ovelle
