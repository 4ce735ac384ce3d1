/*
 * Carries out the session toggle, Clear Browser Data and Reset To Default. The two data actions
 * take the same path: hold chat requests, ask, work with running_ set, end the hold, then tell the
 * outcome. The scope guards Running and Holding send the paired signals, so that an early return
 * also sends the closing one. The toggle instead saves its setting first and switches the view
 * only when that worked.
 */
#include "app/window/session_actions.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWebEngineView>

#include <optional>

#include "app/storage/paths.h"
#include "app/storage/server_list.h"
#include "app/storage/settings_store.h"
#include "app/window/browser_sessions.h"
#include "app/window/settings_messages.h"
#include "app/window/theme_switcher.h"

namespace ovelle {

// While it lives, a data action runs.
class SessionActions::Running {
public:
    explicit Running(SessionActions& actions) : actions_(actions) {
        // The flag changes before the signal, here and in the destructor, so a slot that calls
        // running() gets the value it was just sent.
        actions_.running_ = true;
        emit actions_.running_changed(true);
    }
    ~Running() {
        actions_.running_ = false;
        emit actions_.running_changed(false);
    }

private:
    SessionActions& actions_;
};

// While it lives, chats asked for are held.
class SessionActions::Holding {
public:
    // Spans more than Running: it begins before the confirmation, and its destructor also ends the
    // hold when the user cancels.
    explicit Holding(SessionActions& actions) : actions_(actions) {
        emit actions_.requests_held(true);
    }
    ~Holding() { emit actions_.requests_held(false); }

private:
    SessionActions& actions_;
};

SessionActions::SessionActions(QWidget* window, BrowserSessions& sessions, SettingsStore& store,
                               ThemeSwitcher& themes)
    : QObject(window), window_(window), sessions_(sessions), store_(store), themes_(themes) {}

// The direction comes from the session in force, not from the stored setting. With the setting on
// but no persistent profile in force, `next` is true and equals the stored value, so nothing is
// written and only the view is switched.
void SessionActions::toggle_persistence() {
    // What the controls show: without a persistent profile, "Enable" asks for one.
    const bool next = !sessions_.persistent_in_force();
    // Read before anything is switched, so that show_session() gets the address of the view being
    // left; it is empty when there is no view.
    QWebEngineView* leaving = sessions_.active_browser();
    const QUrl address = leaving ? leaving->url() : QUrl();

    // Only needed on the way to a persistent session. It comes before the save, so a profile that
    // cannot be made leaves the setting as it was.
    if (next) {
        // Started without a usable profile directory: try once more before switching.
        if (const auto problem = sessions_.ensure_persistent_browser()) {
            QMessageBox::warning(window_, tr("Browser Profile Unavailable"), *problem);
            return;
        }
    }
    // Back to a persistent profile that could not be made before: the setting already says
    // so, and a failing save must not leave the panel claiming a session that is not shown.
    if (session_setting(store_.mapping()) != next) {
        if (const auto problem = store_.set(SESSION_KEY, next)) {
            warn_settings_not_saved(window_, *problem);
            return;  // nothing switched, nothing claimed
        }
    }
    sessions_.show_session(next, address);
    emit session_shown();
}

bool SessionActions::confirm_destructive_action(const QString& title, const QString& message,
                                                const QString& confirm_text) const {
    QMessageBox box(window_);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(title);
    box.setText(message);
    box.setInformativeText(tr("This action cannot be undone."));
    QPushButton* confirm = box.addButton(confirm_text, QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // Enter and Escape both land on Cancel, so a key pressed out of habit destroys nothing.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // The confirming button is a custom one, for which exec() returns no standard button value, so
    // the pointers are compared. Closing the box counts as Cancel and gives false.
    return box.clickedButton() == confirm;
}

namespace {

// The saved servers' names, for a confirmation: "Home, Work".
QString server_names(const ServerListState& list) {
    QStringList names;
    for (const SavedServer& server : list.servers) names << server.name;
    return names.join(QStringLiteral(", "));
}

}  // namespace

void SessionActions::clear_browser_data() {
    // An optional, so that the hold can end before the function does. It is built in place because
    // a temporary guard would emit requests_held(false) as it was destroyed.
    std::optional<Holding> holding(std::in_place, *this);
    const ServerListState list = server_list(store_.mapping());
    // Taken before the clearing and used again for the closing message, so question and outcome
    // speak of the same number of servers.
    const bool several = list.servers.size() > 1;
    // `+` binds tighter than `?:`, so each branch adds its own directories: two lines for several
    // servers, one for a single server. The names go in with the last arg(), so a "%1" within a
    // name is not filled in.
    const QString question =
        several ? tr("Clear the saved browser profiles of all %1 servers (%2)?\n\nThis will "
                     "remove every server's cookies, saved login/session information, cache, "
                     "local site storage, and all other data inside:\n")
                          .arg(list.servers.size())
                          .arg(server_names(list)) +
                      paths().WEB_PROFILE_DIR + u'\n' + server_profiles_dir()
                : tr("Clear Ovelle's saved browser profile?\n\nThis will remove cookies, saved "
                     "login/session information, cache, local site storage, and all other "
                     "data inside:\n") +
                      paths().WEB_PROFILE_DIR;
    if (!confirm_destructive_action(tr("Clear Browser Data"), question, tr("Clear Data"))) return;

    // Declared outside the block so that it outlives Running, which has to end before a message
    // box opens: while it lives, user input is held back.
    std::optional<QString> failure;
    {
        const Running running(*this);
        QWebEngineView* active = sessions_.active_browser();
        failure = sessions_.clear_persistent_data(active ? active->url() : QUrl());
    }
    holding.reset();  // before the outcome's box, which may wait for the user
    if (failure) {
        QMessageBox::warning(window_, tr("Clear Browser Data Failed"),
                             tr("The browser data could not be cleared.\n\n") + *failure);
        return;
    }
    QMessageBox::information(window_, tr("Browser Data Cleared"),
                             several
                                 ? tr("The browser profiles of every saved server have been reset.")
                                 : tr("The data/web_profile directory has been reset."));
}

void SessionActions::reset_all_data() {
    std::optional<Holding> holding(std::in_place, *this);
    const ServerListState list = server_list(store_.mapping());
    const QString question =
        list.servers.size() > 1
            ? tr("Reset all Ovelle local data to default?\n\nThis will clear the entire data "
                 "directory, including application settings, theme selection, all %1 saved "
                 "servers (%2) with every server's browser cookies, sessions, cache and site "
                 "storage, and any other saved data:\n")
                  .arg(list.servers.size())
                  .arg(server_names(list))
            : tr("Reset all Ovelle local data to default?\n\nThis will clear the entire "
                 "data directory, including application settings, theme selection, "
                 "browser cookies, sessions, cache, site storage, and any other saved "
                 "data:\n");
    if (!confirm_destructive_action(tr("Reset Ovelle To Default"), question + paths().DATA_DIR,
                                    tr("Reset To Default")))
        return;

    // Carries two separate results: settings_reset and an optional failure. Both can be set, when
    // the settings were reset but something else went wrong.
    BrowserSessions::ResetOutcome outcome;
    {
        const Running running(*this);
        outcome = sessions_.reset_to_default();
        // Follows settings_reset rather than full success, so the theme does not stay behind when
        // the settings are already back at their defaults. The argument is false when a failure
        // came with it.
        if (outcome.settings_reset) themes_.reset_to_default(!outcome.failure);
        if (outcome.settings_reset) emit data_reset();
        // Sent on failure too, since a reset that stopped halfway may still have changed the
        // session shown.
        emit session_shown();
    }
    // Ended before either box below, as chats would otherwise wait until the user closes it.
    holding.reset();
    if (outcome.failure) {
        QMessageBox::warning(
            window_, tr("Reset To Default Failed"),
            tr("Ovelle could not be reset to its default state.\n\n") + *outcome.failure);
        return;
    }
    QMessageBox::information(window_, tr("Reset Complete"),
                             tr("Ovelle's data directory has been reset to its default state."));
}

}  // namespace ovelle
