#include "app/window/launch_actions.h"

#include <QTimer>
#include <QWebEngineView>

#include <utility>

#include "app/storage/server_address.h"
#include "app/window/ovelle_window.h"

namespace ovelle {

LaunchActions::LaunchActions(OvelleWindow& window, const ServerAddress& address)
    : QObject(&window), window_(window), address_(address) {}

LaunchActions::~LaunchActions() = default;

void LaunchActions::carry_out(const LaunchRequest& request) {
    if (!request.server.isEmpty()) {
        if (window_._force_exit) return;
        if (held_) {  // Clear or Reset is replacing the views the switch would show
            held_requests_.push_back(request);
            return;
        }
        // A chat on another server than the one asked for would go where it was not meant to.
        if (!window_.use_server(request.server)) {
            window_.restore_from_tray();  // where the reason is
            return;
        }
        if (request.action == LaunchRequest::Action::show) window_.open_webui();
    }
    if (!request.opens_chat()) {
        if (request.action == LaunchRequest::Action::quick_ask)
            show_quick_ask();
        else if (request.action == LaunchRequest::Action::show)
            window_.restore_from_tray();
        return;  // hidden: a copy already runs, and it stays as the user left it
    }
    if (window_._force_exit) return;
    if (held_) {
        held_requests_.push_back(request);
        return;
    }
    window_.restore_from_tray();
    window_.open_webui();
    if (QWebEngineView* view = window_.active_browser())
        view->setUrl(chat_address(address_.url(), request));
}

void LaunchActions::show_quick_ask(const std::optional<QString>& start) {
    if (window_._force_exit) return;
    if (!quick_ask_) {
        // No parent: it shows while the main window is hidden in the tray.
        quick_ask_ = std::make_unique<QuickAskWindow>();
        connect(quick_ask_.get(), &QuickAskWindow::asked, this, [this](const QString& text) {
            carry_out({LaunchRequest::Action::ask, text});
        });
    }
    quick_ask_->present(start);
}

void LaunchActions::set_held(bool held) {
    held_ = held;
    if (held) return;
    // The exchange empties the queue first, and the zero timers fire only after this call has
    // returned. Each replay tests held_ again, so a new hold puts the request back in the queue.
    for (const LaunchRequest& request : std::exchange(held_requests_, {}))
        QTimer::singleShot(0, this, [this, request] { carry_out(request); });
}

}  // namespace ovelle
