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
#include "app/storage/server_list.h"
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

// The engine's name for a server's persistent profile: the server of before keeps its own.
QString storage_name(int profile) {
    if (profile == 0) return PERSISTENT_STORAGE_NAME;
    return PERSISTENT_STORAGE_NAME + QLatin1Char('-') + QString::number(profile);
}

// Creates the server's storage and then its cache folder; what failed and why, or nothing.
std::optional<QString> make_profile_directories(int profile) {
    for (const QString& dir : {server_storage_dir(profile), server_cache_dir(profile)}) {
        if (const auto reason = make_directories(dir))
            return QCoreApplication::translate("ovelle::BrowserSessions", "Cannot create %1: %2")
                .arg(dir, *reason);
    }
    return std::nullopt;
}

// The profile's directories, made when missing; what keeps them from holding anything, or
// nothing. A data directory that exists but cannot be written to keeps nothing either.
std::optional<QString> persistent_storage_problem(int profile) {
    if (auto problem = make_profile_directories(profile)) return problem;
    for (const QString& dir :
         {paths().DATA_DIR, server_storage_dir(profile), server_cache_dir(profile)}) {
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
    profile_ = server_list(store_.mapping()).server_in_use().profile;
    server_address_ = _address_for(profile_);
    zoom_factor_ = server_zoom_factor(store_.mapping(), profile_);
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
    for (auto& [profile, parked] : parked_) {
        for (BrowserView* view : {parked.persistent_browser, parked.private_browser})
            if (view) PdfPrintJob::finish_under(view);
        for (QWebEngineProfile* web_profile : {parked.persistent_profile, parked.private_profile})
            if (web_profile) retire_profile(web_profile);
        delete parked.persistent_browser;
        delete parked.private_browser;
        delete parked.persistent_profile;
        delete parked.private_profile;
    }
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
    if (auto problem = persistent_storage_problem(profile_); problem && directory_error) {
        *directory_error = std::move(problem);
        return nullptr;
    }
    const DefaultProfileFolder stray(storage_name(profile_));
    auto* profile = new QWebEngineProfile(storage_name(profile_), this);
    profile->setPersistentStoragePath(server_storage_dir(profile_));
    profile->setCachePath(server_cache_dir(profile_));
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
    configure_web_profile(profile, window_, notices_, *server_address_);
    spell_check_->attach(profile);
}

BrowserView* BrowserSessions::_make_view(QWebEngineProfile* profile, const QString& object_name) {
    auto* view = new BrowserView(profile, *server_address_, object_name);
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
    view->setUrl(server_address_->url());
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
        target->setUrl(server_address_->url());
    }
}

void BrowserSessions::stop() {
    std::vector<BrowserView*> views = {persistent_browser_, private_browser_};
    for (const auto& [profile, parked] : parked_)
        views.insert(views.end(), {parked.persistent_browser, parked.private_browser});
    for (BrowserView* view : views) {
        if (!view) continue;
        PdfPrintJob::finish_under(view);  // the engine crashes on a stop while it prints
        view->stop();
        // The views' popups and developer tools go with Exit too.
        for (PopupWindow* popup : view->findChildren<PopupWindow*>()) popup->close();
        DevToolsWindow::close_under(view);
    }
}

void BrowserSessions::_setting_changed(const QString& key) {
    if (key == QLatin1String(SERVER_IN_USE_KEY) || key == QLatin1String(SERVERS_KEY) ||
        key == QLatin1String(WEBUI_URL_KEY))
        _server_in_use_changed();
    if (key == QLatin1String(ZOOM_KEY) || key == QLatin1String(SERVERS_KEY))
        _set_zoom_factor(server_zoom_factor(store_.mapping(), profile_));
}

void BrowserSessions::_address_changed(const QUrl& address) {
    // The address in use, new or chosen again: the view shown goes there now, the other one the
    // next time it is shown. While another server is being put in use its views are not yet
    // shown, and the switch loads them itself.
    if (rebuilding_ || server_list(store_.mapping()).server_in_use().profile != profile_) return;
    if (QWebEngineView* view = active_browser()) view->setUrl(address);
}

ServerAddress* BrowserSessions::_address_for(int profile) {
    // Its views and pages follow it; loading a new address is the address in use's.
    return new ServerAddress(store_, profile, this);
}

void BrowserSessions::_server_in_use_changed() {
    if (rebuilding_) return;  // Reset shows the server it puts in force itself
    const int in_use = server_list(store_.mapping()).server_in_use().profile;
    if (in_use != profile_) _switch_to(in_use);
}

void BrowserSessions::_switch_to(int profile) {
    QWebEngineView* leaving = active_browser();
    const bool leaving_persistent = leaving && leaving == persistent_browser_;
    parked_[profile_] = {server_address_, persistent_profile_, private_profile_,
                         persistent_browser_, private_browser_};
    if (const auto found = parked_.find(profile); found != parked_.end()) {
        server_address_ = found->second.address;
        persistent_profile_ = found->second.persistent_profile;
        private_profile_ = found->second.private_profile;
        persistent_browser_ = found->second.persistent_browser;
        private_browser_ = found->second.private_browser;
        parked_.erase(found);
    } else {
        server_address_ = _address_for(profile);
        persistent_profile_ = nullptr;
        private_profile_ = nullptr;
        persistent_browser_ = nullptr;
        private_browser_ = nullptr;
    }
    profile_ = profile;
    _set_zoom_factor(server_zoom_factor(store_.mapping(), profile_));
    if (!persistent_browser_) {
        // A profile folder that cannot be made leaves this server off the record, as at start.
        persistent_profile_ = _create_persistent_profile(nullptr);
        _attach_persistent_view();
    }
    // The same session as before, now on this server.
    const bool persistent = leaving ? leaving_persistent : persistent_in_force();
    if (!persistent) ensure_private_browser();
    QWebEngineView* target =
        persistent ? static_cast<QWebEngineView*>(persistent_browser_) : private_browser_;
    browser_stack_->setCurrentWidget(target);
    if (target->url().isEmpty() || !server_address_->is_web_ui(target->url()))
        target->setUrl(server_address_->url());
    target->setFocus();
}

void BrowserSessions::_destroy(Parked& parked) {
    for (BrowserView* view : {parked.persistent_browser, parked.private_browser}) {
        if (!view) continue;
        PdfPrintJob::finish_under(view);
        view->stop();
        DevToolsWindow::close_under(view);
        browser_stack_->removeWidget(view);
        view->deleteLater();  // its page goes first, then the view
    }
    for (QWebEngineProfile* profile : {parked.persistent_profile, parked.private_profile}) {
        if (!profile) continue;
        retire_profile(profile);
        profile->deleteLater();
    }
    if (parked.address) parked.address->deleteLater();
    parked = {};
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BrowserSessions::_destroy_parked() {
    for (auto& [profile, parked] : parked_) _destroy(parked);
    parked_.clear();
}

void BrowserSessions::forget_server(int profile) {
    if (profile == profile_) return;  // the server shown is never removed
    if (const auto found = parked_.find(profile); found != parked_.end()) {
        _destroy(found->second);
        parked_.erase(found);
    }
    // The engine may still write there a moment after the profile is gone: swept again later,
    // unless a server has come to use that number meanwhile.
    remove_tree(server_profile_dir(profile));
    QTimer::singleShot(STRAY_PROFILE_SWEEP_MS, this, [this, profile] {
        if (profile != profile_ && !parked_.count(profile) &&
            !server_list(store_.mapping()).by_profile(profile))
            remove_tree(server_profile_dir(profile));
    });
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
    _destroy_parked();
    _destroy_persistent_browser();
    std::optional<QString> failure;
    // The server of before's folder, and the folder of every added server's.
    for (const QString& folder : {paths().WEB_PROFILE_DIR, server_profiles_dir()}) {
        const QString retired = folder + QStringLiteral(".old");
        remove_tree(retired);  // nothing there is no error
        if (const auto refused = rename_directory(folder, retired)) {
            if (!failure) failure = tr("Cannot move %1 aside: %2").arg(folder, *refused);
        } else {
            remove_tree(retired);
        }
    }
    if (auto problem = make_profile_directories(profile_); problem && !failure)
        failure = std::move(problem);
    // Also after a failure: the window always ends with a working persistent profile, made
    // over whatever directory remains.
    persistent_profile_ = _create_persistent_profile(nullptr);
    _attach_persistent_view();
    persistent_browser_->setUrl(is_address(address) ? address : server_address_->url());
    _show_view_for_session_setting();
    return failure;
}

void BrowserSessions::_show_server_in_use_after_reset() {
    // The defaults hold one server, the one of before. When another one's views were shown,
    // its off-the-record profile goes too: what it holds belongs to that server only.
    const int in_use = server_list(store_.mapping()).server_in_use().profile;
    if (in_use == profile_) return;
    Parked shown{server_address_, nullptr, private_profile_, nullptr, private_browser_};
    _destroy(shown);
    private_profile_ = nullptr;
    private_browser_ = nullptr;
    profile_ = in_use;
    server_address_ = _address_for(in_use);
    _set_zoom_factor(server_zoom_factor(store_.mapping(), profile_));
    ensure_private_browser();
}

BrowserSessions::ResetOutcome BrowserSessions::reset_to_default() {
    const QScopedValueRollback rebuilding(rebuilding_, true);
    ensure_private_browser();
    PdfPrintJob::finish_under(private_browser_);
    DevToolsWindow::close_under(private_browser_);  // the persistent view's go with it
    private_browser_->stop();
    _destroy_parked();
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
        _show_server_in_use_after_reset();
        outcome.failure = make_profile_directories(profile_);
        if (!outcome.failure) outcome.failure = store_.save();
    }
    persistent_profile_ = _create_persistent_profile(nullptr);
    _attach_persistent_view();
    persistent_browser_->setUrl(server_address_->url());
    if (outcome.failure) {
        // Leave a working window that agrees with whatever the settings now hold.
        if (private_browser_->url().isEmpty()) private_browser_->setUrl(server_address_->url());
        _show_view_for_session_setting();
        return outcome;
    }
    private_browser_->setUrl(server_address_->url());
    browser_stack_->setCurrentWidget(persistent_browser_);
    remove_tree(retired);  // nothing there is no error
    return outcome;
}

}  // namespace ovelle
