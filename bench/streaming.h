// CPU and PSS while a page streams an answer: ovelle and the minimal window in both renderer
// modes, and Chromium's app mode, each against a server of its own on the web UI's port.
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

struct Streaming {
    double tree_cpu = 0, main_cpu = 0, pss_mib = 0;  // CPU in % of one core
};

// Each program streams for `seconds` in each of `rounds` rounds, in an order drawn anew from
// `shuffler`, with its directory below `prefix`; the web UI stops meanwhile, as the streaming
// page takes its port. Programs that `left_out` marks are not started. The figures by program,
// then round: empty (all 0) where a program failed or was left out, none when `seconds` is not
// above 0.
std::vector<std::vector<Streaming>> streaming_rounds(const std::vector<Program>& programs,
                                                     const std::string& prefix, int seconds,
                                                     int rounds,
                                                     testing_support::StandInWebUi& webui,
                                                     std::mt19937& shuffler,
                                                     const std::vector<bool>& left_out = {});

// A program of the main run's streaming rows.
struct Streamer {
    Program program;
    int pair_with;  // the bare window in the same renderer mode; -1 for none
    bool opengl;    // composes with OpenGL
};

// The main run's streaming rows, measured unless the options ask for the start-up or the
// settings page's rows only.
struct StreamingRows {
    int seconds = 0, rounds = 0;  // seconds 0: not measured
    bool no_opengl = false;
    std::vector<Streamer> streamers;              // Chromium's app mode last
    std::vector<std::vector<Streaming>> figures;  // by streamer, then round
};
StreamingRows measure_streaming_rows(const BenchOptions& options, const std::string& base,
                                     testing_support::StandInWebUi& webui, std::mt19937& shuffler);
void print_streaming_rows(const StreamingRows& rows);

}  // namespace bench
