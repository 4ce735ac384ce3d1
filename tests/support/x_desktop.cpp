/*
 * Looks for a free X display number through the lock files in /tmp, starts Xvfb on it, then
 * openbox, and ends them again. The constructor holds a per-user file lock while a number is
 * chosen and its server comes up, so processes taking that lock choose one after the other. ready_
 * carries the result between the steps: first that the server answers, then that the window
 * manager does.
 */
#include "support/x_desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "support/eventually.h"
#include "support/process.h"
#include "support/x_input.h"

namespace testing_support {

std::string free_display(int first) {
    for (int n = first; n < first + 300; ++n) {
        const std::string lock_path = "/tmp/.X" + std::to_string(n) + "-lock";
        if (::access(lock_path.c_str(), F_OK) != 0) return ":" + std::to_string(n);
        std::ifstream lock(lock_path);
        long pid = 0;
        if (!(lock >> pid)) continue;
        // Signal 0 delivers nothing and only asks whether the process exists. Any error but ESRCH,
        // such as EPERM for another user's server, leaves the number taken.
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            return ":" + std::to_string(n);
    }
    return {};
}

XDesktop::XDesktop(int first, int width, int height) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string lock_path = "/tmp/.ovelle-displays-" + std::to_string(getuid()) + ".lock";
    const int lock = ::open(lock_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    _choose(first, screen);
    if (lock >= 0) ::close(lock);
    if (!ready_) return;
    openbox_ = std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/openbox"},
                                              display_env(display_));
    // openbox has taken the screen once it names itself on the root window.
    ready_ = eventually([&] {
        return run_process({"/usr/bin/wmctrl", "-m"}, display_env(display_)).exit_status == 0;
    });
}

XDesktop::~XDesktop() {
    openbox_.reset();
    if (xvfb_ && xvfb_->running()) {
        ::kill(xvfb_->pid(), SIGTERM);
        xvfb_->wait_for_exit(5000);
    }
}

void XDesktop::_choose(int first, const std::string& screen) {
    for (int attempt = 0; attempt < 20 && !ready_; ++attempt) {
        display_ = free_display(first);
        if (display_.empty()) return;
        // A failed attempt is not repeated on the same number: after :150 the search goes on from
        // 151.
        first = std::stoi(display_.substr(1)) + 1;
        xvfb_ = std::make_unique<ChildProcess>(std::vector<std::string>{
            "/usr/bin/Xvfb", display_, "-screen", "0", screen, "-nolisten", "tcp"});
        // An Xvfb that has exited ends the wait too, so losing a number does not cost the full
        // timeout; the running() check below tells that case from success.
        ready_ = eventually([&] {
            return !xvfb_->running() ||
                   run_process({"/usr/bin/xdpyinfo"}, display_env(display_)).exit_status == 0;
        });
        // The server that answered must be ours, still running a moment later.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ready_ = ready_ && xvfb_->running();
    }
}

}  // namespace testing_support
