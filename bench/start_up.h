// Start to page loaded and memory: ovelle against Chromium's app mode (the peer) and a minimal
// Qt WebEngine window (the floor), each start timed against the stand-in web UI.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "measure.h"
#include "options.h"

namespace testing_support {
class StandInWebUi;
}

namespace bench {

// One start's figures, in seconds from spawn: the page's request reaching the server, the
// page's load beacon arriving; the CPU time the main (GUI) thread had used when the beacon
// arrived, in milliseconds; and the PSS of the process tree two seconds after the load.
// The main process's own PSS and its anonymous part (the heap, mostly) at the same moment.
struct Start {
    double request = 0, loaded = 0, gui_cpu_ms = 0, pss_mib = 0, main_pss_mib = 0,
           main_anon_mib = 0;
};

// The figures of every round for one program, and ratios to another one paired by round.
struct Series {
    std::vector<Start> rounds;  // empty entries (all 0) where a start failed

    std::vector<double> pick(double Start::*field) const;
    double median_of(double Start::*field) const;
    std::vector<double> ratios(const Series& other, double Start::*field) const;
};

struct StartUpRounds {
    std::vector<Series> cold, warm;  // by program
};

// Start-up rounds: one uncounted start of each program fills its warm profile below
// `prefix` + "warm-"; then each round starts every program cold (from a fresh copy) and warm,
// each time in an order drawn anew from `shuffler`, so that no program always follows the
// same one: a program's teardown (a clean exit on SIGTERM, with its profile written out) can
// slow whatever starts next, and a rotation would keep every program behind the same one.
// Each program's directory holds a copy of the installation measured, for the commands that
// start it.
StartUpRounds start_up_rounds(const BenchOptions& options, const std::vector<Program>& programs,
                              const std::string& prefix, testing_support::StandInWebUi& webui,
                              std::mt19937& shuffler);

// The peer and the floor on `url` with their profiles in `dir`, also for the streaming rows.
std::vector<std::string> chromium_command(const std::string& url, const std::string& dir);
std::vector<std::string> minimal_window_command(const std::string& url, const std::string& dir);

// The main table's start-up programs and their rounds: ovelle, the peer, the floor, then the
// other builds of OVELLE_BENCH_BASELINE; none with OVELLE_BENCH_SETTINGS_ONLY.
struct StartUp {
    std::vector<Program> programs;
    StartUpRounds rounds;
    bool floor_software_scene = false;  // else Qt's own renderer
    std::string renderer_line;          // how Ovelle renders here
};
StartUp measure_start_up(const BenchOptions& options, const std::string& base,
                         testing_support::StandInWebUi& webui, std::mt19937& shuffler);

// The main table's start-up rows.
void print_start_up_rows(const StartUp& start_up);
// What the peer and the floor were, below the main table.
void print_peer_and_floor(const StartUp& start_up, const BenchOptions& options);
// Each round's ratios, and each other build against ovelle and the floor.
void print_start_up_rounds(const StartUp& start_up);

}  // namespace bench
