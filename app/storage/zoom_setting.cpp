/*
 * Reads, steps and saves the page zoom as a factor, with 1.0 standing in for a stored value that
 * is missing or unusable. A change runs from factor() through zoom_step() to set(), which clamps
 * it and writes it into the mapping inside the store's change(). Nothing is cached here: factor()
 * looks up the server in use on each call.
 */
#include "app/storage/zoom_setting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/storage/server_list.h"
#include "app/storage/settings_store.h"

namespace ovelle {

namespace {
// Slack for a factor that is not exactly a step: 0.3333333 stored for 1/3 must step up to 0.5, not
// to 1/3 itself.
constexpr double EPSILON = 1e-6;
}  // namespace

const std::vector<double>& zoom_steps() {
    static const std::vector<double> steps = {0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0, 0.75, 0.8,
                                              0.9,  1.0,       1.1, 1.25,      1.5,  1.75,
                                              2.0,  2.5,       3.0, 4.0,       5.0};
    return steps;
}

double zoom_step(double factor, int direction) {
    const auto& steps = zoom_steps();
    if (direction > 0) {
        for (double step : steps)
            if (step > factor + EPSILON) return step;
    } else if (direction < 0) {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it)
            if (*it < factor - EPSILON) return *it;
    }
    return factor;
}

double stored_zoom_factor(const SettingsMapping& settings) {
    const json::Value* value = settings.find(ZOOM_KEY);
    if (!value) return 1.0;
    double factor = 0.0;
    if (value->type() == json::Value::Type::Number) {
        factor = value->as_number();
    } else if (value->type() == json::Value::Type::Integer) {
        // Digits of any length; anything longer than "5" is out of range anyway.
        const std::string& digits = value->integer_text();
        // "10" passes this check and is turned down by the range check below.
        if (digits.size() > 2) return 1.0;
        factor = std::strtod(digits.c_str(), nullptr);
    } else {
        return 1.0;
    }
    // NaN would pass both comparisons, so it needs the finite test.
    if (!std::isfinite(factor) || factor < MIN_ZOOM || factor > MAX_ZOOM) return 1.0;
    return factor;
}

// Each server keeps its own level; the one in use is the one whose views show.
double ZoomLevel::factor() const {
    const SettingsMapping& mapping = store_.mapping();
    return server_zoom_factor(mapping, server_list(mapping).server_in_use().profile);
}

std::optional<QString> ZoomLevel::set(double factor) {
    factor = std::clamp(factor, MIN_ZOOM, MAX_ZOOM);
    // An unchanged level counts as success, without a write.
    if (factor == this->factor()) return std::nullopt;
    return store_.change([&](SettingsMapping& mapping) {
        set_server_zoom_factor(mapping, server_list(mapping).server_in_use().profile, factor);
    });
}

}  // namespace ovelle
