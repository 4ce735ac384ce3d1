// remove_tree against a directory swapped for a link while the walk is on its way to it. strace
// holds every openat of the walk at its entry; while the helper waits there to open the
// directory, the test swaps it for a link to a directory outside the tree.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Long enough that the swap lands inside the held call even on a busy machine; every openat
// of the dynamic loader is held as well, so it also sets how long the helper takes to start.
constexpr int hold_us = 400'000;

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

bool stands(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The helper under strace, with a pipe to its stdin and one from its stdout.
class Traced {
public:
    Traced(const std::vector<std::string>& args, const std::string& error_file) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0) return;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return;
        }
        std::vector<std::string> all = {OVELLE_STRACE, "-f", "-o", "/dev/null"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, error_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        to_child_ = in[1];
        from_child_ = out[0];
    }
    ~Traced() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (to_child_ >= 0) close(to_child_);
        if (from_child_ >= 0) close(from_child_);
    }

    bool started() const { return pid_ > 0; }

    // The first line the helper writes, or nothing once the time is up or it closed stdout.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        std::string line;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd ready = {from_child_, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            char c;
            if (read(from_child_, &c, 1) != 1) return std::nullopt;
            if (c == '\n') return line;
            line.push_back(c);
        }
    }

    void send(const std::string& text) {
        EXPECT_EQ(write(to_child_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // strace's exit status, which is the helper's; -1 for a signal, nothing if it runs on.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        while (!status_) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            } else {
                if (Clock::now() >= deadline) break;
                std::this_thread::sleep_for(10ms);
            }
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    int to_child_ = -1, from_child_ = -1;
    std::optional<int> status_;
};

// The path a stopped process is about to openat, read from /proc; nothing while it runs or
// sits in another call.
std::optional<std::string> pending_openat(pid_t pid) {
    std::istringstream call(read_text("/proc/" + std::to_string(pid) + "/syscall"));
    long number = -1;
    unsigned long dir_fd = 0, address = 0;
    if (!(call >> number >> std::hex >> dir_fd >> address) || number != SYS_openat)
        return std::nullopt;
    const int mem = open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (mem < 0) return std::nullopt;
    std::string path;
    char chunk[256];
    for (;;) {
        const ssize_t got =
            pread(mem, chunk, sizeof chunk, static_cast<off_t>(address + path.size()));
        if (got <= 0) break;
        const std::string piece(chunk, static_cast<std::size_t>(got));
        const std::size_t end = piece.find('\0');
        path += piece.substr(0, end);
        if (end != std::string::npos || path.size() > 4096) break;
    }
    close(mem);
    return path;
}

bool names(const std::string& path, const std::string& name) {
    return path == name || (path.size() > name.size() &&
                            path.compare(path.size() - name.size(), name.size(), name) == 0 &&
                            path[path.size() - name.size() - 1] == '/');
}

struct Swap {
    const char* label;
    const char* directory;  // relative to the work directory; "tree" is the tree itself
};

void PrintTo(const Swap& swap, std::ostream* out) {
    *out << swap.directory;
}

class TreeRemovalRace : public testing::TestWithParam<Swap> {};

TEST_P(TreeRemovalRace, ALinkSwappedInIsUnlinkedNotFollowed) {
    const std::string strace = OVELLE_STRACE;
    if (strace.empty()) GTEST_SKIP() << "strace was not found when the tests were configured";
    QTemporaryDir work_dir;
    ASSERT_TRUE(work_dir.isValid());
    const std::string work = work_dir.path().toStdString() + "/";
    const std::string errors = work + "strace-errors";
    {
        // Without arguments the helper exits 2 at once; anything else means strace cannot
        // trace or hold calls on this machine.
        Traced probe(
            {"-e", "trace=openat", "-e", "inject=openat:delay_enter=1", OVELLE_REMOVE_TREE_HELPER},
            errors);
        ASSERT_TRUE(probe.started());
        if (probe.wait_for_exit(60s) != 2)
            GTEST_SKIP() << "strace cannot trace the helper here: " << read_text(errors);
    }

    const std::vector<std::string> outside = {"outside/precious", "outside/inner/precious"};
    ASSERT_EQ(mkdir((work + "outside").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((work + "outside/inner").c_str(), 0755), 0);
    for (const std::string& file : outside) write_text(work + file, file);
    for (const char* dir : {"tree", "tree/a", "tree/a/b"}) {
        ASSERT_EQ(mkdir((work + dir).c_str(), 0755), 0);
        write_text(work + dir + "/precious", "inside");
        write_text(work + dir + "/other", "inside");
    }
    const std::string swapped = work + GetParam().directory;
    const std::string name = swapped.substr(swapped.rfind('/') + 1);

    Traced helper(
        {"-e", "trace=openat", "-e", "inject=openat:delay_enter=" + std::to_string(hold_us),
         OVELLE_REMOVE_TREE_HELPER, work + "tree"},
        errors);
    ASSERT_TRUE(helper.started());
    const std::optional<std::string> pid_line = helper.read_line(120s);
    ASSERT_TRUE(pid_line) << "the helper did not start: " << read_text(errors);
    const pid_t pid = static_cast<pid_t>(std::stol(*pid_line));
    if (access(("/proc/" + std::to_string(pid) + "/syscall").c_str(), R_OK) != 0)
        GTEST_SKIP() << "/proc/" << pid << "/syscall cannot be read here";
    helper.send("go\n");

    // Every openat before this one is held too, so polling cannot miss the moment.
    const auto deadline = Clock::now() + 60s;
    for (;;) {
        const std::optional<std::string> path = pending_openat(pid);
        if (path && names(*path, name)) break;
        ASSERT_LT(Clock::now(), deadline) << "the walk never went to open " << swapped;
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(rename(swapped.c_str(), (work + "aside").c_str()), 0);
    ASSERT_EQ(symlink((work + "outside").c_str(), swapped.c_str()), 0);

    EXPECT_EQ(helper.wait_for_exit(60s), 0) << read_text(errors);
    for (const std::string& file : outside)
        EXPECT_EQ(read_text(work + file), file) << "removed through the link: " << file;
    EXPECT_FALSE(stands(work + "tree"));
}

INSTANTIATE_TEST_SUITE_P(Swaps, TreeRemovalRace,
                         testing::Values(Swap{"TheTreeItself", "tree"},
                                         Swap{"ADirectoryInside", "tree/a/b"}),
                         [](const testing::TestParamInfo<Swap>& swap) { return swap.param.label; });

}  // namespace
