// The user's own presses on a view, as what lets its page open a window or hand an address to
// the desktop's browser: a page's scripts make no input events, so a script alone opens
// nothing, and a script that asks fifty times in one click gets one.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QEvent;
class QWidget;

namespace ovelle {

class GestureBudget : public QObject {
    Q_OBJECT

public:
    // As long as Chromium's own user activation lasts: a window asked for later than that
    // after the press was not the user's.
    static constexpr qint64 LIFESPAN_MS = 5000;

    // Watches the real mouse button, touch and key presses on `view` and the widgets inside
    // it (the engine's render widget gets the input, and is replaced at times), but not the
    // windows it parents: a popup's presses are its own view's.
    GestureBudget(QWidget* view, QObject* parent);

    // True once per press, within LIFESPAN_MS of it: the one window or hand-out it allows.
    bool take();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void _watch(QObject* child);

    QPointer<QWidget> view_;
    QElapsedTimer pressed_;  // invalid while there is nothing to spend
};

}  // namespace ovelle
