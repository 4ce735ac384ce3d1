// What a second saved server costs in memory: the whole program's PSS with one server shown,
// and with two servers saved once both have been shown (the views of the one left are kept).
#pragma once

#include <string>

namespace testing_support {
class StandInWebUi;
}

namespace bench {

struct ServersMemory {
    int rounds = 0;
    double one_server_mib = 0;   // median: one server saved, its page loaded
    double first_shown_mib = 0;  // median: two saved, the first one's page loaded
    double both_shown_mib = 0;   // median: two saved, switched to the second and its page loaded
};

// `home` answers on 8080; the second server is a stand-in of its own on 8181.
ServersMemory measure_servers_memory(int rounds, const std::string& root, const std::string& base,
                                     testing_support::StandInWebUi& home);

void print_servers_rows(const ServersMemory& memory);

}  // namespace bench
