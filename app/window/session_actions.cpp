// The window's side of the browser sessions: the session toggle, Clear Browser Data and Reset
// To Default with their confirmations and outcomes, and the session panel.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineView>

#include <utility>

#include "app/storage/paths.h"
#include "app/storage/themes.h"
#include "app/window/browser_sessions.h"
#include "app/window/ovelle_window.h"
#include "app/window/settings_page.h"

namespace ovelle {

// While it lives, the buttons that start or follow a data action take no clicks. The events
// the engine needs run meanwhile without user input, which waits until the action is done.
class OvelleWindow::DataActionInProgress {
public:
    explicit DataActionInProgress(OvelleWindow& window) : window_(window) {
        enable(false);
        window_.data_action_running_ = true;
    }
    ~DataActionInProgress() {
        enable(true);
        window_.data_action_running_ = false;
        for (const LaunchRequest& request : std::exchange(window_.held_requests_, {}))
            QTimer::singleShot(0, &window_, [w = &window_, request] { w->carry_out(request); });
    }

private:
    void enable(bool enabled) {
        for (QPushButton* button :
             {window_.refresh_button, window_.settings_button, window_.exit_button})
            button->setEnabled(enabled);
        if (window_.settings_page) window_.settings_page->set_actions_enabled(enabled);
    }
    OvelleWindow& window_;
};

void OvelleWindow::_update_session_controls() {
    // The settings page shows the session once it is built.
    if (settings_page) settings_page->show_session_state(sessions_->persistent_in_force());
}

void OvelleWindow::toggle_browser_session_persistence() {
    // What the controls show: without a persistent profile, "Enable" asks for one.
    const bool next = !sessions_->persistent_in_force();
    QWebEngineView* leaving = active_browser();
    const QUrl address = leaving ? leaving->url() : QUrl();

    if (next) {
        // Started without a usable profile directory: try once more before switching.
        if (const auto problem = sessions_->ensure_persistent_browser()) {
            _warn(QStringLiteral("Browser Profile Unavailable"), *problem);
            return;
        }
    }
    // Back to a persistent profile that could not be made before: the setting already says
    // so, and a failing save must not leave the panel claiming a session that is not shown.
    if (session_setting(settings) == next)
        settings.set(SESSION_KEY, next);
    else if (!_store_setting(SESSION_KEY, next))
        return;  // nothing switched, nothing claimed

    sessions_->show_session(next, address);
    _update_session_controls();
}

bool OvelleWindow::_confirm_destructive_action(const QString& title, const QString& message,
                                               const QString& confirm_text) {
    QMessageBox box(this);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(title);
    box.setText(message);
    box.setInformativeText(QStringLiteral("This action cannot be undone."));
    QPushButton* confirm = box.addButton(confirm_text, QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == confirm;
}

void OvelleWindow::clear_browser_profile_data() {
    if (!_confirm_destructive_action(
            QStringLiteral("Clear Browser Data"),
            QStringLiteral(
                "Clear Ovelle's saved browser profile?\n\nThis will remove cookies, saved "
                "login/session information, cache, local site storage, and all other "
                "data inside:\n") +
                paths().WEB_PROFILE_DIR,
            QStringLiteral("Clear Data")))
        return;

    std::optional<QString> failure;
    {
        const DataActionInProgress busy(*this);
        QWebEngineView* active = active_browser();
        failure = sessions_->clear_persistent_data(active ? active->url() : QUrl());
    }
    if (failure) {
        _warn(QStringLiteral("Clear Browser Data Failed"),
              QStringLiteral("The browser data could not be cleared.\n\n") + *failure);
        return;
    }
    QMessageBox::information(this, QStringLiteral("Browser Data Cleared"),
                             QStringLiteral("The data/web_profile directory has been reset."));
}

void OvelleWindow::reset_all_data() {
    if (!_confirm_destructive_action(
            QStringLiteral("Reset Ovelle To Default"),
            QStringLiteral("Reset all Ovelle local data to default?\n\nThis will clear the entire "
                           "data directory, including application settings, theme selection, "
                           "browser cookies, sessions, cache, site storage, and any other saved "
                           "data:\n") +
                paths().DATA_DIR,
            QStringLiteral("Reset To Default")))
        return;

    BrowserSessions::ResetOutcome outcome;
    {
        const DataActionInProgress busy(*this);
        outcome = sessions_->reset_to_default();
        if (outcome.settings_reset) current_theme = paths().DEFAULT_THEME;
        if (!outcome.failure) {
            app->setStyleSheet(load_stylesheet(paths().DEFAULT_THEME));
            _populate_theme_combo();
        }
        _update_session_controls();
        _show_server_address();
    }
    if (outcome.failure) {
        _warn(QStringLiteral("Reset To Default Failed"),
              QStringLiteral("Ovelle could not be reset to its default state.\n\n") +
                  *outcome.failure);
        return;
    }
    QMessageBox::information(
        this, QStringLiteral("Reset Complete"),
        QStringLiteral("Ovelle's data directory has been reset to its default state."));
}

}  // namespace ovelle
