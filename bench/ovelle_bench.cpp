// Ovelle's figures side by side with their peers and floors, measured in one run:
//   start to page loaded and memory: ovelle, Chromium's app mode, a minimal Qt WebEngine window
//   settings page opening with 1, 100 and 2,000 themes, against a plain directory walk
//   the command-line update check, against curl
// Usage: ovelle-bench [rounds]   (default 9; scripts/bench runs it under a throwaway X desktop)
// OVELLE_BENCH_START_ONLY: start-up rows only. OVELLE_BENCH_BASELINE=<binary>[:<binary>...]: other
// builds of ovelle measured in the same rounds, with their ratios paired by round.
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
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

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
};

// One start's figures, in seconds from spawn: the page's request reaching the server, the
// page's load beacon arriving; the CPU time the main (GUI) thread had used when the beacon
// arrived, in milliseconds; and the PSS of the process tree two seconds after the load.
struct Start {
    double request = 0, loaded = 0, gui_cpu_ms = 0, pss_mib = 0;
};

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
    const std::map<std::string, std::string> env = {{"HOME", dir + "/home"},
                                                    {"XDG_DATA_HOME", dir + "/home/data"},
                                                    {"XDG_CACHE_HOME", dir + "/home/cache"},
                                                    {"XDG_CONFIG_HOME", dir + "/home/config"}};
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
    if (loaded && with_memory) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        pss = testing_support::tree_pss_kib(pid);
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
    const std::filesystem::path root(OVELLE_ROOT_DIR);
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

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    testing_support::TestApplication application(argc, argv);
    QTemporaryDir work;
    const std::string base = work.path().toStdString();
    StandInWebUi webui;
    const std::string url = webui.url("/");
    const bool root_user = geteuid() == 0;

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
         }},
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
    std::vector<Series> cold(browsers.size()), warm(browsers.size());
    const bool settings_only = std::getenv("OVELLE_BENCH_SETTINGS_ONLY") != nullptr;
    const bool start_only = std::getenv("OVELLE_BENCH_START_ONLY") != nullptr;
    if (settings_only) browsers.clear();
    for (const auto& b : browsers) {
        const std::string dir = base + "/warm-" + std::to_string(&b - browsers.data());
        copy_installation(dir);
        measure_start(b, dir, webui);  // uncounted: fills the profile for the warm runs
    }
    // Each round runs the programs in an order of its own, drawn from a fixed seed, so that no
    // program always follows the same one: a program's teardown (a clean exit on SIGTERM, with
    // its profile written out) can slow whatever starts next, and a rotation would keep every
    // program behind the same predecessor.
    std::mt19937 shuffler(20261218);
    std::vector<size_t> order(browsers.size());
    std::iota(order.begin(), order.end(), size_t{0});
    for (int run = 0; run < runs && !settings_only; ++run) {
        for (auto* series : {&cold, &warm})
            for (auto& s : *series) s.rounds.emplace_back();
        std::shuffle(order.begin(), order.end(), shuffler);
        for (const size_t i : order) {
            const std::string dir = base + "/cold-" + std::to_string(run) + "-" + std::to_string(i);
            copy_installation(dir);
            cold[i].rounds.back() = measure_start(browsers[i], dir, webui).value_or(Start{});
        }
        std::shuffle(order.begin(), order.end(), shuffler);
        for (const size_t i : order) {
            warm[i].rounds.back() =
                measure_start(browsers[i], base + "/warm-" + std::to_string(i), webui)
                    .value_or(Start{});
        }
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
    }
    for (const auto& [count, figures] : settings_ms) {
        const std::string name = "Settings page, " + std::to_string(count) + " themes";
        row(name.c_str(), "ms", figures.first, 0, figures.second);
    }
    if (!start_only) row("Update check (CLI vs curl -s)", "ms", median(checker), median(curl), 0);
    std::printf(
        "\nPeer: Chromium %s in app mode; floor: a minimal Qt WebEngine window, or a plain "
        "recursive walk of the theme tree.\n",
        testing_support::run_process({"/usr/bin/chromium", "--version"}).out.c_str());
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
                    "%s, %s / ovelle: loaded %.3fx, request %.3fx, GUI CPU %.3fx, PSS %.3fx; "
                    "/ floor: loaded %.3fx, request %.3fx\n",
                    label, browsers[i].name.c_str(),
                    median(other.ratios((*series)[0], &Start::loaded)),
                    median(other.ratios((*series)[0], &Start::request)),
                    median(other.ratios((*series)[0], &Start::gui_cpu_ms)),
                    median(other.ratios((*series)[0], &Start::pss_mib)),
                    median(other.ratios((*series)[2], &Start::loaded)),
                    median(other.ratios((*series)[2], &Start::request)));
            }
        }
    }
    return 0;
}
