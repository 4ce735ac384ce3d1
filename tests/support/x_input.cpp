/*
 * Builds xdotool command lines, runs each as a child process and turns the outcome into a plain
 * answer. The calls meet in xdotool(), which looks the program up on PATH again each time and sets
 * DISPLAY only when a display is named. The two queries parse standard output without looking at
 * the exit status, so a run that prints nothing gives no windows or a size of 0 by 0. The input
 * actions go through act() instead, which judges by exit status alone.
 */
#include "x_input.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

namespace testing_support {

namespace {

// run_process takes a path; xdotool is wherever PATH has it.
std::string xdotool_path() {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    // An empty entry stands for the current directory, as in a shell: "/usr/bin::/bin" also tries
    // "./xdotool". An unset PATH yields no entries at all and falls through to the fixed path.
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/xdotool";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "/usr/bin/xdotool";
}

bool act(const std::vector<std::string>& args, const std::string& display) {
    const ProcessResult result = xdotool(args, display);
    if (result.exit_status == 0) return true;
    std::cerr << "xdotool";
    for (const auto& arg : args) std::cerr << ' ' << arg;
    std::cerr << ": exit status " << result.exit_status << ' ' << result.err << std::endl;
    return false;
}

}  // namespace

std::map<std::string, std::string> display_env(const std::string& display) {
    if (display.empty()) return {};
    return {{"DISPLAY", display}};
}

ProcessResult xdotool(const std::vector<std::string>& args, const std::string& display) {
    std::vector<std::string> argv{xdotool_path()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, display_env(display));
}

std::vector<std::string> find_windows(const std::vector<std::string>& options,
                                      const std::string& display) {
    std::vector<std::string> args{"search"};
    args.insert(args.end(), options.begin(), options.end());
    std::istringstream ids(xdotool(args, display).out);
    std::vector<std::string> found;
    for (std::string id; ids >> id;) found.push_back(id);
    return found;
}

WindowSize window_size(const std::string& window, const std::string& display) {
    std::istringstream geometry(xdotool({"getwindowgeometry", "--shell", window}, display).out);
    WindowSize size;
    for (std::string line; std::getline(geometry, line);) {
        // rfind(prefix, 0) == 0 means "starts with": "WIDTH=800" leaves "800" after six
        // characters. Other lines are passed over, and a dimension whose line never comes stays 0.
        if (line.rfind("WIDTH=", 0) == 0) size.width = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0) size.height = std::stoi(line.substr(7));
    }
    return size;
}

bool press_keys(const std::vector<std::string>& keys, const std::string& window, int delay_ms,
                const std::string& display) {
    std::vector<std::string> args{"key"};
    if (!window.empty()) args.insert(args.end(), {"--window", window});
    // Options have to stand before the first key name, because xdotool takes what follows it as
    // keys.
    args.insert(args.end(), {"--delay", std::to_string(delay_ms)});
    args.insert(args.end(), keys.begin(), keys.end());
    return act(args, display);
}

bool pointer_at(const std::string& window, int x, int y, const std::vector<std::string>& actions,
                const std::string& display) {
    std::vector<std::string> args{"mousemove", "--window", window, std::to_string(x),
                                  std::to_string(y)};
    args.insert(args.end(), actions.begin(), actions.end());
    return act(args, display);
}

// The moves and the click are one xdotool run, which does them in order, so the click cannot
// overtake the pointer.
bool click_on_screen(int x, int y, int button) {
    // --sync waits for the pointer to arrive.
    return act({"mousemove", "0", "0", "mousemove", "--sync", std::to_string(x), std::to_string(y),
                "click", std::to_string(button)},
               {});
}

}  // namespace testing_support
