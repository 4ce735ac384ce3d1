#include "app/window/update_check.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

#include "app/storage/paths.h"
#include "updater/manifest_client.h"

namespace ovelle {

// The hand-over between a worker and its check. The check clears `check` in its destructor
// while holding the mutex, and a worker emits only while holding it, so a result can never
// reach a check that is gone. Workers share it, so it outlives the check.
struct UpdateCheckRelay {
    std::mutex mutex;
    UpdateCheck* check = nullptr;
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

UpdateCheckResult fetch_and_compare() {
    std::string url;
    updater::FetchOptions options;
    {
        std::lock_guard<std::mutex> lock(check_target().mutex);
        url = check_target().url;
        options = check_target().options;
    }
    try {
        auto [status, info] = updater::check_for_update(APP_VERSION.toStdString(), url, options);
        return UpdateCheckAnswer{status, std::move(info)};
    } catch (const updater::UpdateError& e) {
        return UpdateCheckFailed{QString::fromStdString(e.what())};
    } catch (const std::exception& e) {
        return UpdateCheckFailed{
            QCoreApplication::translate("ovelle::UpdateCheck", "Unexpected update check error: ") +
            QString::fromStdString(e.what())};
    } catch (...) {
        return UpdateCheckFailed{QCoreApplication::translate(
            "ovelle::UpdateCheck", "Unexpected update check error: unknown failure")};
    }
}

}  // namespace

UpdateCheck::UpdateCheck(QObject* parent)
    : QObject(parent), relay_(std::make_shared<UpdateCheckRelay>()) {
    qRegisterMetaType<UpdateCheckResult>();
    relay_->check = this;
}

UpdateCheck::~UpdateCheck() {
    std::lock_guard<std::mutex> lock(relay_->mutex);
    relay_->check = nullptr;
}

void UpdateCheck::set_manifest_for_testing(const std::string& url, const std::string& ca_bundle) {
    std::lock_guard<std::mutex> lock(check_target().mutex);
    check_target().url = url;
    check_target().options.ca_bundle = ca_bundle;
}

int UpdateCheck::workers_in_flight() {
    return g_workers_in_flight.load();
}

void UpdateCheck::start() {
    ++g_workers_in_flight;
    try {
        std::thread(&UpdateCheck::_run, relay_).detach();
    } catch (const std::system_error& e) {
        --g_workers_in_flight;
        // Told from the event loop, as a worker's result would be.
        const UpdateCheckFailed failed{tr("Cannot start the update check: %1")
                                           .arg(QString::fromLocal8Bit(e.code().message()))};
        QTimer::singleShot(0, this, [this, failed] { emit finished(failed); });
    }
}

void UpdateCheck::_run(std::shared_ptr<UpdateCheckRelay> relay) {
    const UpdateCheckResult result = fetch_and_compare();
    {
        std::lock_guard<std::mutex> lock(relay->mutex);
        // Emitting from this thread queues the call to the check's thread.
        if (relay->check) emit relay->check->finished(result);
    }
    --g_workers_in_flight;
}

}  // namespace ovelle
