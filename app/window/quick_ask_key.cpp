/*
 * Keeps a GlobalKey bound to what the settings store says. The setters only write to the store;
 * its `changed` signal then leads to _apply(), which works out the wanted key and binds it when it
 * differs from the last one asked for. Nothing is bound before start(), and the key's own state
 * changes are passed on as signals.
 */
#include "app/window/quick_ask_key.h"

#include <utility>

#include "app/storage/quick_ask_key_setting.h"
#include "app/storage/settings_store.h"

namespace ovelle {

QuickAskKey::QuickAskKey(SettingsStore& store, std::unique_ptr<GlobalKey> key, QObject* parent)
    : QObject(parent), store_(store), key_(std::move(key)) {
    connect(key_.get(), &GlobalKey::activated, this, &QuickAskKey::activated);
    connect(key_.get(), &GlobalKey::state_changed, this, &QuickAskKey::changed);
    connect(key_.get(), &GlobalKey::state_changed, this, &QuickAskKey::_tell_start_state);
    connect(&store_, &SettingsStore::changed, this, [this](const QString& name) {
        if (name == QLatin1String(QUICK_ASK_KEY_ON_KEY) ||
            name == QLatin1String(QUICK_ASK_KEY_KEY)) {
            _apply();
            emit changed();
        }
    });
}

QuickAskKey::~QuickAskKey() = default;

void QuickAskKey::start() {
    started_ = true;
    // Set before _apply(), since the key may answer while it is being bound. The direct call below
    // covers a start that brings no state change; whichever call first finds a settled state
    // clears the flag, so the other does nothing.
    telling_start_state_ = true;
    _apply();
    _tell_start_state();
}

void QuickAskKey::_tell_start_state() {
    const GlobalKeyState::Status status = state().status;
    // A pending answer leaves the flag set, so the next state_changed asks again.
    if (!telling_start_state_ || status == GlobalKeyState::Status::pending) return;
    telling_start_state_ = false;
    if (status != GlobalKeyState::Status::off && status != GlobalKeyState::Status::active)
        emit not_held_at_start();
}

void QuickAskKey::release() {
    // Nothing sets this back, so a later settings change still yields an empty key in _apply().
    released_ = true;
    _apply();
}

bool QuickAskKey::enabled() const {
    return quick_ask_key_enabled(store_.mapping());
}

QKeySequence QuickAskKey::key() const {
    return QKeySequence::fromString(quick_ask_key(store_.mapping()), QKeySequence::PortableText);
}

QString QuickAskKey::state_text() const {
    return global_key_state_text(state(), key().toString(QKeySequence::NativeText));
}

std::optional<QString> QuickAskKey::set_enabled(bool on) {
    return store_.change([on](SettingsMapping& m) { set_quick_ask_key_enabled(m, on); });
}

// "Ctrl+K, Ctrl+C" is stored as "Ctrl+K"; an empty sequence is stored as empty text.
std::optional<QString> QuickAskKey::set_key(const QKeySequence& key) {
    // One combination: the portal and the X grab both hold a single chord.
    const QString text =
        key.isEmpty() ? QString() : QKeySequence(key[0]).toString(QKeySequence::PortableText);
    return store_.change([&text](SettingsMapping& m) { set_quick_ask_key(m, text); });
}

void QuickAskKey::_apply() {
    if (!started_) return;
    const QString wanted =
        (enabled() && !released_) ? key().toString(QKeySequence::PortableText) : QString();
    // bound_ is what was asked for, not what is held: a refused key is not asked for again until
    // the wanted text differs. It starts empty, so a key that is off at start causes no bind().
    if (wanted == bound_) return;
    bound_ = wanted;
    key_->bind(QKeySequence::fromString(wanted, QKeySequence::PortableText));
}

}  // namespace ovelle
