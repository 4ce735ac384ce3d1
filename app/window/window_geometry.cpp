#include "app/window/window_geometry.h"

#include <QCursor>
#include <QDataStream>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "app/storage/atomic_file.h"
#include "app/storage/paths.h"

namespace ovelle {
namespace {

// How long after the first show the window manager's frame is waited for.
constexpr int FRAME_WAIT_MS = 3000;
// QWidget::saveGeometry's first word.
constexpr quint32 GEOMETRY_MAGIC = 0x1D9D0CB;

QScreen* screen_with_pointer() {
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) return screen;
    return QGuiApplication::primaryScreen();
}

QByteArray read_kept() {
    QFile file(paths().WINDOW_GEOMETRY_FILE);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(4096);
}

bool on_some_screen(const QRect& frame) {
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(frame)) return true;
    return false;
}

}  // namespace

WindowGeometry::WindowGeometry(QWidget* window) : QObject(window), window_(window) {
    window_->installEventFilter(this);
}

QRect WindowGeometry::first_place(const QRect& available, const QSize& frame,
                                  const QSize& minimum) {
    const QSize room = available.size() - frame;
    const QSize size = FIRST_SIZE.boundedTo(room).expandedTo(minimum);
    QRect outer(QPoint(0, 0), size + frame);
    outer.moveCenter(available.center());
    // A screen smaller than the minimum: the title bar stays on it.
    outer.moveTopLeft(
        QPoint(std::max(outer.left(), available.left()), std::max(outer.top(), available.top())));
    return QRect(outer.topLeft(), size);  // the frame's corner; the size is the window's own
}

std::optional<QRect> WindowGeometry::saved_frame(const QByteArray& saved) {
    QDataStream stream(saved);
    stream.setVersion(QDataStream::Qt_5_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    QRect frame;
    stream >> magic >> major >> minor >> frame;
    if (stream.status() != QDataStream::Ok || magic != GEOMETRY_MAGIC || !frame.isValid())
        return std::nullopt;
    return frame;
}

void WindowGeometry::restore() {
    const QByteArray kept = read_kept();
    const auto frame = saved_frame(kept);
    if (frame && on_some_screen(*frame) && window_->restoreGeometry(kept)) {
        fitting_ = false;
        return;
    }
    _place_first();
}

void WindowGeometry::_place_first() {
    const QScreen* screen = screen_with_pointer();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    const QSize frame = window_->frameGeometry().size() - window_->geometry().size();
    // The minimum gives way on a screen smaller than itself.
    window_->setMinimumSize(MINIMUM_SIZE.boundedTo(available.size() - frame));
    const QRect place = first_place(available, frame, window_->minimumSize());
    window_->resize(place.size());
    window_->move(place.topLeft());  // a top-level widget's pos() is its frame's
    fitted_frame_ = frame;
    fitting_ = true;
}

// The frame is known once the window manager has taken the window; what it adds then has to
// fit on the screen as well.
void WindowGeometry::_fit_frame() {
    if (!fitting_ || window_->isMaximized() || window_->isFullScreen()) return;
    const QSize frame = window_->frameGeometry().size() - window_->geometry().size();
    if (frame == fitted_frame_) return;
    _place_first();
}

bool WindowGeometry::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
            case QEvent::Show:
                if (!shown_) {
                    shown_ = true;
                    QTimer::singleShot(FRAME_WAIT_MS, this, [this] { fitting_ = false; });
                }
                break;
            case QEvent::Move:
            case QEvent::Resize:
                if (fitting_ && shown_) QTimer::singleShot(0, this, &WindowGeometry::_fit_frame);
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

std::optional<QString> WindowGeometry::keep() const {
    if (!shown_) return std::nullopt;
    return replace_file(paths().WINDOW_GEOMETRY_FILE, window_->saveGeometry());
}

void WindowGeometry::forget() {
    QFile::remove(paths().WINDOW_GEOMETRY_FILE);
    if (window_->isMaximized() || window_->isFullScreen()) window_->showNormal();
    _place_first();
}

}  // namespace ovelle
