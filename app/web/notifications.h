// What the window tells the user outside the page: finished and failed downloads, the pages'
// web notifications and Ovelle's own notices. The desktop's notification service shows them
// where there is one; the tray icon's message otherwise.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QSystemTrayIcon;
class QDBusConnection;
class QWebEngineNotification;
class QWidget;

namespace ovelle {

class DesktopNotifications;

class TrayNotices : public QObject {
    Q_OBJECT

public:
    // The tray icon is made after the profiles are configured: a notice before then asks for
    // it through `want_tray`, which hands it over with set_tray.
    TrayNotices(QWidget* window, std::function<void()> want_tray,
                std::function<void()> show_window);
    // The same, with the desktop's service looked for on `bus` (the session bus by default).
    TrayNotices(QWidget* window, std::function<void()> want_tray, std::function<void()> show_window,
                const QDBusConnection& bus);

    void set_tray(QSystemTrayIcon* tray);

    // True when a tray host shows the icon, and so its messages. Asking makes no icon.
    bool tray_available() const;

    // A notification of the desktop's service, else a message on the tray icon; `on_click`
    // runs when the user clicks it. Without either a non-modal information box says the same,
    // with a button `action` for `on_click` when it is named.
    void tell(const QString& title, const QString& text, std::function<void()> on_click = {},
              const QString& action = {});

    // A page's notification through the desktop's service, else as the tray icon's message
    // (Qt shows its texts as plain text); clicking it shows the window and tells the page.
    // `owner`, the page's profile, keeps it. Without a tray host the notification is closed
    // unseen.
    void present(std::unique_ptr<QWebEngineNotification> notification, QObject* owner);

private:
    void _message_clicked();
    void _tell_in_tray(const QString& title, const QString& text, std::function<void()> on_click,
                       const QString& action);
    void _present_in_tray(QWebEngineNotification* shown);

    void _want_tray();

    QWidget* window_;
    std::function<void()> want_tray_;
    std::function<void()> show_window_;
    std::function<void()> on_click_;  // of the message shown last
    QPointer<QSystemTrayIcon> tray_;
    QPointer<QWebEngineNotification> shown_notification_;
    DesktopNotifications* desktop_ = nullptr;
};

}  // namespace ovelle
