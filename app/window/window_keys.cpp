// The window's keys, the find bar and zoom.
#include <QKeySequence>
#include <QLayout>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app/web/dev_tools.h"
#include "app/web/web_page.h"
#include "app/window/browser_sessions.h"
#include "app/window/find_bar.h"
#include "app/window/keyboard_reach.h"
#include "app/window/ovelle_window.h"
#include "app/window/settings/settings_page.h"
#include "app/window/settings_messages.h"
#include "app/window/zoom.h"

namespace ovelle {

// Built with the deferred steps, or by the first key that needs it.
FindBar* OvelleWindow::_ensure_find_bar() {
    if (find_bar) return find_bar;
    find_bar = new FindBar([this] { return active_browser(); }, browser_page);
    browser_page->layout()->addWidget(find_bar);
    connect(sessions_->browser_stack(), &QStackedWidget::currentChanged, find_bar,
            &FindBar::active_view_changed);
    return find_bar;
}

void OvelleWindow::_setup_window_keys() {
    zoom_indicator = new ZoomIndicator(browser_page);

    // Window-wide: they fire while the page has focus too, before the page sees the key.
    const auto keys = [this](std::initializer_list<QKeySequence> sequences, auto slot) {
        for (const QKeySequence& sequence : sequences) {
            auto* shortcut = new QShortcut(sequence, this);
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, slot);
        }
    };
    keys({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)},
         &OvelleWindow::refresh_page);
    keys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)}, &OvelleWindow::reload_bypassing_cache);
    keys({QKeySequence(Qt::ALT | Qt::Key_Left)}, &OvelleWindow::go_back);
    keys({QKeySequence(Qt::ALT | Qt::Key_Right)}, &OvelleWindow::go_forward);
    keys({QKeySequence(Qt::CTRL | Qt::Key_F)}, &OvelleWindow::open_find_bar);
    keys({QKeySequence(Qt::Key_F3)}, [this] { _ensure_find_bar()->find_next(); });
    keys({QKeySequence(Qt::SHIFT | Qt::Key_F3)}, [this] { _ensure_find_bar()->find_previous(); });
    keys({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)},
         &OvelleWindow::zoom_in);
    keys({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, &OvelleWindow::zoom_out);
    keys({QKeySequence(Qt::CTRL | Qt::Key_0)}, &OvelleWindow::zoom_reset);
    keys({QKeySequence(Qt::CTRL | Qt::Key_Comma)}, &OvelleWindow::open_settings);
    keys({QKeySequence(Qt::CTRL | Qt::Key_Q)}, &OvelleWindow::exit_application);
    keys({QKeySequence(Qt::Key_F11)}, &OvelleWindow::toggle_full_screen);
    keys({QKeySequence(Qt::Key_F12), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)},
         &OvelleWindow::open_dev_tools);
    keys({QKeySequence(Qt::CTRL | Qt::Key_P)}, &OvelleWindow::print_page);

    // Escape means Back only while the settings page is in front, wherever the focus is (on
    // the nav bar too); elsewhere the page or the find bar gets the key, and an open list or
    // menu keeps it.
    keep_escape_in_popups(this);
    auto* back = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    back->setContext(Qt::WindowShortcut);
    back->setEnabled(false);
    connect(back, &QShortcut::activated, this, &OvelleWindow::open_webui);
    connect(pages, &QStackedWidget::currentChanged, back,
            [this, back] { back->setEnabled(pages->currentWidget() == settings_page); });

    refresh_button->setToolTip(tr("Reload the page (F5, Ctrl+R; without the cache: Ctrl+Shift+R)"));
    settings_button->setToolTip(tr("Settings (Ctrl+,)"));
    exit_button->setToolTip(tr("Exit Ovelle (Ctrl+Q)"));
}

void OvelleWindow::reload_bypassing_cache() {
    if (QWebEngineView* view = active_browser())
        view->page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
}

void OvelleWindow::go_back() {
    if (QWebEngineView* view = active_browser()) view->back();
}

void OvelleWindow::go_forward() {
    if (QWebEngineView* view = active_browser()) view->forward();
}

void OvelleWindow::open_find_bar() {
    open_webui();  // the bar belongs to the browser page
    _ensure_find_bar()->open();
}

void OvelleWindow::open_dev_tools() {
    if (pages->currentWidget() == browser_page) DevToolsWindow::open_for(active_browser());
}

void OvelleWindow::print_page() {
    if (pages->currentWidget() != browser_page) return;
    if (auto* page = qobject_cast<WebPage*>(active_browser()->page())) page->print();
}

void OvelleWindow::toggle_full_screen() {
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void OvelleWindow::zoom_in() {
    _step_zoom(1);
}

void OvelleWindow::zoom_out() {
    _step_zoom(-1);
}

void OvelleWindow::zoom_reset() {
    _show_zoom(zoom_.set(1.0));
}

void OvelleWindow::_step_zoom(int direction) {
    _show_zoom(zoom_.step(direction));
}

// The views follow the stored level.
void OvelleWindow::_show_zoom(const std::optional<QString>& problem) {
    if (problem) {
        warn_settings_not_saved(this, *problem);
        return;  // the views keep the old level
    }
    if (zoom_indicator) zoom_indicator->show_level(zoom_.factor());
}

}  // namespace ovelle
