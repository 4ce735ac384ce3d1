// A manual update check: the manifest fetched on a worker thread, its outcome handed to the
// GUI thread as one result.
#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <variant>

#include "updater/update_info.h"
#include "updater/version.h"

namespace ovelle {

// The check did not get an answer: the failure's message.
struct UpdateCheckFailed {
    QString message;
};
// The published release and how it compares with the installed version.
struct UpdateCheckAnswer {
    updater::UpdateStatus status;
    updater::UpdateInfo info;
};
using UpdateCheckResult = std::variant<UpdateCheckFailed, UpdateCheckAnswer>;

struct UpdateCheckRelay;

class UpdateCheck : public QObject {
    Q_OBJECT

public:
    explicit UpdateCheck(QObject* parent = nullptr);
    // A worker still running keeps the relay, and its result reaches nobody.
    ~UpdateCheck() override;

    // Starts one check; `finished` follows on this object's thread, also when no worker
    // could be started.
    void start();

    // Points every later check at another manifest; for tests only.
    static void set_manifest_for_testing(const std::string& url, const std::string& ca_bundle);
    // Number of workers that have not finished yet, in the whole process.
    static int workers_in_flight();

signals:
    void finished(const ovelle::UpdateCheckResult& result);

private:
    static void _run(std::shared_ptr<UpdateCheckRelay> relay);

    std::shared_ptr<UpdateCheckRelay> relay_;
};

}  // namespace ovelle

Q_DECLARE_METATYPE(ovelle::UpdateCheckResult)
