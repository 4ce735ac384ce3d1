// What the window does for a start's request (its own or a later copy's) and for the tray's
// New Chat and Ask…: always in the view shown, whichever session is active.
#include <QCoreApplication>
#include <QWebEngineView>

#include "app/storage/autostart_entry.h"
#include "app/web/web_ui.h"
#include "app/window/launch_request.h"
#include "app/window/ovelle_window.h"
#include "app/window/quick_ask.h"
#include "app/window/settings_page.h"

namespace ovelle {

void OvelleWindow::carry_out(const LaunchRequest& request) {
    using Action = LaunchRequest::Action;
    switch (request.action) {
        case Action::hidden:  // a copy already runs: it stays as the user left it
            return;
        case Action::quick_ask:
            show_quick_ask();
            return;
        case Action::show:
            restore_from_tray();
            return;
        case Action::new_chat:
        case Action::ask:
        case Action::temporary_chat:
            break;
    }
    if (_force_exit) return;
    if (data_action_running_) {
        held_requests_.push_back(request);
        return;
    }
    restore_from_tray();
    open_webui();
    if (QWebEngineView* view = active_browser()) view->setUrl(chat_address(web_ui_url(), request));
}

void OvelleWindow::show_quick_ask() {
    if (_force_exit) return;
    if (!quick_ask_) {
        // No parent: it shows while the main window is hidden in the tray.
        quick_ask_ = std::make_unique<QuickAskWindow>();
        connect(quick_ask_.get(), &QuickAskWindow::asked, this, [this](const QString& text) {
            carry_out({LaunchRequest::Action::ask, text});
        });
    }
    quick_ask_->present();
}

// The switch shows what the autostart folder holds, not what was last asked of it: the user
// or the desktop's own settings may have changed the file since.
void OvelleWindow::_show_start_at_login_state() {
    if (!settings_page) return;
    settings_page->show_start_at_login(autostart_entry_state(autostart_entry_path()) ==
                                       AutostartEntry::ovelles);
}

void OvelleWindow::set_start_at_login(bool on) {
    const QString path = autostart_entry_path();
    const auto problem = on ? write_autostart_entry(path, QCoreApplication::applicationFilePath())
                            : remove_autostart_entry(path);
    if (problem) {
        _warn(QStringLiteral("Start At Login"),
              (on ? QStringLiteral("Ovelle could not set itself to start when you log in.\n\n%1")
                  : QStringLiteral("Ovelle could not stop starting when you log in.\n\n%1"))
                  .arg(*problem));
    }
    _show_start_at_login_state();  // after a failure, the switch goes back
}

}  // namespace ovelle
