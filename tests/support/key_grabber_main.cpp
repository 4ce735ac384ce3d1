// ovelle-test-key-grabber: another X client that wants a key from anywhere, for the tests of
// Ovelle's own. It grabs the key on the root window with the NumLock and CapsLock variants, as
// desktop tools do, says "grabbed" or "taken" (BadAccess) on stdout, then "pressed" for each
// press it gets, until its stdin closes.
//
//     ovelle-test-key-grabber [--once] KEYSYM [ctrl] [alt] [shift] [super]
//
// With --once it ends after the first word.
// KEYSYM is the keysym in hexadecimal (0x20 for space). Modifiers as on Xvfb's keyboard:
// Alt on Mod1, Super on Mod4, NumLock on Mod2.
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

xcb_keycode_t keycode_of(xcb_connection_t* c, xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    auto* reply = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr);
    if (!reply) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
    xcb_keycode_t code = 0;
    for (int i = 0; i < length && reply->keysyms_per_keycode > 0; ++i) {
        if (syms[i] == keysym) {
            code = static_cast<xcb_keycode_t>(setup->min_keycode + i / reply->keysyms_per_keycode);
            break;
        }
    }
    std::free(reply);
    return code;
}

void say(const char* word) {
    std::printf("%s\n", word);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const bool once = argc > 1 && std::strcmp(argv[1], "--once") == 0;
    const int first = once ? 2 : 1;
    if (argc <= first) {
        std::fprintf(stderr, "usage: %s [--once] KEYSYM [ctrl] [alt] [shift] [super]\n", argv[0]);
        return 2;
    }
    const auto keysym = static_cast<xcb_keysym_t>(std::strtoul(argv[first], nullptr, 16));
    uint16_t modifiers = 0;
    for (int i = first + 1; i < argc; ++i) {
        const std::string m = argv[i];
        if (m == "ctrl") modifiers |= XCB_MOD_MASK_CONTROL;
        if (m == "alt") modifiers |= XCB_MOD_MASK_1;
        if (m == "shift") modifiers |= XCB_MOD_MASK_SHIFT;
        if (m == "super") modifiers |= XCB_MOD_MASK_4;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_keycode_t code = keycode_of(c, keysym);
    if (code == 0) {
        std::fprintf(stderr, "no key code for keysym %s\n", argv[first]);
        return 1;
    }
    bool taken = false;
    const uint16_t lock = XCB_MOD_MASK_LOCK, num_lock = XCB_MOD_MASK_2;
    for (const uint16_t locks : {uint16_t(0), lock, num_lock, uint16_t(lock | num_lock)}) {
        const auto cookie =
            xcb_grab_key_checked(c, 0, root, static_cast<uint16_t>(modifiers | locks), code,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            taken = taken || error->error_code == 10;  // BadAccess
            std::free(error);
        }
    }
    say(taken ? "taken" : "grabbed");
    if (once) {
        xcb_disconnect(c);
        return 0;
    }

    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS) say("pressed");
            std::free(event);
        }
        if (xcb_connection_has_error(c)) return 1;
        if (poll(fds, 2, -1) < 0) return 1;
        if (fds[1].revents) {
            char buffer[64];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) break;
        }
    }
    xcb_disconnect(c);
    return 0;
}
