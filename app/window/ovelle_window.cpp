// The window's construction, its frame and navigation, the tray icon and the ways out.
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "app/window/ovelle_window.h"
#include "app/storage/paths.h"
#include "app/storage/settings_file.h"
#include "app/storage/themes.h"

namespace ovelle {

OvelleWindow::OvelleWindow(QApplication* application) : QMainWindow(nullptr) {
    pictures_loading_ = std::async(std::launch::async, load_window_pictures);
    qRegisterMetaType<UpdateCheckStatus>();
    qRegisterMetaType<UpdateCheckResult>();
    app = application;
    settings = load_settings();
    current_theme = _saved_theme_path();
    available_update.reset();
    _force_exit = false;
    setWindowTitle(APP_NAME);
    resize(1400, 900);
    setMinimumSize(900, 600);
    _prepare_browser_profiles();
    _build_ui();
    connect(this, &OvelleWindow::update_check_finished, this,
            &OvelleWindow::_handle_update_check_result);
    _apply_initial_browser_mode();
    _setup_window_keys();
    _schedule_finish_construction();

    if (!startup_problem_.isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            _warn(QStringLiteral("Browser Profile Unavailable"), startup_problem_);
        });
    }
}

// The engine sends the first page's requests and commits its answer on this thread, so any
// work here before that page has loaded delays it. What the first sight of the window does
// not need waits until shortly after the page's load (the page's own late requests still pass
// through this thread), or at most FINISH_DELAY_MS; whatever needs one of those members
// earlier makes it on the spot through its _ensure_ function.
void OvelleWindow::_schedule_finish_construction() {
    connect(
        active_browser(), &QWebEngineView::loadFinished, this,
        [this] { QTimer::singleShot(AFTER_LOAD_MS, this, &OvelleWindow::_finish_construction); },
        Qt::SingleShotConnection);
    QTimer::singleShot(FINISH_DELAY_MS, this, &OvelleWindow::_finish_construction);
}

void OvelleWindow::_finish_construction() {
    if (construction_finished_) return;
    construction_finished_ = true;
    _setup_system_tray();
    _ensure_settings_page();
    _ensure_private_browser();
    _ensure_find_bar();
}

QWidget* OvelleWindow::_ensure_settings_page() {
    if (settings_page) return settings_page;
    settings_page = _build_settings_page();
    pages->addWidget(settings_page);
    // Polished now, with the theme in force, so that its first opening costs nothing more.
    settings_page->ensurePolished();
    return settings_page;
}

OvelleWindow::~OvelleWindow() {
    _release_update_relay();
    // Pages and views go before the profiles they were made on; Qt's parent chain would
    // destroy the profiles first, since they were created first.
    delete persistent_page;
    delete persistent_browser;
    delete private_page;
    delete private_browser;
    delete persistent_profile;
    delete private_profile;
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
    pictures_ = pictures_loading_.get();
    // From the decoded picture: QIcon(path) would decode the file again, on this thread.
    if (!pictures_.app_icon.isNull()) setWindowIcon(QPixmap::fromImage(pictures_.app_icon));
    if (!pictures_.brand_icon.isNull())
        brand_icon->setPixmap(QPixmap::fromImage(pictures_.brand_icon));
    auto* title = new QLabel(QStringLiteral("OVELLE"), nav_bar);
    title->setObjectName("AppTitle");
    auto* subtitle = new QLabel(QStringLiteral("Virtual Assistant 2.0.1"), nav_bar);
    subtitle->setObjectName("AppSubtitle");
    nav_layout->addWidget(brand_icon);
    nav_layout->addWidget(title);
    nav_layout->addWidget(subtitle);
    nav_layout->addStretch();

    const auto nav_button = [&](const char* text, const char* name, void (OvelleWindow::*slot)()) {
        auto* button = new QPushButton(QString::fromUtf8(text), nav_bar);
        button->setObjectName(name);
        button->setFocusPolicy(Qt::TabFocus);  // a click leaves the keys with the page
        connect(button, &QPushButton::clicked, this, slot);
        nav_layout->addWidget(button);
        return button;
    };
    refresh_button = nav_button("Reload", "RefreshButton", &OvelleWindow::refresh_page);
    settings_button = nav_button("Settings", "SettingsButton", &OvelleWindow::open_settings);
    exit_button = nav_button("Exit", "ExitButton", &OvelleWindow::exit_application);

    pages = new QStackedWidget(central);
    pages->setObjectName("PageStack");

    browser_page = new QWidget(pages);
    auto* browser_layout = new QVBoxLayout(browser_page);
    browser_layout->setContentsMargins(0, 0, 0, 0);
    browser_layout->setSpacing(0);
    _build_browser_views(browser_page);
    pages->addWidget(browser_page);  // the settings page follows at index 1, once it is built

    central_layout->addWidget(nav_bar);
    central_layout->addWidget(pages, 1);
}

void OvelleWindow::_setup_system_tray() {
    if (tray_icon || _force_exit) return;
    tray_icon = new QSystemTrayIcon(this);
    tray_icon->setIcon(windowIcon());
    tray_icon->setToolTip(APP_NAME);
    auto* menu = new QMenu(this);
    auto* open_action = new QAction(QStringLiteral("Open Ovelle"), this);
    auto* exit_action = new QAction(QStringLiteral("Exit Ovelle"), this);
    connect(open_action, &QAction::triggered, this, &OvelleWindow::restore_from_tray);
    connect(exit_action, &QAction::triggered, this, &OvelleWindow::exit_application);
    menu->addAction(open_action);
    menu->addSeparator();
    menu->addAction(exit_action);
    tray_icon->setContextMenu(menu);
    connect(tray_icon, &QSystemTrayIcon::activated, this, &OvelleWindow::_tray_activated);
    tray_icon->show();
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
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        exit_application();
        event->accept();
        return;
    }
    event->ignore();
    hide();
}

void OvelleWindow::exit_application() {
    _force_exit = true;
    if (tray_icon) tray_icon->hide();
    if (persistent_browser) persistent_browser->stop();
    if (private_browser) private_browser->stop();
    app->quit();
}

void OvelleWindow::refresh_page() {
    if (QWebEngineView* view = active_browser()) view->reload();
    _populate_theme_combo();
    if (QFileInfo::exists(current_theme)) {
        const QString text = load_stylesheet(current_theme);
        if (!text.isEmpty()) app->setStyleSheet(text);
    }
}

void OvelleWindow::open_settings() {
    _ensure_settings_page();
    _populate_theme_combo();
    _update_session_controls();
    pages->setCurrentWidget(settings_page);
}

void OvelleWindow::open_webui() {
    pages->setCurrentWidget(browser_page);
    if (QWebEngineView* view = active_browser()) view->setFocus();  // keys go to the page again
}

void OvelleWindow::_warn(const QString& title, const QString& text) {
    QMessageBox::warning(this, title, text);
}

bool OvelleWindow::_save_settings_or_warn() {
    try {
        save_settings(settings);
        return true;
    } catch (const SettingsSaveError& e) {
        _warn(QStringLiteral("Settings Not Saved"),
              QStringLiteral("Ovelle could not save its settings.\n\n%1")
                  .arg(QString::fromStdString(e.what())));
        return false;
    }
}

bool OvelleWindow::_store_setting(const char* key, json::Value value) {
    const SettingsMapping before = settings;
    settings.set(key, std::move(value));
    if (_save_settings_or_warn()) return true;
    settings = before;
    return false;
}

}  // namespace ovelle
