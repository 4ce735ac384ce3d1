// Ovelle's figures side by side with their peers and floors, measured in one run:
//   start to page loaded and memory: ovelle, Chromium's app mode, a minimal Qt WebEngine window
//   settings page opening with 1, 100 and 2,000 themes, against a plain directory walk
//   the command-line update check, against curl
//   a local Open WebUI started from the waiting page, click to page
//   the memory of two saved servers, both shown, against one
//   CPU and PSS while a page streams an answer: ovelle and the minimal window in both
//   renderer modes, and Chromium's app mode
// or, with OVELLE_BENCH_A11Y, what the page's accessibility costs. The usage and every switch:
// options.h.
#include <QTemporaryDir>

#include <cstdlib>
#include <random>

#include "accessibility.h"
#include "harness.h"
#include "local_start.h"
#include "options.h"
#include "servers.h"
#include "settings_page.h"
#include "start_up.h"
#include "streaming.h"
#include "table.h"
#include "update_check.h"

int main(int argc, char** argv) {
    using namespace bench;
    const BenchOptions options = read_options(argc, argv);
    testing_support::TestApplication application(argc, argv);
    QTemporaryDir work;
    const std::string base = work.path().toStdString();
    testing_support::StandInWebUi webui;
    if (options.page_rows) webui.set_page_rows(std::atoi(options.page_rows->c_str()));
    if (options.accessibility) return accessibility_cost(options, base, webui);
    if (options.servers_only) {
        print_servers_rows(measure_servers_memory(options.rounds, options.root, base, webui));
        return 0;
    }
    if (options.local_start_only) {
        const LocalStartTimes local_start = time_local_start(options.rounds);
        print_table_head(options.rounds, 0);
        print_local_start_rows(local_start);
        return 0;
    }

    // Everything is measured first, the tables are printed after.
    std::mt19937 shuffler(20261218);  // a fixed seed: every run draws the same orders
    const StartUp start_up = measure_start_up(options, base, webui, shuffler);
    const StreamingRows streaming = measure_streaming_rows(options, base, webui, shuffler);
    const std::vector<SettingsPageTimes> settings_page =
        options.start_only ? std::vector<SettingsPageTimes>{} : time_settings_page(options.rounds);
    const UpdateCheckTimes update_check =
        options.start_only ? UpdateCheckTimes{} : time_update_check(options.rounds);
    const LocalStartTimes local_start = options.start_only || options.settings_only
                                            ? LocalStartTimes{}
                                            : time_local_start(options.rounds);
    const ServersMemory servers =
        options.start_only || options.settings_only || !options.with_memory
            ? ServersMemory{}
            : measure_servers_memory(options.rounds, options.root, base, webui);

    print_table_head(options.rounds, update_check.checker.size());
    if (!options.settings_only) print_start_up_rows(start_up);
    print_settings_page_rows(settings_page);
    if (!options.start_only) print_update_check_row(update_check);
    print_local_start_rows(local_start);
    print_servers_rows(servers);
    print_peer_and_floor(start_up, options);
    if (streaming.seconds > 0) print_streaming_rows(streaming);
    if (!options.settings_only) print_start_up_rounds(start_up);
    return 0;
}
