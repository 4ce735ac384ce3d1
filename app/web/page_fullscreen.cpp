#include "app/web/page_fullscreen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace ovelle {

void handle_full_screen_request(QWebEnginePage* page, QWebEngineFullScreenRequest& request) {
    QWebEngineView* view = QWebEngineView::forPage(page);
    QWidget* window = view ? view->window() : nullptr;
    if (!window) {
        request.reject();
        return;
    }
    auto* state = window->findChild<PageFullScreen*>(QString(), Qt::FindDirectChildrenOnly);
    if (!state) state = new PageFullScreen(window);
    request.accept();
    if (request.toggleOn())
        state->enter(page);
    else
        state->leave();
}

PageFullScreen::PageFullScreen(QWidget* window) : QObject(window), window_(window) {}

void PageFullScreen::enter(QWebEnginePage* page) {
    if (!active()) {
        state_before_ = window_->windowState();
        nav_bar_ = window_->findChild<QWidget*>(QStringLiteral("NavBar"));
        nav_bar_was_visible_ = nav_bar_ && nav_bar_->isVisible();
        qApp->installEventFilter(this);
    }
    page_ = page;
    // A page destroyed in full screen (Clear, Reset) must not leave the window that way.
    connect(page, &QObject::destroyed, this, &PageFullScreen::leave, Qt::UniqueConnection);
    if (nav_bar_) nav_bar_->hide();
    window_->showFullScreen();
}

void PageFullScreen::leave() {
    if (!active() && !window_->isFullScreen()) return;
    if (page_) disconnect(page_, &QObject::destroyed, this, &PageFullScreen::leave);
    page_ = nullptr;
    qApp->removeEventFilter(this);
    if (nav_bar_) nav_bar_->setVisible(nav_bar_was_visible_);
    window_->setWindowState(state_before_);
    if (window_->isVisible()) window_->show();
}

bool PageFullScreen::eventFilter(QObject* watched, QEvent* event) {
    // The page has the keyboard focus; Escape is taken before it reaches the page or a
    // shortcut of the window, as in a browser.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (!key || !page_ || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();  // then it comes as a key press, below
        return true;
    }
    page_->triggerAction(QWebEnginePage::ExitFullScreen);
    return true;
}

}  // namespace ovelle
