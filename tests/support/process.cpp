/*
 * Starts a child with posix_spawn, drains its two output pipes until both end, then reaps it. The
 * argument and environment arrays must outlive the spawn call, so an object on the caller's stack
 * owns their texts. The folder helper returns variables that fit the extra environment of such a
 * run.
 */
#include "process.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

extern char** environ;

namespace testing_support {

SpawnArguments::SpawnArguments(const std::vector<std::string>& argv,
                               const std::map<std::string, std::string>& extra_env)
    : args_(argv) {
    // A variable that extra_env also names is left out here, so the child gets one entry for it,
    // with the new value.
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (!extra_env.count(entry.substr(0, entry.find('=')))) env_.push_back(entry);
    }
    for (const auto& [name, value] : extra_env) env_.push_back(name + "=" + value);
    // Pointers are taken only once both lists are complete, since a growing vector may move its
    // strings.
    for (auto& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    for (auto& e : env_) envp_.push_back(e.data());
    envp_.push_back(nullptr);
}

ProcessResult run_process(const std::vector<std::string>& argv,
                          const std::map<std::string, std::string>& extra_env) {
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
    posix_spawn_file_actions_addclose(&actions, err_pipe[0]);

    const SpawnArguments spawn(argv, extra_env);
    pid_t pid;
    const int spawned =
        posix_spawn(&pid, spawn.argv()[0], &actions, nullptr, spawn.argv(), spawn.envp());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, the reads below would never see the end of the output.
    close(out_pipe[1]);
    close(err_pipe[1]);
    ProcessResult result;
    if (spawned != 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        result.err = std::string("spawn failed: ") + std::strerror(spawned);
        return result;
    }

    // Both pipes are read together: a child blocked on a full stderr pipe would never finish its
    // stdout.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = 2;
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips a negative descriptor, so the finished stream is not reported again.
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal keeps the default -1.
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    return result;
}

std::map<std::string, std::string> private_user_folders(const std::string& dir) {
    std::map<std::string, std::string> env;
    for (const char* name :
         {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
        const std::string path = dir + "/" + name;
        std::filesystem::create_directories(path);
        env[name] = path;
    }
    // Replacing the mode makes it exact, whatever the umask left.
    std::filesystem::permissions(env["XDG_RUNTIME_DIR"], std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    return env;
}

}  // namespace testing_support
