#include "servers.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "harness.h"
#include "measure.h"
#include "table.h"

namespace bench {
namespace {

constexpr const char* TWO_SERVERS =
    R"({"webui_url": "http://127.0.0.1:8080/", "server_in_use": 0, "servers": [
    {"name": "Home", "url": "http://127.0.0.1:8080/", "profile": 0},
    {"name": "Work", "url": "http://127.0.0.1:8181/", "profile": 1}]})";

void write_settings(const std::string& dir, const char* text) {
    std::filesystem::create_directories(dir + "/data");
    std::ofstream(dir + "/data/settings.json") << text;
}

// The tree's PSS in MiB once the engine has settled after a page.
double settled_pss_mib(pid_t pid) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return static_cast<double>(testing_support::tree_pss_kib(pid)) / 1024.0;
}

}  // namespace

ServersMemory measure_servers_memory(int rounds, const std::string& root, const std::string& base,
                                     testing_support::StandInWebUi& home) {
    // Has to listen on 8181, the port of "Work" in TWO_SERVERS, and lives through all the rounds.
    testing_support::StandInWebUi work(8181);
    std::vector<double> one, first, both;
    for (int round = 0; round < rounds; ++round) {
        for (const bool two : {false, true}) {
            const std::string dir =
                base + "/servers-" + std::to_string(round) + (two ? "-two" : "-one");
            const std::string program = copy_installation(root, dir);
            if (two) write_settings(dir, TWO_SERVERS);
            const auto env = home_below(dir, {});
            // Read before the spawn, so that even a very quick load counts as the one waited for.
            const int home_loads = home.loads();
            const pid_t pid = spawn_group({program}, env);
            if (!home.wait_for_loads(home_loads + 1, 60000)) {
                std::fprintf(stderr, "the first server's page never loaded\n");
                // The group is ended on the failure paths too, so that no copy runs on into the
                // next measurement.
                end_group(pid);
                continue;
            }
            const double shown = settled_pss_mib(pid);
            if (!two) {
                one.push_back(shown);
                end_group(pid);
                continue;
            }
            first.push_back(shown);
            // A later start hands --server over to the running copy, as a user's would.
            const int work_loads = work.loads();
            // Same program and environment as the running copy; the PSS is still taken from the
            // first start's pid.
            testing_support::run_process({program, "--server", "Work"}, env);
            if (work.wait_for_loads(work_loads + 1, 60000))
                both.push_back(settled_pss_mib(pid));
            else
                std::fprintf(stderr, "the second server's page never loaded\n");
            end_group(pid);
        }
    }
    ServersMemory memory;
    memory.rounds = rounds;
    memory.one_server_mib = median(one);
    memory.first_shown_mib = median(first);
    memory.both_shown_mib = median(both);
    return memory;
}

void print_servers_rows(const ServersMemory& memory) {
    if (memory.rounds == 0) return;
    std::printf("\nSaved servers, PSS of the whole program (MiB, median of %d rounds)\n",
                memory.rounds);
    std::printf("  one server, shown                      %8.1f\n", memory.one_server_mib);
    std::printf("  two servers, the first shown           %8.1f\n", memory.first_shown_mib);
    std::printf("  two servers, both shown (both kept)    %8.1f\n", memory.both_shown_mib);
    // A difference of two medians, not paired by round: 300.0 with one server and 380.0 with both
    // gives 80.0.
    std::printf("  the second server's views and profile  %8.1f\n",
                memory.both_shown_mib - memory.one_server_mib);
}

}  // namespace bench
