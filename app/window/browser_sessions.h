// The two browsing contexts: the persistent and the off-the-record profile with their views in
// one stack, the switch between them, Clear Browser Data and Reset To Default.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class QStackedWidget;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

namespace ovelle {

class BrowserView;
class LocalServer;
class ServerAddress;
class SettingsStore;
class SpellCheck;
class TrayNotices;

class BrowserSessions : public QObject {
    Q_OBJECT

public:
    // Makes the persistent profile, and the off-the-record one when its view is shown first,
    // with their views in a stack added to `browser_page`'s layout. The session setting and
    // the zoom level are read from `store`, whose zoom changes the views follow, and Reset puts
    // the defaults there. The view shown follows `address`. `window` is where permission
    // questions are asked.
    // Every view's waiting page offers `local_server` (nothing: no offer), which must outlive
    // the views.
    BrowserSessions(SettingsStore& store, const ServerAddress& address, QWidget* window,
                    TrayNotices* notices, QWidget* browser_page,
                    LocalServer* local_server = nullptr);
    // Pages, then views, then profiles; Qt's parent chain would destroy the profiles first.
    ~BrowserSessions() override;

    // Why the persistent profile could not be made at start-up, or nothing.
    const std::optional<QString>& startup_problem() const { return startup_problem_; }

    QStackedWidget* browser_stack() const { return browser_stack_; }
    QWebEngineProfile* persistent_profile() const { return persistent_profile_; }
    QWebEngineProfile* private_profile() const { return private_profile_; }
    BrowserView* persistent_browser() const { return persistent_browser_; }
    BrowserView* private_browser() const { return private_browser_; }
    // The view the stack shows.
    QWebEngineView* active_browser() const;
    // Spell check in every profile made here.
    SpellCheck* spell_check() const { return spell_check_; }

    // The session the window runs: persistent when the setting says so and its profile exists.
    bool persistent_in_force() const;

    // Shows the view the session setting names and sends it to the web UI in force.
    void show_initial_view();
    // The off-the-record view, made when it is first needed.
    void ensure_private_browser();
    // The persistent view, made again when start-up could not make its profile; what keeps
    // its directories from holding anything, or nothing.
    [[nodiscard]] std::optional<QString> ensure_persistent_browser();
    // Shows one session's view at `address` (or where it was, or the web UI when it was nowhere).
    void show_session(bool persistent, const QUrl& address);

    // Stops both views, as Exit does.
    void stop();

    // Replaces the persistent profile, page and view with new ones over an emptied
    // data/web_profile, loading `address` there. The window always ends with a working
    // persistent profile; a failure gives what could not be cleared and why.
    [[nodiscard]] std::optional<QString> clear_persistent_data(const QUrl& address);

    struct ResetOutcome {
        bool settings_reset = false;     // the mapping now holds the defaults
        std::optional<QString> failure;  // what could not be reset and why
    };
    // Retires the whole data directory, puts the default settings in place and saves them,
    // and rebuilds the persistent session; both views go to the default web UI.
    ResetOutcome reset_to_default();

signals:
    // Ctrl+wheel over one of the views.
    void zoom_step_requested(int direction);
    // "Use This Address" on a view's waiting page.
    void server_address_chosen(const QUrl& address);

private:
    // With `directory_error`, a failure to create the profile's directories gives no profile
    // and the reason; without it the profile is made over whatever directory there is.
    QWebEngineProfile* _create_persistent_profile(std::optional<QString>* directory_error);
    QWebEngineProfile* _create_private_profile();
    // Every profile goes through here, Clear's and Reset's rebuilds included: handlers on a
    // profile are lost with it.
    void _configure_profile(QWebEngineProfile* profile);
    BrowserView* _make_view(QWebEngineProfile* profile, const QString& object_name);
    void _attach_persistent_view();  // a new view on the persistent profile, at index 0
    // Shows the off-the-record view and deletes the persistent page, view and profile, in
    // that order, at once.
    void _destroy_persistent_browser();
    void _show_view_for_session_setting();
    // Both views show this level, and so does every view made later.
    void _set_zoom_factor(double factor);
    void _setting_changed(const QString& key);
    void _address_changed(const QUrl& address);

    SettingsStore& store_;
    const ServerAddress& address_;
    QWidget* window_;
    TrayNotices* notices_;
    SpellCheck* spell_check_;
    LocalServer* local_server_;
    QStackedWidget* browser_stack_ = nullptr;
    QWebEngineProfile* persistent_profile_ = nullptr;
    QWebEngineProfile* private_profile_ = nullptr;
    BrowserView* persistent_browser_ = nullptr;
    BrowserView* private_browser_ = nullptr;
    std::optional<QString> startup_problem_;
    double zoom_factor_ = 1.0;
    bool rebuilding_ = false;  // Reset loads the address it puts in force itself
};

}  // namespace ovelle
