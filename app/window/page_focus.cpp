#include "app/window/page_focus.h"

#include <QApplication>
#include <QStackedWidget>

namespace ovelle {

void bring_to_front(QStackedWidget* pages, QWidget* page, QWidget* entry) {
    QWidget* focused = QApplication::focusWidget();
    const bool focus_on_page =
        focused && pages->currentWidget() == page && page->isAncestorOf(focused);
    pages->setCurrentWidget(page);
    if (focus_on_page) return;
    // As a shortcut's focus: the window then counts it as the keyboard's, and styles that draw
    // a focus frame for keyboard users only (Fusion, without a theme) draw it too.
    entry->setFocus(Qt::ShortcutFocusReason);
}

}  // namespace ovelle
