/*
 * Prepares a run's files and environment, starts a program as the leader of its own process group,
 * and reads its memory and CPU use from /proc. The pid that spawn_group returns links the steps:
 * the readers take it while the program lives, and end_group takes it last, since it reaps the
 * process and its figures go with it. No state is kept between calls, so CPU used over a span is
 * the difference of two readings.
 */
#include "measure.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "harness.h"

namespace bench {

std::string copy_installation(const std::string& root, const std::string& dir) {
    const std::filesystem::path from(root);
    std::filesystem::create_directories(dir);
    // A missing program makes this throw, while a missing folder below is skipped. Overwriting
    // lets the same `dir` be filled again.
    std::filesystem::copy_file(from / "ovelle", dir + "/ovelle",
                               std::filesystem::copy_options::overwrite_existing);
    for (const char* folder : {"assets", "qtwebengine_dictionaries"}) {
        if (!std::filesystem::exists(from / folder)) continue;
        std::filesystem::copy(from / folder, dir + "/" + folder,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    return dir + "/ovelle";
}

std::map<std::string, std::string> home_below(const std::string& dir,
                                              const std::map<std::string, std::string>& extra) {
    std::map<std::string, std::string> env = {{"HOME", dir + "/home"},
                                              {"XDG_DATA_HOME", dir + "/home/data"},
                                              {"XDG_CACHE_HOME", dir + "/home/cache"},
                                              {"XDG_CONFIG_HOME", dir + "/home/config"}};
    env.insert(extra.begin(), extra.end());
    std::filesystem::create_directories(dir + "/home");
    return env;
}

pid_t spawn_group(const std::vector<std::string>& argv,
                  const std::map<std::string, std::string>& extra_env) {
    const testing_support::SpawnArguments spawn(argv, extra_env);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means the child's own pid becomes the group id, which is what lets end_group signal
    // the whole tree as -pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn does no PATH search, so argv[0] has to be a path. It returns an error number,
    // and pid is unspecified after a failure, hence the reset to -1.
    if (posix_spawn(&pid, spawn.argv()[0], &actions, &attributes, spawn.argv(), spawn.envp()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

void end_group(pid_t pid) {
    if (pid <= 0) return;  // kill(-pid) would signal init or every process
    kill(-pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        // Reaps the group's leader only, which must be a child of this process; 100 tries 50 ms
        // apart make the five seconds.
        if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (i == 99) {
            kill(-pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // The group outlives its leader as long as one member remains, so the id still reaches helpers
    // that ignored SIGTERM.
    kill(-pid, SIGKILL);  // whatever of the tree is left
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

std::pair<double, double> process_pss_mib(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    double pss = 0, anon = 0;
    for (std::string line; std::getline(rollup, line);) {
        // The colon keeps "Pss:" from matching "Pss_Anon:". Values are in kB, so 2048 gives 2.0;
        // an unreadable file leaves both at 0.
        if (line.rfind("Pss:", 0) == 0) pss = std::strtod(line.c_str() + 4, nullptr) / 1024;
        if (line.rfind("Pss_Anon:", 0) == 0) anon = std::strtod(line.c_str() + 9, nullptr) / 1024;
    }
    return {pss, anon};
}

double main_thread_cpu_ms(pid_t pid) {
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/schedstat").c_str(), "r");
    if (!file) return 0;
    unsigned long long on_cpu_ns = 0;
    // The first number is the time on the CPU in nanoseconds: 12500000 gives 12.5 ms.
    const bool read = std::fscanf(file, "%llu", &on_cpu_ns) == 1;
    std::fclose(file);
    return read ? static_cast<double>(on_cpu_ns) / 1e6 : 0;
}

std::pair<double, double> tree_cpu_seconds(pid_t root) {
    std::map<pid_t, std::vector<pid_t>> children;
    std::map<pid_t, double> own;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The command name stands in parentheses and may itself hold spaces or ')', so fields are
        // counted from the last ')'. A process that ended since the listing yields empty text and
        // is skipped.
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        pid_t parent = 0;
        double user = 0, system = 0;
        // The text after ") " begins at field 3, the state; 4 is the parent, 14 and 15 the user
        // and system ticks. At 100 ticks a second, 150 + 50 gives 2.0 s.
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 4) parent = std::stoi(field);
            if (i == 14) user = std::stod(field);
            if (i == 15) system = std::stod(field);
        }
        const pid_t pid = std::stoi(name);
        children[parent].push_back(pid);
        own[pid] = (user + system) / tick;
    }
    double total = 0;
    std::vector<pid_t> pending{root};
    while (!pending.empty()) {
        const pid_t pid = pending.back();
        pending.pop_back();
        // Indexing adds a zero entry for an unknown pid, so a root that has gone counts as 0.
        total += own[pid];
        for (pid_t child : children[pid]) pending.push_back(child);
    }
    return {total, own[root]};
}

}  // namespace bench
