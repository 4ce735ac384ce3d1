/*
 * Turns the command line and environment into one BenchOptions value, starting from the struct's
 * defaults and replacing what was given. Numbers go through atoi, so text that is not a number
 * reads as 0.
 */
#include "options.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace bench {

BenchOptions read_options(int argc, char** argv) {
    // Only presence counts, so a switch set to "0" or to nothing is on too.
    const auto set = [](const char* name) { return std::getenv(name) != nullptr; };
    BenchOptions options;
    // At least one round: "0" or "abc" becomes 1.
    if (argc > 1) options.rounds = std::max(1, std::atoi(argv[1]));
    options.start_only = set("OVELLE_BENCH_START_ONLY");
    options.settings_only = set("OVELLE_BENCH_SETTINGS_ONLY");
    options.local_start_only = set("OVELLE_BENCH_LOCAL_START_ONLY");
    options.servers_only = set("OVELLE_BENCH_SERVERS_ONLY");
    if (const char* others = std::getenv("OVELLE_BENCH_BASELINE")) {
        std::stringstream list(others);
        // Empty parts are dropped, so "a::b" gives a and b.
        for (std::string binary; std::getline(list, binary, ':');)
            if (!binary.empty()) options.baselines.push_back(binary);
    }
    options.with_memory = !set("OVELLE_BENCH_NO_MEMORY");
    options.feature_rows = !set("OVELLE_BENCH_NO_FEATURE_ROWS");
    const char* seconds = std::getenv("OVELLE_BENCH_STREAM_SECONDS");
    const char* rounds = std::getenv("OVELLE_BENCH_STREAM_ROUNDS");
    options.stream_seconds = seconds ? std::atoi(seconds) : 60;
    // Falls back to the rounds settled above, so it has to follow them.
    options.stream_rounds = rounds ? std::max(1, std::atoi(rounds)) : options.rounds;
    options.stream_no_opengl = set("OVELLE_BENCH_STREAM_NO_OPENGL");
    if (const char* rows = std::getenv("OVELLE_BENCH_PAGE_ROWS")) options.page_rows = rows;
    options.floor_qt_default = set("OVELLE_BENCH_FLOOR_QT_DEFAULT");
    const char* root = std::getenv("OVELLE_BENCH_ROOT");
    // A variable set but empty counts as not given.
    options.root = root && *root ? root : OVELLE_ROOT_DIR;
    options.accessibility = set("OVELLE_BENCH_A11Y");
    return options;
}

}  // namespace bench
