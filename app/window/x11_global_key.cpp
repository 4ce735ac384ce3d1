/*
 * Holds one key combination for the whole X display and turns its presses into the activated
 * signal. Binding drops the earlier grabs, translates the Qt sequence into a key code and modifier
 * bits by the server's own tables, and grabs it on the root window. The event filter then compares
 * incoming presses with the keycode_, modifiers_ and ignored_ that binding left behind. grabbed_
 * lists the modifier variants held, and while it is empty the filter passes everything by. The
 * grabs are made on Qt's own connection, because only then do their events pass through Qt's
 * native event filter.
 */
#include "app/window/x11_global_key.h"

#include <QtGui/qguiapplication_platform.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace ovelle {
namespace {

// The X error for a grab that another client already holds.
constexpr std::uint8_t BAD_ACCESS = 10;
constexpr std::uint32_t KEYSYM_NUM_LOCK = 0xff7f;
constexpr std::uint32_t KEYSYM_ALT_L = 0xffe9, KEYSYM_ALT_R = 0xffea;
constexpr std::uint32_t KEYSYM_SUPER_L = 0xffeb, KEYSYM_SUPER_R = 0xffec;

// xcb hands out replies and errors from malloc, so they must go back through free and not delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The server's keyboard mapping: key codes and the keysyms on each.
class KeyboardMapping {
public:
    explicit KeyboardMapping(xcb_connection_t* connection) {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        min_ = setup->min_keycode;
        // X key codes lie between 8 and 255, so the count is at most 248 and fits in eight bits.
        const auto count = std::uint8_t(setup->max_keycode - setup->min_keycode + 1);
        reply_.reset(xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, min_, count), nullptr));
    }

    // The first key code with `keysym` on any level, or 0.
    std::uint8_t keycode(std::uint32_t keysym) const {
        if (!reply_) return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply_.get());
        const int length = xcb_get_keyboard_mapping_keysyms_length(reply_.get());
        const int per = reply_->keysyms_per_keycode;
        // The keysyms lie in one flat list, `per` of them for each key code. With min_ 8 and per
        // 7, index 15 belongs to key code 8 + 15 / 7 = 10. The test of per also keeps the division
        // from meeting zero.
        for (int i = 0; per > 0 && i < length; ++i)
            if (syms[i] == keysym) return std::uint8_t(min_ + i / per);
        return 0;
    }

    bool has(std::uint8_t code, std::uint32_t keysym) const {
        // A code below min_ would give a negative index.
        if (!reply_ || code < min_) return false;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply_.get());
        const int length = xcb_get_keyboard_mapping_keysyms_length(reply_.get());
        const int per = reply_->keysyms_per_keycode;
        for (int level = 0; level < per; ++level) {
            // With min_ 8 and per 7, key code 10 owns the indices 14 to 20.
            const int i = (code - min_) * per + level;
            if (i < length && syms[i] == keysym) return true;
        }
        return false;
    }

private:
    std::uint8_t min_ = 0;
    Reply<xcb_get_keyboard_mapping_reply_t> reply_;
};

// The initial values are the fallback, kept for each modifier that the server's table does not
// settle.
struct ModifierMasks {
    std::uint16_t alt = XCB_MOD_MASK_1, meta = XCB_MOD_MASK_4, num_lock = XCB_MOD_MASK_2;
};

// Which of Mod1 to Mod5 carry Alt, Super and NumLock on this server; the usual ones otherwise.
ModifierMasks modifier_masks(xcb_connection_t* connection, const KeyboardMapping& keys) {
    ModifierMasks masks;
    Reply<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!reply) return masks;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int per = reply->keycodes_per_modifier;
    bool alt = false, meta = false, num = false;
    // Rows 0 to 2 are Shift, Lock and Control; 3 to 7 are Mod1 to Mod5. Shifting by the row gives
    // its mask: row 3 is 8, Mod1, and row 6 is 64, Mod4.
    for (int modifier = 3; modifier < 8; ++modifier) {
        const auto mask = std::uint16_t(1u << modifier);
        for (int i = 0; i < per; ++i) {
            const xcb_keycode_t code = codes[modifier * per + i];
            // Zero fills the unused places of a row.
            if (code == 0) continue;
            // The flags let the first matching row win. The three tests are independent, as one
            // row may carry several of these keys.
            if (!alt && (keys.has(code, KEYSYM_ALT_L) || keys.has(code, KEYSYM_ALT_R))) {
                masks.alt = mask;
                alt = true;
            }
            if (!meta && (keys.has(code, KEYSYM_SUPER_L) || keys.has(code, KEYSYM_SUPER_R))) {
                masks.meta = mask;
                meta = true;
            }
            if (!num && keys.has(code, KEYSYM_NUM_LOCK)) {
                masks.num_lock = mask;
                num = true;
            }
        }
    }
    return masks;
}

}  // namespace

X11GlobalKey::X11GlobalKey() {
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        connection_ = x11->connection();
    if (connection_) {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        // Without a screen root_ stays unset, and bind() reports the key as failed.
        if (screens.rem > 0) root_ = screens.data->root;
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalKey::~X11GlobalKey() {
    // Qt's connection goes with the application; the server lets go of its grabs then anyway.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(this);
        _release();
    }
}

// Needs the keycode_ the grabs were made with, so bind() calls it before working out a new one.
// The flush sends the requests now instead of leaving them in the buffer.
void X11GlobalKey::_release() {
    if (!connection_ || grabbed_.empty()) return;
    for (const std::uint16_t mask : grabbed_) xcb_ungrab_key(connection_, keycode_, root_, mask);
    grabbed_.clear();
    xcb_flush(connection_);
}

// The old key is let go first, so on every early return nothing is held.
void X11GlobalKey::bind(const QKeySequence& key) {
    _release();
    if (key.isEmpty()) {
        _set_state(GlobalKeyState::Status::off);
        return;
    }
    if (!connection_ || root_ == 0) {
        _set_state(GlobalKeyState::Status::failed, tr("There is no X display to hold it on."));
        return;
    }
    const std::optional<KeyChord> chord = key_chord(key);
    const KeyboardMapping keys(connection_);
    // 0 stands both for a sequence that gives no chord and for a keysym that is on no key of this
    // keyboard.
    keycode_ = chord ? keys.keycode(chord->keysym) : 0;
    if (keycode_ == 0) {
        _set_state(GlobalKeyState::Status::unusable);
        return;
    }
    const ModifierMasks masks = modifier_masks(connection_, keys);
    modifiers_ = 0;
    if (chord->modifiers & Qt::ShiftModifier) modifiers_ |= XCB_MOD_MASK_SHIFT;
    if (chord->modifiers & Qt::ControlModifier) modifiers_ |= XCB_MOD_MASK_CONTROL;
    if (chord->modifiers & Qt::AltModifier) modifiers_ |= masks.alt;
    if (chord->modifiers & Qt::MetaModifier) modifiers_ |= masks.meta;
    // X matches a grab's modifiers exactly, so Caps Lock or NumLock being on would stop the key
    // from working. Hence the variants below: Ctrl+Alt with the usual masks is 4 + 8 = 12, grabbed
    // as 12, 14, 28 and 30.
    ignored_ = std::uint16_t(XCB_MOD_MASK_LOCK | masks.num_lock);

    // All four asked for at once, then every answer read: one round trip.
    const std::uint16_t variants[] = {
        modifiers_, std::uint16_t(modifiers_ | XCB_MOD_MASK_LOCK),
        std::uint16_t(modifiers_ | masks.num_lock),
        std::uint16_t(modifiers_ | XCB_MOD_MASK_LOCK | masks.num_lock)};
    xcb_void_cookie_t cookies[4];
    // The 0 has presses reported against the root window, which the event filter relies on. The
    // asynchronous modes keep keyboard and pointer events flowing during the grab.
    for (int i = 0; i < 4; ++i)
        cookies[i] = xcb_grab_key_checked(connection_, 0, root_, variants[i], keycode_,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bool taken = false;
    QString failure;
    for (int i = 0; i < 4; ++i) {
        // No error means that the grab was granted; only those are recorded, so a release undoes
        // just what was obtained.
        Reply<xcb_generic_error_t> error(xcb_request_check(connection_, cookies[i]));
        if (!error) {
            grabbed_.push_back(variants[i]);
        } else if (error->error_code == BAD_ACCESS) {
            taken = true;
        } else {
            failure = tr("The X server refused the key (error %1).").arg(error->error_code);
        }
    }
    // Never half a key: another client's grab of one variant leaves the whole key to it.
    if (taken || !failure.isEmpty()) {
        _release();
        if (taken)
            _set_state(GlobalKeyState::Status::taken);
        else
            _set_state(GlobalKeyState::Status::failed, failure);
        return;
    }
    _set_state(GlobalKeyState::Status::active, key.toString(QKeySequence::NativeText));
}

bool X11GlobalKey::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (grabbed_.empty() || type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit is a flag beside the event type and is masked off.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (press->event != root_ || press->detail != keycode_) return false;
    // The low eight bits are the modifiers; mouse buttons and the keyboard group lie above them.
    // With NumLock on, Ctrl+Alt arrives as 28, and taking away the ignored 2 and 16 leaves 12,
    // equal to modifiers_. One more modifier held, such as Shift, makes it differ.
    const std::uint16_t held = std::uint16_t(press->state & ~ignored_ & 0xff);
    if (held != modifiers_) return false;
    // Queued: a window shown from inside Qt's event dispatch. The event goes on to Qt, which
    // takes the press's time as the latest user time, so the window may take the focus.
    QMetaObject::invokeMethod(this, &X11GlobalKey::activated, Qt::QueuedConnection);
    return false;
}

}  // namespace ovelle
