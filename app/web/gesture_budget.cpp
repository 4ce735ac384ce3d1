#include "app/web/gesture_budget.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QWidget>

namespace ovelle {

namespace {

// A press the window system delivered: the user's hand on the mouse, the screen or the keys.
// A held key repeats without a new gesture.
bool is_real_press(const QEvent* event) {
    if (!event->spontaneous()) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:  // the second press of a double click
        case QEvent::TouchBegin:
            return true;
        case QEvent::KeyPress:
            return !static_cast<const QKeyEvent*>(event)->isAutoRepeat();
        default:
            return false;
    }
}

}  // namespace

GestureBudget::GestureBudget(QWidget* view, QObject* parent) : QObject(parent), view_(view) {
    if (!view) return;
    view->installEventFilter(this);
    for (QObject* child : view->children()) _watch(child);
}

bool GestureBudget::take() {
    if (!pressed_.isValid() || pressed_.hasExpired(LIFESPAN_MS)) return false;
    pressed_.invalidate();
    return true;
}

void GestureBudget::_watch(QObject* child) {
    // A child is announced before it is fully made; by its polish it is known whether it is
    // a widget inside the view or a window of its own.
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget && !widget->isWindow()) widget->installEventFilter(this);
}

bool GestureBudget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::ChildPolished)
        _watch(static_cast<QChildEvent*>(event)->child());
    else if (is_real_press(event))
        pressed_.start();
    return false;
}

}  // namespace ovelle
