// Ovelle's figures side by side with their peers and floors, measured in one run:
//   start to page loaded and memory: ovelle, Chromium's app mode, a minimal Qt WebEngine window
//   settings page opening with 1, 100 and 2,000 themes, against a plain directory walk
//   the command-line update check, against curl
//   CPU and PSS while a page streams an answer: ovelle and the minimal window in both
//   renderer modes, and Chromium's app mode
// Usage: ovelle-bench [rounds]   (default 9; scripts/bench runs it under a throwaway X desktop)
// OVELLE_BENCH_START_ONLY: start-up rows only. OVELLE_BENCH_BASELINE=<binary>[:<binary>...]: other
// builds of ovelle measured in the same rounds, with their ratios paired by round.
// OVELLE_BENCH_STREAM_SECONDS: how long each program streams (default 60; 0 skips the rows).
// OVELLE_BENCH_STREAM_ROUNDS: rounds of streaming (default: the rounds given).
// OVELLE_BENCH_STREAM_NO_OPENGL: leaves out the streaming rows that compose with OpenGL.
// OVELLE_BENCH_PAGE_ROWS: the start-up page carries a table of that many rows.
// The start-up floor composes the way Ovelle picks on this machine (the software scene graph
// where OpenGL is drawn in software), so that both draw their first frame alike;
// OVELLE_BENCH_FLOOR_QT_DEFAULT leaves the floor with Qt's own choice instead.
// OVELLE_BENCH_ROOT: the installation (ovelle and assets) to measure instead of this build's, so
// that a long run is not changed under it by a rebuild.
// OVELLE_BENCH_A11Y: instead of all that, what the page's accessibility costs: ovelle with the
// engine's Linux accessibility on and off, without a session bus and on a private one whose
// accessibility bus reports an assistive technology running or not (start-up and, unless
// OVELLE_BENCH_STREAM_SECONDS is 0, streaming).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "app/renderer_choice.h"
#include "app/renderer_probe.h"
#include "support/process.h"
#include "support/process_memory.h"
#include "support/standin_webui.h"
#include "support/test_server.h"
#include "window_harness.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::StandInWebUi;

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Starts a program in a process group of its own, so that its whole tree can be ended.
pid_t spawn_group(const std::vector<std::string>& argv,
                  const std::map<std::string, std::string>& extra_env) {
    const testing_support::SpawnArguments spawn(argv, extra_env);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    posix_spawn(&pid, spawn.argv()[0], &actions, &attributes, spawn.argv(), spawn.envp());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

void end_group(pid_t pid) {
    kill(-pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (i == 99) {
            kill(-pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    kill(-pid, SIGKILL);  // whatever of the tree is left
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

struct Browser {
    std::string name;
    // Command for one run, given the profile directory of the run.
    std::function<std::vector<std::string>(const std::string& dir)> command;
    std::map<std::string, std::string> env = {};  // set for this program only
};

// One start's figures, in seconds from spawn: the page's request reaching the server, the
// page's load beacon arriving; the CPU time the main (GUI) thread had used when the beacon
// arrived, in milliseconds; and the PSS of the process tree two seconds after the load.
// The main process's own PSS and its anonymous part (the heap, mostly) at the same moment.
struct Start {
    double request = 0, loaded = 0, gui_cpu_ms = 0, pss_mib = 0, main_pss_mib = 0,
           main_anon_mib = 0;
};

// Pss and Pss_Anon of one process, in MiB.
std::pair<double, double> process_pss_mib(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    double pss = 0, anon = 0;
    for (std::string line; std::getline(rollup, line);) {
        if (line.rfind("Pss:", 0) == 0) pss = std::strtod(line.c_str() + 4, nullptr) / 1024;
        if (line.rfind("Pss_Anon:", 0) == 0) anon = std::strtod(line.c_str() + 9, nullptr) / 1024;
    }
    return {pss, anon};
}

// The CPU time a process's main thread has used so far, in milliseconds (the scheduler's
// nanosecond count, unlike the tick-rounded figures of /proc/PID/stat); 0 when unreadable.
double main_thread_cpu_ms(pid_t pid) {
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/schedstat").c_str(), "r");
    if (!file) return 0;
    unsigned long long on_cpu_ns = 0;
    const bool read = std::fscanf(file, "%llu", &on_cpu_ns) == 1;
    std::fclose(file);
    return read ? static_cast<double>(on_cpu_ns) / 1e6 : 0;
}

// One start of `browser` over the profile in `dir`; nothing when the page never loaded.
// OVELLE_BENCH_NO_MEMORY skips the memory figure and its two-second wait, for quick pairings.
std::optional<Start> measure_start(const Browser& browser, const std::string& dir,
                                   StandInWebUi& webui) {
    static const bool with_memory = std::getenv("OVELLE_BENCH_NO_MEMORY") == nullptr;
    std::map<std::string, std::string> env = {{"HOME", dir + "/home"},
                                              {"XDG_DATA_HOME", dir + "/home/data"},
                                              {"XDG_CACHE_HOME", dir + "/home/cache"},
                                              {"XDG_CONFIG_HOME", dir + "/home/config"}};
    env.insert(browser.env.begin(), browser.env.end());
    std::filesystem::create_directories(dir + "/home");
    const std::vector<std::string> command = browser.command(dir);
    const size_t visits_before = webui.visits().size();
    const int before = webui.loads();
    const auto started = Clock::now();
    const pid_t pid = spawn_group(command, env);
    const bool loaded = webui.wait_for_loads(before + 1, 60000);
    const auto loaded_at = Clock::now();
    const double gui_cpu_ms = loaded ? main_thread_cpu_ms(pid) : 0;
    long pss = 0;
    std::pair<double, double> main_pss{0, 0};
    if (loaded && with_memory) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        pss = testing_support::tree_pss_kib(pid);
        main_pss = process_pss_mib(pid);
    }
    end_group(pid);
    if (!loaded) {
        std::fprintf(stderr, "%s never reported its page as loaded\n", browser.name.c_str());
        return std::nullopt;
    }
    Start start;
    const auto visits = webui.visits();
    for (size_t i = visits_before; i < visits.size(); ++i) {
        if (visits[i].path == "/") {
            start.request = std::chrono::duration<double>(visits[i].at - started).count();
            break;
        }
    }
    start.loaded = std::chrono::duration<double>(loaded_at - started).count();
    start.gui_cpu_ms = gui_cpu_ms;
    start.pss_mib = static_cast<double>(pss) / 1024.0;
    start.main_pss_mib = main_pss.first;
    start.main_anon_mib = main_pss.second;
    return start;
}

// The figures of every round for one program, and ratios to another one paired by round.
struct Series {
    std::vector<Start> rounds;  // empty entries (all 0) where a start failed

    std::vector<double> pick(double Start::*field) const {
        std::vector<double> out;
        for (const Start& s : rounds)
            if (s.loaded > 0) out.push_back(s.*field);
        return out;
    }
    double median_of(double Start::*field) const { return median(pick(field)); }
    std::vector<double> ratios(const Series& other, double Start::*field) const {
        std::vector<double> out;
        for (size_t i = 0; i < rounds.size() && i < other.rounds.size(); ++i)
            if (rounds[i].loaded > 0 && other.rounds[i].loaded > 0 && (other.rounds[i].*field) > 0)
                out.push_back((rounds[i].*field) / (other.rounds[i].*field));
        return out;
    }
};

std::string copy_installation(const std::string& dir) {
    std::filesystem::create_directories(dir);
    const char* chosen = std::getenv("OVELLE_BENCH_ROOT");
    const std::filesystem::path root(chosen && *chosen ? chosen : OVELLE_ROOT_DIR);
    std::filesystem::copy_file(root / "ovelle", dir + "/ovelle",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy(root / "assets", dir + "/assets",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    return dir + "/ovelle";
}

void make_themes(const QString& css_dir, int count) {
    for (int i = 0; i < count; ++i) {
        const QString path = QString("%1/family-%2/variant_%3/theme-%4.qss")
                                 .arg(css_dir)
                                 .arg(i % 20)
                                 .arg(i % 7)
                                 .arg(i);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write("QWidget { color: #222; }\n");
    }
}

size_t plain_walk(const std::string& dir) {
    size_t found = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".qss") ++found;
    return found;
}

// A figure that was not measured (no peer, no floor) leaves its cells empty.
void row(const char* figure, const char* unit, double ours, double peer, double floor,
         double paired_peer = 0, double paired_floor = 0) {
    const auto value = [](double v) {
        char cell[16] = "";
        if (v > 0) std::snprintf(cell, sizeof cell, "%8.3f", v);
        return std::string(cell);
    };
    const auto ratio = [](double paired, double a, double b) {
        char cell[16] = "";
        const double r = paired > 0 ? paired : (b > 0 && a > 0 ? a / b : 0.0);
        if (r > 0) std::snprintf(cell, sizeof cell, "%6.2fx", r);
        return std::string(cell);
    };
    std::printf("| %-34s | %8.3f %-3s | %8s | %8s | %7s | %7s |\n", figure, ours, unit,
                value(peer).c_str(), value(floor).c_str(), ratio(paired_peer, ours, peer).c_str(),
                ratio(paired_floor, ours, floor).c_str());
}

// A start-up row: medians of each program, and the medians of the ratios paired by round.
void start_row(const char* figure, const char* unit, double Start::*field, const Series& ours,
               const Series& peer, const Series& floor) {
    row(figure, unit, ours.median_of(field), peer.median_of(field), floor.median_of(field),
        median(ours.ratios(peer, field)), median(ours.ratios(floor, field)));
}

void print_rounds(const char* label, const Series& ours, const Series& peer, const Series& floor) {
    const auto list = [](const std::vector<double>& values) {
        std::string out;
        char buffer[16];
        for (double v : values) {
            std::snprintf(buffer, sizeof buffer, " %.2f", v);
            out += buffer;
        }
        return out;
    };
    std::printf("%s, loaded / floor by round:%s\n", label,
                list(ours.ratios(floor, &Start::loaded)).c_str());
    std::printf("%s, loaded / peer by round: %s\n", label,
                list(ours.ratios(peer, &Start::loaded)).c_str());
}

// A chat that streams its answer: about 30 tokens a second into a growing conversation, a new
// question after every 2,000 tokens, scrolled to the end, as a chat UI does while it answers.
constexpr const char* STREAMING_PAGE = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>Open WebUI</title>
<style>
body { font: 15px/1.5 system-ui, sans-serif; margin: 0; background: #fff; color: #1b1f2a; }
main { max-width: 48em; margin: auto; padding: 1em; }
.turn { padding: 0.6em 1em; margin: 0.6em 0; border-radius: 8px; background: #f2f3f5; }
.question { background: #dde6ff; }
</style></head>
<body><main id="chat"></main>
<script>
const words = ("the model reads your question and answers it one token at a time while the " +
  "window keeps up with every word that arrives from the server").split(" ");
let answer = null, tokens = 0, turns = 0, n = 0;
function ask() {
  const q = document.createElement("div");
  q.className = "turn question";
  q.textContent = "Question " + (++turns) + ": tell me more.";
  answer = document.createElement("div");
  answer.className = "turn";
  chat.append(q, answer);
  tokens = 0;
}
ask();
setInterval(() => {
  if (tokens >= 2000) ask();
  answer.append(words[n++ % words.length] + (n % 17 ? " " : ". "));
  ++tokens;
  scrollTo(0, document.body.scrollHeight);
}, 33);
addEventListener("load", () => fetch("/beacon"));
</script></body></html>
)html";

// CPU time used so far by a process tree and by its root alone, in seconds.
std::pair<double, double> tree_cpu_seconds(pid_t root) {
    std::map<pid_t, std::vector<pid_t>> children;
    std::map<pid_t, double> own;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        pid_t parent = 0;
        double user = 0, system = 0;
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
        total += own[pid];
        for (pid_t child : children[pid]) pending.push_back(child);
    }
    return {total, own[root]};
}

struct Streaming {
    double tree_cpu = 0, main_cpu = 0, pss_mib = 0;  // CPU in % of one core
};

// One program streaming for `seconds` after its page has loaded and settled.
std::optional<Streaming> measure_streaming(const std::vector<std::string>& command,
                                           const std::map<std::string, std::string>& extra_env,
                                           const std::string& dir, int seconds,
                                           std::atomic<int>& beacons) {
    std::map<std::string, std::string> env = {{"HOME", dir + "/home"},
                                              {"XDG_DATA_HOME", dir + "/home/data"},
                                              {"XDG_CACHE_HOME", dir + "/home/cache"},
                                              {"XDG_CONFIG_HOME", dir + "/home/config"}};
    env.insert(extra_env.begin(), extra_env.end());
    std::filesystem::create_directories(dir + "/home");
    const int before = beacons;
    const pid_t pid = spawn_group(command, env);
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (beacons == before && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::optional<Streaming> result;
    if (beacons > before) {
        std::this_thread::sleep_for(std::chrono::seconds(3));  // start-up's own work is done
        const auto [tree0, main0] = tree_cpu_seconds(pid);
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const auto [tree1, main1] = tree_cpu_seconds(pid);
        const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
        result = Streaming{100 * (tree1 - tree0) / elapsed, 100 * (main1 - main0) / elapsed,
                           static_cast<double>(testing_support::tree_pss_kib(pid)) / 1024};
    }
    end_group(pid);
    return result;
}

// The streaming page on the web UI's port, counting the page's load beacons.
class StreamingServer {
public:
    StreamingServer() {
        server_.Get("/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(STREAMING_PAGE, "text/html; charset=utf-8");
        });
        server_.Get("/beacon", [this](const httplib::Request&, httplib::Response& response) {
            ++beacons;
            response.set_content("", "text/plain");
        });
        if (!server_.bind_to_port("127.0.0.1", 8080)) std::fprintf(stderr, "port 8080 is taken\n");
        serving_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~StreamingServer() {
        server_.stop();
        serving_.join();
    }
    std::atomic<int> beacons{0};

private:
    httplib::Server server_;
    std::thread serving_;
};

// A private session bus with at-spi2-core's accessibility bus on it, as a desktop has one,
// reporting an assistive technology running (org.a11y.Status IsEnabled and
// ScreenReaderEnabled true) or not (both false). Its programs get no DISPLAY: the launcher
// would otherwise name its bus on the X root window, for every program on the display.
class AccessibilityBus {
public:
    AccessibilityBus(const std::string& dir, bool at_running)
        : address_("unix:path=" + dir + "/bus") {
        std::filesystem::create_directories(dir);
        pid_ = spawn_group({"/usr/bin/env", "-u", "DISPLAY", "dbus-daemon", "--session", "--nofork",
                            "--address=" + address_},
                           {{"GSETTINGS_BACKEND", "memory"}, {"XDG_RUNTIME_DIR", dir}});
        for (int i = 0; i < 100 && !std::filesystem::exists(dir + "/bus"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto send = [this](std::vector<std::string> args) {
            std::vector<std::string> argv = {"/usr/bin/dbus-send", "--bus=" + address_,
                                             "--print-reply", "--dest=org.a11y.Bus",
                                             "/org/a11y/bus"};
            argv.insert(argv.end(), args.begin(), args.end());
            return testing_support::run_process(argv);
        };
        send({"org.a11y.Bus.GetAddress"});  // starts the launcher and its bus
        const std::string value = at_running ? "boolean:true" : "boolean:false";
        for (const char* property : {"IsEnabled", "ScreenReaderEnabled"})
            send({"org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                  std::string("string:") + property, "variant:" + value});
        const std::string reported = send({"org.freedesktop.DBus.Properties.Get",
                                           "string:org.a11y.Status", "string:ScreenReaderEnabled"})
                                         .out;
        ready_ = reported.find(at_running ? "boolean true" : "boolean false") != std::string::npos;
        if (!ready_)
            std::fprintf(stderr, "the accessibility bus at %s did not answer: %s\n",
                         address_.c_str(), reported.c_str());
    }
    ~AccessibilityBus() {
        if (pid_ > 0) end_group(pid_);
    }
    const std::string& address() const { return address_; }
    bool ready() const { return ready_; }

private:
    std::string address_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

// The middle half of some values: first and third quartile.
std::pair<double, double> middle_half(std::vector<double> values) {
    if (values.empty()) return {0, 0};
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) {
        const double position = q * static_cast<double>(values.size() - 1);
        const size_t low = static_cast<size_t>(position);
        const size_t high = std::min(low + 1, values.size() - 1);
        return values[low] + (values[high] - values[low]) * (position - static_cast<double>(low));
    };
    return {at(0.25), at(0.75)};
}

// How long each program streams and in how many rounds: OVELLE_BENCH_STREAM_SECONDS (default
// 60) and OVELLE_BENCH_STREAM_ROUNDS (default: the start-up rounds).
struct StreamKnobs {
    int seconds;
    int rounds;
};

StreamKnobs stream_knobs(int runs) {
    const char* seconds = std::getenv("OVELLE_BENCH_STREAM_SECONDS");
    const char* rounds = std::getenv("OVELLE_BENCH_STREAM_ROUNDS");
    return {seconds ? std::atoi(seconds) : 60, rounds ? std::max(1, std::atoi(rounds)) : runs};
}

// Start-up rounds: one uncounted start of each program fills its warm profile below
// `prefix` + "warm-"; then each round starts every program cold (from a fresh copy) and warm,
// each time in an order drawn anew from `shuffler`, so that no program always follows the
// same one: a program's teardown (a clean exit on SIGTERM, with its profile written out) can
// slow whatever starts next, and a rotation would keep every program behind the same one.
void start_up_rounds(const std::vector<Browser>& programs, const std::string& prefix, int runs,
                     StandInWebUi& webui, std::mt19937& shuffler, std::vector<Series>& cold,
                     std::vector<Series>& warm) {
    cold.assign(programs.size(), {});
    warm.assign(programs.size(), {});
    const auto warm_dir = [&](size_t i) { return prefix + "warm-" + std::to_string(i); };
    for (size_t i = 0; i < programs.size(); ++i) {
        copy_installation(warm_dir(i));
        measure_start(programs[i], warm_dir(i), webui);  // uncounted: fills the profile
    }
    std::vector<size_t> order(programs.size());
    std::iota(order.begin(), order.end(), size_t{0});
    for (int run = 0; run < runs; ++run) {
        for (auto* series : {&cold, &warm})
            for (auto& s : *series) s.rounds.emplace_back();
        std::shuffle(order.begin(), order.end(), shuffler);
        for (const size_t i : order) {
            const std::string dir =
                prefix + "cold-" + std::to_string(run) + "-" + std::to_string(i);
            copy_installation(dir);
            cold[i].rounds.back() = measure_start(programs[i], dir, webui).value_or(Start{});
        }
        std::shuffle(order.begin(), order.end(), shuffler);
        for (const size_t i : order)
            warm[i].rounds.back() =
                measure_start(programs[i], warm_dir(i), webui).value_or(Start{});
    }
}

// What the page's accessibility costs: ovelle with the engine's Linux accessibility on and
// off (the user's own variable, which the program keeps), without a session bus (the suite's
// and the bench's machines) and on private buses whose accessibility bus reports an
// assistive technology running or not. Start-up rounds as in the main table, then streaming.
int accessibility_cost(int runs, const std::string& base, StandInWebUi& webui) {
    // A bus address takes no spaces, as the work folder's name has them.
    QTemporaryDir buses(QDir::tempPath() + "/ovelle-buses-XXXXXX");
    const std::string bus_dir = buses.path().toStdString();
    AccessibilityBus quiet(bus_dir + "/quiet", false), running(bus_dir + "/running", true);
    if (!quiet.ready() || !running.ready()) return 1;
    struct Condition {
        const char* name;
        bool engine;
        const AccessibilityBus* bus;
    };
    const std::vector<Condition> conditions = {
        {"on, no session bus", true, nullptr},
        {"off, no session bus", false, nullptr},
        {"on, a11y bus, no AT", true, &quiet},
        {"off, a11y bus, no AT", false, &quiet},
        {"on, a11y bus, AT running", true, &running},
        {"off, a11y bus, AT running", false, &running},
        {"off, no session bus (again)", false, nullptr},
    };
    // Engine on against off under the same bus, and the same program against itself: how far
    // two runs of one thing differ here.
    const std::vector<std::tuple<const char*, size_t, size_t>> pairs = {
        {"no session bus: on / off", 0, 1},       {"a11y bus, no AT: on / off", 2, 3},
        {"a11y bus, AT running: on / off", 4, 5}, {"AT running / no AT, engine on", 4, 2},
        {"same program twice: off / off", 6, 1},
    };
    std::vector<Browser> programs;
    for (const Condition& c : conditions) {
        std::map<std::string, std::string> env = {
            {"QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", c.engine ? "1" : "0"},
            {"DBUS_SESSION_BUS_ADDRESS", c.bus ? c.bus->address() : "disabled:"}};
        programs.push_back(
            {c.name,
             [](const std::string& dir) { return std::vector<std::string>{dir + "/ovelle"}; },
             env});
    }
    std::vector<Series> cold, warm;
    std::mt19937 shuffler(20261219);
    start_up_rounds(programs, base + "/a11y-", runs, webui, shuffler, cold, warm);
    std::vector<size_t> order(programs.size());
    std::iota(order.begin(), order.end(), size_t{0});

    const auto [stream_seconds, stream_rounds] = stream_knobs(runs);
    std::vector<std::vector<Streaming>> streamed(programs.size());
    if (stream_seconds > 0) {
        webui.stop();
        std::optional<StreamingServer> server(std::in_place);
        for (int run = 0; run < stream_rounds; ++run) {
            std::shuffle(order.begin(), order.end(), shuffler);
            for (auto& figures : streamed) figures.emplace_back();
            for (const size_t i : order) {
                const std::string dir =
                    base + "/a11y-stream-" + std::to_string(run) + "-" + std::to_string(i);
                streamed[i].back() = measure_streaming({copy_installation(dir)}, programs[i].env,
                                                       dir, stream_seconds, server->beacons)
                                         .value_or(Streaming{});
            }
        }
        server.reset();
        webui.start();
    }

    // Each figure: how to read it from the start-up series or the streaming rounds.
    struct Figure {
        const char* name;
        std::function<std::vector<double>(size_t program)> values;
        std::function<std::vector<double>(size_t a, size_t b)> ratios;
    };
    const auto start_figure = [&](const char* name, std::vector<Series>& series,
                                  double Start::*field) {
        return Figure{
            name, [&series, field](size_t p) { return series[p].pick(field); },
            [&series, field](size_t a, size_t b) { return series[a].ratios(series[b], field); }};
    };
    const auto stream_figure = [&](const char* name, double Streaming::*field) {
        return Figure{name,
                      [&streamed, field](size_t p) {
                          std::vector<double> out;
                          for (const Streaming& f : streamed[p])
                              if (f.pss_mib > 0) out.push_back(f.*field);
                          return out;
                      },
                      [&streamed, field](size_t a, size_t b) {
                          std::vector<double> out;
                          for (size_t r = 0; r < streamed[a].size(); ++r)
                              if (streamed[a][r].pss_mib > 0 && streamed[b][r].pss_mib > 0 &&
                                  streamed[b][r].*field > 0)
                                  out.push_back(streamed[a][r].*field / streamed[b][r].*field);
                          return out;
                      }};
    };
    std::vector<Figure> figures = {
        start_figure("loaded cold s", cold, &Start::loaded),
        start_figure("loaded warm s", warm, &Start::loaded),
        start_figure("GUI CPU cold ms", cold, &Start::gui_cpu_ms),
        start_figure("GUI CPU warm ms", warm, &Start::gui_cpu_ms),
        start_figure("PSS cold MiB", cold, &Start::pss_mib),
        start_figure("PSS warm MiB", warm, &Start::pss_mib),
    };
    if (stream_seconds > 0) {
        figures.push_back(stream_figure("stream CPU tree %", &Streaming::tree_cpu));
        figures.push_back(stream_figure("stream CPU main %", &Streaming::main_cpu));
        figures.push_back(stream_figure("stream PSS MiB", &Streaming::pss_mib));
    }

    std::printf("Page accessibility: medians of %d start-up rounds", runs);
    if (stream_seconds > 0)
        std::printf(", %d streaming rounds of %d s", stream_rounds, stream_seconds);
    std::printf("\n\n| %-30s |", "Engine a11y, session bus");
    for (const Figure& f : figures) std::printf(" %17s |", f.name);
    std::printf("\n|%s|", std::string(32, '-').c_str());
    for (size_t i = 0; i < figures.size(); ++i) std::printf("%s|", std::string(19, '-').c_str());
    std::printf("\n");
    for (size_t p = 0; p < programs.size(); ++p) {
        std::printf("| %-30s |", programs[p].name.c_str());
        for (const Figure& f : figures) std::printf(" %17.3f |", median(f.values(p)));
        std::printf("\n");
    }
    std::printf("\nPaired by round: median ratio [middle half of the rounds' ratios]\n\n");
    std::printf("| %-30s |", "Pair");
    for (const Figure& f : figures) std::printf(" %17s |", f.name);
    std::printf("\n|%s|", std::string(32, '-').c_str());
    for (size_t i = 0; i < figures.size(); ++i) std::printf("%s|", std::string(19, '-').c_str());
    std::printf("\n");
    for (const auto& [name, a, b] : pairs) {
        std::printf("| %-30s |", name);
        for (const Figure& f : figures) {
            const std::vector<double> ratios = f.ratios(a, b);
            const auto [low, high] = middle_half(ratios);
            std::printf(" %5.3f [%.2f-%.2f] |", median(ratios), low, high);
        }
        std::printf("\n");
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    testing_support::TestApplication application(argc, argv);
    QTemporaryDir work;
    const std::string base = work.path().toStdString();
    StandInWebUi webui;
    const std::string url = webui.url("/");
    const bool root_user = geteuid() == 0;
    if (const char* rows = std::getenv("OVELLE_BENCH_PAGE_ROWS"))
        webui.set_page_rows(std::atoi(rows));
    if (std::getenv("OVELLE_BENCH_A11Y")) return accessibility_cost(runs, base, webui);
    const ovelle::RendererChoice renderer =
        ovelle::choose_renderer(ovelle::probe_gl_renderer(), QProcessEnvironment());
    std::map<std::string, std::string> floor_env;
    if (renderer.software && std::getenv("OVELLE_BENCH_FLOOR_QT_DEFAULT") == nullptr)
        floor_env = {{"QT_QUICK_BACKEND", "software"}};

    std::vector<Browser> browsers = {
        {"ovelle",
         [](const std::string& dir) { return std::vector<std::string>{dir + "/ovelle"}; }},
        {"chromium --app",
         [url, root_user](const std::string& dir) {
             std::vector<std::string> c = {"/usr/bin/chromium",
                                           "--app=" + url,
                                           "--user-data-dir=" + dir + "/chromium",
                                           "--no-first-run",
                                           "--disable-background-networking",
                                           "--disable-component-update",
                                           "--disable-sync",
                                           "--disable-gpu",
                                           "--window-size=1400,900"};
             if (root_user) c.push_back("--no-sandbox");
             return c;
         }},
        {"minimal Qt WebEngine window",
         [url](const std::string& dir) {
             return std::vector<std::string>{MINIMAL_BROWSER, url, dir + "/profile"};
         },
         floor_env},
    };

    // Other builds of Ovelle measured in the same rounds, to pair a change with its base.
    if (const char* others = std::getenv("OVELLE_BENCH_BASELINE")) {
        std::stringstream list(others);
        for (std::string binary; std::getline(list, binary, ':');) {
            if (binary.empty()) continue;
            browsers.push_back({binary, [binary](const std::string& dir) {
                                    std::filesystem::copy_file(
                                        binary, dir + "/ovelle",
                                        std::filesystem::copy_options::overwrite_existing);
                                    return std::vector<std::string>{dir + "/ovelle"};
                                }});
        }
    }

    // Start-up and memory, the programs interleaved round by round, cold then warm.
    const bool settings_only = std::getenv("OVELLE_BENCH_SETTINGS_ONLY") != nullptr;
    const bool start_only = std::getenv("OVELLE_BENCH_START_ONLY") != nullptr;
    if (settings_only) browsers.clear();
    std::vector<Series> cold, warm;
    std::mt19937 shuffler(20261218);  // a fixed seed: every run draws the same orders
    start_up_rounds(browsers, base + "/", runs, webui, shuffler, cold, warm);

    // Streaming: each program in each round, in an order drawn anew, against a server of its
    // own on the web UI's port.
    struct Streamer {
        std::string name;
        std::vector<std::string> (*command)(const std::string& dir, const std::string& url);
        std::map<std::string, std::string> env;
        int pair_with;  // the bare window in the same renderer mode; -1 for none
        bool opengl;    // composes with OpenGL
    };
    const auto ovelle_command = [](const std::string& dir, const std::string&) {
        return std::vector<std::string>{copy_installation(dir)};
    };
    const auto minimal_command = [](const std::string& dir, const std::string& page) {
        return std::vector<std::string>{MINIMAL_BROWSER, page, dir + "/profile"};
    };
    const std::vector<Streamer> streamers = {
        {"Ovelle, as it picks (software)", ovelle_command, {}, 3, false},
        {"Ovelle, OpenGL forced", ovelle_command, {{"QSG_RHI_BACKEND", "opengl"}}, 2, true},
        {"bare Qt WebEngine window, OpenGL", minimal_command, {}, -1, true},
        {"bare Qt WebEngine window, software",
         minimal_command,
         {{"QT_QUICK_BACKEND", "software"}},
         -1,
         false},
        {"Chromium app mode", nullptr, {}, -1, false},
    };
    const bool no_opengl = std::getenv("OVELLE_BENCH_STREAM_NO_OPENGL") != nullptr;
    const StreamKnobs knobs = stream_knobs(runs);
    const int stream_seconds = start_only || settings_only ? 0 : knobs.seconds;
    const int stream_rounds = knobs.rounds;
    std::vector<std::vector<Streaming>> streamed(streamers.size());
    if (stream_seconds > 0) {
        webui.stop();
        std::optional<StreamingServer> server(std::in_place);
        std::atomic<int>& beacons = server->beacons;
        std::vector<size_t> stream_order(streamers.size());
        std::iota(stream_order.begin(), stream_order.end(), size_t{0});
        for (int run = 0; run < stream_rounds; ++run) {
            std::shuffle(stream_order.begin(), stream_order.end(), shuffler);
            for (auto& figures : streamed) figures.emplace_back();
            for (const size_t i : stream_order) {
                const std::string dir =
                    base + "/stream-" + std::to_string(run) + "-" + std::to_string(i);
                const Streamer& streamer = streamers[i];
                if (no_opengl && streamer.opengl) continue;
                const auto command =
                    streamer.command ? streamer.command(dir, url) : browsers[1].command(dir);
                streamed[i].back() =
                    measure_streaming(command, streamer.env, dir, stream_seconds, beacons)
                        .value_or(Streaming{});
            }
        }
        server.reset();
        webui.start();
    }

    // Opening the settings page, in this process.
    std::map<int, std::pair<double, double>> settings_ms;  // themes -> (open, walk)
    for (int count : {1, 100, 2000}) {
        if (start_only) break;
        testing_support::ThrowawayRoot root(false);
        make_themes(ovelle::paths().CSS_DIR, count);
        auto window = testing_support::open_window();
        std::vector<double> open, walk;
        // Alternate which of the two goes first, so that neither always finds warm caches.
        for (int i = 0; i < std::max(3 * runs, 15); ++i) {
            const auto time_walk = [&] {
                QElapsedTimer t;
                t.start();
                if (plain_walk(ovelle::paths().CSS_DIR.toStdString()) != size_t(count))
                    std::fprintf(stderr, "walk miscounted\n");
                walk.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            };
            if (i % 2) time_walk();
            window->open_webui();
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            window->open_settings();  // the refill and the switch; painting follows in the loop
            open.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            QApplication::processEvents();
            if (i % 2 == 0) time_walk();
        }
        settings_ms[count] = {median(open), median(walk)};
        testing_support::close_window(window);
    }

    // The command-line check against curl, interleaved.
    testing_support::TestServer manifest;
    manifest.http().Get("/update.json", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(testing_support::TestServer::manifest("2.1.0", "2026-12-01", "Notes"),
                      "application/json");
    });
    manifest.start();
    std::vector<double> checker, curl;
    for (int i = 0; i < std::max(20, runs) && !start_only; ++i) {
        auto t = Clock::now();
        testing_support::run_process(
            {UPDATE_CHECK, "2.0.1", "--url", manifest.url("/update.json")});
        checker.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
        t = Clock::now();
        testing_support::run_process({"/usr/bin/curl", "-s", manifest.url("/update.json")});
        curl.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    }

    std::printf(
        "Medians of %d rounds (update check: %zu runs); for start-up, /peer and /floor "
        "are medians of the ratios paired by round.\n\n",
        runs, checker.size());
    std::printf("| %-34s | %12s | %8s | %8s | %7s | %7s |\n", "Figure", "Ovelle", "Peer", "Floor",
                "/peer", "/floor");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(14, '-').c_str(),
                std::string(10, '-').c_str(), std::string(10, '-').c_str(),
                std::string(9, '-').c_str(), std::string(9, '-').c_str());
    if (!settings_only) {
        start_row("Start to request at server, cold", "s", &Start::request, cold[0], cold[1],
                  cold[2]);
        start_row("Start to page loaded, cold", "s", &Start::loaded, cold[0], cold[1], cold[2]);
        start_row("Start to request at server, warm", "s", &Start::request, warm[0], warm[1],
                  warm[2]);
        start_row("Start to page loaded, warm", "s", &Start::loaded, warm[0], warm[1], warm[2]);
        start_row("GUI thread CPU to loaded, cold", "ms", &Start::gui_cpu_ms, cold[0], cold[1],
                  cold[2]);
        start_row("GUI thread CPU to loaded, warm", "ms", &Start::gui_cpu_ms, warm[0], warm[1],
                  warm[2]);
        start_row("PSS 2 s after load, cold", "MiB", &Start::pss_mib, cold[0], cold[1], cold[2]);
        start_row("PSS 2 s after load, warm", "MiB", &Start::pss_mib, warm[0], warm[1], warm[2]);
        start_row("Main process PSS, cold", "MiB", &Start::main_pss_mib, cold[0], cold[1], cold[2]);
        start_row("Main process anonymous PSS, cold", "MiB", &Start::main_anon_mib, cold[0],
                  cold[1], cold[2]);
    }
    for (const auto& [count, figures] : settings_ms) {
        const std::string name = "Settings page, " + std::to_string(count) + " themes";
        row(name.c_str(), "ms", figures.first, 0, figures.second);
    }
    if (!start_only) row("Update check (CLI vs curl -s)", "ms", median(checker), median(curl), 0);
    std::printf(
        "\nPeer: Chromium %s in app mode; floor: a minimal Qt WebEngine window (%s; Ovelle "
        "here: %s), or a plain recursive walk of the theme tree.\n",
        testing_support::run_process({"/usr/bin/chromium", "--version"}).out.c_str(),
        floor_env.empty() ? "Qt's own renderer" : "software scene graph",
        renderer.line.toLocal8Bit().constData());
    if (const char* rows = std::getenv("OVELLE_BENCH_PAGE_ROWS"))
        std::printf("Start-up page: %s rows.\n", rows);
    if (stream_seconds > 0) {
        std::printf("\nStreaming, %d s each, medians of %d rounds; ratios paired by round:\n\n",
                    stream_seconds, stream_rounds);
        std::printf("| %-36s | %9s | %9s | %9s | %10s | %9s | %9s |\n", "While streaming",
                    "CPU tree", "CPU main", "PSS MiB", "CPU /Chrom", "CPU /bare", "PSS /bare");
        std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(38, '-').c_str(),
                    std::string(11, '-').c_str(), std::string(11, '-').c_str(),
                    std::string(11, '-').c_str(), std::string(12, '-').c_str(),
                    std::string(11, '-').c_str(), std::string(11, '-').c_str());
        const auto paired = [&](size_t i, int other, double Streaming::*field) {
            std::vector<double> out;
            if (other < 0) return 0.0;
            for (size_t r = 0; r < streamed[i].size(); ++r) {
                const Streaming& a = streamed[i][r];
                const Streaming& b = streamed[static_cast<size_t>(other)][r];
                if (a.pss_mib > 0 && b.pss_mib > 0 && b.*field > 0)
                    out.push_back(a.*field / b.*field);
            }
            return median(out);
        };
        const auto cell = [](double ratio) {
            char text[16] = "";
            if (ratio > 0) std::snprintf(text, sizeof text, "%.2fx", ratio);
            return std::string(text);
        };
        const int chromium = static_cast<int>(streamers.size()) - 1;
        for (size_t i = 0; i < streamers.size(); ++i) {
            const auto of = [&](double Streaming::*field) {
                std::vector<double> values;
                for (const Streaming& f : streamed[i])
                    if (f.pss_mib > 0) values.push_back(f.*field);
                return median(values);
            };
            if (no_opengl && streamers[i].opengl) continue;
            std::printf(
                "| %-36s | %7.2f %% | %7.2f %% | %9.1f | %10s | %9s | %9s |\n",
                streamers[i].name.c_str(), of(&Streaming::tree_cpu), of(&Streaming::main_cpu),
                of(&Streaming::pss_mib),
                cell(static_cast<int>(i) == chromium ? 0
                                                     : paired(i, chromium, &Streaming::tree_cpu))
                    .c_str(),
                cell(paired(i, streamers[i].pair_with, &Streaming::tree_cpu)).c_str(),
                cell(paired(i, streamers[i].pair_with, &Streaming::pss_mib)).c_str());
        }
        std::printf("\n");
    }
    if (!settings_only) {
        std::printf("\n");
        print_rounds("cold", cold[0], cold[1], cold[2]);
        print_rounds("warm", warm[0], warm[1], warm[2]);
        // Each other build against the build under test and the floor, paired by round.
        for (size_t i = 3; i < browsers.size(); ++i) {
            for (const auto& [label, series] :
                 {std::pair{"cold", &cold}, std::pair{"warm", &warm}}) {
                const Series& other = (*series)[i];
                std::printf(
                    "%s, %s / ovelle: loaded %.3fx, request %.3fx, GUI CPU %.3fx, PSS %.3fx, "
                    "main PSS %.3fx, main anon %.3fx; / floor: loaded %.3fx, request %.3fx\n",
                    label, browsers[i].name.c_str(),
                    median(other.ratios((*series)[0], &Start::loaded)),
                    median(other.ratios((*series)[0], &Start::request)),
                    median(other.ratios((*series)[0], &Start::gui_cpu_ms)),
                    median(other.ratios((*series)[0], &Start::pss_mib)),
                    median(other.ratios((*series)[0], &Start::main_pss_mib)),
                    median(other.ratios((*series)[0], &Start::main_anon_mib)),
                    median(other.ratios((*series)[2], &Start::loaded)),
                    median(other.ratios((*series)[2], &Start::request)));
            }
        }
    }
    return 0;
}
