// The update check's hand-over when no worker thread can be started.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "app/window/update_check.h"
#include "support/in_child.h"

using testing_support::in_child;

// With the process limit reached, std::thread throws. The check must still end, as a failure
// the panel can show, and leave no worker counted: the button would stay on "Checking..."
// otherwise, and the program's exit would wait for a worker that never ran.
TEST(UpdateCheck, AWorkerThatCannotStartEndsTheCheckAsAFailure) {
    EXPECT_CHILD_REPORT_EMPTY(in_child([]() -> std::string {
        int argc = 1;
        char name[] = "update_check_tests";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        // The limit counts the tasks of the real user and does not hold for root.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return "skip: cannot drop root for a process limit: " +
                   std::string(std::strerror(errno));
        const rlimit one{1, 1};
        if (setrlimit(RLIMIT_NPROC, &one) != 0)
            return "skip: cannot set a process limit: " + std::string(std::strerror(errno));

        ovelle::UpdateCheck check;
        std::optional<ovelle::UpdateCheckResult> result;
        QObject::connect(&check, &ovelle::UpdateCheck::finished, &app,
                         [&](const ovelle::UpdateCheckResult& outcome) {
                             result = outcome;
                             app.quit();
                         });
        check.start();
        if (result) return "the result came before the event loop ran";
        QTimer::singleShot(10000, &app, &QCoreApplication::quit);
        app.exec();
        if (!result) return "no result";
        const auto* failed = std::get_if<ovelle::UpdateCheckFailed>(&*result);
        if (!failed) return "a worker ran after all";
        if (!failed->message.startsWith("Cannot start the update check: "))
            return "message: " + failed->message.toStdString();
        if (ovelle::UpdateCheck::workers_in_flight() != 0) return "a worker is still counted";
        return "";
    }));
}
