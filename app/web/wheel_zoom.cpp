#include "app/web/wheel_zoom.h"

#include <QChildEvent>
#include <QWheelEvent>
#include <QWidget>

#include <cstdlib>

namespace ovelle {

namespace {
constexpr int WHEEL_NOTCH = 120;
}  // namespace

ZoomWheelFilter::ZoomWheelFilter(QWidget* view, std::function<void(int)> zoom)
    : QObject(view), view_(view), zoom_(std::move(zoom)) {
    view->installEventFilter(this);
    for (QObject* child : view->children()) watch(child);
}

void ZoomWheelFilter::watch(QObject* child) {
    // A child is announced before it is fully made; by its polish it is known whether it is
    // a widget inside the view or a window of its own.
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget && !widget->isWindow()) widget->installEventFilter(this);
}

bool ZoomWheelFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::ChildPolished) {
        watch(static_cast<QChildEvent*>(event)->child());
        return false;
    }
    if (event->type() != QEvent::Wheel) return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier)) return false;
    pending_delta_ += wheel->angleDelta().y();
    while (std::abs(pending_delta_) >= WHEEL_NOTCH) {
        const int direction = pending_delta_ > 0 ? 1 : -1;
        pending_delta_ -= direction * WHEEL_NOTCH;
        zoom_(direction);
    }
    return true;
}

}  // namespace ovelle
