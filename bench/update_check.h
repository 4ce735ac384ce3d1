// The command-line update check against curl, fetching the same manifest from 127.0.0.1.
#pragma once

#include <vector>

namespace bench {

struct UpdateCheckTimes {
    std::vector<double> checker, curl;  // ms, a run of each in turn
};

// At least 20 runs of each, and one for each round.
UpdateCheckTimes time_update_check(int rounds);

void print_update_check_row(const UpdateCheckTimes& times);

}  // namespace bench
