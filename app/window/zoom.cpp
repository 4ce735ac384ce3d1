/*
 * Shows a zoom factor as a rounded percentage in a label floating over its parent. show_level
 * sets, sizes, places and raises it, a single-shot timer hides it, and an event filter on the
 * parent, which must not be null, keeps it in the top right corner.
 */
#include "app/window/zoom.h"

#include <QEvent>

#include <cmath>

namespace ovelle {

namespace {
constexpr int INDICATOR_MS = 1500;
}  // namespace

QString zoom_percent_text(double factor) {
    return QStringLiteral("%1 %").arg(std::lround(factor * 100.0));
}

ZoomIndicator::ZoomIndicator(QWidget* parent) : QLabel(parent) {
    setObjectName("ZoomIndicator");
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    hide_timer_.setSingleShot(true);
    hide_timer_.setInterval(INDICATOR_MS);
    connect(&hide_timer_, &QTimer::timeout, this, &QWidget::hide);
    parent->installEventFilter(this);
}

void ZoomIndicator::show_level(double factor) {
    setText(zoom_percent_text(factor));
    adjustSize();
    place();
    show();
    raise();
    // Starting a running timer restarts it, so repeated steps hide the label 1.5 s after the last
    // one.
    hide_timer_.start();
}

void ZoomIndicator::place() {
    const int margin = 16;
    move(parentWidget()->width() - width() - margin, margin);
}

bool ZoomIndicator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
    return QLabel::eventFilter(watched, event);
}

}  // namespace ovelle
