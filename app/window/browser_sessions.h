// The two browsing contexts of each saved server: the persistent and the off-the-record profile
// with their views in one stack, the switch between them and between servers, Clear Browser
// Data and Reset To Default.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <map>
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
    // Makes the persistent profile of the server in use, and its off-the-record one when its
    // view is shown first, with their views in a stack added to `browser_page`'s layout. The
    // session setting, the servers and their zoom levels are read from `store`, whose changes
    // the views follow (another server in use shows that server's views), and Reset puts the
    // defaults there. Each server's views follow that server's address. `window` is where
    // permission questions are asked.
    // Every view's waiting page offers `local_server` (nothing: no offer), which must outlive
    // the views.
    BrowserSessions(SettingsStore& store, const ServerAddress& address, QWidget* window,
                    TrayNotices* notices, QWidget* browser_page,
                    LocalServer* local_server = nullptr);
    // Pages, then views, then profiles; Qt's parent chain would destroy the profiles first.
    ~BrowserSessions() override;

    // The profile number of the server whose views are shown (see SavedServer).
    int server_profile() const { return profile_; }
    // The address of the server whose views are shown.
    const ServerAddress& shown_server() const { return *server_address_; }
    // How many servers have views now: the one shown and those shown before in this run,
    // which are kept so that switching back shows them as they were.
    int servers_with_views() const { return static_cast<int>(parked_.size()) + 1; }

    // A removed server's views and profiles go, and so does its profile folder.
    void forget_server(int profile);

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
    // data/web_profile, loading `address` there; every other server's profile folder is
    // emptied too, and their views and profiles go (they are made again when next shown). The
    // window always ends with a working persistent profile; a failure gives what could not be
    // cleared and why.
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
    // A server's views and profiles while another server's are shown.
    struct Parked {
        ServerAddress* address = nullptr;
        QWebEngineProfile* persistent_profile = nullptr;
        QWebEngineProfile* private_profile = nullptr;
        BrowserView* persistent_browser = nullptr;
        BrowserView* private_browser = nullptr;
    };
    void _server_in_use_changed();
    // Parks the views shown and shows those of the server on `profile`, made when needed.
    void _switch_to(int profile);
    ServerAddress* _address_for(int profile);
    // Deletes a parked server's pages, views and profiles, in that order, at once.
    void _destroy(Parked& parked);
    void _destroy_parked();
    // After Reset's defaults: the server in use is the one whose views show.
    void _show_server_in_use_after_reset();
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
    const ServerAddress& address_;  // the server in use
    int profile_ = 0;
    ServerAddress* server_address_ = nullptr;  // the server whose views are shown
    std::map<int, Parked> parked_;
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
