// What a run of the bench measures, read once from its arguments and environment.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bench {

// Usage: ovelle-bench [rounds]   (default 9; scripts/bench runs it under a throwaway X desktop)
// Every switch is an environment variable; those that take no value count when set at all.
// OVELLE_BENCH_START_ONLY: start-up rows only.
// OVELLE_BENCH_SETTINGS_ONLY: the settings page's and the update check's rows only.
// OVELLE_BENCH_LOCAL_START_ONLY: the rows of a local Open WebUI started from the waiting page
// only.
// OVELLE_BENCH_SERVERS_ONLY: the memory of two saved servers against one only.
// OVELLE_BENCH_BASELINE=<binary>[:<binary>...]: other builds of ovelle measured in the same
// rounds, with their ratios paired by round.
// OVELLE_BENCH_NO_MEMORY: skips the start-up memory figures and their two-second wait, for
// quick pairings.
// OVELLE_BENCH_NO_FEATURE_ROWS: leaves out the start-up rows of ovelle with one start-time
// feature switched from its default (German catalogues, no spell check, the key from anywhere,
// the search for a way to start Open WebUI).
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
// OVELLE_BENCH_NO_FEATURE_ROWS: leaves out the start-up rows of ovelle with one start-time
// feature switched from its default (German catalogues, no spell check, the key from anywhere,
// the search for a way to start Open WebUI).
// OVELLE_BENCH_STREAM_SECONDS is 0, streaming).
struct BenchOptions {
    int rounds = 9;
    bool start_only = false;
    bool settings_only = false;
    bool local_start_only = false;
    bool servers_only = false;
    std::vector<std::string> baselines;
    bool with_memory = true;
    bool feature_rows = true;
    int stream_seconds = 60;
    int stream_rounds = 9;
    bool stream_no_opengl = false;
    std::optional<std::string> page_rows;  // as given, for the line that names it
    bool floor_qt_default = false;
    std::string root;  // holds ovelle and assets/
    bool accessibility = false;
};

// Reads this process's arguments and environment; main calls it once.
BenchOptions read_options(int argc, char** argv);

}  // namespace bench
