// Ctrl+wheel over a web view as zoom steps of the program's own.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace ovelle {

// Turns Ctrl+wheel over a view into zoom steps (whole notches; a touchpad's small deltas add
// up). The engine's own Ctrl+wheel zoom uses other steps, so it never sees these events.
class ZoomWheelFilter : public QObject {
    Q_OBJECT

public:
    // Watches `view` and the widgets inside it (the engine replaces its render widget), but
    // not the windows it parents, such as the print dialog.
    ZoomWheelFilter(QWidget* view, std::function<void(int direction)> zoom);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void watch(QObject* child);

    QWidget* view_;
    std::function<void(int)> zoom_;
    int pending_delta_ = 0;
};

}  // namespace ovelle
