/*
 * Turns a widget's show and hide events into a flag, emitting seen_changed() only when the flag
 * flips, and passes the events on so that the widget still gets them.
 */
#include "app/web/view_visibility.h"

#include <QEvent>
#include <QWidget>

namespace ovelle {

ViewVisibility::ViewVisibility(QWidget* widget) : QObject(widget), seen_(widget->isVisible()) {
    widget->installEventFilter(this);
}

bool ViewVisibility::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Hide) {
        const bool seen = type == QEvent::Show;
        if (seen != seen_) {
            seen_ = seen;
            emit seen_changed(seen);
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ovelle
