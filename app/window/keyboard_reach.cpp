#include "app/window/keyboard_reach.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>

namespace ovelle {
namespace {

class EnterClicks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
            return false;
        auto* button = static_cast<QAbstractButton*>(watched);
        if (!button->isEnabled()) return false;
        button->animateClick();  // shows the press, like Space
        return true;
    }
};

}  // namespace

void click_on_enter(QAbstractButton* button) {
    button->installEventFilter(new EnterClicks(button));
}

void keep_focus_in_view(QScrollArea* area) {
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* now) {
        QWidget* content = area->widget();
        if (now && content && content->isAncestorOf(now)) area->ensureWidgetVisible(now);
    });
}

}  // namespace ovelle
