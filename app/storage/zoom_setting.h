// The stored page zoom: its key, its bounds, Chromium's preset steps, the reader and the one
// writer.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "app/storage/settings_mapping.h"

namespace ovelle {

inline constexpr const char* ZOOM_KEY = "zoom_factor";
inline constexpr double MIN_ZOOM = 0.25;
inline constexpr double MAX_ZOOM = 5.0;

// 25 % to 500 %, as Chromium steps through them.
const std::vector<double>& zoom_steps();

// The next step above (direction > 0) or below (direction < 0) the factor; a factor between
// two steps goes to the neighbouring one. At either end the factor stays.
double zoom_step(double factor, int direction);

// The stored level: a number from 0.25 to 5 under zoom_factor; anything else counts as 1.
double stored_zoom_factor(const SettingsMapping& settings);

class SettingsStore;

// The zoom level of the server in use, which both its views show: read from the store, and
// written only here (zoom_factor for the server of before, its entry for an added one).
class ZoomLevel {
public:
    explicit ZoomLevel(SettingsStore& store) : store_(store) {}

    double factor() const;
    // Saved first; on failure the reason, and the level stays. Outside the bounds it is
    // brought within them.
    [[nodiscard]] std::optional<QString> set(double factor);
    // One of zoom_steps() up (direction > 0) or down.
    [[nodiscard]] std::optional<QString> step(int direction) {
        return set(zoom_step(factor(), direction));
    }

private:
    SettingsStore& store_;
};

}  // namespace ovelle
