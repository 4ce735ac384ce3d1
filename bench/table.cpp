/*
 * Computes medians and quartiles, and prints the main table's head and rows in fixed widths. A
 * value of 0 stands for "not measured" throughout: median returns it for an empty list, and row
 * turns it into a blank cell for the peer, the floor and the ratios.
 */
#include "table.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace bench {

// Sorts its own copy, so the caller's order by round survives. An even count averages the middle
// two: 4, 1, 3, 2 gives 2.5.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::pair<double, double> middle_half(std::vector<double> values) {
    if (values.empty()) return {0, 0};
    std::sort(values.begin(), values.end());
    // Interpolates between neighbours: for 1, 2, 3, 4 the first quartile lies at position 0.75,
    // which gives 1.75.
    const auto at = [&](double q) {
        const double position = q * static_cast<double>(values.size() - 1);
        const size_t low = static_cast<size_t>(position);
        // With a single value there is no upper neighbour, so both ends are that value.
        const size_t high = std::min(low + 1, values.size() - 1);
        return values[low] + (values[high] - values[low]) * (position - static_cast<double>(low));
    };
    return {at(0.25), at(0.75)};
}

void print_table_head(int rounds, size_t checks) {
    std::printf(
        "Medians of %d rounds (update check: %zu runs); for start-up, /peer and /floor "
        "are medians of the ratios paired by round.\n\n",
        rounds, checks);
    std::printf("| %-34s | %12s | %8s | %8s | %7s | %7s |\n", "Figure", "Ovelle", "Peer", "Floor",
                "/peer", "/floor");
    // Each run of dashes is two longer than its column's width, for the spaces beside the bars.
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(14, '-').c_str(),
                std::string(10, '-').c_str(), std::string(10, '-').c_str(),
                std::string(9, '-').c_str(), std::string(9, '-').c_str());
}

void row(const char* figure, const char* unit, double ours, double peer, double floor,
         double paired_peer, double paired_floor) {
    const auto value = [](double v) {
        char cell[16] = "";
        if (v > 0) std::snprintf(cell, sizeof cell, "%8.3f", v);
        return std::string(cell);
    };
    const auto ratio = [](double paired, double a, double b) {
        char cell[16] = "";
        // Without a paired ratio the figures are divided, 3 against 2 giving 1.50x, unless one of
        // them is missing.
        const double r = paired > 0 ? paired : (b > 0 && a > 0 ? a / b : 0.0);
        if (r > 0) std::snprintf(cell, sizeof cell, "%6.2fx", r);
        return std::string(cell);
    };
    std::printf("| %-34s | %8.3f %-3s | %8s | %8s | %7s | %7s |\n", figure, ours, unit,
                value(peer).c_str(), value(floor).c_str(), ratio(paired_peer, ours, peer).c_str(),
                ratio(paired_floor, ours, floor).c_str());
}

}  // namespace bench
