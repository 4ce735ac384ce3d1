// The main window: frame, tray, both browser sessions, the settings page and the update panel.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <QUrl>

#include <future>
#include <memory>
#include <optional>
#include <variant>

#include "app/storage/settings_mapping.h"
#include "app/window/window_pictures.h"
#include "updater/update_info.h"
#include "updater/version.h"

class QApplication;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

namespace ovelle {

// What one update check hands to the GUI thread: a status code, or none for a failure...
using UpdateCheckStatus = std::optional<updater::UpdateStatus>;
// ...and with it the published release, or the failure's message.
using UpdateCheckResult = std::variant<QString, updater::UpdateInfo>;

struct UpdateCheckRelay;
class FindBar;
class ZoomIndicator;
class TrayNotices;

class OvelleWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit OvelleWindow(QApplication* app);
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

    // Settings page and updates.
    void open_project_website();
    void check_for_updates();
    void install_available_update();

    // Points the window's update checks at another manifest; for tests only.
    static void set_update_manifest_for_testing(const std::string& url,
                                                const std::string& ca_bundle);
    // Number of update workers that have not finished yet, in the whole process.
    static int update_workers_in_flight();

    QApplication* app = nullptr;
    SettingsMapping settings;
    QString current_theme;
    std::optional<updater::UpdateInfo> available_update;
    bool _force_exit = false;
    QSystemTrayIcon* tray_icon = nullptr;

    QLabel* brand_icon = nullptr;
    QPushButton* refresh_button = nullptr;
    QPushButton* settings_button = nullptr;
    QPushButton* exit_button = nullptr;
    QStackedWidget* pages = nullptr;
    QWidget* browser_page = nullptr;
    QWidget* settings_page = nullptr;

    QWebEngineProfile* persistent_profile = nullptr;
    QWebEngineProfile* private_profile = nullptr;
    QStackedWidget* browser_stack = nullptr;
    QWebEngineView* persistent_browser = nullptr;
    QWebEnginePage* persistent_page = nullptr;
    QWebEngineView* private_browser = nullptr;
    QWebEnginePage* private_page = nullptr;

    QComboBox* theme_combo = nullptr;
    QLabel* session_status = nullptr;
    QPushButton* session_toggle = nullptr;
    QLabel* session_path = nullptr;
    QPushButton* clear_browser_data_button = nullptr;
    QPushButton* reset_data_button = nullptr;
    QLabel* update_installed_version = nullptr;
    QLabel* update_latest_version = nullptr;
    QLabel* update_release_date = nullptr;
    QLabel* update_status = nullptr;
    QLabel* update_notes = nullptr;
    QPushButton* check_updates_button = nullptr;
    QPushButton* install_update_button = nullptr;
    FindBar* find_bar = nullptr;
    ZoomIndicator* zoom_indicator = nullptr;

signals:
    void update_check_finished(const ovelle::UpdateCheckStatus& status,
                               const ovelle::UpdateCheckResult& result);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    static constexpr int FINISH_DELAY_MS = 700;  // keeps the tray icon within a second
    static constexpr int AFTER_LOAD_MS = 100;
    void _tray_activated(QSystemTrayIcon::ActivationReason reason);
    void _update_session_controls();
    bool _confirm_destructive_action(const QString& title, const QString& message,
                                     const QString& confirm_text);
    SettingsMapping _default_settings() const;
    QString _saved_theme_path() const;
    void _populate_theme_combo();
    void _handle_update_check_result(const ovelle::UpdateCheckStatus& status,
                                     const ovelle::UpdateCheckResult& result);
    void _build_ui();
    void _schedule_finish_construction();
    void _finish_construction();
    QWidget* _build_settings_page();
    QWidget* _ensure_settings_page();
    FindBar* _ensure_find_bar();
    void _setup_system_tray();

    // With `directory_error`, a failure to create the profile's directories gives no profile
    // and the reason; without it the profile is made over whatever directory there is.
    QWebEngineProfile* _create_persistent_profile(QString* directory_error = nullptr);
    void _prepare_browser_profiles();
    QWebEngineProfile* _create_private_profile();
    // Every profile the window ever makes, Clear's and Reset's rebuilds included, goes through
    // here, and every view with its page is made by _make_browser_view.
    void _configure_profile(QWebEngineProfile* profile);
    QWebEngineView* _make_browser_view(QWebEngineProfile* profile, const QString& object_name,
                                       QWebEnginePage** page);
    void _build_browser_views(QWidget* browser_page);
    void _ensure_private_browser();  // the off-the-record view, at index 1
    void _apply_initial_browser_mode();
    void _destroy_persistent_browser();
    void _create_persistent_browser();
    void _attach_persistent_view();  // a new view and page on persistent_profile, at index 0
    void _retire_web_profile_directory();
    void _show_view_for_session_setting();

    // Every view gets the waiting page, Ctrl+wheel zoom and the stored zoom level.
    void _adopt_browser_view(QWebEngineView* view);
    void _setup_window_keys();
    void _step_zoom(int direction);
    // Saves the level first; a failed save warns and keeps the old one.
    void _set_zoom(double factor);

    // Saves the settings; on failure tells the user which file failed and why.
    bool _save_settings_or_warn();
    // Sets one key and saves; a failed save warns and puts the mapping back as it was, so
    // memory and disk agree.
    bool _store_setting(const char* key, json::Value value);
    void _warn(const QString& title, const QString& text);

    static void _run_update_check(std::shared_ptr<UpdateCheckRelay> relay);
    void _release_update_relay();

    std::shared_ptr<UpdateCheckRelay> update_relay_;
    // Decoding the pictures takes longer than building the widgets; it overlaps with the
    // start of the web engine instead.
    std::future<WindowPictures> pictures_loading_;
    WindowPictures pictures_;
    QString startup_problem_;  // shown once the window is up
    // Tells the user of download outcomes and shows web notifications.
    TrayNotices* tray_notices_ = nullptr;
    bool construction_finished_ = false;
};

}  // namespace ovelle

Q_DECLARE_METATYPE(ovelle::UpdateCheckStatus)
Q_DECLARE_METATYPE(ovelle::UpdateCheckResult)
