/*
 * Translates a Qt key sequence into the X11 keysym and xkb name that a global shortcut needs,
 * picks the implementation for the running platform, and words the shortcut's state for the user.
 * key_chord() does the translation and refuses keys that should not be held globally;
 * portal_trigger() turns its result into the text form with modifier prefixes. The state changes
 * through _set_state(), which signals real changes only, and global_key_state_text() makes a
 * sentence from it.
 */
#include "app/window/global_key.h"

#include <QGuiApplication>

#include <array>
#include <utility>

#include "app/window/portal_global_key.h"
#include "app/window/x11_global_key.h"

namespace ovelle {
namespace {

// xkb's names of the printable ASCII keysyms, from 0x21 on; letters and digits name themselves.
constexpr std::array<const char*, 94> ASCII_NAMES = {"exclam",
                                                     "quotedbl",
                                                     "numbersign",
                                                     "dollar",
                                                     "percent",
                                                     "ampersand",
                                                     "apostrophe",
                                                     "parenleft",
                                                     "parenright",
                                                     "asterisk",
                                                     "plus",
                                                     "comma",
                                                     "minus",
                                                     "period",
                                                     "slash",
                                                     "0",
                                                     "1",
                                                     "2",
                                                     "3",
                                                     "4",
                                                     "5",
                                                     "6",
                                                     "7",
                                                     "8",
                                                     "9",
                                                     "colon",
                                                     "semicolon",
                                                     "less",
                                                     "equal",
                                                     "greater",
                                                     "question",
                                                     "at",
                                                     "A",
                                                     "B",
                                                     "C",
                                                     "D",
                                                     "E",
                                                     "F",
                                                     "G",
                                                     "H",
                                                     "I",
                                                     "J",
                                                     "K",
                                                     "L",
                                                     "M",
                                                     "N",
                                                     "O",
                                                     "P",
                                                     "Q",
                                                     "R",
                                                     "S",
                                                     "T",
                                                     "U",
                                                     "V",
                                                     "W",
                                                     "X",
                                                     "Y",
                                                     "Z",
                                                     "bracketleft",
                                                     "backslash",
                                                     "bracketright",
                                                     "asciicircum",
                                                     "underscore",
                                                     "grave",
                                                     "a",
                                                     "b",
                                                     "c",
                                                     "d",
                                                     "e",
                                                     "f",
                                                     "g",
                                                     "h",
                                                     "i",
                                                     "j",
                                                     "k",
                                                     "l",
                                                     "m",
                                                     "n",
                                                     "o",
                                                     "p",
                                                     "q",
                                                     "r",
                                                     "s",
                                                     "t",
                                                     "u",
                                                     "v",
                                                     "w",
                                                     "x",
                                                     "y",
                                                     "z",
                                                     "braceleft",
                                                     "bar",
                                                     "braceright",
                                                     "asciitilde"};

// One row ties a Qt key code to its keysym and to xkb's name for that keysym. Qt's codes for these
// keys are mostly not keysyms, so they cannot be computed from each other.
struct Named {
    int qt_key;
    std::uint32_t keysym;
    const char* name;
};

// Keys outside the range that ASCII_NAMES covers. Space is here because that table starts one code
// later, at 0x21. The names are xkb's and not Qt's: PageUp is "Prior" and PageDown is "Next". No
// row may have keysym 0, which key_chord() reads as "not found".
constexpr Named SPECIAL_KEYS[] = {
    {Qt::Key_Space, 0x20, "space"},           {Qt::Key_Return, 0xff0d, "Return"},
    {Qt::Key_Enter, 0xff8d, "KP_Enter"},      {Qt::Key_Tab, 0xff09, "Tab"},
    {Qt::Key_Backspace, 0xff08, "BackSpace"}, {Qt::Key_Escape, 0xff1b, "Escape"},
    {Qt::Key_Insert, 0xff63, "Insert"},       {Qt::Key_Delete, 0xffff, "Delete"},
    {Qt::Key_Pause, 0xff13, "Pause"},         {Qt::Key_Print, 0xff61, "Print"},
    {Qt::Key_Home, 0xff50, "Home"},           {Qt::Key_End, 0xff57, "End"},
    {Qt::Key_Left, 0xff51, "Left"},           {Qt::Key_Up, 0xff52, "Up"},
    {Qt::Key_Right, 0xff53, "Right"},         {Qt::Key_Down, 0xff54, "Down"},
    {Qt::Key_PageUp, 0xff55, "Prior"},        {Qt::Key_PageDown, 0xff56, "Next"},
};

}  // namespace

// An equal state returns early, so listeners are not told twice of the same thing. The new state
// is stored before the signal goes out, so a slot that reads it back gets the new one.
void GlobalKey::_set_state(GlobalKeyState::Status status, const QString& detail) {
    GlobalKeyState next{status, detail};
    if (next == state_) return;
    state_ = std::move(next);
    emit state_changed();
}

// The choice follows the Qt platform plugin in use, not the kind of desktop session: a program
// running through xcb gets the X11 grab, and any other platform gets the portal. The platform name
// is known only once the QGuiApplication exists, so call this after that. The caller owns the
// result.
std::unique_ptr<GlobalKey> make_global_key() {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return std::make_unique<X11GlobalKey>();
    return std::make_unique<PortalGlobalKey>();
}

// Gives nothing for an empty sequence, for a key without a known keysym, and for a key that would
// be lost to ordinary typing if it were held everywhere. Ctrl+Shift+A gives both modifiers, keysym
// 0x61 and the name "a".
std::optional<KeyChord> key_chord(const QKeySequence& key) {
    if (key.isEmpty()) return std::nullopt;
    // A sequence can hold several chords pressed one after another; only the first is used.
    const QKeyCombination combination = key[0];
    const int code = combination.key();
    // Other modifier bits, such as the keypad's, are dropped here, so they reach neither the chord
    // nor the check below.
    const Qt::KeyboardModifiers modifiers =
        combination.keyboardModifiers() &
        (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    // Keysym 0 stands for "no key found" until one of the branches fills it in.
    KeyChord chord{modifiers, 0, {}};
    // True for keys that may be held without Ctrl, Alt or Meta because they type no text.
    bool function_key = false;
    if (code >= Qt::Key_F1 && code <= Qt::Key_F35) {
        // The function keysyms are consecutive from F1 at 0xffbe, as Qt's codes are from Key_F1.
        // F12 is 11 further on: 0xffc9, named "F12".
        chord.keysym = 0xffbe + std::uint32_t(code - Qt::Key_F1);
        chord.keysym_name = QStringLiteral("F%1").arg(code - Qt::Key_F1 + 1);
        function_key = true;
    } else if (code > 0x20 && code < 0x7f) {
        // Qt names letters by their capitals; the keysym on the key is the small letter.
        const int ascii = (code >= 'A' && code <= 'Z') ? code - 'A' + 'a' : code;
        // Printable ASCII characters have keysyms equal to their character codes.
        chord.keysym = std::uint32_t(ascii);
        // The table starts at 0x21, so "a" (0x61) is at index 64. The branch's bounds, 0x21 to
        // 0x7e, keep the index within its 94 entries.
        chord.keysym_name = QString::fromLatin1(ASCII_NAMES[std::size_t(ascii - 0x21)]);
    } else {
        // A key in neither range nor table leaves the keysym at 0 and is refused below.
        for (const Named& named : SPECIAL_KEYS) {
            if (named.qt_key != code) continue;
            chord.keysym = named.keysym;
            chord.keysym_name = QString::fromLatin1(named.name);
        }
        // Pause and Print type nothing, so they are allowed alone like F1 to F35. The other keys
        // in the table, Space and Return among them, need a modifier.
        function_key = code == Qt::Key_Pause || code == Qt::Key_Print;
    }
    if (chord.keysym == 0) return std::nullopt;
    // Shift alone is not enough, since Shift with a letter is plain typing: Shift+A is refused,
    // while Shift+F5 passes as a function key.
    if (!function_key && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return std::nullopt;
    return chord;
}

// Writes the modifiers in a fixed order, whatever order they were pressed in, then the xkb key
// name. Ctrl+Shift+A becomes "CTRL+SHIFT+a" and Meta+Space becomes "LOGO+space"; Meta is called
// LOGO in this notation.
QString portal_trigger(const KeyChord& chord) {
    QString text;
    if (chord.modifiers & Qt::ControlModifier) text += QStringLiteral("CTRL+");
    if (chord.modifiers & Qt::AltModifier) text += QStringLiteral("ALT+");
    if (chord.modifiers & Qt::ShiftModifier) text += QStringLiteral("SHIFT+");
    if (chord.modifiers & Qt::MetaModifier) text += QStringLiteral("LOGO+");
    return text + chord.keysym_name;
}

// `key` is the key that was asked for, while the state's detail comes from whoever set the state.
// The strings go through GlobalKey::tr because a free function has no translation context of its
// own.
QString global_key_state_text(const GlobalKeyState& state, const QString& key) {
    using Status = GlobalKeyState::Status;
    // There is no default case, so a compiler that checks switches over enums can point out a
    // status added without a text.
    switch (state.status) {
        case Status::off:
            return GlobalKey::tr("The key is off.");
        case Status::pending:
            return GlobalKey::tr("Asking the desktop for %1…").arg(key);
        case Status::active:
            if (state.detail.isEmpty())
                return GlobalKey::tr(
                    "Active, but the desktop has not assigned a key yet: "
                    "choose one in the desktop's keyboard settings.");
            // Names the key from the detail, not the one asked for, as the desktop may have
            // assigned another.
            return GlobalKey::tr("Active: %1 opens Ask Open WebUI from anywhere.")
                .arg(state.detail);
        case Status::taken:
            return GlobalKey::tr(
                       "Not active: another program already holds %1. Choose another "
                       "key.")
                .arg(key);
        case Status::unusable:
            return GlobalKey::tr(
                       "Not active: %1 cannot be held from anywhere. Choose a key with "
                       "Ctrl, Alt or Meta, or a function key.")
                .arg(key);
        case Status::unsupported:
            return GlobalKey::tr(
                "Not active: no desktop portal here offers global keys. Bind "
                "a key to \"ovelle --quick-ask\" in the desktop's keyboard "
                "settings instead, as the README shows.");
        case Status::failed:
            // Here the detail is the reason for the failure, not a key.
            return GlobalKey::tr("Not active: %1").arg(state.detail);
    }
    // Reached only by a value that matches none of the cases.
    return {};
}

}  // namespace ovelle
