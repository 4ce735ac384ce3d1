// xdotool: the X server's own key and pointer events, as a user's keyboard and mouse make
// them, and the windows it finds. Without Qt, for the process tests and the window tests
// alike. `display` is an X display such as ":150", empty for this process's DISPLAY; a window
// is an X window id in decimal.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/process.h"

namespace testing_support {

// The environment variables that point a program at `display`, none for this process's.
std::map<std::string, std::string> display_env(const std::string& display);

// Runs xdotool (found on PATH) with `args`.
ProcessResult xdotool(const std::vector<std::string>& args, const std::string& display = {});

// The ids `xdotool search` prints for these options, none when nothing matches.
std::vector<std::string> find_windows(const std::vector<std::string>& options,
                                      const std::string& display = {});

struct WindowSize {
    int width = 0, height = 0;
};
WindowSize window_size(const std::string& window, const std::string& display = {});

// Keys in xdotool's names ("ctrl+f", "Return"), pressed one after the other, to `window` or,
// when it is empty, to whatever has the keyboard focus. Says on stderr why, when it fails.
bool press_keys(const std::vector<std::string>& keys, const std::string& window = {},
                int delay_ms = 12, const std::string& display = {});

// Puts the pointer at x, y of `window`, then does `actions` (xdotool's words: "click", "1",
// "keydown", "ctrl", ...). Says on stderr why, when it fails.
bool pointer_at(const std::string& window, int x, int y,
                const std::vector<std::string>& actions = {}, const std::string& display = {});

// Clicks `button` at x, y of the screen once the pointer is there: it comes from the corner,
// so there is a move to wait for.
bool click_on_screen(int x, int y, int button = 1);

}  // namespace testing_support
