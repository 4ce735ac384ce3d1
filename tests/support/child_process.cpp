/*
 * Starts a program with posix_spawn and follows it by polling waitpid, so the caller can go on
 * while it runs. The constructor sets pid_, and later questions go through wait_for_exit, which
 * reaps the child once and keeps the result in status_. running() is that wait with a zero
 * timeout, and the destructor uses both to kill and reap.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "process.h"

namespace testing_support {

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::map<std::string, std::string>& extra_env,
                           const std::string& output_file) {
    const SpawnArguments spawn(argv, extra_env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output_file.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    // File actions run in the order they were added, so descriptor 1 is already the file when 2
    // becomes a copy of it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&pid_, spawn.argv()[0], &actions, nullptr, spawn.argv(), spawn.envp()) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (running()) {
        kill(pid_, SIGKILL);
        wait_for_exit(5000);
    }
}

bool ChildProcess::running() {
    return pid_ > 0 && !wait_for_exit(0);
}

std::optional<int> ChildProcess::wait_for_exit(int timeout_ms) {
    // A reaped pid cannot be waited for again, so the kept status answers from then on; after a
    // failed spawn this returns nothing at once.
    if (status_ || pid_ <= 0) return status_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return status_;
        }
        // Checked after waitpid, so a timeout of 0 still asks once.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace testing_support
