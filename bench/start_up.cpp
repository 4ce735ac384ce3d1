#include "start_up.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <optional>
#include <thread>
#include <utility>

#include "app/renderer_choice.h"
#include "app/renderer_probe.h"
#include "harness.h"
#include "table.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// One start of `program` over the profile in `dir`; nothing when the page never loaded.
// Without `with_memory` the memory figures and their two-second wait are left out.
std::optional<Start> measure_start(const Program& program, const std::string& dir,
                                   testing_support::StandInWebUi& webui, bool with_memory) {
    const std::map<std::string, std::string> env = home_below(dir, program.env);
    // Built before the clock starts, because a command may also copy a binary or write a settings
    // file into `dir`, and that work must not count as start-up time.
    const std::vector<std::string> command = program.command(dir);
    // The visit list and the load counter run on across starts, so their values from before the
    // spawn mark where this start's own entries begin.
    const size_t visits_before = webui.visits().size();
    const int before = webui.loads();
    const auto started = Clock::now();
    const pid_t pid = spawn_group(command, env);
    const bool loaded = webui.wait_for_loads(before + 1, 60000);
    // Taken straight after the wait, so that neither the CPU reading nor the two-second sleep
    // below adds to the load time.
    const auto loaded_at = Clock::now();
    // Read before the sleep, which would add the work done after the load, and before end_group,
    // while the process is still there to ask.
    const double gui_cpu_ms = loaded ? main_thread_cpu_ms(pid) : 0;
    long pss = 0;
    std::pair<double, double> main_pss{0, 0};
    if (loaded && with_memory) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        pss = testing_support::tree_pss_kib(pid);
        main_pss = process_pss_mib(pid);
    }
    // Comes before the early return, so that a start whose page never loaded is ended as well and
    // does not disturb the next one.
    end_group(pid);
    if (!loaded) {
        std::fprintf(stderr, "%s never reported its page as loaded\n", program.name.c_str());
        return std::nullopt;
    }
    Start start;
    const auto visits = webui.visits();
    // Only the first visit to "/" since the spawn counts; later ones and other paths are passed
    // over. If there is none, `request` stays 0.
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

std::vector<std::string> ovelle_command(const std::string& dir) {
    return {dir + "/ovelle"};
}

// A start-time feature switched from its default: through the settings file the start reads,
// or the environment.
struct FeatureRow {
    std::string name;
    std::string settings;  // the settings file's text; empty for none
    std::map<std::string, std::string> env = {};
};

std::vector<FeatureRow> feature_rows() {
    return {
        // The bench runs in the C locale, where no catalogue is loaded.
        {"German catalogues", "", {{"LC_ALL", "de_DE.UTF-8"}, {"LANGUAGE", "de"}}},
        {"spell check off (no dictionaries)", R"({"spell_check": false})"},
        {"key from anywhere on (X grab)", R"({"quick_ask_key_enabled": true})"},
        {"start Open WebUI with Ovelle (the search for a way)",
         R"({"start_webui_with_ovelle": true})"},
    };
}

// A start-up row: medians of each program, and the medians of the ratios paired by round.
void start_row(const char* figure, const char* unit, double Start::*field,
               const std::vector<Series>& series) {
    // The positions are those of the program list in measure_start_up, so `series` must hold at
    // least three entries.
    const Series &ours = series[0], &peer = series[1], &floor = series[2];
    // The median of the paired ratios can differ from the ratio of the medians. With ours at 1, 2,
    // 6 and the peer at 1, 4, 3, the ratios are 1, 0.5 and 2, so their median is 1, while the
    // medians 2 and 3 would give 0.67.
    row(figure, unit, ours.median_of(field), peer.median_of(field), floor.median_of(field),
        median(ours.ratios(peer, field)), median(ours.ratios(floor, field)));
}

void print_rounds(const char* label, const std::vector<Series>& series) {
    const Series &ours = series[0], &peer = series[1], &floor = series[2];
    const auto list = [](const std::vector<double>& values) {
        std::string out;
        char buffer[16];
        for (double v : values) {
            // snprintf cuts a value too long for the buffer short instead of writing past its end.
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

// A `loaded` of 0 marks a failed start, so its zeros stay out of the medians. The result can
// therefore be shorter than `rounds`, and its indices are no longer round numbers.
std::vector<double> Series::pick(double Start::*field) const {
    std::vector<double> out;
    for (const Start& s : rounds)
        if (s.loaded > 0) out.push_back(s.*field);
    return out;
}

double Series::median_of(double Start::*field) const {
    return median(pick(field));
}

// Pairs by index, so both series need their rounds in the same order. A round is dropped for both
// if either start failed, or if the other's figure is 0, which would be a division by zero. With
// loads of 2, 0, 3 against 1, 1, 2, the middle round goes and the result is 2 and 1.5. Memory
// figures that were not taken are 0 and so yield no ratios.
std::vector<double> Series::ratios(const Series& other, double Start::*field) const {
    std::vector<double> out;
    for (size_t i = 0; i < rounds.size() && i < other.rounds.size(); ++i)
        if (rounds[i].loaded > 0 && other.rounds[i].loaded > 0 && (other.rounds[i].*field) > 0)
            out.push_back((rounds[i].*field) / (other.rounds[i].*field));
    return out;
}

StartUpRounds start_up_rounds(const BenchOptions& options, const std::vector<Program>& programs,
                              const std::string& prefix, testing_support::StandInWebUi& webui,
                              std::mt19937& shuffler) {
    std::vector<Series> cold(programs.size()), warm(programs.size());
    // One directory per program, used again in each round, so that the profile left by the
    // previous start is what makes the next one warm.
    const auto warm_dir = [&](size_t i) { return prefix + "warm-" + std::to_string(i); };
    for (size_t i = 0; i < programs.size(); ++i) {
        copy_installation(options.root, warm_dir(i));
        // Uncounted: fills the profile.
        measure_start(programs[i], warm_dir(i), webui, options.with_memory);
    }
    // Holds indices into `programs`. Shuffling them changes only the order of the starts, as the
    // results are stored under the index and not under the turn.
    std::vector<size_t> order(programs.size());
    std::iota(order.begin(), order.end(), size_t{0});
    for (int run = 0; run < options.rounds; ++run) {
        // Gives each series its slot for this round before anything starts. The runs below then
        // fill `back()`, and a failed start leaves zeros in place instead of shifting the later
        // rounds, which would break the pairing in ratios.
        for (auto* series : {&cold, &warm})
            for (auto& s : *series) s.rounds.emplace_back();
        std::shuffle(order.begin(), order.end(), shuffler);
        for (const size_t i : order) {
            // Run and program are both part of the name, as in "cold-2-0", so that no cold start
            // finds a profile left by an earlier one.
            const std::string dir =
                prefix + "cold-" + std::to_string(run) + "-" + std::to_string(i);
            copy_installation(options.root, dir);
            cold[i].rounds.back() =
                measure_start(programs[i], dir, webui, options.with_memory).value_or(Start{});
        }
        std::shuffle(order.begin(), order.end(), shuffler);
        for (const size_t i : order)
            warm[i].rounds.back() =
                measure_start(programs[i], warm_dir(i), webui, options.with_memory)
                    .value_or(Start{});
    }
    return {std::move(cold), std::move(warm)};
}

std::vector<std::string> chromium_command(const std::string& url, const std::string& dir) {
    std::vector<std::string> c = {"/usr/bin/chromium",
                                  "--app=" + url,
                                  "--user-data-dir=" + dir + "/chromium",
                                  "--no-first-run",
                                  "--disable-background-networking",
                                  "--disable-component-update",
                                  "--disable-sync",
                                  "--disable-gpu",
                                  "--window-size=1400,900"};
    // Chromium refuses to start as root with its sandbox on, as happens in many containers.
    if (geteuid() == 0) c.push_back("--no-sandbox");
    return c;
}

std::vector<std::string> minimal_window_command(const std::string& url, const std::string& dir) {
    return {MINIMAL_BROWSER, url, dir + "/profile"};
}

StartUp measure_start_up(const BenchOptions& options, const std::string& base,
                         testing_support::StandInWebUi& webui, std::mt19937& shuffler) {
    StartUp start_up;
    // The choice is made with an empty environment passed in, so renderer variables set for the
    // bench itself do not reach it through this argument.
    const ovelle::RendererChoice renderer =
        ovelle::choose_renderer(ovelle::probe_gl_renderer(), QProcessEnvironment());
    start_up.renderer_line = renderer.line.toLocal8Bit().toStdString();
    std::map<std::string, std::string> floor_env;
    // Where Ovelle would render in software, the floor is put on Qt Quick's software backend too,
    // so that the ratio compares like with like. The floor_qt_default option leaves Qt its own
    // choice.
    if (renderer.software && !options.floor_qt_default)
        floor_env = {{"QT_QUICK_BACKEND", "software"}};
    start_up.floor_software_scene = !floor_env.empty();

    const std::string url = webui.url("/");
    if (!options.settings_only) {
        // The order is relied on by the index in start_row, print_rounds and
        // print_start_up_rounds, so further programs may only be appended. The commands capture
        // `url` by value because they are kept in the returned StartUp and outlive this function.
        start_up.programs = {
            {"ovelle", ovelle_command},
            {"chromium --app",
             [url](const std::string& dir) { return chromium_command(url, dir); }},
            {"minimal Qt WebEngine window",
             [url](const std::string& dir) { return minimal_window_command(url, dir); }, floor_env},
        };
        // Other builds of Ovelle measured in the same rounds, to pair a change with its base.
        for (const std::string& binary : options.baselines) {
            // The command runs before each start, after copy_installation has filled the
            // directory, and puts the other build in the place of the copied `ovelle`. Hence
            // overwrite_existing: without it copy_file would fail on the file already there. The
            // rest of the installation stays that of the build under test.
            start_up.programs.push_back({binary, [binary](const std::string& dir) {
                                             std::filesystem::copy_file(
                                                 binary, dir + "/ovelle",
                                                 std::filesystem::copy_options::overwrite_existing);
                                             return ovelle_command(dir);
                                         }});
        }
    }
    // Ovelle with one start-time feature changed from its default each, in the same rounds:
    // what the feature costs is that row's ratio to ovelle's own.
    if (!options.settings_only && options.feature_rows) {
        for (const FeatureRow& feature : feature_rows()) {
            start_up.programs.push_back({"ovelle, " + feature.name,
                                         [settings = feature.settings](const std::string& dir) {
                                             // Written anew before each start, warm ones included,
                                             // so that whatever an earlier run saved to this file
                                             // is replaced by the one changed setting.
                                             if (!settings.empty()) {
                                                 std::filesystem::create_directories(dir + "/data");
                                                 std::FILE* file = std::fopen(
                                                     (dir + "/data/settings.json").c_str(), "w");
                                                 if (file) {
                                                     std::fputs(settings.c_str(), file);
                                                     std::fclose(file);
                                                 }
                                             }
                                             return ovelle_command(dir);
                                         },
                                         feature.env});
        }
    }
    // The programs interleaved round by round, cold then warm.
    start_up.rounds = start_up_rounds(options, start_up.programs, base + "/", webui, shuffler);
    return start_up;
}

void print_start_up_rows(const StartUp& start_up) {
    // Both lists must start with ovelle, the peer and the floor; with the settings_only option
    // they are empty and these rows cannot be printed.
    const std::vector<Series>& cold = start_up.rounds.cold;
    const std::vector<Series>& warm = start_up.rounds.warm;
    start_row("Start to request at server, cold", "s", &Start::request, cold);
    start_row("Start to page loaded, cold", "s", &Start::loaded, cold);
    start_row("Start to request at server, warm", "s", &Start::request, warm);
    start_row("Start to page loaded, warm", "s", &Start::loaded, warm);
    start_row("GUI thread CPU to loaded, cold", "ms", &Start::gui_cpu_ms, cold);
    start_row("GUI thread CPU to loaded, warm", "ms", &Start::gui_cpu_ms, warm);
    start_row("PSS 2 s after load, cold", "MiB", &Start::pss_mib, cold);
    start_row("PSS 2 s after load, warm", "MiB", &Start::pss_mib, warm);
    start_row("Main process PSS, cold", "MiB", &Start::main_pss_mib, cold);
    start_row("Main process anonymous PSS, cold", "MiB", &Start::main_anon_mib, cold);
}

void print_peer_and_floor(const StartUp& start_up, const BenchOptions& options) {
    std::printf(
        "\nPeer: Chromium %s in app mode; floor: a minimal Qt WebEngine window (%s; Ovelle "
        "here: %s), or a plain recursive walk of the theme tree.\n",
        testing_support::run_process({"/usr/bin/chromium", "--version"}).out.c_str(),
        start_up.floor_software_scene ? "software scene graph" : "Qt's own renderer",
        start_up.renderer_line.c_str());
    if (options.page_rows) std::printf("Start-up page: %s rows.\n", options.page_rows->c_str());
}

void print_start_up_rounds(const StartUp& start_up) {
    const std::vector<Series>& cold = start_up.rounds.cold;
    const std::vector<Series>& warm = start_up.rounds.warm;
    std::printf("\n");
    print_rounds("cold", cold);
    print_rounds("warm", warm);
    // Each other build and each feature row against the build under test and the floor,
    // paired by round.
    for (size_t i = 3; i < start_up.programs.size(); ++i) {
        for (const auto& [label, series] : {std::pair{"cold", &cold}, std::pair{"warm", &warm}}) {
            // The program's index serves for its series as well, since start_up_rounds makes one
            // series per program in the same order.
            const Series& other = (*series)[i];
            // Here the other program is the numerator, so a value above 1 means that it needs more
            // than ovelle: loads of 1.2 s against 1.0 s print as 1.200x.
            std::printf(
                "%s, %s / ovelle: loaded %.3fx, request %.3fx, GUI CPU %.3fx, PSS %.3fx, "
                "main PSS %.3fx, main anon %.3fx; / floor: loaded %.3fx, request %.3fx\n",
                label, start_up.programs[i].name.c_str(),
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

}  // namespace bench
