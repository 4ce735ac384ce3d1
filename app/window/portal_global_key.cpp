/*
 * Binds one key through the desktop portal by a chain of asynchronous D-Bus calls: bind reads the
 * interface's version, then a session is created, then the shortcut is bound in it. Each step
 * starts from the answer to the one before, and its callback compares the generation it captured
 * with the current one, so a newer bind ends an older chain. The open session's path links the
 * calls to the signals: while it is empty, activations and shortcut changes are ignored. Results
 * leave through _set_state, key presses through activated().
 */
#include "app/window/portal_global_key.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <utility>

namespace ovelle {
namespace {

const QString PORTAL_SERVICE = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PORTAL_PATH = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SHORTCUTS_INTERFACE = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString REQUEST_INTERFACE = QStringLiteral("org.freedesktop.portal.Request");
const QString SESSION_INTERFACE = QStringLiteral("org.freedesktop.portal.Session");

// The portal answers a request through a Response signal on an object of its own, whose path
// follows from our bus name and the token we chose.
class PortalRequest : public QObject {
    Q_OBJECT

public:
    using Answer = std::function<void(uint, const QVariantMap&)>;
    PortalRequest(QObject* parent, Answer answer) : QObject(parent), answer_(std::move(answer)) {}

public slots:
    void response(const QDBusMessage& message) {
        const QList<QVariant> arguments = message.arguments();
        // done_ is needed because deleteLater only takes effect back in the event loop: until then
        // a second Response could still arrive and run the answer twice. For the same reason
        // answer_ is still alive while it runs below.
        if (arguments.size() < 2 || done_) return;
        done_ = true;
        const uint code = arguments[0].toUInt();
        // A nested a{sv} arrives as an unread QDBusArgument inside the variant, which toMap()
        // would not unpack.
        const auto results = qdbus_cast<QVariantMap>(arguments[1]);
        deleteLater();
        answer_(code, results);
    }

private:
    Answer answer_;
    bool done_ = false;
};

// Brings a handle to plain text whether it arrives as an object path or as a string, so that
// handles from results and from signals can be compared. A missing result gives an empty string,
// which _create_session takes as a refusal.
QString object_path_text(const QVariant& value) {
    if (value.canConvert<QDBusObjectPath>()) return value.value<QDBusObjectPath>().path();
    return value.toString();
}

}  // namespace

// The order of the fields is the wire format, (sa{sv}); operator>> must read them in the same
// order.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// Qt D-Bus cannot marshal a custom type inside a QVariant before it is registered, and the list
// counts as a type of its own.
void register_portal_shortcut_types() {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

PortalGlobalKey::PortalGlobalKey(QDBusConnection bus) : bus_(std::move(bus)) {
    register_portal_shortcut_types();
    // Without a bus, bind reports unsupported for a usable key. The two signals are connected
    // once, for all later sessions; the slots pick out the current one.
    if (!bus_.isConnected()) return;
    bus_.connect(PORTAL_SERVICE, PORTAL_PATH, SHORTCUTS_INTERFACE, QStringLiteral("Activated"),
                 this, SLOT(_activated(QDBusMessage)));
    bus_.connect(PORTAL_SERVICE, PORTAL_PATH, SHORTCUTS_INTERFACE,
                 QStringLiteral("ShortcutsChanged"), this, SLOT(_shortcuts_changed(QDBusMessage)));
}

PortalGlobalKey::~PortalGlobalKey() {
    // The bus connection is the shared session bus by default and can outlive this object, so the
    // session would not end by itself here.
    _close_session();
}

QString PortalGlobalKey::_token() {
    // The counter serves sessions and requests alike and is not reset by bind, so a late Response
    // cannot land on a newer request's path. On a first bind the session gets ovelle1,
    // CreateSession's request ovelle2 and BindShortcuts' request ovelle3.
    return QStringLiteral("ovelle%1").arg(++tokens_);
}

void PortalGlobalKey::_close_session() {
    if (session_.isEmpty()) return;
    bus_.send(QDBusMessage::createMethodCall(PORTAL_SERVICE, session_, SESSION_INTERFACE,
                                             QStringLiteral("Close")));
    session_.clear();
}

void PortalGlobalKey::bind(const QKeySequence& key) {
    // Raised before the early returns, so that switching the key off also makes answers under way
    // stale: after bind(key) as 1 and bind(empty) as 2, the answer for 1 no longer matches.
    ++generation_;
    _close_session();
    if (key.isEmpty()) {
        _set_state(GlobalKeyState::Status::off);
        return;
    }
    const std::optional<KeyChord> chord = key_chord(key);
    if (!chord) {
        _set_state(GlobalKeyState::Status::unusable);
        return;
    }
    if (!bus_.isConnected()) {
        _set_state(GlobalKeyState::Status::unsupported);
        return;
    }
    _set_state(GlobalKeyState::Status::pending);
    // The frontend has the interface only when a backend for this desktop implements it.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        PORTAL_SERVICE, PORTAL_PATH, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    ask.setArguments({SHORTCUTS_INTERFACE, QStringLiteral("version")});
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask), this);
    const unsigned generation = generation_;
    const QString trigger = portal_trigger(*chord);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation, trigger](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                if (generation != generation_) return;
                if (call->isError()) {
                    _set_state(GlobalKeyState::Status::unsupported);
                    return;
                }
                _create_session(trigger);
            });
}

void PortalGlobalKey::_request(const QString& method, QList<QVariant> arguments, Answer answer) {
    const QString token = _token();
    // A bus name such as :1.42 becomes 1_42, so the path ends in /request/1_42/ovelle2.
    const QString sender = bus_.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path =
        PORTAL_PATH + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    auto* request = new PortalRequest(this, std::move(answer));
    // Listening before the call: the answer may come before the call's own reply.
    bus_.connect(PORTAL_SERVICE, path, REQUEST_INTERFACE, QStringLiteral("Response"), request,
                 SLOT(response(QDBusMessage)));
    // The last argument must be the options map, even if empty: the token is added to a copy,
    // which then replaces it.
    QVariantMap options = arguments.last().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.last() = options;
    QDBusMessage call =
        QDBusMessage::createMethodCall(PORTAL_SERVICE, PORTAL_PATH, SHORTCUTS_INTERFACE, method);
    call.setArguments(arguments);
    // As a child of the request, the watcher goes with it if the Response came first, so the
    // callback never sees a deleted request.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), request);
    const unsigned generation = generation_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request, generation](QDBusPendingCallWatcher* reply) {
                reply->deleteLater();
                // A successful reply only means that the call was accepted; the outcome comes with
                // the Response.
                if (!reply->isError()) return;
                const QString reason = reply->error().message();
                // After an error no Response is awaited, so the request is removed here, stale or
                // not; only the report depends on the generation.
                request->deleteLater();
                if (generation == generation_) _set_state(GlobalKeyState::Status::failed, reason);
            });
}

void PortalGlobalKey::_create_session(const QString& trigger) {
    const unsigned generation = generation_;
    QVariantMap options{{QStringLiteral("session_handle_token"), _token()}};
    _request(QStringLiteral("CreateSession"), {options},
             [this, generation, trigger](uint response, const QVariantMap& results) {
                 // Read before the generation check, since a stale answer may still have opened a
                 // session. session_ never held it, so _close_session could not close it.
                 const QString session =
                     object_path_text(results.value(QStringLiteral("session_handle")));
                 if (generation != generation_) {
                     // A session for a key no longer wanted.
                     if (!session.isEmpty())
                         bus_.send(QDBusMessage::createMethodCall(
                             PORTAL_SERVICE, session, SESSION_INTERFACE, QStringLiteral("Close")));
                     return;
                 }
                 if (response != 0 || session.isEmpty()) {
                     _set_state(GlobalKeyState::Status::failed,
                                tr("The desktop refused a session for the key."));
                     return;
                 }
                 // Set before binding: _bind_shortcut passes it on, and the signal slots compare
                 // against it.
                 session_ = session;
                 _bind_shortcut(trigger);
             });
}

void PortalGlobalKey::_bind_shortcut(const QString& trigger) {
    const unsigned generation = generation_;
    const QList<PortalShortcut> shortcuts{
        {QString::fromLatin1(SHORTCUT_ID),
         {{QStringLiteral("description"), tr("Open Ask Open WebUI")},
          {QStringLiteral("preferred_trigger"), trigger}}}};
    _request(QStringLiteral("BindShortcuts"),
             {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts),
              QString(), QVariantMap()},
             [this, generation](uint response, const QVariantMap& results) {
                 // Nothing to close here, unlike in _create_session: the bind that made this
                 // answer stale has already closed session_.
                 if (generation != generation_) return;
                 if (response == 1) {
                     _set_state(GlobalKeyState::Status::failed,
                                tr("The desktop's dialog for the key was cancelled."));
                     return;
                 }
                 if (response != 0) {
                     _set_state(GlobalKeyState::Status::failed, tr("The desktop refused the key."));
                     return;
                 }
                 _take_assigned(results.value(QStringLiteral("shortcuts")));
             });
}

// Takes the list from the BindShortcuts answer and from ShortcutsChanged alike.
void PortalGlobalKey::_take_assigned(const QVariant& shortcuts) {
    QString assigned;
    for (const PortalShortcut& shortcut : qdbus_cast<QList<PortalShortcut>>(shortcuts))
        if (shortcut.id == QLatin1String(SHORTCUT_ID))
            assigned = shortcut.properties.value(QStringLiteral("trigger_description")).toString();
    _set_state(GlobalKeyState::Status::active, assigned);
}

void PortalGlobalKey::_activated(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (session_.isEmpty() || arguments.size() < 2) return;
    // The signal is not tied to one session, so both the session and the shortcut's id must match.
    if (object_path_text(arguments[0]) != session_) return;
    if (arguments[1].toString() == QLatin1String(SHORTCUT_ID)) emit activated();
}

void PortalGlobalKey::_shortcuts_changed(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (session_.isEmpty() || arguments.size() < 2) return;
    if (object_path_text(arguments[0]) != session_) return;
    // While a bind is pending, its own answer decides the state, and a change arriving after a
    // failure must not turn it active.
    if (state().status == GlobalKeyState::Status::active) _take_assigned(arguments[1]);
}

}  // namespace ovelle

#include "portal_global_key.moc"
