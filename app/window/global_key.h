// A key of Ovelle's own that works from anywhere on the desktop. Two ways to get one: a
// passive grab on the X root window, and, on Wayland, the desktop's global-shortcuts portal.
// Either tells whether the key is held, and why not.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace ovelle {

struct GlobalKeyState {
    enum class Status {
        off,          // nothing asked for
        pending,      // asked for, no answer yet
        active,       // held: a press reaches Ovelle
        taken,        // another program holds it
        unusable,     // not a key that can be held (no key, or none on this keyboard)
        unsupported,  // this desktop offers no global keys to programs
        failed,       // asked for, and refused for another reason
    };
    Status status = Status::off;
    // active: the key the desktop assigned, as it names it (the portal), or the key held;
    // failed: the reason.
    QString detail;

    bool operator==(const GlobalKeyState& other) const {
        return status == other.status && detail == other.detail;
    }
};

// The settings page's line for a state; `key` is the key asked for, as the user reads it.
QString global_key_state_text(const GlobalKeyState& state, const QString& key);

class GlobalKey : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Holds `key` from now on, letting go of the one held before; an empty key lets go.
    virtual void bind(const QKeySequence& key) = 0;
    const GlobalKeyState& state() const { return state_; }

signals:
    void activated();
    void state_changed();

protected:
    void _set_state(GlobalKeyState::Status status, const QString& detail = {});

private:
    GlobalKeyState state_;
};

// The X11 grab where Qt runs on X11, the portal everywhere else.
std::unique_ptr<GlobalKey> make_global_key();

// One key combination as the desktop's protocols name it.
struct KeyChord {
    Qt::KeyboardModifiers modifiers;
    std::uint32_t keysym = 0;  // X11's keysym for the key itself
    QString keysym_name;       // xkb's name for it ("space", "a", "F9")
};
// The first combination of `key`, or none when its key has no keysym here, or when it has no
// modifier besides Shift and is not a function key (a plain letter would be lost to every
// other program).
std::optional<KeyChord> key_chord(const QKeySequence& key);
// The freedesktop shortcut text for a chord: "CTRL+ALT+space".
QString portal_trigger(const KeyChord& chord);

}  // namespace ovelle
