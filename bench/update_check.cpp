/*
 * Times whole runs of the update checker and of curl, in milliseconds, as both fetch one small
 * manifest from a local test server.
 */
#include "update_check.h"

#include <algorithm>
#include <chrono>

#include "app/storage/build_info.h"
#include "harness.h"
#include "table.h"

namespace bench {

UpdateCheckTimes time_update_check(int rounds) {
    using Clock = std::chrono::steady_clock;
    testing_support::TestServer manifest;
    manifest.http().Get("/update.json", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(testing_support::TestServer::manifest("2.1.0", "2026-12-01", "Notes"),
                      "application/json");
    });
    manifest.start();
    UpdateCheckTimes times;
    // 5 rounds still give 20 runs, 30 rounds give 30. Alternating the two programs spreads any
    // drift of the machine over both.
    for (int i = 0; i < std::max(20, rounds); ++i) {
        auto t = Clock::now();
        testing_support::run_process(
            {UPDATE_CHECK, ovelle::build_info::VERSION, "--url", manifest.url("/update.json")});
        times.checker.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - t).count());
        t = Clock::now();
        testing_support::run_process({"/usr/bin/curl", "-s", manifest.url("/update.json")});
        times.curl.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    }
    return times;
}

// The floor of 0 leaves its cells blank; with no paired ratio given, row divides the two medians.
void print_update_check_row(const UpdateCheckTimes& times) {
    row("Update check (CLI vs curl -s)", "ms", median(times.checker), median(times.curl), 0);
}

}  // namespace bench
