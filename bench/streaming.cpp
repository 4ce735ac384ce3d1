/*
 * Measures what programs cost while a page streams text into them, and prints the figures as a
 * table. measure_streaming_rows builds the list of programs, streaming_rounds runs them one at a
 * time in shuffled order, and measure_streaming takes the CPU and PSS of a single run. A local
 * server hands out the page and counts the beacon it sends on load, which is the signal that
 * measuring may begin. Figures are kept by program and then by round, and print_streaming_rows
 * relies on equal round indexes to pair two programs.
 */
#include "streaming.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <optional>
#include <thread>

#include "harness.h"
#include "start_up.h"
#include "table.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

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

// The streaming page on the web UI's port, counting the page's load beacons.
class StreamingServer {
public:
    // The port is bound here and not in the thread, so it is already held when the constructor
    // returns and a program can be spawned right after.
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
    // stop() makes listen_after_bind() return, which lets the join finish; a thread still joinable
    // at its destruction would end the process.
    ~StreamingServer() {
        server_.stop();
        serving_.join();
    }
    // Raised on the server's threads and polled by measure_streaming on the measuring one, hence
    // atomic. It is not reset between programs.
    std::atomic<int> beacons{0};

private:
    httplib::Server server_;
    std::thread serving_;
};

// One program streaming for `seconds` after its page has loaded and settled.
std::optional<Streaming> measure_streaming(const std::vector<std::string>& command,
                                           const std::map<std::string, std::string>& extra_env,
                                           const std::string& dir, int seconds,
                                           std::atomic<int>& beacons) {
    const std::map<std::string, std::string> env = home_below(dir, extra_env);
    // Read before the spawn, as the counter runs on from program to program: only a rise above
    // this value means that this start has loaded its page.
    const int before = beacons;
    const pid_t pid = spawn_group(command, env);
    // A program that sends no beacon within a minute counts as failed, and the result stays empty.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (beacons == before && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::optional<Streaming> result;
    if (beacons > before) {
        std::this_thread::sleep_for(std::chrono::seconds(3));  // start-up's own work is done
        // CPU use is the difference of two readings over the time between them: 1.5 CPU seconds
        // more after 10 s give 15 %. The tree's figure can pass 100 %, since its processes may run
        // on several cores.
        const auto [tree0, main0] = tree_cpu_seconds(pid);
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const auto [tree1, main1] = tree_cpu_seconds(pid);
        // The time that really passed is the divisor, as a sleep may overrun and the readings take
        // time themselves.
        const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
        // PSS is read after both CPU readings, so that the cost of collecting it falls outside the
        // measured span.
        result = Streaming{100 * (tree1 - tree0) / elapsed, 100 * (main1 - main0) / elapsed,
                           static_cast<double>(testing_support::tree_pss_kib(pid)) / 1024};
    }
    // Reached with or without a beacon, so a program that failed to load does not run on beside
    // the next one.
    end_group(pid);
    return result;
}

// pair_with is an index into this very list: the software row 0 pairs with row 3, the OpenGL row 1
// with row 2. Adding or moving a row means adjusting these numbers, and Chromium has to stay last,
// where print_streaming_rows looks for it. The lambdas hold copies of root and url because they
// are called after this function has returned.
std::vector<Streamer> main_streamers(const BenchOptions& options, const std::string& url) {
    const std::string root = options.root;
    const auto ovelle = [root](const std::string& dir) {
        return std::vector<std::string>{copy_installation(root, dir)};
    };
    const auto minimal = [url](const std::string& dir) { return minimal_window_command(url, dir); };
    const auto chromium = [url](const std::string& dir) { return chromium_command(url, dir); };
    return {
        {{"Ovelle, as it picks (software)", ovelle}, 3, false},
        {{"Ovelle, OpenGL forced", ovelle, {{"QSG_RHI_BACKEND", "opengl"}}}, 2, true},
        {{"bare Qt WebEngine window, OpenGL", minimal}, -1, true},
        {{"bare Qt WebEngine window, software", minimal, {{"QT_QUICK_BACKEND", "software"}}},
         -1,
         false},
        {{"Chromium app mode", chromium}, -1, false},
    };
}

}  // namespace

std::vector<std::vector<Streaming>> streaming_rounds(const std::vector<Program>& programs,
                                                     const std::string& prefix, int seconds,
                                                     int rounds,
                                                     testing_support::StandInWebUi& webui,
                                                     std::mt19937& shuffler,
                                                     const std::vector<bool>& left_out) {
    std::vector<std::vector<Streaming>> streamed(programs.size());
    // Leaves before the web UI is touched; the result still has one empty list for each program.
    if (seconds <= 0) return streamed;
    webui.stop();
    // Can bind only once the web UI has let go of the port. An optional, so that it can be
    // destroyed before the end of the function.
    std::optional<StreamingServer> server(std::in_place);
    std::vector<size_t> order(programs.size());
    std::iota(order.begin(), order.end(), size_t{0});
    for (int run = 0; run < rounds; ++run) {
        std::shuffle(order.begin(), order.end(), shuffler);
        // Every program gets its zero entry before any is started, so index r means the same round
        // in all lists, even for programs that fail or are left out.
        for (auto& figures : streamed) figures.emplace_back();
        for (const size_t i : order) {
            // left_out may be shorter than the programs, and is empty by default; those beyond its
            // end are started.
            if (i < left_out.size() && left_out[i]) continue;
            // A directory for each start: round 0 of the third program gets the prefix followed by
            // "0-2".
            const std::string dir = prefix + std::to_string(run) + "-" + std::to_string(i);
            // The command is built before measure_streaming is entered, so copying an installation
            // is not part of the measured time.
            streamed[i].back() = measure_streaming(programs[i].command(dir), programs[i].env, dir,
                                                   seconds, server->beacons)
                                     .value_or(Streaming{});
        }
    }
    // The server must be gone before the web UI starts again on the same port.
    server.reset();
    webui.start();
    return streamed;
}

StreamingRows measure_streaming_rows(const BenchOptions& options, const std::string& base,
                                     testing_support::StandInWebUi& webui, std::mt19937& shuffler) {
    StreamingRows rows;
    // 0 seconds makes streaming_rounds return at once, without starting anything.
    rows.seconds = options.start_only || options.settings_only ? 0 : options.stream_seconds;
    rows.rounds = options.stream_rounds;
    rows.no_opengl = options.stream_no_opengl;
    rows.streamers = main_streamers(options, webui.url("/"));
    std::vector<Program> programs;
    std::vector<bool> left_out;
    for (const Streamer& streamer : rows.streamers) {
        programs.push_back(streamer.program);
        // Kept in step with programs by index; print_streaming_rows skips rows by the same
        // condition.
        left_out.push_back(rows.no_opengl && streamer.opengl);
    }
    rows.figures = streaming_rounds(programs, base + "/stream-", rows.seconds, rows.rounds, webui,
                                    shuffler, left_out);
    return rows;
}

void print_streaming_rows(const StreamingRows& rows) {
    const std::vector<Streamer>& streamers = rows.streamers;
    const std::vector<std::vector<Streaming>>& streamed = rows.figures;
    std::printf("\nStreaming, %d s each, medians of %d rounds; ratios paired by round:\n\n",
                rows.seconds, rows.rounds);
    std::printf("| %-36s | %9s | %9s | %9s | %10s | %9s | %9s |\n", "While streaming", "CPU tree",
                "CPU main", "PSS MiB", "CPU /Chrom", "CPU /bare", "PSS /bare");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(38, '-').c_str(),
                std::string(11, '-').c_str(), std::string(11, '-').c_str(),
                std::string(11, '-').c_str(), std::string(12, '-').c_str(),
                std::string(11, '-').c_str(), std::string(11, '-').c_str());
    // Median of the ratios within each round, so that a slow spell of the machine weighs on both
    // sides: 12 to 24 and 10 to 40 give 0.5 and 0.25, so 0.375. Rounds where either side has no
    // PSS, the mark of a failed or skipped run, are dropped. Without a partner or a usable round
    // the result is 0, which cell leaves blank.
    const auto paired = [&](size_t i, int other, double Streaming::*field) {
        std::vector<double> out;
        if (other < 0) return 0.0;
        for (size_t r = 0; r < streamed[i].size(); ++r) {
            const Streaming& a = streamed[i][r];
            const Streaming& b = streamed[static_cast<size_t>(other)][r];
            if (a.pss_mib > 0 && b.pss_mib > 0 && b.*field > 0) out.push_back(a.*field / b.*field);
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
        // Failed rounds are left out rather than counted as 0, which would pull the median down.
        const auto of = [&](double Streaming::*field) {
            std::vector<double> values;
            for (const Streaming& f : streamed[i])
                if (f.pss_mib > 0) values.push_back(f.*field);
            return median(values);
        };
        if (rows.no_opengl && streamers[i].opengl) continue;
        // Chromium's ratio to itself would say nothing, so it is passed as 0 and its cell stays
        // blank.
        std::printf(
            "| %-36s | %7.2f %% | %7.2f %% | %9.1f | %10s | %9s | %9s |\n",
            streamers[i].program.name.c_str(), of(&Streaming::tree_cpu), of(&Streaming::main_cpu),
            of(&Streaming::pss_mib),
            cell(static_cast<int>(i) == chromium ? 0 : paired(i, chromium, &Streaming::tree_cpu))
                .c_str(),
            cell(paired(i, streamers[i].pair_with, &Streaming::tree_cpu)).c_str(),
            cell(paired(i, streamers[i].pair_with, &Streaming::pss_mib)).c_str());
    }
    std::printf("\n");
}

}  // namespace bench
