// The transient page zoom indicator, and the level as the user reads it.
#pragma once

#include <QLabel>
#include <QTimer>

#include "app/storage/zoom_setting.h"

namespace ovelle {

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
