// The two browsing contexts: profiles and views, the session toggle, Clear Browser Data and
// Reset To Default.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/web/default_profile_folder.h"
#include "app/web/notifications.h"
#include "app/window/ovelle_window.h"
#include "app/storage/paths.h"
#include "app/web/profile_policy.h"
#include "app/storage/settings_file.h"
#include "app/storage/themes.h"
#include "app/storage/tree_removal.h"
#include "app/web/web_page.h"

namespace ovelle {

// Thrown inside the two data actions; caught by the action itself, which recovers and warns.
struct DataActionFailure {
    QString reason;
};

namespace {

constexpr int STRAY_PROFILE_SWEEP_MS = 1000;

// Creates WEB_STORAGE_DIR and then WEB_CACHE_DIR; returns what failed and why, or nothing.
QString make_profile_directories() {
    for (const QString& dir : {paths().WEB_STORAGE_DIR, paths().WEB_CACHE_DIR}) {
        const QString reason = make_directories(dir);
        if (!reason.isEmpty()) return QStringLiteral("Cannot create %1: %2").arg(dir, reason);
    }
    return {};
}

// The profile's directories, made when missing; what keeps them from holding anything, or
// nothing. A data directory that exists but cannot be written to keeps nothing either.
QString persistent_storage_problem() {
    if (const QString problem = make_profile_directories(); !problem.isEmpty()) return problem;
    for (const QString& dir : {paths().DATA_DIR, paths().WEB_STORAGE_DIR, paths().WEB_CACHE_DIR}) {
        if (::access(QFile::encodeName(dir).constData(), W_OK | X_OK) != 0)
            return QStringLiteral("Cannot write to %1: %2")
                .arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
    }
    return {};
}

}  // namespace

QWebEngineProfile* OvelleWindow::_create_persistent_profile(QString* directory_error) {
    const QString problem = persistent_storage_problem();
    if (!problem.isEmpty() && directory_error) {
        *directory_error = problem;
        return nullptr;
    }
    const DefaultProfileFolder stray(QStringLiteral("OvellePersistentProfile"));
    auto* profile = new QWebEngineProfile(QStringLiteral("OvellePersistentProfile"), this);
    profile->setPersistentStoragePath(paths().WEB_STORAGE_DIR);
    profile->setCachePath(paths().WEB_CACHE_DIR);
    // Browser data lives under ROOT only. The pref store the engine made there is written
    // once more from a background thread a moment after the paths change, so the folder is
    // swept now, again a little later, and once the profile is gone.
    stray.remove();
    QTimer::singleShot(STRAY_PROFILE_SWEEP_MS, profile, [stray] { stray.remove(); });
    connect(profile, &QObject::destroyed, [stray] { stray.remove(); });
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    _configure_profile(profile);
    return profile;
}

void OvelleWindow::_prepare_browser_profiles() {
    QString problem;
    persistent_profile = _create_persistent_profile(&problem);
    if (!persistent_profile) {
        // Without its directories the persistent profile would keep nothing; run with the
        // off-the-record view alone and say so.
        startup_problem_ = problem + QStringLiteral(
                                         "\n\nOvelle continues with an off-the-record browser "
                                         "session; nothing is kept after it exits.");
    }
    // The off-the-record profile now only when its view is the one shown first.
    if (!persistent_profile || !session_setting(settings))
        private_profile = _create_private_profile();
}

QWebEngineProfile* OvelleWindow::_create_private_profile() {
    auto* profile = new QWebEngineProfile(this);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    _configure_profile(profile);
    return profile;
}

void OvelleWindow::_configure_profile(QWebEngineProfile* profile) {
    if (!tray_notices_)
        tray_notices_ = new TrayNotices(
            this,
            [this] {
                _setup_system_tray();  // a notice before the deferred steps brings the icon
                return tray_icon;
            },
            [this] { restore_from_tray(); });
    configure_web_profile(profile, this, tray_notices_);
}

QWebEngineView* OvelleWindow::_make_browser_view(QWebEngineProfile* profile,
                                                 const QString& object_name,
                                                 QWebEnginePage** page) {
    auto* view = new QWebEngineView();
    view->setObjectName(object_name);
    *page = new WebPage(profile, view);
    view->setPage(*page);
    _adopt_browser_view(view);
    return view;
}

void OvelleWindow::_build_browser_views(QWidget* page) {
    browser_stack = new QStackedWidget(page);
    browser_stack->setObjectName("BrowserStack");
    if (persistent_profile)
        persistent_browser = _make_browser_view(
            persistent_profile, QStringLiteral("WebViewPersistent"), &persistent_page);
    if (persistent_browser) browser_stack->addWidget(persistent_browser);
    if (private_profile) _ensure_private_browser();
    page->layout()->addWidget(browser_stack);
}

void OvelleWindow::_ensure_private_browser() {
    if (private_browser) return;
    if (!private_profile) private_profile = _create_private_profile();
    private_browser =
        _make_browser_view(private_profile, QStringLiteral("WebViewPrivate"), &private_page);
    browser_stack->addWidget(private_browser);
}

void OvelleWindow::_apply_initial_browser_mode() {
    QWebEngineView* view =
        (session_setting(settings) && persistent_browser) ? persistent_browser : private_browser;
    browser_stack->setCurrentWidget(view);
    view->setUrl(QUrl(WEBUI_URL));
    // The page has the keys from the first moment, as in a browser. Left to Qt, the focus
    // would go to the first nav bar button, which then repaints the whole window on
    // activation while the first page is still loading.
    view->setFocus();
    _update_session_controls();
}

QWebEngineView* OvelleWindow::active_browser() const {
    return qobject_cast<QWebEngineView*>(browser_stack->currentWidget());
}

void OvelleWindow::_update_session_controls() {
    if (!session_toggle) return;  // the settings page fills them when it is built
    // Without a persistent profile the window runs off the record, whatever the setting says.
    const bool persistent = session_setting(settings) && persistent_profile;
    if (persistent) {
        session_status->setText(QStringLiteral("Persistent session storage: Enabled"));
        session_toggle->setText(QStringLiteral("Disable"));
        session_toggle->setProperty("sessionState", QStringLiteral("enabled"));
        session_path->setText(QStringLiteral("Profile: ") + paths().WEB_PROFILE_DIR);
    } else {
        session_status->setText(QStringLiteral("Persistent session storage: Disabled"));
        session_toggle->setText(QStringLiteral("Enable"));
        session_toggle->setProperty("sessionState", QStringLiteral("disabled"));
        session_path->setText(QStringLiteral("Profile: Off-the-record / memory only"));
    }
    session_toggle->style()->unpolish(session_toggle);
    session_toggle->style()->polish(session_toggle);
}

void OvelleWindow::toggle_browser_session_persistence() {
    // What the controls show: without a persistent profile, "Enable" asks for one.
    const bool current = session_setting(settings) && persistent_profile;
    QWebEngineView* leaving = active_browser();
    const QUrl address = leaving ? leaving->url() : QUrl();
    const bool next = !current;

    if (next && !persistent_browser) {
        // Started without a usable profile directory: try once more before switching.
        QString problem;
        persistent_profile = _create_persistent_profile(&problem);
        if (!persistent_profile) {
            _warn(QStringLiteral("Browser Profile Unavailable"), problem);
            return;
        }
        _attach_persistent_view();
    }

    // Back to a persistent profile that could not be made before: the setting already says
    // so, and a failing save must not leave the panel claiming a session that is not shown.
    if (session_setting(settings) == next)
        settings.set(SESSION_KEY, next);
    else if (!_store_setting(SESSION_KEY, next))
        return;  // nothing switched, nothing claimed

    if (!next) _ensure_private_browser();
    QWebEngineView* target = next ? persistent_browser : private_browser;
    browser_stack->setCurrentWidget(target);
    if (address.isValid() && !address.isEmpty()) {
        target->setUrl(address);
    } else if (target->url().isEmpty()) {
        target->setUrl(QUrl(WEBUI_URL));
    }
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

void OvelleWindow::_destroy_persistent_browser() {
    _ensure_private_browser();
    browser_stack->setCurrentWidget(private_browser);
    if (!persistent_browser) return;
    persistent_browser->stop();
    browser_stack->removeWidget(persistent_browser);
    persistent_page->deleteLater();
    persistent_browser->deleteLater();
    persistent_profile->deleteLater();
    persistent_page = nullptr;
    persistent_browser = nullptr;
    persistent_profile = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app->processEvents();
}

void OvelleWindow::_create_persistent_browser() {
    persistent_profile = _create_persistent_profile();
    _attach_persistent_view();
}

void OvelleWindow::_attach_persistent_view() {
    persistent_browser = _make_browser_view(persistent_profile, QStringLiteral("WebViewPersistent"),
                                            &persistent_page);
    browser_stack->insertWidget(0, persistent_browser);
}

void OvelleWindow::_retire_web_profile_directory() {
    const QString retired = QDir(paths().DATA_DIR).filePath(QStringLiteral("web_profile.old"));
    remove_tree(retired);  // nothing there is no error
    const QString refused = rename_directory(paths().WEB_PROFILE_DIR, retired);
    if (!refused.isEmpty())
        throw DataActionFailure{
            QStringLiteral("Cannot move %1 aside: %2").arg(paths().WEB_PROFILE_DIR, refused)};
    if (const QString problem = make_profile_directories(); !problem.isEmpty())
        throw DataActionFailure{problem};
    remove_tree(retired);  // nothing there is no error
}

void OvelleWindow::_show_view_for_session_setting() {
    if (!session_setting(settings)) _ensure_private_browser();
    browser_stack->setCurrentWidget(session_setting(settings) ? persistent_browser
                                                              : private_browser);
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

    QWebEngineView* active = active_browser();
    const QUrl address = active ? active->url() : QUrl();
    _destroy_persistent_browser();
    QString failure;
    try {
        _retire_web_profile_directory();
    } catch (const DataActionFailure& e) {
        failure = e.reason;
    }
    // Also after a failure: the window always ends with a working persistent profile,
    // made over whatever directory remains.
    _create_persistent_browser();
    persistent_browser->setUrl(address.isValid() && !address.isEmpty() ? address : QUrl(WEBUI_URL));
    _show_view_for_session_setting();
    if (!failure.isEmpty()) {
        _warn(QStringLiteral("Clear Browser Data Failed"),
              QStringLiteral("The browser data could not be cleared.\n\n") + failure);
        return;
    }
    QMessageBox::information(this, QStringLiteral("Browser Data Cleared"),
                             QStringLiteral("The data/web_profile directory has been reset."));
}

SettingsMapping OvelleWindow::_default_settings() const {
    return default_settings();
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

    _ensure_private_browser();
    private_browser->stop();
    _destroy_persistent_browser();
    const QString retired = QDir(paths().ROOT).filePath(QStringLiteral("data.old"));
    QString failure;
    try {
        remove_tree(retired);  // nothing there is no error
        const QString refused = rename_directory(paths().DATA_DIR, retired);
        if (!refused.isEmpty())
            throw DataActionFailure{
                QStringLiteral("Cannot move %1 aside: %2").arg(paths().DATA_DIR, refused)};
        settings = _default_settings();
        current_theme = paths().DEFAULT_THEME;
        if (const QString problem = make_profile_directories(); !problem.isEmpty())
            throw DataActionFailure{problem};
        try {
            save_settings(settings);
        } catch (const SettingsSaveError& e) {
            throw DataActionFailure{QString::fromStdString(e.what())};
        }
    } catch (const DataActionFailure& e) {
        failure = e.reason;
    }

    _create_persistent_browser();
    if (!failure.isEmpty()) {
        // Leave a working window that agrees with whatever the settings now hold.
        persistent_browser->setUrl(QUrl(WEBUI_URL));
        if (private_browser->url().isEmpty()) private_browser->setUrl(QUrl(WEBUI_URL));
        _show_view_for_session_setting();
        _update_session_controls();
        _warn(QStringLiteral("Reset To Default Failed"),
              QStringLiteral("Ovelle could not be reset to its default state.\n\n") + failure);
        return;
    }
    app->setStyleSheet(load_stylesheet(paths().DEFAULT_THEME));
    _populate_theme_combo();
    persistent_browser->setUrl(QUrl(WEBUI_URL));
    private_browser->setUrl(QUrl(WEBUI_URL));
    browser_stack->setCurrentWidget(persistent_browser);
    _update_session_controls();
    remove_tree(retired);  // nothing there is no error
    QMessageBox::information(
        this, QStringLiteral("Reset Complete"),
        QStringLiteral("Ovelle's data directory has been reset to its default state."));
}

}  // namespace ovelle
