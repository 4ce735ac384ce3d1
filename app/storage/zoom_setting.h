// The stored page zoom: its key, its bounds, Chromium's preset steps and the reader.
#pragma once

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

}  // namespace ovelle
