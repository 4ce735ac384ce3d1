// The stored zoom level and Chromium's steps between levels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/storage/zoom_setting.h"

namespace {

using namespace ovelle;

struct Step {
    double from;
    int direction;
    double to;
};

void PrintTo(const Step& s, std::ostream* os) {
    *os << s.from << (s.direction > 0 ? " up" : " down");
}

class ZoomSteps : public ::testing::TestWithParam<Step> {};

TEST_P(ZoomSteps, GoToTheNeighbouringPreset) {
    const Step& s = GetParam();
    EXPECT_DOUBLE_EQ(zoom_step(s.from, s.direction), s.to) << s.from << " by " << s.direction;
}

INSTANTIATE_TEST_SUITE_P(
    Chromium, ZoomSteps,
    ::testing::Values(Step{1.0, 1, 1.1}, Step{1.0, -1, 0.9}, Step{0.5, -1, 1.0 / 3.0},
                      Step{1.0 / 3.0, -1, 0.25}, Step{1.0 / 3.0, 1, 0.5}, Step{0.5, 1, 2.0 / 3.0},
                      Step{2.0 / 3.0, 1, 0.75}, Step{0.75, 1, 0.8}, Step{1.25, 1, 1.5},
                      Step{2.0, 1, 2.5}, Step{3.0, 1, 4.0}, Step{4.0, 1, 5.0},
                      // ends stay where they are
                      Step{5.0, 1, 5.0}, Step{0.25, -1, 0.25},
                      // a stored level between presets goes to the next one either way
                      Step{1.15, 1, 1.25}, Step{1.15, -1, 1.1},
                      // a level written with rounding noise still counts as its preset
                      Step{0.6666666, 1, 0.75}, Step{1.1000000001, 1, 1.25}));

TEST(ZoomSteps, AreChromiumsSeventeenPresets) {
    std::vector<long> percent;
    for (double step : zoom_steps()) percent.push_back(std::lround(step * 100));
    EXPECT_EQ(percent, (std::vector<long>{25, 33, 50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200,
                                          250, 300, 400, 500}));
}

struct Stored {
    const char* what;
    json::Value value;
    double factor;
};

void PrintTo(const Stored& s, std::ostream* os) {
    *os << s.what;
}

class StoredZoom : public ::testing::TestWithParam<Stored> {};

TEST_P(StoredZoom, NumbersInRangeCountOthersAreAbsent) {
    SettingsMapping settings;
    settings.set(ZOOM_KEY, GetParam().value);
    EXPECT_DOUBLE_EQ(stored_zoom_factor(settings), GetParam().factor) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredZoom,
    ::testing::Values(
        Stored{"preset", json::Value(1.25), 1.25},
        Stored{"between presets", json::Value(1.15), 1.15},
        Stored{"lowest", json::Value(0.25), 0.25}, Stored{"highest", json::Value(5.0), 5.0},
        Stored{"integer", json::Value(2), 2.0}, Stored{"integer five", json::Value(5), 5.0},
        Stored{"below", json::Value(0.2499), 1.0}, Stored{"above", json::Value(5.0001), 1.0},
        Stored{"integer above", json::Value(6), 1.0}, Stored{"zero", json::Value(0), 1.0},
        Stored{"negative", json::Value(-2.0), 1.0},
        Stored{"huge integer", json::Value::integer("100000000000000000000002"), 1.0},
        Stored{"NaN", json::Value(std::numeric_limits<double>::quiet_NaN()), 1.0},
        Stored{"Infinity", json::Value(std::numeric_limits<double>::infinity()), 1.0},
        Stored{"text", json::Value("1.5"), 1.0}, Stored{"true", json::Value(true), 1.0},
        Stored{"null", json::Value(), 1.0},
        Stored{"array", json::Value(std::vector<json::Value>{1.5}), 1.0}));

TEST(StoredZoom, AbsentIsOneHundredPercent) {
    EXPECT_DOUBLE_EQ(stored_zoom_factor(SettingsMapping()), 1.0);
}

}  // namespace
