// Page zoom: Chromium's preset steps, the stored level, and the transient level indicator.
#pragma once

#include <QLabel>
#include <QTimer>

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

// "110 %".
QString zoom_percent_text(double factor);

// Shows the level for a moment over the top of the browser page.
class ZoomIndicator : public QLabel {
    Q_OBJECT

public:
    explicit ZoomIndicator(QWidget* parent);
    void show_level(double factor);

private:
    void place();
    bool eventFilter(QObject* watched, QEvent* event) override;
    QTimer hide_timer_;
};

}  // namespace ovelle
