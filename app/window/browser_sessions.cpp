#include "app/window/browser_sessions.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWidget>

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/storage/paths.h"
#include "app/storage/server_address.h"
#include "app/storage/settings_store.h"
#include "app/storage/tree_removal.h"
#include "app/storage/trusted_certificates.h"
#include "app/storage/zoom_setting.h"
#include "app/web/browser_view.h"
#include "app/web/default_profile_folder.h"
#include "app/web/dev_tools.h"
#include "app/web/downloads.h"
#include "app/web/pdf_print_job.h"
#include "app/web/popup_window.h"
#include "app/web/profile_policy.h"
#include "app/web/spell_check.h"
#include "app/web/waiting_page.h"

namespace ovelle {

namespace {

constexpr int STRAY_PROFILE_SWEEP_MS = 1000;
const QString PERSISTENT_STORAGE_NAME = QStringLiteral("OvellePersistentProfile");
// The folder name Qt WebEngine uses for an off-the-record profile's own default place.
const QString OFF_THE_RECORD_STORAGE_NAME = QStringLiteral("OffTheRecord");

// Creates WEB_STORAGE_DIR and then WEB_CACHE_DIR; what failed and why, or nothing.
std::optional<QString> make_profile_directories() {
    for (const QString& dir : {paths().WEB_STORAGE_DIR, paths().WEB_CACHE_DIR}) {
        if (const auto reason = make_directories(dir))
            return QCoreApplication::translate("ovelle::BrowserSessions", "Cannot create %1: %2")
                .arg(dir, *reason);
    }
    return std::nullopt;
}

// The profile's directories, made when missing; what keeps them from holding anything, or
// nothing. A data directory that exists but cannot be written to keeps nothing either.
std::optional<QString> persistent_storage_problem() {
    if (auto problem = make_profile_directories()) return problem;
    for (const QString& dir : {paths().DATA_DIR, paths().WEB_STORAGE_DIR, paths().WEB_CACHE_DIR}) {
        if (::access(QFile::encodeName(dir).constData(), W_OK | X_OK) != 0)
            return QCoreApplication::translate("ovelle::BrowserSessions", "Cannot write to %1: %2")
                .arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
    }
    return std::nullopt;
}

// Browser data lives under ROOT only. The engine makes a folder for a new profile at its
// default place under the user's data directory, and writes its pref store there once more
// from a background thread a moment later, so the folder is swept now, again a little later,
// and once the profile is gone.
void sweep_default_folder(QWebEngineProfile* profile, const DefaultProfileFolder& stray) {
    stray.remove();
    QTimer::singleShot(STRAY_PROFILE_SWEEP_MS, profile, [stray] { stray.remove(); });
    QObject::connect(profile, &QObject::destroyed, [stray] { stray.remove(); });
}

// Downloads that a profile's end cancels were stopped by the user's own action.
void retire_profile(QWebEngineProfile* profile) {
    if (DownloadKeeper* keeper = DownloadKeeper::of(profile)) keeper->end_quietly();
}

bool is_address(const QUrl& url) {
    return url.isValid() && !url.isEmpty();
}

}  // namespace

BrowserSessions::BrowserSessions(SettingsStore& store, const ServerAddress& address,
                                 QWidget* window, TrayNotices* notices, QWidget* browser_page,
                                 LocalServer* local_server)
    : QObject(window),
      store_(store),
      address_(address),
      window_(window),
      notices_(notices),
      spell_check_(new SpellCheck(store, this)),
      local_server_(local_server) {
    zoom_factor_ = stored_zoom_factor(store_.mapping());
    connect(&store_, &SettingsStore::changed, this, &BrowserSessions::_setting_changed);
    connect(&address_, &ServerAddress::changed, this, &BrowserSessions::_address_changed);
    std::optional<QString> problem;
    persistent_profile_ = _create_persistent_profile(&problem);
    if (!persistent_profile_) {
        // Without its directories the persistent profile would keep nothing; run with the
        // off-the-record view alone and say so.
        startup_problem_ = *problem + tr("\n\nOvelle continues with an off-the-record browser "
                                         "session; nothing is kept after it exits.");
    }
    browser_stack_ = new QStackedWidget(browser_page);
    browser_stack_->setObjectName("BrowserStack");
    if (persistent_profile_) {
        persistent_browser_ = _make_view(persistent_profile_, QStringLiteral("WebViewPersistent"));
        browser_stack_->addWidget(persistent_browser_);
    }
    // The off-the-record view now only when it is the one shown first.
    if (!persistent_in_force()) ensure_private_browser();
    browser_page->layout()->addWidget(browser_stack_);
}

BrowserSessions::~BrowserSessions() {
    for (BrowserView* view : {persistent_browser_, private_browser_})
        if (view) PdfPrintJob::finish_under(view);
    for (QWebEngineProfile* profile : {persistent_profile_, private_profile_})
        if (profile) retire_profile(profile);
    delete persistent_browser_;  // each view deletes its page first
    delete private_browser_;
    delete persistent_profile_;
    delete private_profile_;
}

QWebEngineProfile* BrowserSessions::_create_persistent_profile(
    std::optional<QString>* directory_error) {
    if (auto problem = persistent_storage_problem(); problem && directory_error) {
        *directory_error = std::move(problem);
        return nullptr;
    }
    const DefaultProfileFolder stray(PERSISTENT_STORAGE_NAME);
    auto* profile = new QWebEngineProfile(PERSISTENT_STORAGE_NAME, this);
    profile->setPersistentStoragePath(paths().WEB_STORAGE_DIR);
    profile->setCachePath(paths().WEB_CACHE_DIR);
    sweep_default_folder(profile, stray);
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    _configure_profile(profile);
    return profile;
}

QWebEngineProfile* BrowserSessions::_create_private_profile() {
    const DefaultProfileFolder stray(OFF_THE_RECORD_STORAGE_NAME);
    auto* profile = new QWebEngineProfile(this);
    sweep_default_folder(profile, stray);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    _configure_profile(profile);
    return profile;
}

void BrowserSessions::_configure_profile(QWebEngineProfile* profile) {
    configure_web_profile(profile, window_, notices_, address_);
    spell_check_->attach(profile);
}

BrowserView* BrowserSessions::_make_view(QWebEngineProfile* profile, const QString& object_name) {
    auto* view = new BrowserView(profile, address_, object_name);
    view->setZoomFactor(zoom_factor_);
    connect(view, &BrowserView::zoom_step_requested, this, &BrowserSessions::zoom_step_requested);
    connect(ServerWaiter::of(view), &ServerWaiter::offer_taken, this,
            &BrowserSessions::server_address_chosen);
    ServerWaiter::of(view)->set_local_server(local_server_);
    return view;
}

QWebEngineView* BrowserSessions::active_browser() const {
    return qobject_cast<QWebEngineView*>(browser_stack_->currentWidget());
}

bool BrowserSessions::persistent_in_force() const {
    return session_setting(store_.mapping()) && persistent_profile_;
}

void BrowserSessions::show_initial_view() {
    QWebEngineView* view = persistent_in_force() ? static_cast<QWebEngineView*>(persistent_browser_)
                                                 : private_browser_;
    browser_stack_->setCurrentWidget(view);
    view->setUrl(address_.url());
}

void BrowserSessions::ensure_private_browser() {
    if (private_browser_) return;
    if (!private_profile_) private_profile_ = _create_private_profile();
    private_browser_ = _make_view(private_profile_, QStringLiteral("WebViewPrivate"));
    browser_stack_->addWidget(private_browser_);
}

std::optional<QString> BrowserSessions::ensure_persistent_browser() {
    if (persistent_browser_) return std::nullopt;
    std::optional<QString> problem;
    persistent_profile_ = _create_persistent_profile(&problem);
    if (!persistent_profile_) return problem;
    _attach_persistent_view();
    return std::nullopt;
}

void BrowserSessions::show_session(bool persistent, const QUrl& address) {
    if (!persistent) ensure_private_browser();
    QWebEngineView* target =
        persistent ? static_cast<QWebEngineView*>(persistent_browser_) : private_browser_;
    browser_stack_->setCurrentWidget(target);
    if (is_address(address)) {
        target->setUrl(address);
    } else if (target->url().isEmpty()) {
        target->setUrl(address_.url());
    }
}

void BrowserSessions::stop() {
    for (BrowserView* view : {persistent_browser_, private_browser_}) {
        if (!view) continue;
        PdfPrintJob::finish_under(view);  // the engine crashes on a stop while it prints
        view->stop();
        // The views' popups and developer tools go with Exit too.
        for (PopupWindow* popup : view->findChildren<PopupWindow*>()) popup->close();
        DevToolsWindow::close_under(view);
    }
}

void BrowserSessions::_setting_changed(const QString& key) {
    if (key == QLatin1String(ZOOM_KEY)) _set_zoom_factor(stored_zoom_factor(store_.mapping()));
}

void BrowserSessions::_address_changed(const QUrl& address) {
    // The view shown goes there now; the other one the next time it is shown.
    if (QWebEngineView* view = active_browser(); view && !rebuilding_) view->setUrl(address);
}

void BrowserSessions::_set_zoom_factor(double factor) {
    zoom_factor_ = factor;
    for (QWebEngineView* view : {static_cast<QWebEngineView*>(persistent_browser_),
                                 static_cast<QWebEngineView*>(private_browser_)})
        if (view) view->setZoomFactor(factor);
}

void BrowserSessions::_attach_persistent_view() {
    persistent_browser_ = _make_view(persistent_profile_, QStringLiteral("WebViewPersistent"));
    browser_stack_->insertWidget(0, persistent_browser_);
}

void BrowserSessions::_destroy_persistent_browser() {
    // A PDF of its page, or of a popup's, is written first, while the page is still shown.
    if (persistent_browser_) PdfPrintJob::finish_under(persistent_browser_);
    ensure_private_browser();
    browser_stack_->setCurrentWidget(private_browser_);
    if (!persistent_browser_) return;
    persistent_browser_->stop();
    browser_stack_->removeWidget(persistent_browser_);
    retire_profile(persistent_profile_);
    persistent_browser_->deleteLater();  // its page goes first, then the view
    persistent_profile_->deleteLater();
    persistent_browser_ = nullptr;
    persistent_profile_ = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The engine finishes the release of the profile only while events run. The user's input
    // waits until the action is done: a click now would meet a window without its session.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BrowserSessions::_show_view_for_session_setting() {
    const bool persistent = session_setting(store_.mapping());
    if (!persistent) ensure_private_browser();
    browser_stack_->setCurrentWidget(persistent ? static_cast<QWebEngineView*>(persistent_browser_)
                                                : private_browser_);
}

std::optional<QString> BrowserSessions::clear_persistent_data(const QUrl& address) {
    _destroy_persistent_browser();
    std::optional<QString> failure;
    const QString retired = QDir(paths().DATA_DIR).filePath(QStringLiteral("web_profile.old"));
    remove_tree(retired);  // nothing there is no error
    if (const auto refused = rename_directory(paths().WEB_PROFILE_DIR, retired)) {
        failure = tr("Cannot move %1 aside: %2").arg(paths().WEB_PROFILE_DIR, *refused);
    } else {
        failure = make_profile_directories();
        if (!failure) remove_tree(retired);
    }
    // Also after a failure: the window always ends with a working persistent profile, made
    // over whatever directory remains.
    persistent_profile_ = _create_persistent_profile(nullptr);
    _attach_persistent_view();
    persistent_browser_->setUrl(is_address(address) ? address : address_.url());
    _show_view_for_session_setting();
    return failure;
}

BrowserSessions::ResetOutcome BrowserSessions::reset_to_default() {
    const QScopedValueRollback rebuilding(rebuilding_, true);
    ensure_private_browser();
    PdfPrintJob::finish_under(private_browser_);
    DevToolsWindow::close_under(private_browser_);  // the persistent view's go with it
    private_browser_->stop();
    _destroy_persistent_browser();
    ResetOutcome outcome;
    const QString retired = paths().RETIRED_DATA_DIR;
    remove_tree(retired);  // nothing there is no error
    if (const auto refused = rename_directory(paths().DATA_DIR, retired)) {
        outcome.failure = tr("Cannot move %1 aside: %2").arg(paths().DATA_DIR, *refused);
    } else {
        store_.reset_to_defaults();  // the address in force and the zoom follow
        // The trusted certificates went with the data folder.
        if (TrustedCertificates* trusted = TrustedCertificates::in_force()) trusted->reload();
        outcome.settings_reset = true;
        outcome.failure = make_profile_directories();
        if (!outcome.failure) outcome.failure = store_.save();
    }
    persistent_profile_ = _create_persistent_profile(nullptr);
    _attach_persistent_view();
    persistent_browser_->setUrl(address_.url());
    if (outcome.failure) {
        // Leave a working window that agrees with whatever the settings now hold.
        if (private_browser_->url().isEmpty()) private_browser_->setUrl(address_.url());
        _show_view_for_session_setting();
        return outcome;
    }
    private_browser_->setUrl(address_.url());
    browser_stack_->setCurrentWidget(persistent_browser_);
    remove_tree(retired);  // nothing there is no error
    return outcome;
}

}  // namespace ovelle
