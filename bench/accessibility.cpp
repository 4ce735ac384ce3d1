/*
 * Runs one installation under seven combinations of engine accessibility and session bus, and
 * prints medians and ratios paired by round. Two private buses come first and must report the
 * state they were given, or nothing is measured. The conditions become two parallel lists of
 * programs, one for start-up and one for streaming, and a condition's index also finds its series,
 * its streaming rounds and its place in the pairs. Both kinds of result are wrapped as figures
 * with the same two functions, so the same loops print them all.
 */
#include "accessibility.h"

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>
#include <tuple>

#include "harness.h"
#include "measure.h"
#include "start_up.h"
#include "streaming.h"
#include "table.h"

namespace bench {
namespace {

// A private session bus with at-spi2-core's accessibility bus on it, as a desktop has one,
// reporting an assistive technology running (org.a11y.Status IsEnabled and
// ScreenReaderEnabled true) or not (both false). Its programs get no DISPLAY: the launcher
// would otherwise name its bus on the X root window, for every program on the display.
class AccessibilityBus {
public:
    // Starts the daemon, waits for its socket, wakes the launcher, sets the two properties and
    // reads one back. A failure on the way does not throw: it shows in ready().
    AccessibilityBus(const std::string& dir, bool at_running)
        : address_("unix:path=" + dir + "/bus") {
        std::filesystem::create_directories(dir);
        // env replaces itself with the daemon and --nofork keeps the daemon in that process, so
        // pid_ is the daemon's own and its group can be ended by it. env also looks the daemon up
        // in PATH, which spawn_group does not do.
        pid_ = spawn_group({"/usr/bin/env", "-u", "DISPLAY", "dbus-daemon", "--session", "--nofork",
                            "--address=" + address_},
                           {{"GSETTINGS_BACKEND", "memory"}, {"XDG_RUNTIME_DIR", dir}});
        // At most 100 waits of 20 ms, 2 s in all. If the socket has not appeared by then, the
        // calls below are tried all the same and the value read back decides.
        for (int i = 0; i < 100 && !std::filesystem::exists(dir + "/bus"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto send = [this](std::vector<std::string> args) {
            // With --print-reply dbus-send waits for the answer, so the launcher has been started
            // before the properties are set, and they are set before one is read.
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
        // dbus-send prints the value as text, such as "variant boolean true". A failed call prints
        // no such text, so ready_ becomes false with at_running false as well.
        ready_ = reported.find(at_running ? "boolean true" : "boolean false") != std::string::npos;
        if (!ready_)
            std::fprintf(stderr, "the accessibility bus at %s did not answer: %s\n",
                         address_.c_str(), reported.c_str());
    }
    ~AccessibilityBus() {
        // pid_ is -1 when the daemon could not be started.
        if (pid_ > 0) end_group(pid_);
    }
    const std::string& address() const { return address_; }
    bool ready() const { return ready_; }

private:
    std::string address_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

}  // namespace

int accessibility_cost(const BenchOptions& options, const std::string& base,
                       testing_support::StandInWebUi& webui) {
    const int runs = options.rounds;
    // A bus address takes no spaces, as the work folder's name has them.
    QTemporaryDir buses(QDir::tempPath() + "/ovelle-buses-XXXXXX");
    const std::string bus_dir = buses.path().toStdString();
    // Declared after the folder, so destroyed before it: both daemons have ended when the
    // directory with their sockets is removed.
    AccessibilityBus quiet(bus_dir + "/quiet", false), running(bus_dir + "/running", true);
    if (!quiet.ready() || !running.ready()) return 1;
    struct Condition {
        const char* name;
        bool engine;
        const AccessibilityBus* bus;
    };
    // The order is fixed by the pairs below, which name the conditions by index: {4, 2} divides
    // "on, a11y bus, AT running" by "on, a11y bus, no AT". A condition put in the middle shifts
    // those numbers.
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
    // The start-up rounds start the copy of the installation in each directory; streaming
    // copies its own.
    std::vector<Program> programs, streamers;
    for (const Condition& c : conditions) {
        // Without a bus the address is set to "disabled:" and not left out, since a D-Bus client
        // that finds no address may look for the session bus by other means.
        std::map<std::string, std::string> env = {
            {"QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", c.engine ? "1" : "0"},
            {"DBUS_SESSION_BUS_ADDRESS", c.bus ? c.bus->address() : "disabled:"}};
        programs.push_back(
            {c.name,
             [](const std::string& dir) { return std::vector<std::string>{dir + "/ovelle"}; },
             env});
        // The installation is copied when the command is asked for, into that run's directory. The
        // root is captured by value, so the stored function does not depend on the options.
        streamers.push_back({c.name,
                             [root = options.root](const std::string& dir) {
                                 return std::vector<std::string>{copy_installation(root, dir)};
                             },
                             env});
    }
    std::mt19937 shuffler(20261219);
    StartUpRounds start_up = start_up_rounds(options, programs, base + "/a11y-", webui, shuffler);
    // References into start_up, which the figures below keep using: it has to live until the
    // tables are printed.
    std::vector<Series>& cold = start_up.cold;
    std::vector<Series>& warm = start_up.warm;

    const int stream_seconds = options.stream_seconds, stream_rounds = options.stream_rounds;
    const std::vector<std::vector<Streaming>> streamed = streaming_rounds(
        streamers, base + "/a11y-stream-", stream_seconds, stream_rounds, webui, shuffler);

    // Each figure: how to read it from the start-up series or the streaming rounds.
    struct Figure {
        const char* name;
        std::function<std::vector<double>(size_t program)> values;
        std::function<std::vector<double>(size_t a, size_t b)> ratios;
    };
    // Makes a figure from one member of Start. Capturing the reference parameter by reference
    // binds to the caller's vector, so the functions stay valid after this one returns; the member
    // pointer is copied.
    const auto start_figure = [&](const char* name, std::vector<Series>& series,
                                  double Start::*field) {
        return Figure{
            name, [&series, field](size_t p) { return series[p].pick(field); },
            [&series, field](size_t a, size_t b) { return series[a].ratios(series[b], field); }};
    };
    // The same for a member of Streaming, where rounds without a memory reading have to be left
    // out first.
    const auto stream_figure = [&](const char* name, double Streaming::*field) {
        return Figure{name,
                      [&streamed, field](size_t p) {
                          std::vector<double> out;
                          // A PSS of 0 marks a round whose process could not be read; its CPU
                          // figures are dropped with it.
                          for (const Streaming& f : streamed[p])
                              if (f.pss_mib > 0) out.push_back(f.*field);
                          return out;
                      },
                      [&streamed, field](size_t a, size_t b) {
                          std::vector<double> out;
                          // Divides round by round, so that a change in the machine's load between
                          // rounds weighs on both sides: 12 % against 10 % in one round gives 1.2.
                          // A round counts only if both programs have a memory reading and the
                          // divisor is above 0. The bound is a's number of rounds, so b needs at
                          // least as many.
                          for (size_t r = 0; r < streamed[a].size(); ++r)
                              if (streamed[a][r].pss_mib > 0 && streamed[b][r].pss_mib > 0 &&
                                  streamed[b][r].*field > 0)
                                  out.push_back(streamed[a][r].*field / streamed[b][r].*field);
                          return out;
                      }};
    };
    // The order here is the order of the columns in both tables.
    std::vector<Figure> figures = {
        start_figure("loaded cold s", cold, &Start::loaded),
        start_figure("loaded warm s", warm, &Start::loaded),
        start_figure("GUI CPU cold ms", cold, &Start::gui_cpu_ms),
        start_figure("GUI CPU warm ms", warm, &Start::gui_cpu_ms),
        start_figure("PSS cold MiB", cold, &Start::pss_mib),
        start_figure("PSS warm MiB", warm, &Start::pss_mib),
    };
    // With streaming switched off its columns are left out of both tables, so no median is taken
    // of rounds that were not run.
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
    // 32 dashes span the 30 characters of the name and a space on each side; 19 do the same for
    // the 17 of a figure.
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
            // Ratios below 10 fill the column exactly: "1.234 [0.98-1.05]" has 17 characters.
            std::printf(" %5.3f [%.2f-%.2f] |", median(ratios), low, high);
        }
        std::printf("\n");
    }
    return 0;
}

}  // namespace bench
