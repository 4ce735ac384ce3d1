/*
 * Keyboard behaviour is added to plain Qt widgets from outside, through event filters and one
 * focus signal. Each filter or connection belongs to the button, window or scroll area it serves
 * and ends with it. HeldFocus needs its calls in order around an action: hold, disable the
 * buttons, note_moved, enable them, give_back.
 */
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
        // The keypad's Enter carries KeypadModifier, so that one is masked out; any other modifier
        // leaves the key alone. Auto-repeat is skipped, so holding Enter down clicks once.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
            return false;
        // The cast holds because click_on_enter, which takes a QAbstractButton, is the one place
        // that installs this filter.
        auto* button = static_cast<QAbstractButton*>(watched);
        if (!button->isEnabled()) return false;
        button->animateClick();  // shows the press, like Space
        return true;
    }
};

class PopupEscape : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Accepting the override gives the key to the popup as a plain key press.
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            QApplication::activePopupWidget()) {
            event->accept();
            return true;
        }
        return false;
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
        if (!now || !content || !content->isAncestorOf(now)) return;
        // The whole control: ensureWidgetVisible would show only a list's current row.
        constexpr int MARGIN = 50;
        // In the content's coordinates, as ensureVisible expects. A 200x30 control at (100, 400)
        // gives centre (199, 414) and margins 150 and 65: half its size plus 50.
        const QRect at(now->mapTo(content, QPoint(0, 0)), now->size());
        area->ensureVisible(at.center().x(), at.center().y(), at.width() / 2 + MARGIN,
                            at.height() / 2 + MARGIN);
    });
}

}  // namespace ovelle

namespace ovelle {

void keep_escape_in_popups(QWidget* window) {
    qApp->installEventFilter(new PopupEscape(window));
}

void HeldFocus::hold(QWidget* window) {
    window_ = window;
    before_ = window->focusWidget();
    moved_to_ = before_;
}

void HeldFocus::note_moved() {
    if (window_) moved_to_ = window_->focusWidget();
}

void HeldFocus::give_back() {
    // A focus that differs from the noted one was moved meanwhile and stays. The QPointers turn
    // null if a widget was destroyed, which also ends this.
    if (!window_ || !before_ || window_->focusWidget() != moved_to_) return;
    if (before_->isEnabled() && before_->isVisible()) before_->setFocus(Qt::OtherFocusReason);
}

}  // namespace ovelle
