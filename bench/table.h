// The figures' arithmetic and the main table's lines.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace bench {

double median(std::vector<double> values);

// The middle half of some values: first and third quartile.
std::pair<double, double> middle_half(std::vector<double> values);

// The main table's title and column heads; `checks` is the number of update check runs.
void print_table_head(int rounds, size_t checks);

// One row of the main table. A figure that was not measured (no peer, no floor) leaves its
// cells empty; a paired ratio, when given, stands instead of the ratio of the figures.
void row(const char* figure, const char* unit, double ours, double peer, double floor,
         double paired_peer = 0, double paired_floor = 0);

}  // namespace bench
