// The main window: the frame with its nav bar, the tray icon, the keys and the deferred steps
// of start-up, and the wiring between the collaborators that do the work. The state has one
// owner each: the settings store, the server address, the theme switcher; the browser
// sessions, the session and launch actions, the settings page and the update check act on it.
#pragma once

#include <QKeySequence>
#include <QMainWindow>
#include <QString>
#include <QSystemTrayIcon>

#include <chrono>
#include <future>
#include <optional>

#include "app/server/local_server.h"
#include "app/storage/local_server_setup.h"
#include "app/storage/server_address.h"
#include "app/storage/server_list.h"
#include "app/storage/settings_store.h"
#include "app/storage/trusted_certificates.h"
#include "app/storage/zoom_setting.h"
#include "app/window/keyboard_reach.h"
#include "app/window/launch_request.h"
#include "app/window/quick_ask.h"
#include "app/window/settings/start_at_login.h"
#include "app/window/theme_switcher.h"
#include "app/window/update_check.h"
#include "app/window/window_pictures.h"
#include "updater/update_info.h"

class QApplication;
class QLabel;
class QPushButton;
class QStackedWidget;
class QWebEngineView;
class QWidget;

namespace ovelle {

class BrowserSessions;
class FindBar;
class LaunchActions;
class OffSiteBar;
class PrimarySelection;
class QuickAskKey;
class ServerSwitcher;
class SessionActions;
class SettingsPage;
class TrayNotices;
class TrayPresence;
class WindowGeometry;
class ZoomIndicator;

class OvelleWindow : public QMainWindow {
    Q_OBJECT

    // Decoding the pictures takes longer than building the widgets; it overlaps with the
    // start of the web engine instead, so it starts before anything else.
    std::future<WindowPictures> pictures_loading_;
    // The owners of the window's state, made first: the public names below refer to them.
    // Each writes its own settings; the window only wires them to what shows them.
    SettingsStore store_;
    // The certificates the user trusted, which every exchange and page follows.
    TrustedCertificates trusted_certificates_;
    ServerAddress address_;
    ServerList servers_;
    ThemeSwitcher themes_;
    ZoomLevel zoom_;
    LocalServerSetup local_server_setup_;
    // The local Open WebUI, one for both views: nothing starts twice.
    LocalServer local_server_;

public:
    // `start_server` (a saved server's name or address) is put in use before the first page.
    explicit OvelleWindow(QApplication* app, const QString& start_server = {});
    ~OvelleWindow() override;

    // Frame, tray and navigation.
    void restore_from_tray();
    void exit_application();
    void refresh_page();
    void open_settings();
    void open_webui();
    // True once the members made after the first page (tray icon, settings page, the
    // off-the-record view when it is not the one shown) exist.
    bool construction_finished() const { return construction_finished_; }
    // A tray host shows the icon, or will as soon as it is made; asking makes no tray call
    // that would tie Qt to one kind of tray before a host exists.
    bool tray_host_present() const;
    // How long the deferred steps wait at most for the first page: FINISH_DELAY, which keeps
    // the tray icon within a second. Tests that look at the window before those steps
    // lengthen it, whatever the machine's speed.
    static constexpr std::chrono::milliseconds FINISH_DELAY{700};
    static void set_finish_delay(std::chrono::milliseconds delay);
    // The environment in which the local server's commands run (PATH and HOME among it): the
    // process's own, unless tests give one of theirs to the windows made after.
    static void set_local_server_environment(std::optional<QProcessEnvironment> environment);

    // Browser sessions.
    QWebEngineView* active_browser() const;
    void toggle_browser_session_persistence();
    void clear_browser_profile_data();
    void reset_all_data();

    // Themes.
    void apply_selected_theme();

    // Keys, find and zoom.
    void reload_bypassing_cache();
    void go_back();
    void go_forward();
    void open_find_bar();
    void toggle_full_screen();
    void zoom_in();
    void zoom_out();
    void zoom_reset();
    // F12, Ctrl+Shift+I: the developer tools of the page shown.
    void open_dev_tools();
    // Ctrl+P: the print dialog for the page shown.
    void print_page();

    // A start's request, the quick-ask window and the start at login.
    void carry_out(const ovelle::LaunchRequest& request);
    void show_quick_ask();
    QuickAskWindow* quick_ask() const;
    void set_start_at_login(bool on);
    // The key from anywhere that opens the quick-ask window: on or off, and which key.
    void set_quick_ask_key_enabled(bool on);
    void set_quick_ask_key(const QKeySequence& key);

    // The saved servers: one put in use by its profile number, or by its name or address (a
    // start's --server); false, after saying why, when it is not in use afterwards.
    bool choose_server(int profile);
    bool use_server(const QString& name_or_address);
    void add_server(const QString& name, const QUrl& address);
    void rename_server(int profile, const QString& name);
    void remove_server(int profile);

    // Settings page and updates.
    void open_project_website();
    void check_for_updates();
    // Opens the project's website, where the new release is.
    void install_available_update();

    // The collaborators.
    ServerAddress* server_address() { return &address_; }
    ServerList* server_list() { return &servers_; }
    ServerSwitcher* server_switcher() const { return server_switcher_; }
    ThemeSwitcher* themes() { return &themes_; }
    LocalServer* local_server() { return &local_server_; }
    BrowserSessions* sessions() const { return sessions_; }
    TrayNotices* tray_notices() const { return tray_notices_; }
    QuickAskKey* quick_ask_key() const { return quick_ask_key_; }
    PrimarySelection* primary_selection() const { return primary_selection_; }

    QApplication* app = nullptr;
    // The settings in memory, as the store holds them; every change goes through the store.
    const SettingsMapping& settings;
    // The theme in force, as the theme switcher holds it.
    const QString& current_theme;
    std::optional<updater::UpdateInfo> available_update;
    bool _force_exit = false;
    QSystemTrayIcon* tray_icon = nullptr;

    QLabel* brand_icon = nullptr;
    QLabel* app_title = nullptr;
    QPushButton* refresh_button = nullptr;
    QPushButton* settings_button = nullptr;
    QPushButton* exit_button = nullptr;
    QStackedWidget* pages = nullptr;
    QWidget* browser_page = nullptr;
    SettingsPage* settings_page = nullptr;  // built with the deferred steps, or when needed
    FindBar* find_bar = nullptr;
    OffSiteBar* off_site_bar = nullptr;
    ZoomIndicator* zoom_indicator = nullptr;

signals:
    void update_check_finished(const ovelle::UpdateCheckResult& result);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    static constexpr int AFTER_LOAD_MS = 100;
    static std::chrono::milliseconds finish_delay_;
    static std::optional<QProcessEnvironment> local_server_environment_;

    void _build_ui();
    void _keep_geometry();
    void _schedule_finish_construction();
    void _finish_construction();
    SettingsPage* _ensure_settings_page();
    FindBar* _ensure_find_bar();
    void _setup_system_tray();
    // The icon once a tray host is there, now or whenever one comes.
    void _setup_tray_when_a_host_comes();
    void _tray_activated(QSystemTrayIcon::ActivationReason reason);
    void _setup_window_keys();
    // While Clear or Reset runs, the buttons that start or follow a data action take no clicks.
    void _data_action_running(bool running);

    void _update_session_controls();
    void _populate_theme_combo();
    void _handle_update_check_result(const ovelle::UpdateCheckResult& result);

    void _show_start_at_login_state();
    void _show_quick_ask_key_state();
    // The key from anywhere: a new question in the quick-ask window, starting with what was
    // just selected elsewhere.
    void _ask_from_anywhere();
    void _tell_key_not_held();

    // The certificates trusted for a removed server's host and port, unless another saved
    // server has them.
    void _forget_trusted_certificates(const QUrl& address);
    // The title's tool tip names the server in use.
    void _show_server_in_use();

    void _step_zoom(int direction);
    // A failed save warns, and the views keep the old level.
    void _show_zoom(const std::optional<QString>& problem);

    void _warn(const QString& title, const QString& text);

    BrowserSessions* sessions_ = nullptr;
    SessionActions* session_actions_ = nullptr;
    ServerSwitcher* server_switcher_ = nullptr;
    LaunchActions* launch_actions_ = nullptr;
    StartAtLogin start_at_login_;
    QuickAskKey* quick_ask_key_ = nullptr;
    PrimarySelection* primary_selection_ = nullptr;
    UpdateCheck* update_check_ = nullptr;
    // Tells the user of download outcomes and shows web notifications.
    TrayNotices* tray_notices_ = nullptr;
    // Until the icon exists: no tray call may come before a host does.
    TrayPresence* tray_presence_ = nullptr;
    WindowGeometry* geometry_ = nullptr;
    WindowPictures pictures_;
    HeldFocus focus_during_action_;
    bool construction_finished_ = false;
};

}  // namespace ovelle
