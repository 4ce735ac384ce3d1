/*
 * Shows notices through the desktop's notification service and carries clicks and closes back.
 * tell() and present() make an Entry, wait for the service's capabilities and go on to _notify(),
 * whose reply brings the id that later signals are matched by. entries_ is the shared state: a
 * page's entry joins it at once, one of Ovelle's own when Notify is sent. Until the id comes, a
 * close can only be marked with `gone`, and the reply handler then finishes it. Callbacks hold
 * entries by shared pointer, so an entry may leave the list while a call is pending.
 */
#include "app/web/desktop_notifications.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QImage>
#include <QWebEngineNotification>

#include <algorithm>

#include "app/storage/paths.h"

namespace {

// The "image-data" hint: width, height, row stride, alpha, bits per sample, channels, pixels.
struct NotificationImage {
    QImage image;
};

// The conversion is what makes the fixed values true: alpha, 8 bits, 4 channels. An image of 100
// by 50 goes out with a stride of 400 and 20000 bytes. The order and types of the fields are the
// hint's wire format.
QDBusArgument& operator<<(QDBusArgument& argument, const NotificationImage& picture) {
    const QImage image = picture.image.convertToFormat(QImage::Format_RGBA8888);
    argument.beginStructure();
    argument << image.width() << image.height() << int(image.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char*>(image.constBits()),
                           qsizetype(image.sizeInBytes()));
    argument.endStructure();
    return argument;
}

// Registering the type with QtDBus takes both directions, so reading has to exist beside writing.
// Data in another pixel format leaves the picture as it was.
const QDBusArgument& operator>>(const QDBusArgument& argument, NotificationImage& picture) {
    int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
    bool alpha = false;
    QByteArray pixels;
    argument.beginStructure();
    argument >> width >> height >> stride >> alpha >> bits >> channels >> pixels;
    argument.endStructure();
    // The QImage built on `pixels` only borrows its memory, which ends with this function, hence
    // the deep copy.
    if (bits == 8 && channels == 4 && pixels.size() >= qsizetype(stride) * height)
        picture.image = QImage(reinterpret_cast<const uchar*>(pixels.constData()), width, height,
                               stride, QImage::Format_RGBA8888)
                            .copy();
    return argument;
}

}  // namespace

Q_DECLARE_METATYPE(NotificationImage)

namespace ovelle {

namespace {

const QString PATH = QStringLiteral("/org/freedesktop/Notifications");
const QString INTERFACE = QStringLiteral("org.freedesktop.Notifications");
const QString DEFAULT_ACTION = QStringLiteral("default");
// A service that takes longer is as good as none: the tray says it instead.
constexpr int CALL_TIMEOUT_MS = 5000;
// Pictures are sent whole over the bus; a page's icon needs no more than this.
constexpr int MAX_ICON_SIZE = 256;

QDBusMessage method(const QString& name) {
    return QDBusMessage::createMethodCall(QString::fromLatin1(DesktopNotifications::SERVICE), PATH,
                                          INTERFACE, name);
}

}  // namespace

DesktopNotifications::DesktopNotifications(const QDBusConnection& bus, const QString& icon,
                                           QObject* parent)
    : QObject(parent), bus_(bus), icon_(icon) {
    // Without a bus watcher_ stays null and no signal is connected; _with_capabilities() then
    // reports no service.
    if (!bus_.isConnected()) return;
    // QtDBus can send the picture inside the hints only once its type is registered, so this comes
    // before any Notify.
    qDBusRegisterMetaType<NotificationImage>();
    const QString service = QString::fromLatin1(SERVICE);
    // These connections go by name: a slot renamed or given other parameters still compiles but no
    // longer gets the signal.
    bus_.connect(service, PATH, INTERFACE, QStringLiteral("ActionInvoked"), this,
                 SLOT(_action_invoked(uint, QString)));
    bus_.connect(service, PATH, INTERFACE, QStringLiteral("NotificationClosed"), this,
                 SLOT(_closed(uint, uint)));
    watcher_ =
        new QDBusServiceWatcher(service, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    // The list is emptied before the pages are closed and deleted, so their signals find no entry
    // in _page_closed() and no old id is sent to the new service.
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] {
        // Another service, or none: what the old one showed went with it.
        capabilities_.reset();
        for (const std::shared_ptr<Entry>& entry : std::exchange(entries_, {})) {
            if (!entry->page) continue;
            entry->page->close();
            entry->page->deleteLater();
        }
    });
}

// Runs `then` at once when the answer is known or there is no bus, so callers must be ready for it
// before they call. Otherwise it is queued, and all that are queued share one GetCapabilities
// call.
void DesktopNotifications::_with_capabilities(std::function<void(const Capabilities&)> then) {
    if (capabilities_ || !bus_.isConnected()) {
        then(capabilities_);
        return;
    }
    waiting_.push_back(std::move(then));
    if (asking_) return;
    asking_ = true;
    auto* call = new QDBusPendingCallWatcher(
        bus_.asyncCall(method(QStringLiteral("GetCapabilities")), CALL_TIMEOUT_MS), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        asking_ = false;
        const QDBusPendingReply<QStringList> reply = *done;
        // A failure is not kept: the service may be started or come back for the next one.
        if (!reply.isError()) capabilities_ = reply.value();
        // The waiters get this reply even when it is a failure, which for them means no service;
        // the next notice asks again.
        const Capabilities answer = reply.isError() ? Capabilities() : Capabilities(reply.value());
        // The queue is swapped out first, since a waiter may start another notice and add to
        // waiting_ during the loop.
        for (auto& waiter : std::exchange(waiting_, {})) waiter(answer);
    });
}

// The entry has no page, so a close on the desktop merely drops it. Exactly one path is taken:
// without capabilities the fallback runs, otherwise _notify() takes over.
void DesktopNotifications::tell(const QString& title, const QString& text,
                                std::function<void()> on_click, std::function<void()> fallback) {
    auto entry = std::make_shared<Entry>();
    entry->on_click = std::move(on_click);
    entry->fallback = std::move(fallback);
    _with_capabilities([this, title, text, entry](const Capabilities& capabilities) {
        if (!capabilities) {
            if (entry->fallback) entry->fallback();
            return;
        }
        _notify(*capabilities, title, text, QImage(), entry);
    });
}

void DesktopNotifications::present(QWebEngineNotification* notification,
                                   std::function<void()> on_click, std::function<void()> fallback) {
    auto entry = std::make_shared<Entry>();
    entry->page = notification;
    // The QPointer is already null when destroyed() is emitted, so _page_closed() finds the entry
    // by this plain address. It is compared, never dereferenced.
    entry->page_key = notification;
    entry->on_click = std::move(on_click);
    entry->fallback = std::move(fallback);
    connect(notification, &QWebEngineNotification::closed, this,
            [this, notification] { _page_closed(notification); });
    // Gone with its profile (Clear, Reset): nothing is left to click on the desktop.
    connect(notification, &QObject::destroyed, this,
            [this, notification] { _page_closed(notification); });
    // Known from now on, so that a close() before the service answers is not lost.
    entries_.push_back(entry);
    _with_capabilities([this, entry](const Capabilities& capabilities) {
        // Closed or deleted while the answer was awaited: there is nothing left to show, so the
        // fallback does not run either.
        if (!entry->page || entry->gone) {
            _forget(entry);
            return;
        }
        if (!capabilities) {
            _forget(entry);
            if (entry->fallback) entry->fallback();
            return;
        }
        _notify(*capabilities, entry->page->title(), entry->page->message(), entry->page->icon(),
                entry);
    });
}

void DesktopNotifications::_notify(const QStringList& capabilities, const QString& title,
                                   const QString& text, const QImage& image,
                                   std::shared_ptr<Entry> entry) {
    // The same tag from the same origin replaces what is shown, as in a browser; the page is
    // not told that the first one closed.
    uint replaces = 0;
    if (entry->page && !entry->page->tag().isEmpty()) {
        const auto earlier = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) {
            return e->page && e->page != entry->page && e->page->matches(entry->page);
        });
        if (earlier != entries_.end()) {
            std::shared_ptr<Entry> replaced = *earlier;
            entries_.erase(earlier);
            // This is 0 if the replaced one's Notify is still unanswered. The service then makes a
            // new notification, and the reply handler of the replaced entry sees `gone` and closes
            // the old one by its id.
            replaces = replaced->id;
            replaced->gone = true;
            // Cut off before the deletion, so that its destroyed() does not come back to
            // _page_closed().
            disconnect(replaced->page, nullptr, this, nullptr);
            replaced->page->deleteLater();
        }
    }
    // With body-markup the service reads the body as markup: the page's text must stay text.
    const QString body =
        capabilities.contains(QStringLiteral("body-markup")) ? text.toHtmlEscaped() : text;
    // Actions go as pairs of key and label. The key returns in ActionInvoked, where
    // _action_invoked() compares it with the same constant.
    QStringList actions;
    if (capabilities.contains(QStringLiteral("actions")))
        actions << DEFAULT_ACTION << tr("Open", "the notification's default action");
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), APP_ID);
    if (!image.isNull()) {
        // The longer side decides: 512 by 256 becomes 256 by 128. Smaller pictures are not
        // enlarged.
        const QImage icon = image.width() > MAX_ICON_SIZE || image.height() > MAX_ICON_SIZE
                                ? image.scaled(MAX_ICON_SIZE, MAX_ICON_SIZE, Qt::KeepAspectRatio,
                                               Qt::SmoothTransformation)
                                : image;
        hints.insert(QStringLiteral("image-data"), QVariant::fromValue(NotificationImage{icon}));
    }
    QDBusMessage call = method(QStringLiteral("Notify"));
    // QtDBus derives the call's signature from the C++ types, so `replaces` must stay a uint and
    // the timeout a qint32. A timeout of -1 leaves the duration to the service.
    call << QStringLiteral("Ovelle") << replaces << icon_ << title << body << actions << hints
         << qint32(-1);
    // A page's entry is already listed by present(); one from tell() is added here, so that its id
    // can be found when a signal comes.
    if (std::find(entries_.begin(), entries_.end(), entry) == entries_.end())
        entries_.push_back(entry);
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, CALL_TIMEOUT_MS), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, entry](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                const QDBusPendingReply<uint> reply = *done;
                // A notice that was closed in the meantime is dropped without its fallback.
                if (reply.isError()) {
                    _forget(entry);
                    if (!entry->gone && entry->fallback) entry->fallback();
                    return;
                }
                // From here on the signals can be matched to the entry.
                entry->id = reply.value();
                if (entry->page && !entry->gone) entry->page->show();  // the page's onshow
                // The page closed it while the id was unknown, and _page_closed() left the rest to
                // this place.
                if (entry->gone) {
                    _forget(entry);
                    _close(entry->id);
                }
            });
}

// Compares pointers, so it does nothing for an entry that has already left the list.
void DesktopNotifications::_forget(const std::shared_ptr<Entry>& entry) {
    entries_.erase(std::remove(entries_.begin(), entries_.end(), entry), entries_.end());
}

std::shared_ptr<DesktopNotifications::Entry> DesktopNotifications::_take(uint id) {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [id](const auto& entry) { return entry->id == id; });
    // Entries still waiting for their reply have id 0, so a signal with id 0 must not match one of
    // them.
    if (id == 0 || found == entries_.end()) return nullptr;
    std::shared_ptr<Entry> entry = *found;
    entries_.erase(found);
    return entry;
}

// Reached from both closed() and destroyed(). The first call usually removes the entry and the
// second finds nothing; while the id is 0 the entry stays and is only marked again.
void DesktopNotifications::_page_closed(const QObject* page) {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [page](const auto& entry) { return entry->page_key == page; });
    if (found == entries_.end()) return;
    std::shared_ptr<Entry> entry = *found;
    entry->gone = true;
    if (entry->page) entry->page->deleteLater();  // the page is done with it
    if (entry->id == 0) return;                   // closed once its id comes
    entries_.erase(found);
    _close(entry->id);
}

// The reply is not awaited. Callers take the entry off the list first, so the NotificationClosed
// that follows finds none and changes nothing.
void DesktopNotifications::_close(uint id) {
    QDBusMessage call = method(QStringLiteral("CloseNotification"));
    call << id;
    bus_.asyncCall(call, CALL_TIMEOUT_MS);
}

void DesktopNotifications::_action_invoked(uint id, const QString& action) {
    if (action != DEFAULT_ACTION) return;
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [id](const auto& entry) { return entry->id == id; });
    if (id == 0 || found == entries_.end()) return;
    // The copy keeps the entry alive if on_click leads to its removal. A click does not remove it;
    // that waits for NotificationClosed.
    std::shared_ptr<Entry> entry = *found;
    if (entry->on_click) entry->on_click();
}

void DesktopNotifications::_closed(uint id, uint) {
    const std::shared_ptr<Entry> entry = _take(id);
    if (!entry || !entry->page) return;
    // Disconnected first, so that neither the close nor the deletion leads back to _page_closed(),
    // which would ask the service to close it again.
    disconnect(entry->page, nullptr, this, nullptr);
    entry->page->close();  // the page's onclose
    entry->page->deleteLater();
}

}  // namespace ovelle
