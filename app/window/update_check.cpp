// The Software Update panel: a manual check on a worker thread and its outcome.
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <atomic>
#include <mutex>
#include <thread>

#include "app/window/ovelle_window.h"
#include "app/storage/paths.h"
#include "updater/manifest_client.h"

namespace ovelle {

// The hand-over between a worker and the window. The window clears `window` in its
// destructor while holding the mutex, and a worker emits only while holding it, so a result
// can never reach a window that is gone. Workers share it, so it outlives the window.
struct UpdateCheckRelay {
    std::mutex mutex;
    OvelleWindow* window = nullptr;
};

namespace {

std::atomic<int> g_workers_in_flight{0};

struct CheckTarget {
    std::mutex mutex;
    std::string url = updater::UPDATE_MANIFEST_URL;
    updater::FetchOptions options;
};

CheckTarget& check_target() {
    static CheckTarget target;
    return target;
}

}  // namespace

void OvelleWindow::set_update_manifest_for_testing(const std::string& url,
                                                   const std::string& ca_bundle) {
    std::lock_guard<std::mutex> lock(check_target().mutex);
    check_target().url = url;
    check_target().options.ca_bundle = ca_bundle;
}

int OvelleWindow::update_workers_in_flight() {
    return g_workers_in_flight.load();
}

void OvelleWindow::_release_update_relay() {
    if (!update_relay_) return;
    std::lock_guard<std::mutex> lock(update_relay_->mutex);
    update_relay_->window = nullptr;
}

void OvelleWindow::check_for_updates() {
    _ensure_settings_page();
    available_update.reset();
    install_update_button->setEnabled(false);
    check_updates_button->setEnabled(false);
    check_updates_button->setText(QStringLiteral("Checking..."));
    update_latest_version->setText(QStringLiteral("Latest Version: Checking..."));
    update_release_date->setText(QStringLiteral("Release Date: Checking..."));
    update_status->setText(QStringLiteral("Status: Contacting update server..."));
    update_notes->setText(QStringLiteral("Release Notes: Checking..."));

    if (!update_relay_) {
        update_relay_ = std::make_shared<UpdateCheckRelay>();
        update_relay_->window = this;
    }
    ++g_workers_in_flight;
    std::thread(&OvelleWindow::_run_update_check, update_relay_).detach();
}

void OvelleWindow::_run_update_check(std::shared_ptr<UpdateCheckRelay> relay) {
    std::string url;
    updater::FetchOptions options;
    {
        std::lock_guard<std::mutex> lock(check_target().mutex);
        url = check_target().url;
        options = check_target().options;
    }
    UpdateCheckStatus status;
    UpdateCheckResult result;
    try {
        auto [code, info] = updater::check_for_update(APP_VERSION.toStdString(), url, options);
        status = code;
        result = std::move(info);
    } catch (const updater::UpdateError& e) {
        result = QString::fromStdString(e.what());
    } catch (const std::exception& e) {
        result =
            QStringLiteral("Unexpected update check error: ") + QString::fromStdString(e.what());
    } catch (...) {
        result = QStringLiteral("Unexpected update check error: unknown failure");
    }
    {
        std::lock_guard<std::mutex> lock(relay->mutex);
        // Emitting from this thread queues the call to the window's thread.
        if (relay->window) emit relay->window->update_check_finished(status, result);
    }
    --g_workers_in_flight;
}

void OvelleWindow::_handle_update_check_result(const UpdateCheckStatus& status,
                                               const UpdateCheckResult& result) {
    _ensure_settings_page();
    check_updates_button->setEnabled(true);
    check_updates_button->setText(QStringLiteral("Check For Updates"));
    if (!status) {
        update_latest_version->setText(QStringLiteral("Latest Version: Unavailable"));
        update_release_date->setText(QStringLiteral("Release Date: Unavailable"));
        const QString* message = std::get_if<QString>(&result);
        update_status->setText(QStringLiteral("Status: Update check failed. ") +
                               (message ? *message : QString()));
        update_notes->setText(QStringLiteral("Release Notes: Unavailable"));
        return;
    }
    const auto& info = std::get<updater::UpdateInfo>(result);
    const QString version = QString::fromStdString(info.version());
    const QString date = QString::fromStdString(info.release_date());
    const QString notes = QString::fromStdString(info.notes());
    update_latest_version->setText(QStringLiteral("Latest Version: ") + version);
    update_release_date->setText(QStringLiteral("Release Date: ") +
                                 (date.isEmpty() ? QStringLiteral("Not provided") : date));
    QString text;
    switch (*status) {
        case updater::UpdateStatus::update_available:
            available_update = info;
            install_update_button->setEnabled(true);
            text = QStringLiteral(
                       "Status: Update available. Ovelle %1 is newer than the installed %2.")
                       .arg(version, APP_VERSION);
            break;
        case updater::UpdateStatus::development_version:
            available_update.reset();
            install_update_button->setEnabled(false);
            text = QStringLiteral(
                "Status: This installed version is newer than the currently "
                "published release.");
            break;
        case updater::UpdateStatus::up_to_date:
            available_update.reset();
            install_update_button->setEnabled(false);
            text = QStringLiteral("Status: Ovelle is up to date.");
            break;
    }
    update_status->setText(text);
    update_notes->setText(QStringLiteral("Release Notes: ") +
                          (notes.isEmpty() ? QStringLiteral("No release notes provided.") : notes));
}

void OvelleWindow::install_available_update() {
    QDesktopServices::openUrl(QUrl(PROJECT_URL));
}

}  // namespace ovelle
