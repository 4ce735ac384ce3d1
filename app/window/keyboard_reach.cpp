#include "app/window/keyboard_reach.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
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

QPushButton* keyboard_button(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    click_on_enter(button);
    return button;
}

void keep_focus_in_view(QScrollArea* area) {
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* now) {
        QWidget* content = area->widget();
        if (now && content && content->isAncestorOf(now)) area->ensureWidgetVisible(now);
    });
}

}  // namespace ovelle
