// The desktop's own notifications (org.freedesktop.Notifications on the session bus), so that
// they reach its list and honour do-not-disturb. Everything goes through asynchronous calls:
// a slow or missing service never holds up the window, and each notice falls back to the tray
// when there is none.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDBusServiceWatcher;
class QImage;
class QWebEngineNotification;

namespace ovelle {

class DesktopNotifications : public QObject {
    Q_OBJECT

public:
    static constexpr const char* SERVICE = "org.freedesktop.Notifications";

    // `icon` is Ovelle's own, as a path or an icon name; it stands for the program.
    DesktopNotifications(const QDBusConnection& bus, const QString& icon,
                         QObject* parent = nullptr);

    // False without a session bus: nothing will ever reach the service then.
    bool bus_connected() const { return bus_.isConnected(); }

    // A notice of Ovelle's own. `on_click` runs on the notification's default action;
    // `fallback` instead of all this when no service takes it.
    void tell(const QString& title, const QString& text, std::function<void()> on_click,
              std::function<void()> fallback);

    // A page's notification, kept by its owner. Its default action runs `on_click`; the page's
    // close() takes it off the desktop, and a close on the desktop's side is told to the page.
    // A notification of the same tag and origin as one shown replaces it.
    void present(QWebEngineNotification* notification, std::function<void()> on_click,
                 std::function<void()> fallback);

private Q_SLOTS:
    void _action_invoked(uint id, const QString& action);
    void _closed(uint id, uint reason);

private:
    struct Entry {
        uint id = 0;                            // 0 until the service answers Notify
        QPointer<QWebEngineNotification> page;  // none for Ovelle's own notices
        const QObject* page_key = nullptr;      // the page's, also while it is destroyed
        std::function<void()> on_click;
        std::function<void()> fallback;  // when the service does not take it
        bool gone = false;               // closed on our side before the service gave its id
    };
    using Capabilities = std::optional<QStringList>;

    // Runs `then` with the service's capabilities, or none when there is no service.
    void _with_capabilities(std::function<void(const Capabilities&)> then);
    void _notify(const QStringList& capabilities, const QString& title, const QString& text,
                 const QImage& image, std::shared_ptr<Entry> entry);
    void _page_closed(const QObject* page);
    void _close(uint id);
    std::shared_ptr<Entry> _take(uint id);
    void _forget(const std::shared_ptr<Entry>& entry);

    QDBusConnection bus_;
    QString icon_;
    QDBusServiceWatcher* watcher_ = nullptr;
    Capabilities capabilities_;  // known while the same owner holds the name
    bool asking_ = false;
    std::vector<std::function<void(const Capabilities&)>> waiting_;
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace ovelle
