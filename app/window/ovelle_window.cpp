#include "app/window/ovelle_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <QWebEngineView>
#include <utility>

#include "app/storage/paths.h"
#include "app/storage/settings_file.h"
#include "app/web/notifications.h"
#include "app/web/spell_check.h"
#include "app/window/browser_sessions.h"
#include "app/window/covered_page.h"
#include "app/window/keyboard_reach.h"
#include "app/window/launch_actions.h"
#include "app/window/off_site_bar.h"
#include "app/window/page_focus.h"
#include "app/window/primary_selection.h"
#include "app/window/quick_ask_key.h"
#include "app/window/server_switcher.h"
#include "app/window/session_actions.h"
#include "app/window/settings/quick_ask_key_panel.h"
#include "app/window/settings/server_list_panel.h"
#include "app/window/settings/settings_page.h"
#include "app/window/settings/spell_check_panel.h"
#include "app/window/settings_messages.h"
#include "app/window/tray_presence.h"
#include "app/window/window_geometry.h"

namespace ovelle {

std::chrono::milliseconds OvelleWindow::finish_delay_ = OvelleWindow::FINISH_DELAY;
std::optional<QProcessEnvironment> OvelleWindow::local_server_environment_;

void OvelleWindow::set_local_server_environment(std::optional<QProcessEnvironment> environment) {
    local_server_environment_ = std::move(environment);
}

void OvelleWindow::set_finish_delay(std::chrono::milliseconds delay) {
    finish_delay_ = delay;
}

OvelleWindow::OvelleWindow(QApplication* application, const QString& start_server)
    : QMainWindow(nullptr),
      pictures_loading_(std::async(std::launch::async, load_window_pictures)),
      store_(load_settings()),
      trusted_certificates_(paths().TRUSTED_CERTIFICATES_FILE),
      address_(store_),
      servers_(store_),
      themes_(application, store_),
      zoom_(store_),
      local_server_setup_(store_),
      local_server_(address_,
                    local_server_environment_.value_or(QProcessEnvironment::systemEnvironment())),
      settings(store_.mapping()),
      current_theme(themes_.current()),
      start_at_login_(QCoreApplication::applicationFilePath()) {
    app = application;
    if (!start_server.isEmpty()) {
        // Before the first view is made, so that only the server asked for is reached.
        const SavedServer* server = servers_.state().find(start_server);
        std::optional<QString> problem =
            server ? servers_.choose(server->profile)
                   : tr("No saved server is named %1 or has that address.").arg(start_server);
        if (problem)
            QTimer::singleShot(0, this, [this, text = *problem] { _warn(tr("Servers"), text); });
    }
    available_update.reset();
    _force_exit = false;
    setWindowTitle(APP_NAME);
    setMinimumSize(WindowGeometry::MINIMUM_SIZE);
    geometry_ = new WindowGeometry(this);
    geometry_->restore();
    tray_presence_ = new TrayPresence(this);
    tray_notices_ = new TrayNotices(
        this,
        [this] {  // a notice before the deferred steps
            if (tray_presence_ && tray_presence_->host_present()) _setup_system_tray();
        },
        [this] { restore_from_tray(); });
    _build_ui();
    session_actions_ = new SessionActions(this, *sessions_, store_, themes_);
    connect(session_actions_, &SessionActions::running_changed, this,
            &OvelleWindow::_data_action_running);
    connect(session_actions_, &SessionActions::session_shown, this,
            &OvelleWindow::_update_session_controls);
    connect(session_actions_, &SessionActions::data_reset, geometry_, &WindowGeometry::forget);
    launch_actions_ = new LaunchActions(*this, address_);
    connect(session_actions_, &SessionActions::requests_held, launch_actions_,
            &LaunchActions::set_held);
    quick_ask_key_ = new QuickAskKey(store_, make_global_key(), this);
    connect(quick_ask_key_, &QuickAskKey::activated, this, &OvelleWindow::_ask_from_anywhere);
    connect(quick_ask_key_, &QuickAskKey::changed, this, &OvelleWindow::_show_quick_ask_key_state);
    connect(quick_ask_key_, &QuickAskKey::not_held_at_start, this,
            &OvelleWindow::_tell_key_not_held);
    primary_selection_ = new PrimarySelection(store_, QGuiApplication::clipboard(), this);
    connect(primary_selection_, &PrimarySelection::changed, this,
            &OvelleWindow::_show_quick_ask_key_state);
    update_check_ = new UpdateCheck(this);
    connect(update_check_, &UpdateCheck::finished, this, &OvelleWindow::update_check_finished);
    connect(this, &OvelleWindow::update_check_finished, this,
            &OvelleWindow::_handle_update_check_result);
    local_server_.set_command(local_server_setup_.start_command());
    connect(&local_server_setup_, &LocalServerSetup::changed, this,
            [this] { local_server_.set_command(local_server_setup_.start_command()); });
    sessions_->show_initial_view();
    // The page has the keys from the first moment, as in a browser. Left to Qt, the focus
    // would go to the first nav bar button, which then repaints the whole window on
    // activation while the first page is still loading.
    active_browser()->setFocus();
    _setup_window_keys();
    _schedule_finish_construction();

    if (const auto& problem = sessions_->startup_problem()) {
        QTimer::singleShot(
            0, this, [this, text = *problem] { _warn(tr("Browser Profile Unavailable"), text); });
    }
}

OvelleWindow::~OvelleWindow() {
    // The sessions take their pages, views and profiles down in the order the engine needs.
    delete sessions_;
    sessions_ = nullptr;
}

// The engine sends the first page's requests and commits its answer on this thread, so any
// work here before that page has loaded delays it. What the first sight of the window does
// not need waits until shortly after the page's load (the page's own late requests still pass
// through this thread), or at most finish_delay_; whatever needs one of those members
// earlier makes it on the spot through its _ensure_ function.
void OvelleWindow::_schedule_finish_construction() {
    connect(
        active_browser(), &QWebEngineView::loadFinished, this,
        [this] { QTimer::singleShot(AFTER_LOAD_MS, this, &OvelleWindow::_finish_construction); },
        Qt::SingleShotConnection);
    QTimer::singleShot(finish_delay_, this, &OvelleWindow::_finish_construction);
}

void OvelleWindow::_finish_construction() {
    // After Exit nothing more is built: the window is on its way out.
    if (construction_finished_ || _force_exit) return;
    construction_finished_ = true;
    _setup_tray_when_a_host_comes();
    quick_ask_key_->start();
    _ensure_settings_page();
    sessions_->ensure_private_browser();
    _ensure_find_bar();
    sessions_->spell_check()->start();  // dictionaries load once the first page is there
    // The search for a way to start runs programs; the first page (the waiting page, when the
    // server is down) comes first.
    if (local_server_setup_.start_with_ovelle()) local_server_.start();
}

SettingsPage* OvelleWindow::_ensure_settings_page() {
    if (settings_page) return settings_page;
    settings_page = new SettingsPage(std::exchange(pictures_.project_card, QImage()), address_,
                                     local_server_setup_);
    const std::pair<void (SettingsPage::*)(), void (OvelleWindow::*)()> wiring[] = {
        {&SettingsPage::theme_chosen, &OvelleWindow::apply_selected_theme},
        {&SettingsPage::session_toggle_clicked, &OvelleWindow::toggle_browser_session_persistence},
        {&SettingsPage::clear_clicked, &OvelleWindow::clear_browser_profile_data},
        {&SettingsPage::reset_clicked, &OvelleWindow::reset_all_data},
        {&SettingsPage::check_clicked, &OvelleWindow::check_for_updates},
        {&SettingsPage::install_clicked, &OvelleWindow::install_available_update},
        {&SettingsPage::project_clicked, &OvelleWindow::open_project_website},
        {&SettingsPage::back_clicked, &OvelleWindow::open_webui},
    };
    for (const auto& [signal, slot] : wiring) connect(settings_page, signal, this, slot);
    connect(settings_page, &SettingsPage::start_at_login_toggled, this,
            &OvelleWindow::set_start_at_login);
    connect(settings_page->quick_ask_key_panel, &QuickAskKeyPanel::enabled_toggled, this,
            &OvelleWindow::set_quick_ask_key_enabled);
    connect(settings_page->quick_ask_key_panel, &QuickAskKeyPanel::key_chosen, this,
            &OvelleWindow::set_quick_ask_key);
    connect(settings_page->quick_ask_key_panel, &QuickAskKeyPanel::selection_toggled, this,
            [this](bool on) {
                if (const auto problem = primary_selection_->set_enabled(on))
                    warn_settings_not_saved(this, *problem);
                _show_quick_ask_key_state();  // after a failure, the switch goes back
            });
    _show_quick_ask_key_state();
    settings_page->add_spell_check_panel(new SpellCheckPanel(*sessions_->spell_check()));
    auto* server_list_panel = new ServerListPanel(servers_);
    settings_page->add_server_list_panel(server_list_panel);
    connect(server_list_panel, &ServerListPanel::add_chosen, this, &OvelleWindow::add_server);
    connect(server_list_panel, &ServerListPanel::use_chosen, this, &OvelleWindow::choose_server);
    connect(server_list_panel, &ServerListPanel::rename_chosen, this, &OvelleWindow::rename_server);
    connect(server_list_panel, &ServerListPanel::remove_chosen, this, &OvelleWindow::remove_server);
    themes_.set_selector(settings_page);
    _update_session_controls();
    pages->addWidget(settings_page);
    // Polished now, with the theme in force, so that its first opening costs nothing more.
    settings_page->ensurePolished();
    return settings_page;
}

void OvelleWindow::_build_ui() {
    auto* central = new QWidget(this);
    central->setObjectName("CentralWidget");
    setCentralWidget(central);
    auto* central_layout = new QVBoxLayout(central);
    central_layout->setContentsMargins(0, 0, 0, 0);
    central_layout->setSpacing(0);

    auto* nav_bar = new QWidget(central);
    nav_bar->setObjectName("NavBar");
    nav_bar->setFixedHeight(56);
    auto* nav_layout = new QHBoxLayout(nav_bar);
    nav_layout->setContentsMargins(10, 6, 10, 6);
    nav_layout->setSpacing(8);

    brand_icon = new QLabel(nav_bar);
    brand_icon->setObjectName("BrandIcon");
    brand_icon->setFixedSize(42, 42);
    brand_icon->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(QStringLiteral("OVELLE"), nav_bar);
    title->setObjectName("AppTitle");
    app_title = title;
    auto* subtitle = new QLabel(tr("Virtual Assistant %1").arg(APP_VERSION), nav_bar);
    subtitle->setObjectName("AppSubtitle");
    nav_layout->addWidget(brand_icon);
    nav_layout->addWidget(title);
    nav_layout->addWidget(subtitle);
    nav_layout->addStretch();

    const auto nav_button = [&](const QString& text, const char* name,
                                void (OvelleWindow::*slot)()) {
        QPushButton* button = keyboard_button(text, name, nav_bar);
        button->setFocusPolicy(Qt::TabFocus);  // a click leaves the keys with the page
        connect(button, &QPushButton::clicked, this, slot);
        nav_layout->addWidget(button);
        return button;
    };
    refresh_button = nav_button(tr("Reload"), "RefreshButton", &OvelleWindow::refresh_page);
    settings_button = nav_button(tr("Settings"), "SettingsButton", &OvelleWindow::open_settings);
    exit_button = nav_button(tr("Exit"), "ExitButton", &OvelleWindow::exit_application);
    server_switcher_ = new ServerSwitcher(servers_, nav_bar, nav_layout, refresh_button, this);
    connect(server_switcher_, &ServerSwitcher::chosen, this, [this](int profile) {
        if (choose_server(profile)) open_webui();
    });
    connect(&address_, &ServerAddress::changed, this, &OvelleWindow::_show_server_in_use);
    connect(&address_, &ServerAddress::name_changed, this, &OvelleWindow::_show_server_in_use);
    _show_server_in_use();

    pages = new QStackedWidget(central);
    pages->setObjectName("PageStack");

    browser_page = new CoveredPage(pages);
    auto* browser_layout = new QVBoxLayout(browser_page);
    browser_layout->setContentsMargins(0, 0, 0, 0);
    browser_layout->setSpacing(0);
    // The profiles first: the engine starts while the pictures are still being decoded.
    sessions_ =
        new BrowserSessions(store_, address_, this, tray_notices_, browser_page, &local_server_);
    connect(sessions_, &BrowserSessions::zoom_step_requested, this, &OvelleWindow::_step_zoom);
    // "Use This Address" on a waiting page.
    connect(sessions_, &BrowserSessions::server_address_chosen, this, [this](const QUrl& address) {
        if (const auto problem = address_.choose(address)) warn_settings_not_saved(this, *problem);
    });
    off_site_bar = new OffSiteBar(sessions_, address_, browser_page);
    pages->addWidget(browser_page);  // the settings page follows at index 1, once it is built

    pictures_ = pictures_loading_.get();
    // From the decoded picture: QIcon(path) would decode the file again, on this thread. Moved,
    // so that each pixmap takes over its picture's pixels instead of keeping a second copy.
    if (!pictures_.app_icon.isNull())
        setWindowIcon(QPixmap::fromImage(std::exchange(pictures_.app_icon, QImage())));
    if (!pictures_.brand_icon.isNull())
        brand_icon->setPixmap(QPixmap::fromImage(std::exchange(pictures_.brand_icon, QImage())));

    central_layout->addWidget(nav_bar);
    central_layout->addWidget(pages, 1);
}

void OvelleWindow::_setup_tray_when_a_host_comes() {
    if (!tray_presence_) return;
    connect(tray_presence_, &TrayPresence::host_appeared, this, &OvelleWindow::_setup_system_tray);
    if (tray_presence_->host_present()) _setup_system_tray();
}

bool OvelleWindow::tray_host_present() const {
    // Once the icon exists Qt has chosen its tray, and follows a host that leaves and comes back.
    if (tray_icon) return QSystemTrayIcon::isSystemTrayAvailable();
    return tray_presence_ && tray_presence_->host_present();
}

void OvelleWindow::_setup_system_tray() {
    if (tray_icon || _force_exit) return;
    if (tray_presence_) tray_presence_->deleteLater();  // Qt watches the host from here on
    tray_presence_ = nullptr;
    tray_icon = new QSystemTrayIcon(this);
    tray_icon->setIcon(windowIcon());
    tray_icon->setToolTip(APP_NAME);
    auto* menu = new QMenu(this);
    menu->setObjectName("TrayMenu");
    auto* new_chat_action = new QAction(tr("New Chat"), this);
    auto* ask_action = new QAction(tr("Ask…"), this);
    auto* open_action = new QAction(tr("Open Ovelle"), this);
    auto* exit_action = new QAction(tr("Exit Ovelle"), this);
    connect(open_action, &QAction::triggered, this, &OvelleWindow::restore_from_tray);
    connect(exit_action, &QAction::triggered, this, &OvelleWindow::exit_application);
    connect(new_chat_action, &QAction::triggered, this, [this] {
        carry_out({LaunchRequest::Action::new_chat, {}});
    });
    connect(ask_action, &QAction::triggered, this, &OvelleWindow::show_quick_ask);
    menu->addAction(new_chat_action);
    menu->addAction(ask_action);
    menu->addAction(open_action);
    QAction* separator = menu->addSeparator();
    menu->addAction(exit_action);
    server_switcher_->set_tray_menu(menu, separator);
    tray_icon->setContextMenu(menu);
    connect(tray_icon, &QSystemTrayIcon::activated, this, &OvelleWindow::_tray_activated);
    tray_icon->show();
    tray_notices_->set_tray(tray_icon);
}

void OvelleWindow::restore_from_tray() {
    showNormal();
    raise();
    activateWindow();
}

void OvelleWindow::_tray_activated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        restore_from_tray();
}

void OvelleWindow::closeEvent(QCloseEvent* event) {
    if (_force_exit) {
        event->accept();
        return;
    }
    // Without a tray there would be no way back to a hidden window: close means exit then.
    if (!tray_host_present()) {
        exit_application();
        event->accept();
        return;
    }
    event->ignore();
    _keep_geometry();
    hide();
}

// A place that cannot be kept is not worth a message: the next start fits the window anew.
void OvelleWindow::_keep_geometry() {
    if (isVisible()) static_cast<void>(geometry_->keep());
}

void OvelleWindow::exit_application() {
    if (_force_exit) return;  // already on the way out, waiting for the server to end
    _keep_geometry();
    _force_exit = true;
    quick_ask_key_->release();
    if (tray_icon) tray_icon->hide();
    sessions_->stop();
    // Nothing of Ovelle stays on the screen while the server it started is being stopped.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible()) widget->hide();
    // Only what this Ovelle started. A process it started cannot outlive it anyway, so it is
    // always ended properly; a unit or container only when the switch says so.
    const auto& started = local_server_.started_method();
    const bool stop_it = local_server_setup_.stop_on_exit() || (started && started->is_process());
    if (stop_it && local_server_.stop()) {
        connect(&local_server_, &LocalServer::stopped, app, &QCoreApplication::quit,
                Qt::SingleShotConnection);
        return;
    }
    app->quit();
}

QWebEngineView* OvelleWindow::active_browser() const {
    return sessions_->active_browser();
}

void OvelleWindow::refresh_page() {
    if (QWebEngineView* view = active_browser()) view->reload();
    themes_.reload();
}

void OvelleWindow::open_settings() {
    _ensure_settings_page();
    _populate_theme_combo();
    _update_session_controls();
    _show_start_at_login_state();
    _show_quick_ask_key_state();
    bring_to_front(pages, settings_page, settings_page->back_button);  // the keys start at Back
}

void OvelleWindow::open_webui() {
    pages->setCurrentWidget(browser_page);
    if (QWebEngineView* view = active_browser()) view->setFocus();  // keys go to the page again
}

void OvelleWindow::open_project_website() {
    QDesktopServices::openUrl(QUrl(PROJECT_URL));
}

void OvelleWindow::_warn(const QString& title, const QString& text) {
    QMessageBox::warning(this, title, text);
}

void OvelleWindow::check_for_updates() {
    _ensure_settings_page();
    available_update.reset();
    settings_page->show_update_checking();
    update_check_->start();
}

void OvelleWindow::_handle_update_check_result(const UpdateCheckResult& result) {
    _ensure_settings_page();
    const auto* answer = std::get_if<UpdateCheckAnswer>(&result);
    if (answer && answer->status == updater::UpdateStatus::update_available)
        available_update = answer->info;
    else
        available_update.reset();
    settings_page->show_update_result(result);
}

void OvelleWindow::install_available_update() {
    open_project_website();
}

// Clear and Reset: the buttons that would start another action or leave the settings page
// wait.
void OvelleWindow::_data_action_running(bool running) {
    if (running) focus_during_action_.hold(this);
    for (QPushButton* button : {refresh_button, settings_button, exit_button})
        button->setEnabled(!running);
    if (QPushButton* servers = server_switcher_->button()) servers->setEnabled(!running);
    if (settings_page) settings_page->set_actions_enabled(!running);
    if (running)
        focus_during_action_.note_moved();
    else
        focus_during_action_.give_back();  // where the outcome's box gives it back to
}

void OvelleWindow::toggle_browser_session_persistence() {
    session_actions_->toggle_persistence();
}

void OvelleWindow::clear_browser_profile_data() {
    session_actions_->clear_browser_data();
}

void OvelleWindow::reset_all_data() {
    session_actions_->reset_all_data();
}

void OvelleWindow::_update_session_controls() {
    // The settings page shows the session once it is built.
    if (settings_page) settings_page->show_session_state(sessions_->persistent_in_force());
}

void OvelleWindow::_populate_theme_combo() {
    themes_.fill_selector();
}

void OvelleWindow::apply_selected_theme() {
    if (!settings_page) return;
    if (const auto problem = themes_.choose(settings_page->chosen_theme()))
        warn_settings_not_saved(this, *problem);
}

void OvelleWindow::_show_server_in_use() {
    app_title->setToolTip(
        tr("Open WebUI server in use: %1 (%2)").arg(address_.name(), address_.url().toString()));
}

bool OvelleWindow::choose_server(int profile) {
    if (profile == servers_.in_use().profile) return true;
    if (session_actions_ && session_actions_->running()) return false;
    if (const auto problem = servers_.choose(profile)) {
        warn_settings_not_saved(this, *problem);
        return false;
    }
    return true;
}

bool OvelleWindow::use_server(const QString& name_or_address) {
    const SavedServer* server = servers_.state().find(name_or_address);
    if (!server) {
        _warn(tr("Servers"),
              tr("No saved server is named %1 or has that address.").arg(name_or_address));
        return false;
    }
    return choose_server(server->profile);
}

void OvelleWindow::add_server(const QString& name, const QUrl& address) {
    if (auto refused = new_server_problem(servers_.state(), name, address)) {
        if (settings_page) settings_page->server_list_panel->show_message(*refused, true);
        return;
    }
    if (const auto problem = servers_.add(name, address)) warn_settings_not_saved(this, *problem);
}

void OvelleWindow::rename_server(int profile, const QString& name) {
    if (auto refused = server_name_problem(servers_.state(), name, profile)) {
        if (settings_page) settings_page->server_list_panel->show_message(*refused, true);
        return;
    }
    if (const auto problem = servers_.rename(profile, name))
        warn_settings_not_saved(this, *problem);
}

void OvelleWindow::remove_server(int profile) {
    const SavedServer* server = servers_.state().by_profile(profile);
    if (!server || profile == servers_.in_use().profile) return;
    if (!session_actions_->confirm_destructive_action(
            tr("Remove Server"),
            tr("Remove %1 (%2) from the saved servers?\n\nIts sign-in, cookies, cache, site "
               "storage and the certificates you trusted for it are removed too:\n")
                    .arg(server->name, server->address.toString()) +
                server_profile_dir(profile),
            tr("Remove Server")))
        return;
    const QUrl address = server->address;
    if (const auto problem = servers_.remove(profile)) {
        warn_settings_not_saved(this, *problem);
        return;
    }
    sessions_->forget_server(profile);
    _forget_trusted_certificates(address);
}

void OvelleWindow::_forget_trusted_certificates(const QUrl& address) {
    // A certificate is trusted for one host and port, which is one server's; it stays while
    // another saved server has that host and port.
    const int port = address.port(default_port(address));
    for (const SavedServer& other : servers_.servers())
        if (other.address.host().toLower() == address.host().toLower() &&
            other.address.port(default_port(other.address)) == port)
            return;
    TrustedCertificates* trusted = TrustedCertificates::in_force();
    if (!trusted) return;
    for (const TrustedCertificate& certificate :
         trusted->for_server(address.host().toLower(), port))
        if (const auto problem = trusted->remove(certificate)) {
            _warn(tr("Remove Server"), *problem);
            return;
        }
}

void OvelleWindow::carry_out(const LaunchRequest& request) {
    launch_actions_->carry_out(request);
}

void OvelleWindow::show_quick_ask() {
    launch_actions_->show_quick_ask();
}

QuickAskWindow* OvelleWindow::quick_ask() const {
    return launch_actions_->quick_ask();
}

void OvelleWindow::_show_start_at_login_state() {
    if (settings_page) settings_page->show_start_at_login(start_at_login_.enabled());
}

void OvelleWindow::_show_quick_ask_key_state() {
    if (!settings_page) return;
    settings_page->quick_ask_key_panel->show_setting(quick_ask_key_->enabled(),
                                                     quick_ask_key_->key());
    settings_page->quick_ask_key_panel->show_state(quick_ask_key_->state_text());
    settings_page->quick_ask_key_panel->show_selection_setting(primary_selection_->enabled());
}

void OvelleWindow::_ask_from_anywhere() {
    launch_actions_->show_quick_ask(primary_selection_->recent_quote());
}

void OvelleWindow::_tell_key_not_held() {
    const QString key = quick_ask_key_->key().toString(QKeySequence::NativeText);
    const bool taken = quick_ask_key_->state().status == GlobalKeyState::Status::taken;
    // Another program's key is the usual case; the others say what the settings page says.
    tray_notices_->tell(
        taken ? tr("Key Held by Another Program") : tr("Key Not Active"),
        taken ? tr("%1 does not open Ask Open WebUI: another program holds it. Choose "
                   "another key in Settings, under Ask From Anywhere.")
                    .arg(key)
              : quick_ask_key_->state_text(),
        [this] {
            restore_from_tray();
            open_settings();
        },
        tr("Open Settings"));
}

void OvelleWindow::set_quick_ask_key_enabled(bool on) {
    if (const auto problem = quick_ask_key_->set_enabled(on))
        warn_settings_not_saved(this, *problem);
    _show_quick_ask_key_state();  // after a failure, the switch goes back
}

void OvelleWindow::set_quick_ask_key(const QKeySequence& key) {
    if (const auto problem = quick_ask_key_->set_key(key)) warn_settings_not_saved(this, *problem);
    _show_quick_ask_key_state();
}

void OvelleWindow::set_start_at_login(bool on) {
    if (const auto problem = start_at_login_.set_enabled(on)) _warn(tr("Start At Login"), *problem);
    _show_start_at_login_state();  // after a failure, the switch goes back
}

}  // namespace ovelle
