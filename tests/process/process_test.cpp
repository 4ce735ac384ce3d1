// The built program started as a process, the way a user starts it, on a real X desktop with
// a window manager and a tray host, driven with xdotool and wmctrl.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QDirIterator>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/storage/build_info.h"
#include "support/child_process.h"
#include "support/eventually.h"
#include "support/process.h"
#include "support/standin_webui.h"
#include "support/test_server.h"
#include "support/x_desktop.h"
#include "support/x_input.h"

namespace {

using namespace testing_support;

struct XWindow {
    std::string id;
    int width = 0, height = 0;
};

// The program's windows: its main window (the big one) and its tray icon (the small one).
std::vector<XWindow> program_windows(bool only_visible, const std::string& display = "") {
    std::vector<std::string> options;
    if (only_visible) options.push_back("--onlyvisible");
    options.insert(options.end(), {"--class", "ovelle"});
    std::vector<XWindow> found;
    for (const std::string& id : find_windows(options, display)) {
        const WindowSize size = window_size(id, display);
        found.push_back({id, size.width, size.height});
    }
    return found;
}

std::optional<XWindow> main_window(bool only_visible = true, const std::string& display = "") {
    for (const auto& w : program_windows(only_visible, display))
        if (w.width >= 900 && w.height >= 600) return w;
    return std::nullopt;
}

std::optional<XWindow> tray_icon() {
    for (const auto& w : program_windows(true))
        if (w.width > 0 && w.width < 64 && w.height < 64) return w;
    return std::nullopt;
}

// The tray icon's context menu, once it is open: neither the main window nor the icon.
std::optional<XWindow> tray_menu() {
    for (const auto& w : program_windows(true))
        if (w.width >= 64 && w.width < 600 && w.height >= 32 && w.height < 400) return w;
    return std::nullopt;
}

void click(const XWindow& w, int x, int y, int button = 1) {
    pointer_at(w.id, x, y, {"click", std::to_string(button)});
}

// The nav bar's Exit button sits at the right end of the 56-pixel bar (Qt's own look), with
// Settings to its left.
void click_exit_button(const XWindow& w) {
    click(w, w.width - 40, 28);
}

// The visible windows of one process (a message box, say).
std::vector<std::string> visible_windows_of(pid_t pid) {
    return find_windows({"--onlyvisible", "--pid", std::to_string(pid)});
}

std::string window_name(const std::string& id) {
    std::string name = xdotool({"getwindowname", id}).out;
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

void click_settings_button(const XWindow& w) {
    click(w, w.width - 138, 28);
}

// Waits for the main window with a short poll, to act as soon as it shows.
std::optional<XWindow> main_window_once_shown() {
    eventually([] { return main_window().has_value(); }, 30000, 10);
    return main_window();
}

void close_window(const XWindow& w, const std::string& display = "") {
    run_process({"/usr/bin/wmctrl", "-i", "-c", w.id}, display_env(display));
}

// A copy of an executable in a throwaway installation with its pictures but no themes, so
// the widgets keep Qt's own, predictable look.
class Installation {
public:
    explicit Installation(const std::string& executable) {
        const QString source = QString::fromStdString(executable);
        program_ = dir_.path() + "/" + QFileInfo(source).fileName();
        QFile::copy(source, program_);
        QDir().mkpath(dir_.path() + "/assets/images");
        QFile::copy(QStringLiteral(OVELLE_SOURCE_ASSETS "/images/app_icon.png"),
                    dir_.path() + "/assets/images/app_icon.png");
        env_ = private_user_folders((dir_.path() + "/env").toStdString());
    }

    // `wrapper` comes before the program on the command line (strace and its options),
    // `arguments` after it.
    std::unique_ptr<ChildProcess> start(std::map<std::string, std::string> extra = {},
                                        std::vector<std::string> wrapper = {},
                                        const std::vector<std::string>& arguments = {}) const {
        auto env = env_;
        for (auto& [k, v] : extra) env[k] = v;
        wrapper.push_back(program_.toStdString());
        wrapper.insert(wrapper.end(), arguments.begin(), arguments.end());
        return std::make_unique<ChildProcess>(wrapper, env,
                                              (dir_.path() + "/output.log").toStdString());
    }
    std::unique_ptr<ChildProcess> start_with(const std::vector<std::string>& arguments) const {
        return start({}, {}, arguments);
    }
    // Runs the program to its end, for starts that end at once.
    ProcessResult run(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv{program_.toStdString()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return run_process(argv, env_);
    }
    bool exists(const char* relative) const {
        return QFileInfo::exists(dir_.path() + "/" + relative);
    }
    std::string path(const char* relative) const {
        return (dir_.path() + "/" + relative).toStdString();
    }
    // Everything below the private HOME and XDG directories whose path names the engine or
    // the program's profile.
    std::string engine_files_outside_root() const {
        QStringList found;
        QDirIterator it(dir_.path() + "/env",
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString entry = it.next();
            if (entry.contains("QtWebEngine") || entry.contains("OvellePersistentProfile") ||
                entry.contains("Halcyra"))
                found << entry;
        }
        return found.join('\n').toStdString();
    }

    void write(const char* relative, const QByteArray& bytes) const {
        const QString path = dir_.path() + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }
    QByteArray read(const char* relative) const {
        QFile file(dir_.path() + "/" + relative);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // What the program printed so far.
    std::string output() const {
        QFile file(dir_.path() + "/output.log");
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

private:
    QTemporaryDir dir_;
    QString program_;
    std::map<std::string, std::string> env_;
};

// Takes connections on 127.0.0.1 and never answers; remembers what the clients sent.
class SilentServer {
public:
    explicit SilentServer(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Right after the stand-in has stopped, a busy suite sometimes gets EADDRINUSE for a
        // moment although nothing listens; try again for a while.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!bound_ && std::chrono::steady_clock::now() < deadline) {
            listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const int on = 1;
            setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            setsockopt(listener_, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
            bound_ = bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     listen(listener_, 16) == 0;
            if (bound_) break;
            error_ = std::strerror(errno);
            close(listener_);
            listener_ = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        thread_ = std::thread([this] { serve(); });
    }
    ~SilentServer() {
        stop_ = true;
        thread_.join();
        for (int fd : clients_) close(fd);
        if (listener_ >= 0) close(listener_);
    }
    bool bound() const { return bound_; }
    std::string error() const { return error_; }
    std::string received() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

private:
    void serve() {
        while (!stop_) {
            std::vector<pollfd> fds{{listener_, POLLIN, 0}};
            for (int fd : clients_) fds.push_back({fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), 50) <= 0) continue;
            if (fds[0].revents & POLLIN) clients_.push_back(accept(listener_, nullptr, nullptr));
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & POLLIN)) continue;
                char buffer[1024];
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0) continue;
                std::lock_guard<std::mutex> lock(mutex_);
                received_.append(buffer, static_cast<std::size_t>(n));
            }
        }
    }

    int listener_ = -1;
    bool bound_ = false;
    std::string error_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<int> clients_;
    mutable std::mutex mutex_;
    std::string received_;
};

// Sends `bytes` to the running copy's single-instance channel, as a later start would, and
// returns what came back until the copy closed the connection, or "<open>" if it kept it.
std::string talk_to_running_copy(const Installation& install, const std::string& bytes) {
    const QDir runtime(QString::fromStdString(install.path("env/XDG_RUNTIME_DIR")));
    QString name;
    for (const QString& entry : runtime.entryList({"ovelle-*"}, QDir::System | QDir::Files))
        if (!entry.endsWith(".lock")) name = entry;
    if (name.isEmpty()) return "<no channel>";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(runtime.filePath(name));
    std::memcpy(address.sun_path, path.constData(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return "<no connection>";
    }
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the copy stopped reading: what follows tells whether it closed
        sent += static_cast<std::size_t>(n);
    }
    std::string reply;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) {
            reply = "<open>";
            break;
        }
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return reply;
}

// The visits of the web UI's start page so far, as the requests named them: path and query.
std::vector<std::string> start_page_targets(const StandInWebUi& webui) {
    std::vector<std::string> found;
    for (const auto& visit : webui.visits())
        if (visit.path == "/") found.push_back(visit.target);
    return found;
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(main_window(false)) << "another copy of the program is still running";
    }
    // The first copy's window up with the web UI loaded, then closed into the tray.
    bool first_copy_in_the_tray() {
        return webui.wait_for_loads(1, 30000) &&
               eventually([] { return main_window().has_value(); }) &&
               (close_window(*main_window()),
                eventually([] { return !main_window().has_value(); }));
    }
    StandInWebUi webui;
};

TEST_F(Program, ExitFromTheNavBarEndsWithStatusZeroAndSavesNothing) {
    Installation install(OVELLE_BINARY);
    auto program = install.start();
    ASSERT_TRUE(webui.wait_for_loads(1, 30000));
    ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
    EXPECT_TRUE(install.exists("data/web_profile/storage"));
    click_exit_button(*main_window());
    EXPECT_EQ(program->wait_for_exit(30000), std::optional<int>(0));
    EXPECT_FALSE(install.exists("data/settings.json"));
}

// The processes below `pid` whose command line holds `word`, with their command lines.
std::vector<std::pair<pid_t, std::string>> descendants_with(pid_t pid, const std::string& word) {
    std::map<pid_t, pid_t> parent;
    std::map<pid_t, std::string> command;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t p = static_cast<pid_t>(entry.toInt(&number));
        if (!number) continue;
        QFile stat("/proc/" + entry + "/stat");
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (!stat.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly)) continue;
        const QByteArray fields = stat.readAll();
        const qsizetype close = fields.lastIndexOf(')');
        const QList<QByteArray> rest = fields.mid(close + 2).split(' ');
        if (rest.size() < 2) continue;
        parent[p] = static_cast<pid_t>(rest[1].toInt());
        command[p] = cmdline.readAll().replace('\0', ' ').toStdString();
    }
    std::vector<std::pair<pid_t, std::string>> found;
    for (const auto& [p, line] : command) {
        pid_t up = p;
        for (int depth = 0; depth < 16 && up > 1 && up != pid; ++depth) up = parent[up];
        if (up == pid && p != pid && line.find(word) != std::string::npos)
            found.push_back({p, line});
    }
    return found;
}

std::string namespace_of(pid_t pid, const char* kind) {
    return QFile::symLinkTarget("/proc/" + QString::number(pid) + "/ns/" + kind).toStdString();
}

// Run as an ordinary user (the suite's unprivileged pass): the engine's renderer is
// sandboxed, in user and pid namespaces of its own.
TEST_F(Program, TheRendererOfAnOrdinaryUserRunsSandboxed) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "run as root, where the sandbox is off; the suite's unprivileged pass "
                        "(process_tests_sandboxed) checks it";
    ASSERT_EQ(std::getenv("QTWEBENGINE_DISABLE_SANDBOX"), nullptr);
    Installation install(OVELLE_BINARY);
    auto program = install.start();
    ASSERT_TRUE(webui.wait_for_loads(1, 30000));
    const auto renderers = descendants_with(program->pid(), "--type=renderer");
    ASSERT_FALSE(renderers.empty()) << "no renderer below the program";
    for (const auto& [pid, line] : descendants_with(program->pid(), "--type="))
        EXPECT_EQ(line.find("--no-sandbox"), std::string::npos) << line;
    EXPECT_EQ(install.output().find("Sandboxing disabled"), std::string::npos);
    for (const auto& [pid, line] : renderers) {
        for (const char* kind : {"user", "pid", "net"}) {
            const std::string own = namespace_of(pid, kind);
            EXPECT_FALSE(own.empty()) << kind;
            EXPECT_NE(own, namespace_of(program->pid(), kind)) << kind << " namespace shared";
        }
    }
    ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
    click_exit_button(*main_window());
    EXPECT_EQ(program->wait_for_exit(30000), std::optional<int>(0));
}

TEST_F(Program, LoginSurvivesARestartAndTheTrayMenuExits) {
    Installation install(OVELLE_BINARY);
    webui.set_auto_login("ada");
    {
        auto program = install.start();
        ASSERT_TRUE(eventually([&] { return webui.last_load().signed_in_as == "ada"; }, 30000));
        ASSERT_TRUE(
            eventually([] { return main_window().has_value() && tray_icon().has_value(); }));
        close_window(*main_window());  // hidden to the tray, still running
        ASSERT_TRUE(eventually([] { return !main_window().has_value(); }));
        EXPECT_TRUE(program->running());
        click(*tray_icon(), 8, 8, 1);  // a click on the icon brings the window back
        ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
        click(*tray_icon(), 8, 8, 3);  // the menu: Open Ovelle, separator, Exit Ovelle
        ASSERT_TRUE(eventually([] { return tray_menu().has_value(); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        press_keys({"Up", "Return"});
        ASSERT_EQ(program->wait_for_exit(30000), std::optional<int>(0));
    }
    webui.set_auto_login("");
    const int before = webui.loads();
    auto program = install.start();
    ASSERT_TRUE(webui.wait_for_loads(before + 1, 30000));
    EXPECT_EQ(webui.last_load().signed_in_as, "ada");  // the session cookie was kept on disk
    ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
    click_exit_button(*main_window());
    EXPECT_EQ(program->wait_for_exit(30000), std::optional<int>(0));
}

// Long use, then a normal Exit: the login is still there at the next start.
TEST_F(Program, LoginSurvivesExitAfterManyPageLoads) {
    const char* scale = std::getenv("OVELLE_STRESS_LOADS");
    const int page_loads = scale ? std::atoi(scale) : 10;
    Installation install(OVELLE_BINARY);
    webui.set_auto_login("ada");
    webui.set_reload_budget(page_loads);  // every signed-in page reloads itself until used up
    {
        auto program = install.start();
        ASSERT_TRUE(webui.wait_for_loads(page_loads + 1, 30000 + page_loads * 1000));
        EXPECT_EQ(webui.last_load().signed_in_as, "ada");
        ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        click_exit_button(*main_window());
        ASSERT_EQ(program->wait_for_exit(30000), std::optional<int>(0));
    }
    webui.set_auto_login("");
    const int before = webui.loads();
    auto program = install.start();
    ASSERT_TRUE(webui.wait_for_loads(before + 1, 30000));
    EXPECT_EQ(webui.last_load().signed_in_as, "ada");
    ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
    click_exit_button(*main_window());
    EXPECT_EQ(program->wait_for_exit(30000), std::optional<int>(0));
}

TEST_F(Program, SecondStartHandsOverToTheRunningCopy) {
    Installation install(OVELLE_BINARY);
    auto first = install.start();
    ASSERT_TRUE(first_copy_in_the_tray());
    const int loads = webui.loads();

    auto second = install.start();
    EXPECT_EQ(second->wait_for_exit(30000), std::optional<int>(0));
    EXPECT_TRUE(eventually([] { return main_window().has_value(); }));  // the first one came back
    EXPECT_EQ(webui.loads(), loads);  // the second copy loaded nothing
    EXPECT_FALSE(install.exists("data/settings.json"));
    click_exit_button(*main_window());
    EXPECT_EQ(first->wait_for_exit(30000), std::optional<int>(0));
}

// Two starts within milliseconds, the first one held up just as it begins to listen: the
// second must not become a copy of its own.
// Gone, or a zombie that nobody reaped yet: either way it runs no more.
bool no_longer_runs(pid_t pid) {
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end > 0 && line.mid(end + 2, 1) == "Z";
}

// The Open WebUI that Ovelle starts (the suite's own `open-webui`, on a free port) is started
// once, not again by a second start handed over to the running copy, and never outlives an
// Ovelle killed with SIGKILL: it gets the parent-death signal.
TEST_F(Program, TheServerItStartsDiesWithAKilledOvelleAndStartsOnce) {
    Installation install(OVELLE_BINARY);
    const int port = refused_port();
    install.write("data/settings.json",
                  QStringLiteral("{\n  \"webui_url\": \"http://127.0.0.1:%1/\",\n"
                                 "  \"start_webui_with_ovelle\": true\n}\n")
                      .arg(port)
                      .toUtf8());
    const std::string record = install.path("starts.txt");
    const std::map<std::string, std::string> env{{"PATH", OVELLE_STANDIN_BIN ":/usr/bin:/bin"},
                                                 {"OVELLE_STANDIN_RECORD", record}};
    const auto starts = [&] {
        QFile file(QString::fromStdString(record));
        if (!file.open(QIODevice::ReadOnly)) return QStringList();
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    };
    auto program = install.start(env);
    ASSERT_TRUE(eventually([&] { return starts().size() == 1; }, 30000)) << install.output();
    const pid_t server = static_cast<pid_t>(starts()[0].section(' ', 0, 0).toLong());
    ASSERT_GT(server, 0);
    EXPECT_TRUE(starts()[0].endsWith(QStringLiteral("serve --host 127.0.0.1 --port %1").arg(port)));

    auto second = install.start(env);
    EXPECT_EQ(second->wait_for_exit(30000), std::optional<int>(0));
    EXPECT_TRUE(eventually([] { return main_window().has_value(); }));
    EXPECT_EQ(starts().size(), 1);
    EXPECT_FALSE(no_longer_runs(server));

    ::kill(program->pid(), SIGKILL);
    EXPECT_EQ(program->wait_for_exit(10000), std::optional<int>(-1));
    EXPECT_TRUE(eventually([&] { return no_longer_runs(server); }, 10000));
    EXPECT_TRUE(eventually([] { return !main_window(false).has_value(); }));
}

TEST_F(Program, SecondStartDuringTheFirstsDelayedListenHandsOver) {
    Installation install(OVELLE_BINARY);
    const std::string trace = install.path("strace.log");
    auto first = install.start({}, {"/usr/bin/strace", "-o", trace, "-e", "trace=listen", "-e",
                                    "inject=listen:delay_enter=1500000"});
    // strace writes the call as the delay begins.
    ASSERT_TRUE(eventually([&] {
        QFile log(QString::fromStdString(trace));
        return log.open(QIODevice::ReadOnly) && log.readAll().contains("listen(");
    })) << "the first copy never reached listen";
    auto second = install.start();
    EXPECT_EQ(second->wait_for_exit(15000), std::optional<int>(0));
    ASSERT_TRUE(webui.wait_for_loads(1, 30000));
    ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
    EXPECT_TRUE(first->running());

    // The first copy's name is alive: a third start reaches it at once.
    auto third = install.start();
    EXPECT_EQ(third->wait_for_exit(15000), std::optional<int>(0));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(webui.loads(), 1);  // no second copy ever loaded the page
    click_exit_button(*main_window());
    EXPECT_EQ(first->wait_for_exit(30000), std::optional<int>(0));
}

// Each action of a later start is carried out by the running copy, in the window that comes
// back; what a bad start or a stranger on the channel sends changes nothing.
TEST_F(Program, LaterStartsHandTheirActionsToTheRunningCopy) {
    Installation install(OVELLE_BINARY);
    auto first = install.start();
    ASSERT_TRUE(webui.wait_for_loads(1, 30000));
    ASSERT_TRUE(eventually([] { return main_window().has_value(); }));

    // Bad usage says so in one line and reaches no one.
    close_window(*main_window());
    ASSERT_TRUE(eventually([] { return !main_window().has_value(); }));
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--frobnicate"}, {"--ask"}, {"--new-chat", "--ask", "x"}}) {
        const ProcessResult result = install.run(bad);
        EXPECT_EQ(result.exit_status, 2) << bad[0];
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find("usage: ovelle"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(main_window().has_value());

    // Nothing malformed is taken, and the copy runs on.
    const std::pair<const char*, std::string> strangers[] = {
        {"old word", "show\n"},
        {"other version", "ovelle 2 new-chat\n"},
        {"unknown action", "ovelle 1 format-disk\n"},
        {"text not encoded", "ovelle 1 ask rm -rf\n"},
        {"oversized", "ovelle 1 ask " + std::string(200 * 1024, 'x') + "\n"},
        {"oversized without an end", std::string(200 * 1024, 'x')},
        {"a line never finished", "ovelle 1 new-chat"},
    };
    for (const auto& [name, bytes] : strangers) {
        // Closed without an answer.
        EXPECT_EQ(talk_to_running_copy(install, bytes), "") << name;
        EXPECT_TRUE(first->running()) << name;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(main_window().has_value());
    EXPECT_EQ(start_page_targets(webui), std::vector<std::string>{"/"});

    // Every character that could split the query is sent encoded.
    const std::string question = "what is 2 + 2? a & b #1\nnext: caf\u00e9 \u65e5\u672c";
    const std::string encoded =
        "/?q=what%20is%202%20%2B%202%3F%20a%20%26%20b%20%231%0Anext%3A%20"
        "caf%C3%A9%20%E6%97%A5%E6%9C%AC";
    const std::pair<std::vector<std::string>, std::string> actions[] = {
        {{"--ask", question}, encoded},
        {{"--temporary-chat"}, "/?temporary-chat=true"},
        {{"--new-chat"}, "/"},
    };
    for (const auto& [arguments, target] : actions) {
        close_window(*main_window(false));
        ASSERT_TRUE(eventually([] { return !main_window().has_value(); }));
        const std::size_t before = start_page_targets(webui).size();
        auto later = install.start_with(arguments);
        EXPECT_EQ(later->wait_for_exit(30000), std::optional<int>(0)) << arguments[0];
        EXPECT_TRUE(eventually([&] { return start_page_targets(webui).size() > before; }, 30000))
            << arguments[0];
        EXPECT_EQ(start_page_targets(webui).back(), target);
        EXPECT_TRUE(eventually([] { return main_window().has_value(); })) << arguments[0];
    }
    // A start from autostart while a copy runs leaves it as it is.
    close_window(*main_window());
    ASSERT_TRUE(eventually([] { return !main_window().has_value(); }));
    auto hidden = install.start_with({"--hidden"});
    EXPECT_EQ(hidden->wait_for_exit(30000), std::optional<int>(0));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(main_window().has_value());

    EXPECT_EQ(talk_to_running_copy(install, "ovelle 1 show\n"), "ovelle 1 done\n");
    ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
    click_exit_button(*main_window());
    EXPECT_EQ(first->wait_for_exit(30000), std::optional<int>(0));
}

// --server from a later start switches the running copy to that saved server, before its
// chat, and a first start with it reaches only that server.
TEST_F(Program, ALaterStartsServerSwitchesTheRunningCopy) {
    StandInWebUi work(8181);
    Installation install(OVELLE_BINARY);
    install.write("data/settings.json",
                  R"({"webui_url": "http://127.0.0.1:8080/", "server_in_use": 0, "servers": [
                      {"name": "Home", "url": "http://127.0.0.1:8080/", "profile": 0},
                      {"name": "Work", "url": "http://127.0.0.1:8181/", "profile": 1}]})");
    auto first = install.start();
    ASSERT_TRUE(first_copy_in_the_tray());
    EXPECT_EQ(work.loads(), 0);

    auto later = install.start_with({"--server", "work", "--temporary-chat"});
    EXPECT_EQ(later->wait_for_exit(30000), std::optional<int>(0));
    ASSERT_TRUE(eventually([&] { return !start_page_targets(work).empty(); }, 30000));
    EXPECT_EQ(start_page_targets(work).back(), "/?temporary-chat=true");
    EXPECT_TRUE(eventually(
        [&] { return install.read("data/settings.json").contains("\"server_in_use\": 1"); }));
    ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
    click_exit_button(*main_window());
    EXPECT_EQ(first->wait_for_exit(30000), std::optional<int>(0));

    // The next start goes back to Home by its address, and asks Work nothing.
    const std::size_t work_pages = start_page_targets(work).size();
    const std::size_t home_pages = start_page_targets(webui).size();
    auto again = install.start_with({"--server", "http://127.0.0.1:8080"});
    ASSERT_TRUE(eventually([&] { return start_page_targets(webui).size() > home_pages; }, 30000));
    ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
    click_exit_button(*main_window());
    EXPECT_EQ(again->wait_for_exit(30000), std::optional<int>(0));
    EXPECT_EQ(start_page_targets(work).size(), work_pages);
}

// Another installation of the same user is a program of its own: its start never reaches this
// copy, even with the same runtime directory.
TEST_F(Program, AStartFromAnotherRootRunsOnItsOwn) {
    Installation mine(OVELLE_BINARY), other(OVELLE_BINARY);
    auto first = mine.start();
    ASSERT_TRUE(first_copy_in_the_tray());
    auto stranger = other.start({{"XDG_RUNTIME_DIR", mine.path("env/XDG_RUNTIME_DIR")}}, {},
                                {"--temporary-chat"});
    ASSERT_TRUE(webui.wait_for_loads(2, 30000));  // its own first page
    ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
    EXPECT_TRUE(stranger->running());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (const std::string& id : visible_windows_of(first->pid()))
        EXPECT_LT(window_size(id).width, 900) << "this copy's main window came back";
    kill(stranger->pid(), SIGTERM);
    kill(first->pid(), SIGTERM);
    EXPECT_EQ(stranger->wait_for_exit(30000), std::optional<int>(0));
    EXPECT_EQ(first->wait_for_exit(30000), std::optional<int>(0));
}

TEST_F(Program, HelpAndVersionPrintAndEndWithoutADisplay) {
    Installation install(OVELLE_BINARY);
    const std::string version = std::string("Ovelle ") + ovelle::build_info::VERSION + "\n";
    const std::pair<const char*, std::string> rows[] = {{"--help", "Usage: ovelle [OPTION]\n"},
                                                        {"--version", version}};
    for (const auto& [option, start] : rows) {
        const ProcessResult result = install.run({option, "-display", ":9999"});
        EXPECT_EQ(result.exit_status, 0) << option;
        EXPECT_EQ(result.out.rfind(start, 0), 0u) << result.out;
        EXPECT_EQ(result.err, "");
    }
    EXPECT_FALSE(install.exists("data"));
}

// The first start itself opens the question; --hidden keeps the window in the tray.
TEST_F(Program, AFirstStartAsksAtOnceAndAHiddenOneStaysInTheTray) {
    Installation install(OVELLE_BINARY);
    {
        auto program = install.start_with({"--ask", "first & only"});
        ASSERT_TRUE(eventually(
            [&] {
                const auto targets = start_page_targets(webui);
                return std::find(targets.begin(), targets.end(), "/?q=first%20%26%20only") !=
                       targets.end();
            },
            30000));
        ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
        click_exit_button(*main_window());
        ASSERT_EQ(program->wait_for_exit(30000), std::optional<int>(0));
    }
    auto program = install.start_with({"--hidden"});
    ASSERT_TRUE(eventually([] { return tray_icon().has_value(); }, 30000));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_FALSE(main_window().has_value());
    click(*tray_icon(), 8, 8, 1);
    ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
    click_exit_button(*main_window());
    EXPECT_EQ(program->wait_for_exit(30000), std::optional<int>(0));
}

// The quick-ask window, as a key bound in the desktop's settings opens it, typed into with
// real X keys.
TEST_F(Program, QuickAskSendsOnEnterAndHidesOnEscape) {
    Installation install(OVELLE_BINARY);
    auto first = install.start();
    ASSERT_TRUE(first_copy_in_the_tray());
    const auto quick_ask = [] {
        const auto found = find_windows({"--onlyvisible", "--name", "^Ask Open WebUI$"});
        return found.empty() ? std::string() : found.front();
    };

    auto later = install.start_with({"--quick-ask"});
    EXPECT_EQ(later->wait_for_exit(30000), std::optional<int>(0));
    ASSERT_TRUE(eventually([&] { return !quick_ask().empty(); }));
    EXPECT_FALSE(main_window().has_value());  // it comes up alone
    xdotool({"windowactivate", "--sync", quick_ask()});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    press_keys({"Escape"});
    ASSERT_TRUE(eventually([&] { return quick_ask().empty(); }));

    later = install.start_with({"--quick-ask"});
    EXPECT_EQ(later->wait_for_exit(30000), std::optional<int>(0));
    ASSERT_TRUE(eventually([&] { return !quick_ask().empty(); }));
    xdotool({"windowactivate", "--sync", quick_ask()});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xdotool({"type", "--delay", "30", "one & two #3"});
    press_keys({"Return"});
    EXPECT_TRUE(eventually([&] { return quick_ask().empty(); }));
    EXPECT_TRUE(eventually(
        [&] { return start_page_targets(webui).back() == "/?q=one%20%26%20two%20%233"; }, 30000))
        << start_page_targets(webui).back();
    ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
    click_exit_button(*main_window());
    EXPECT_EQ(first->wait_for_exit(30000), std::optional<int>(0));
}

// Only the copy that runs the window holds the key from anywhere: a later start hands over
// before it could grab it, and the key goes on opening the first copy's quick-ask window, with
// the keys in its field, until Exit lets go.
TEST_F(Program, OnlyTheRunningCopyHoldsTheKeyFromAnywhere) {
    Installation install(OVELLE_BINARY);
    install.write("data/settings.json", R"({"quick_ask_key_enabled": true})");
    const auto grab = [] {
        return run_process({OVELLE_KEY_GRABBER, "--once", "0x20", "ctrl", "alt"}).out;
    };
    const auto quick_ask = [] {
        const auto found = find_windows({"--onlyvisible", "--name", "^Ask Open WebUI$"});
        return found.empty() ? std::string() : found.front();
    };
    auto first = install.start();
    ASSERT_TRUE(first_copy_in_the_tray());
    ASSERT_TRUE(eventually([&] { return grab() == "taken\n"; }));

    auto later = install.start_with({"--hidden"});
    EXPECT_EQ(later->wait_for_exit(30000), std::optional<int>(0));
    EXPECT_EQ(grab(), "taken\n");
    press_keys({"ctrl+alt+space"});
    ASSERT_TRUE(eventually([&] { return !quick_ask().empty(); }));
    EXPECT_TRUE(eventually([&] {
        const ProcessResult active = xdotool({"getactivewindow"});
        return active.out == quick_ask() + "\n";
    }));
    xdotool({"type", "--delay", "30", "from anywhere"});
    press_keys({"Return"});
    EXPECT_TRUE(eventually(
        [&] { return start_page_targets(webui).back() == "/?q=from%20anywhere"; }, 30000))
        << start_page_targets(webui).back();

    ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
    click_exit_button(*main_window());
    EXPECT_EQ(first->wait_for_exit(30000), std::optional<int>(0));
    EXPECT_EQ(grab(), "grabbed\n");
}

TEST_F(Program, SecondStartBesideAFrozenCopyWarnsAndFails) {
    Installation install(OVELLE_BINARY);
    auto first = install.start();
    ASSERT_TRUE(webui.wait_for_loads(1, 30000));
    ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
    kill(first->pid(), SIGSTOP);

    const auto started = std::chrono::steady_clock::now();
    auto second = install.start();
    std::vector<std::string> boxes;
    EXPECT_TRUE(
        eventually([&] { return !(boxes = visible_windows_of(second->pid())).empty(); }, 20000))
        << "no warning box";
    const auto waited = std::chrono::steady_clock::now() - started;
    if (!boxes.empty()) {
        EXPECT_GE(waited, std::chrono::milliseconds(4500));  // it gave the first copy 5 s
        EXPECT_EQ(window_name(boxes[0]),
                  std::string("Ovelle Virtual Assistant ") + ovelle::build_info::VERSION);
        xdotool({"windowactivate", "--sync", boxes[0], "key", "Return"});
    }
    EXPECT_EQ(second->wait_for_exit(15000), std::optional<int>(1));

    kill(first->pid(), SIGCONT);
    EXPECT_EQ(webui.loads(), 1);
    ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
    click_exit_button(*main_window());
    EXPECT_EQ(first->wait_for_exit(30000), std::optional<int>(0));
}

// The tray icon, the settings page and the off-the-record view come after the first page, so
// the page is held back here to act before they exist.
TEST_F(Program, FirstSightIsThemedAndSettingsOpensTheFinishedPageAtOnce) {
    Installation install(OVELLE_WINDOW_HOST);
    install.write("assets/css/default.qss", "QWidget#NavBar { background: #ff00ff; }\n");
    webui.set_page_delay(std::chrono::milliseconds(2000));
    auto program = install.start({{"OVELLE_TEST_FIRST_SIGHT", "1"}});
    const auto window = main_window_once_shown();
    ASSERT_TRUE(window);
    click_settings_button(*window);
    ASSERT_TRUE(eventually(
        [&] { return install.output().find("first-sight: settings page") != std::string::npos; }));
    const std::string out = install.output();
    EXPECT_NE(out.find("first-sight: nav bar #ff00ff"), std::string::npos) << out;
    EXPECT_NE(out.find("first-sight: settings page with 1 themes, session button \"Disable\""),
              std::string::npos)
        << out;
    click_exit_button(*window);
    EXPECT_EQ(program->wait_for_exit(30000), std::optional<int>(0));
}

TEST_F(Program, RightAfterTheWindowShowsCloseHidesAndASecondStartHandsOver) {
    Installation install(OVELLE_BINARY);
    webui.set_page_delay(std::chrono::milliseconds(2000));
    auto first = install.start();
    const auto window = main_window_once_shown();
    ASSERT_TRUE(window);
    close_window(*window);  // hidden to the tray whose icon is still to come
    ASSERT_TRUE(eventually([] { return !main_window().has_value(); }, 15000, 10));
    EXPECT_TRUE(first->running());
    auto second = install.start();
    EXPECT_EQ(second->wait_for_exit(30000), std::optional<int>(0));
    EXPECT_TRUE(eventually([] { return main_window().has_value(); }));  // the first came back
    ASSERT_TRUE(eventually([] { return tray_icon().has_value(); }));
    const auto visits = webui.visits();
    EXPECT_EQ(std::count_if(visits.begin(), visits.end(),
                            [](const StandInWebUi::Visit& v) { return v.path == "/"; }),
              1);  // the second copy loaded nothing
    click_exit_button(*main_window());
    EXPECT_EQ(first->wait_for_exit(30000), std::optional<int>(0));
}

// Logout, kill and Ctrl+C end the program through Exit: a login made just before the signal
// is on disk at the next start.
class QuitSignal : public Program, public ::testing::WithParamInterface<int> {};

TEST_P(QuitSignal, EndsThroughExitAndKeepsAFreshLogin) {
    Installation install(OVELLE_BINARY);
    webui.set_auto_login("ada");
    {
        auto program = install.start();
        ASSERT_TRUE(eventually([&] { return webui.last_load().signed_in_as == "ada"; }, 30000));
        kill(program->pid(), GetParam());
        ASSERT_EQ(program->wait_for_exit(30000), std::optional<int>(0));
    }
    webui.set_auto_login("");
    const int before = webui.loads();
    auto program = install.start();
    ASSERT_TRUE(webui.wait_for_loads(before + 1, 30000));
    EXPECT_EQ(webui.last_load().signed_in_as, "ada");
    kill(program->pid(), SIGTERM);
    EXPECT_EQ(program->wait_for_exit(30000), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& row) {
                             return std::string(sigabbrev_np(row.param));
                         });

// One line on standard error says how the window is drawn: under Xvfb OpenGL is Mesa's
// software rasterizer (or absent), so the software scene graph; the user's Qt variables win.
// The page is drawn and loads in every mode. The engine's dump of its context's settings
// comes only when the user asks for Qt's logging.
struct RenderingCase {
    const char* name;
    std::map<std::string, std::string> env;
    const char* line_start;
    bool context_dump = false;
};
void PrintTo(const RenderingCase& row, std::ostream* out) {
    *out << row.name;
}

class Rendering : public Program, public ::testing::WithParamInterface<RenderingCase> {};

TEST_P(Rendering, SaysHowItDrawsInOneLineAndLoadsThePage) {
    Installation install(OVELLE_BINARY);
    auto program = install.start(GetParam().env);
    ASSERT_TRUE(webui.wait_for_loads(1, 30000));
    ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
    click_exit_button(*main_window());
    EXPECT_EQ(program->wait_for_exit(30000), std::optional<int>(0));
    std::vector<std::string> lines;
    int context_lines = 0;
    std::istringstream output(install.output());
    for (std::string line; std::getline(output, line);) {
        if (line.rfind("Rendering:", 0) == 0) lines.push_back(line);
        if (line.find("qt.webenginecontext") != std::string::npos) ++context_lines;
    }
    ASSERT_EQ(lines.size(), 1u) << install.output();
    EXPECT_EQ(lines[0].rfind(GetParam().line_start, 0), 0u) << lines[0];
    EXPECT_EQ(context_lines > 0, GetParam().context_dump) << install.output();
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Rendering,
    ::testing::Values(RenderingCase{"PickedForTheMachine", {}, "Rendering: software ("},
                      RenderingCase{"SoftwareByTheUser",
                                    {{"QT_QUICK_BACKEND", "software"}},
                                    "Rendering: software (QT_QUICK_BACKEND=software)"},
                      RenderingCase{"OpenGLByTheUser",
                                    {{"QSG_RHI_BACKEND", "opengl"}},
                                    "Rendering: OpenGL (QSG_RHI_BACKEND=opengl)"},
                      RenderingCase{"QtLoggingByTheUser",
                                    {{"QT_LOGGING_RULES", "qt.webenginecontext.info=true"}},
                                    "Rendering: software (",
                                    true}),
    [](const ::testing::TestParamInfo<RenderingCase>& row) { return row.param.name; });

// The engine puts a folder for a named profile under the user's data directory before its
// paths are set; nothing of it may stay there, during the run or after.
TEST_F(Program, BrowserDataStaysUnderRoot) {
    Installation install(OVELLE_BINARY);
    auto program = install.start();
    ASSERT_TRUE(webui.wait_for_loads(1, 30000));
    ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the engine writes in the background
    EXPECT_EQ(install.engine_files_outside_root(), "");
    click_exit_button(*main_window());
    EXPECT_EQ(program->wait_for_exit(30000), std::optional<int>(0));
    EXPECT_EQ(install.engine_files_outside_root(), "");
    EXPECT_TRUE(install.exists("data/web_profile/storage/user_prefs.json"));  // where it belongs
}

// What the program left below its private HOME and XDG directories, as paths relative to
// them, apart from what belongs there: the single-instance socket and lock in the runtime
// directory, and the GL driver's own shader cache, which every GL program shares.
std::vector<std::string> unexpected_files_below_home(const Installation& install) {
    const QDir env(QString::fromStdString(install.path("env")));
    const QStringList belonging = {"XDG_RUNTIME_DIR/ovelle-", "XDG_CACHE_HOME/mesa_shader_cache"};
    std::vector<std::string> found;
    QDirIterator it(env.path(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = env.relativeFilePath(it.next());
        if (!entry.contains('/')) continue;  // HOME and the XDG directories themselves
        if (std::none_of(belonging.begin(), belonging.end(),
                         [&](const QString& start) { return entry.startsWith(start); }))
            found.push_back(entry.toStdString());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Neither session leaves anything of the engine's or of Qt's below HOME and the XDG
// directories: no profile folder (the off-the-record one included), no shader cache.
class OutsideRoot : public Program, public ::testing::WithParamInterface<const char*> {};

TEST_P(OutsideRoot, NothingIsWrittenBelowHome) {
    Installation install(OVELLE_BINARY);
    install.write("data/settings.json", GetParam());
    auto program = install.start();
    ASSERT_TRUE(webui.wait_for_loads(1, 30000));
    ASSERT_TRUE(eventually([] { return main_window().has_value(); }));
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the engine writes in the background
    EXPECT_EQ(unexpected_files_below_home(install), std::vector<std::string>());
    click_exit_button(*main_window());
    ASSERT_EQ(program->wait_for_exit(30000), std::optional<int>(0));
    EXPECT_EQ(unexpected_files_below_home(install), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Sessions, OutsideRoot,
                         ::testing::Values("{\"browser_session_persistence\": true}",
                                           "{\"browser_session_persistence\": false}"),
                         [](const ::testing::TestParamInfo<const char*>& row) {
                             return std::string(row.index == 0 ? "Persistent" : "OffTheRecord");
                         });

TEST_F(Program, ExitRightAfterTheWindowShowsEndsWithStatusZero) {
    Installation install(OVELLE_BINARY);
    webui.set_page_delay(std::chrono::milliseconds(2000));
    auto program = install.start();
    const auto window = main_window_once_shown();
    ASSERT_TRUE(window);
    click_exit_button(*window);
    EXPECT_EQ(program->wait_for_exit(10000), std::optional<int>(0));
    EXPECT_FALSE(install.exists("data/settings.json"));
}

TEST_F(Program, WithoutATrayHostClosingTheWindowEnds) {
    // A desktop of its own with a window manager but no tray.
    const XDesktop desktop(150);
    const std::string& display = desktop.display();
    ASSERT_FALSE(display.empty()) << "no free X display number";
    ASSERT_TRUE(desktop.ready());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    Installation install(OVELLE_BINARY);
    auto program = install.start(display_env(display));
    ASSERT_TRUE(eventually([&] { return main_window(true, display).has_value(); }, 30000));
    close_window(*main_window(true, display), display);
    EXPECT_EQ(program->wait_for_exit(30000), std::optional<int>(0));
}

TEST_F(Program, ExitDuringAStalledUpdateCheckIsPrompt) {
    TestServer manifest;
    std::atomic<int> requests{0};
    manifest.http().Get("/update.json", [&](const httplib::Request&, httplib::Response& r) {
        ++requests;
        manifest.stall();
        r.set_content(TestServer::manifest("2.1"), "application/json");
    });
    manifest.start();
    Installation install(OVELLE_WINDOW_HOST);
    auto program = install.start({{"OVELLE_TEST_MANIFEST_URL", manifest.url("/update.json")}});
    ASSERT_TRUE(eventually([&] { return requests > 0 && main_window().has_value(); }, 30000));
    const auto started = std::chrono::steady_clock::now();
    click_exit_button(*main_window());
    EXPECT_EQ(program->wait_for_exit(10000), std::optional<int>(0));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
    manifest.release_stalls();
}

TEST_F(Program, ExitWhileAProbeOfTheServerHangsIsPrompt) {
    webui.stop();  // nothing answers: the view shows the waiting page and probes
    Installation install(OVELLE_BINARY);
    auto program = install.start();
    ASSERT_TRUE(eventually([] { return main_window().has_value(); }, 30000));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    SilentServer silent(8080);
    ASSERT_TRUE(silent.bound()) << silent.error() << run_process({"/usr/bin/ss", "-tanp"}).out;
    // The engine itself never sends HEAD: this is the probe, now stuck in the silent server.
    ASSERT_TRUE(eventually([&] { return silent.received().rfind("HEAD / ", 0) == 0; }, 30000))
        << silent.received();
    const auto started = std::chrono::steady_clock::now();
    click_exit_button(*main_window());
    EXPECT_EQ(program->wait_for_exit(10000), std::optional<int>(0));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
}

// A desktop of its own: Xvfb and openbox, a session bus of its own, and the tray hosts that a
// test starts and stops while the program runs: a StatusNotifier watcher or trayer.
class TrayDesktop {
public:
    explicit TrayDesktop(bool with_x = true) {
        if (with_x) start_x();
        const std::string socket = dir_.path().toStdString() + "/bus";
        bus_address_ = "unix:path=" + socket;
        bus_ = std::make_unique<ChildProcess>(std::vector<std::string>{
            "/usr/bin/dbus-daemon", "--session", "--nofork", "--address=" + bus_address_});
        eventually([&] { return QFileInfo::exists(QString::fromStdString(socket)); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    void start_x() {
        x_ = std::make_unique<XDesktop>(152);
        display_ = x_->display();
    }

    const std::string& display() const { return display_; }
    std::map<std::string, std::string> env() const {
        auto env = display_env(display_);
        env["DBUS_SESSION_BUS_ADDRESS"] = bus_address_;
        return env;
    }

    void start_watcher() {
        watcher_log_ = dir_.path().toStdString() + "/watcher-" + std::to_string(++watchers_);
        watcher_ = std::make_unique<ChildProcess>(std::vector<std::string>{OVELLE_SNI_WATCHER},
                                                  env(), watcher_log_);
        eventually([&] { return watcher_output().find("watching") != std::string::npos; });
    }
    void stop_watcher() { watcher_.reset(); }
    // The services that registered with the watcher running now.
    std::vector<std::string> registered() const {
        std::vector<std::string> services;
        std::istringstream lines(watcher_output());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("registered ", 0) == 0) services.push_back(line.substr(11));
        return services;
    }
    // What a click on the icon in a D-Bus tray sends.
    void activate(const std::string& service) const {
        run_process(
            {"/usr/bin/dbus-send", "--session", "--type=method_call", "--dest=" + service,
             "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate", "int32:10", "int32:10"},
            env());
    }

    void start_trayer() {
        trayer_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/bin/trayer", "--edge", "top", "--align", "right",
                                     "--widthtype", "pixel", "--width", "120", "--heighttype",
                                     "pixel", "--height", "32", "--SetDockType", "true",
                                     "--transparent", "false"},
            display_env(display_));
    }
    std::optional<XWindow> xembed_icon() const {
        for (const auto& w : program_windows(true, display_))
            if (w.width > 0 && w.width < 64 && w.height < 64) return w;
        return std::nullopt;
    }

private:
    std::string watcher_output() const {
        QFile file(QString::fromStdString(watcher_log_));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    QTemporaryDir dir_;
    std::string display_, bus_address_, watcher_log_;
    int watchers_ = 0;
    std::unique_ptr<XDesktop> x_;  // ends last
    std::unique_ptr<ChildProcess> bus_, watcher_, trayer_;
};

// When the tray host comes, and which kind it is.
enum class TrayArrival { dbus_at_start, dbus_after_start, dbus_gone_and_back, xembed_after_start };

class LateTray : public Program, public ::testing::WithParamInterface<TrayArrival> {};

TEST_P(LateTray, TheIconComesWithTheHostThenCloseHidesAndTheIconShows) {
    const TrayArrival arrival = GetParam();
    const bool dbus = arrival != TrayArrival::xembed_after_start;
    TrayDesktop desktop;
    if (arrival == TrayArrival::dbus_at_start || arrival == TrayArrival::dbus_gone_and_back)
        desktop.start_watcher();
    Installation install(OVELLE_BINARY);
    auto program = install.start(desktop.env());
    const auto shown = [&] { return main_window(true, desktop.display()).has_value(); };
    ASSERT_TRUE(eventually(shown, 30000));

    if (arrival == TrayArrival::dbus_gone_and_back) {
        ASSERT_TRUE(eventually([&] { return !desktop.registered().empty(); }));
        desktop.stop_watcher();  // a panel restart
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    } else if (arrival != TrayArrival::dbus_at_start) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        EXPECT_FALSE(desktop.xembed_icon());
    }
    const auto host_came = std::chrono::steady_clock::now();
    if (dbus && arrival != TrayArrival::dbus_at_start) desktop.start_watcher();
    if (!dbus) desktop.start_trayer();
    if (dbus) {
        ASSERT_TRUE(eventually([&] { return !desktop.registered().empty(); }, 10000, 20));
    } else {
        ASSERT_TRUE(eventually([&] { return desktop.xembed_icon().has_value(); }, 10000, 20));
    }
    if (arrival != TrayArrival::dbus_at_start) {
        EXPECT_LT(std::chrono::steady_clock::now() - host_came, std::chrono::milliseconds(2500));
    }

    close_window(*main_window(true, desktop.display()), desktop.display());
    ASSERT_TRUE(eventually([&] { return !shown(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(program->running()) << "closing ended the program although a tray is there";
    if (dbus)
        desktop.activate(desktop.registered().back());
    else
        pointer_at(desktop.xembed_icon()->id, 8, 8, {"click", "1"}, desktop.display());
    ASSERT_TRUE(eventually(shown));
    const XWindow window = *main_window(true, desktop.display());
    pointer_at(window.id, window.width - 40, 28, {"click", "1"}, desktop.display());  // Exit
    EXPECT_EQ(program->wait_for_exit(30000), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Hosts, LateTray,
                         ::testing::Values(TrayArrival::dbus_at_start,
                                           TrayArrival::dbus_after_start,
                                           TrayArrival::dbus_gone_and_back,
                                           TrayArrival::xembed_after_start),
                         [](const auto& row) {
                             switch (row.param) {
                                 case TrayArrival::dbus_at_start:
                                     return "DBusAtStart";
                                 case TrayArrival::dbus_after_start:
                                     return "DBusAfterStart";
                                 case TrayArrival::dbus_gone_and_back:
                                     return "DBusGoneAndBack";
                                 case TrayArrival::xembed_after_start:
                                     return "XEmbedAfterStart";
                             }
                             return "";
                         });

// On Wayland there is no XEmbed to fall back on: the icon must wait for the StatusNotifier
// watcher. weston's headless backend has no input, so the window is left alone here.
TEST_F(Program, OnWaylandTheIconComesWithALateWatcher) {
    if (!QFileInfo::exists("/usr/bin/weston")) GTEST_SKIP() << "weston is not installed";
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const std::string runtime_dir = runtime.path().toStdString();
    ChildProcess weston({"/usr/bin/weston", "--backend=headless-backend.so",
                         "--socket=wayland-ovelle", "--idle-time=0", "--use-pixman"},
                        {{"XDG_RUNTIME_DIR", runtime_dir}});
    ASSERT_TRUE(eventually([&] { return QFileInfo::exists(runtime.path() + "/wayland-ovelle"); }))
        << "weston did not start";
    TrayDesktop bus_only(false);
    auto env = bus_only.env();
    env["DISPLAY"] = "";  // Wayland only
    env["XDG_RUNTIME_DIR"] = runtime_dir;
    env["WAYLAND_DISPLAY"] = "wayland-ovelle";
    env["QT_QPA_PLATFORM"] = "wayland";
    Installation install(OVELLE_BINARY);
    auto program = install.start(env);
    ASSERT_TRUE(webui.wait_for_loads(1, 30000)) << install.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    const auto host_came = std::chrono::steady_clock::now();
    bus_only.start_watcher();
    ASSERT_TRUE(eventually([&] { return !bus_only.registered().empty(); }, 10000, 20));
    EXPECT_LT(std::chrono::steady_clock::now() - host_came, std::chrono::milliseconds(2500));
    kill(program->pid(), SIGTERM);  // ends through Exit
    EXPECT_EQ(program->wait_for_exit(30000), std::optional<int>(0));
}

}  // namespace
