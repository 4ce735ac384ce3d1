// The settings page: nine panels (SettingsPanel) in one vertically scrolling column (server,
// theme, start at login, the key from anywhere, spell check, browser session, reset, update,
// website). The Server and Spell Check panels act through their owners; for the rest the page
// shows what the window tells it and reports the user's choices as signals.
#pragma once

#include <QImage>
#include <QWidget>

#include <vector>

#include "app/window/keyboard_reach.h"
#include "app/window/settings/theme_list_model.h"
#include "app/window/update_check.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace ovelle {

class LocalServerSetup;
class ServerAddress;
class QuickAskKeyPanel;
class ServerListPanel;
class ServerPanel;
class SpellCheckPanel;

class SettingsPage : public QWidget {
    Q_OBJECT

public:
    // `project_card` is the picture of the website panel, or null for none. The Server panel
    // shows and chooses `address` and the `local_server`'s settings, which must outlive the page.
    SettingsPage(QImage project_card, ServerAddress& address, LocalServerSetup& local_server,
                 QWidget* parent = nullptr);

    // Refills the theme selector with its signals blocked and selects `current` (or none at -1).
    void set_themes(std::vector<ThemeListModel::Entry> entries, int current);
    // The theme path of the selector's entry, or the empty text when none is selected.
    QString chosen_theme() const;
    // A line below the selector on what the theme changes only later; none for the empty text.
    void show_theme_note(const QString& text);

    // The session panel's texts and the toggle's sessionState, restyled at once.
    void show_session_state(bool persistent);

    // The update panel while a check runs, and then with its outcome.
    void show_update_checking();
    void show_update_result(const UpdateCheckResult& result);

    // The start-at-login switch as the autostart folder holds it, without a signal.
    void show_start_at_login(bool on);

    // While a data action runs, the page's buttons take no clicks.
    void set_actions_enabled(bool enabled);

    // The Spell Check panel, made by the window (it follows the window's spell check): after
    // Start At Login, on the page and in the Tab order.
    void add_spell_check_panel(SpellCheckPanel* panel);
    // The list of saved servers, in the Server panel.
    void add_server_list_panel(ServerListPanel* panel);
    SpellCheckPanel* spell_check_panel = nullptr;

    ServerPanel* server_panel = nullptr;
    ServerListPanel* server_list_panel = nullptr;
    QuickAskKeyPanel* quick_ask_key_panel = nullptr;  // next to the start at login
    QComboBox* theme_combo = nullptr;
    QLabel* theme_note = nullptr;
    QCheckBox* start_at_login = nullptr;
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
    QPushButton* back_button = nullptr;
    QPushButton* project_button = nullptr;

signals:
    void theme_chosen();
    // The switch changed, whatever changed it (a click, Space, a screen reader's Toggle).
    void start_at_login_toggled(bool on);
    void session_toggle_clicked();
    void clear_clicked();
    void reset_clicked();
    void check_clicked();
    void install_clicked();
    void project_clicked();
    void back_clicked();

private:
    HeldFocus update_focus_;  // Check For Updates is disabled while it checks
    QVBoxLayout* panels_ = nullptr;
};

}  // namespace ovelle
