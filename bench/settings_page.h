// Opening the settings page in this process with 1, 100 and 2,000 themes, against a plain walk
// of the theme tree.
#pragma once

#include <vector>

namespace bench {

struct SettingsPageTimes {
    int themes = 0;
    double open_ms = 0, walk_ms = 0;  // medians
};

// At least 15 openings, and three for each round.
std::vector<SettingsPageTimes> time_settings_page(int rounds);

void print_settings_page_rows(const std::vector<SettingsPageTimes>& times);

}  // namespace bench
