// The local Open WebUI started, watched and stopped for real: the suite's own `open-webui`
// (tests/support/standin_open_webui_main.cpp) as a process on a free loopback port, a server
// that is not Open WebUI, one that is up already, and the unit and container ways through
// fake `systemctl`, `docker` and `podman` scripts on PATH that log their arguments.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

#include <cerrno>

#include "app/server/local_server.h"
#include "app/storage/paths.h"
#include "app/storage/server_address.h"
#include "app/storage/settings_store.h"
#include "support/standin_record.h"
#include "support/standin_webui.h"
#include "support/test_server.h"

namespace {

using namespace ovelle;
using State = LocalServer::State;
using testing_support::refused_port;
using testing_support::StandInWebUi;
using testing_support::TestServer;

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "local_server_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Generous: these wait for processes on a loaded machine, and check behaviour, not speed.
constexpr int WAIT_MS = 20000;

bool gone(qint64 pid) {
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

class LocalServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        set_install_root(root_.path());
        port_ = refused_port();
        address_text_ = QStringLiteral("http://127.0.0.1:%1/").arg(port_);
        SettingsMapping mapping = default_settings_mapping("assets/css/default.qss");
        set_server_address(mapping, QUrl(address_text_));
        store_ = std::make_unique<SettingsStore>(mapping);
        address_ = std::make_unique<ServerAddress>(*store_);
        QDir().mkpath(bin());
    }

    QString bin() const { return root_.path() + QStringLiteral("/bin"); }
    QString record() const { return root_.path() + QStringLiteral("/starts.txt"); }
    QString calls() const { return root_.path() + QStringLiteral("/calls.log"); }

    // The stand-in on PATH, or (`with_standin` false) only what the test put in bin().
    std::unique_ptr<LocalServer> make_server(
        bool with_standin,
        std::initializer_list<std::pair<const char*, const char*>> variables = {}) {
        QProcessEnvironment environment;
        environment.insert("PATH",
                           with_standin ? QStringLiteral(OVELLE_STANDIN_BIN) + ":" + bin() : bin());
        environment.insert("HOME", root_.path());
        environment.insert("OVELLE_STANDIN_RECORD", record());
        for (const auto& [name, value] : variables) environment.insert(name, value);
        return std::make_unique<LocalServer>(*address_, environment);
    }

    // The starts the stand-in recorded: its pid and arguments, a line each.
    QStringList starts() const { return testing_support::recorded_starts(record()); }
    qint64 pid_of_start(int index = 0) const {
        return testing_support::recorded_pid(record(), index);
    }

    void fake_program(const QString& name, const QString& start_status = "0") const {
        QFile file(bin() + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\n"
                                  "case \"$*\" in *start*) echo 'Job failed, see journal'; "
                                  "exit %3;; esac\nexit 0\n")
                       .arg(name, calls(), start_status)
                       .toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString logged_calls() const {
        QFile file(calls());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir root_;
    int port_ = 0;
    QString address_text_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<ServerAddress> address_;
};

TEST_F(LocalServerTest, StartsWatchesAndStopsTheExecutable) {
    auto server = make_server(true, {{"OVELLE_STANDIN_DELAY_MS", "1500"}});
    server->start();
    ASSERT_TRUE(server->method());
    EXPECT_EQ(server->method()->kind, LaunchMethod::Kind::executable);
    EXPECT_EQ(server->state(), State::checking);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->state() == State::starting; }, WAIT_MS));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server->last_lines().join('\n').contains("Running migration step"); },
        WAIT_MS));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->state() == State::ready; }, WAIT_MS));
    EXPECT_TRUE(server->started_here());
    EXPECT_GE(server->elapsed_ms(), 1500);
    ASSERT_EQ(starts().size(), 1);
    EXPECT_TRUE(
        starts()[0].endsWith(QStringLiteral(" serve --host 127.0.0.1 --port %1").arg(port_)))
        << starts()[0].toStdString();
    const qint64 pid = pid_of_start();
    // Its output went to the log, a header before it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QFile log(server->log_path());
            return log.open(QIODevice::ReadOnly) && log.readAll().contains("Uvicorn running on");
        },
        WAIT_MS));
    EXPECT_EQ(server->log_path(), root_.path() + "/data/logs/open-webui.log");

    QElapsedTimer stopping;
    stopping.start();
    server->stop();
    EXPECT_LT(stopping.elapsed(), LocalServer::DEFAULT_STOP_BOUND_MS);  // SIGTERM was enough
    EXPECT_TRUE(gone(pid));
    EXPECT_EQ(server->state(), State::idle);
}

TEST_F(LocalServerTest, AStartThatEndsAtOnceSaysHowAndWhy) {
    auto server = make_server(true, {{"OVELLE_STANDIN_MODE", "exit"}});
    server->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->state() == State::failed; }, WAIT_MS));
    EXPECT_EQ(server->failure(), "Open WebUI ended with exit status 1 before it answered.");
    EXPECT_EQ(server->last_lines().last(), "ERROR: the database cannot be opened: disk I/O error");
    EXPECT_FALSE(server->started_here());
    // Start again is a new start.
    server->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return starts().size() == 2; }, WAIT_MS));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->state() == State::failed; }, WAIT_MS));
}

TEST_F(LocalServerTest, SigkillFollowsSigtermAfterTheBoundAndNothingIsLeft) {
    auto server = make_server(true, {{"OVELLE_STANDIN_MODE", "ignore-term"}});
    constexpr int bound_ms = 1000;
    server->set_stop_bound_ms(bound_ms);
    server->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->state() == State::ready; }, WAIT_MS));
    const qint64 pid = pid_of_start();
    QElapsedTimer stopping;
    stopping.start();
    server->stop();
    EXPECT_GE(stopping.elapsed(), bound_ms);
    EXPECT_TRUE(gone(pid));
}

TEST_F(LocalServerTest, APortTakenByAnotherServerIsNamedAndNothingStarts) {
    TestServer other;
    other.http().Get("/.*", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<h1>It works!</h1>", "text/html");
    });
    other.start();
    port_ = other.port();
    ASSERT_FALSE(store_->set(WEBUI_URL_KEY, other.url("/")));
    auto server = make_server(true);
    server->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->state() == State::port_taken; }, WAIT_MS));
    EXPECT_EQ(server->failure(),
              QStringLiteral("Port %1 is in use by a server that is not Open WebUI.").arg(port_));
    EXPECT_TRUE(starts().isEmpty());
}

TEST_F(LocalServerTest, AServerAlreadyUpIsUsedAndNeverStopped) {
    StandInWebUi running(port_);
    running.set_config(R"({"status":true,"name":"Open WebUI","version":"0.6.5"})");
    auto server = make_server(true);
    server->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->state() == State::ready; }, WAIT_MS));
    EXPECT_FALSE(server->started_here());
    server->stop();
    EXPECT_TRUE(starts().isEmpty());
    EXPECT_EQ(server->state(), State::ready);
}

TEST_F(LocalServerTest, TwoStartPressesStartOnce) {
    auto server = make_server(true, {{"OVELLE_STANDIN_DELAY_MS", "800"}});
    server->start();
    server->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->state() == State::starting; }, WAIT_MS));
    server->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->state() == State::ready; }, WAIT_MS));
    server->start();
    QTest::qWait(200);  // a second process would have recorded itself by now
    EXPECT_EQ(starts().size(), 1);
    server->stop();
}

TEST_F(LocalServerTest, NothingStartsForAServerElsewhere) {
    ASSERT_FALSE(store_->set(WEBUI_URL_KEY, "http://192.0.2.7:8080/"));
    auto server = make_server(true);
    server->start();
    EXPECT_EQ(server->state(), State::idle);
    EXPECT_FALSE(server->can_start());
    EXPECT_TRUE(starts().isEmpty());
}

TEST_F(LocalServerTest, UnitsAndContainersGoThroughTheirCommands) {
    struct Row {
        const char* program;
        const char* start;
        const char* stop;
    };
    const Row table[] = {
        {"systemctl", "systemctl --user start open-webui.service",
         "systemctl --user stop open-webui.service"},
        {"docker", "docker start open-webui", "docker stop open-webui"},
        {"podman", "podman start open-webui", "podman stop open-webui"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.program);
        QFile::remove(calls());
        for (const char* name : {"systemctl", "docker", "podman"})
            QFile::remove(bin() + '/' + name);
        fake_program(row.program);
        // Declared first, so that it stops after the server's keep-alive connection is gone.
        std::optional<StandInWebUi> up;
        auto server = make_server(false);
        server->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return logged_calls().contains(row.start); }, WAIT_MS));
        EXPECT_EQ(server->state(), State::starting);
        // The unit or container comes up.
        up.emplace(port_);
        up->set_config(R"({"status":true,"name":"Open WebUI","version":"0.6.5"})");
        ASSERT_TRUE(QTest::qWaitFor([&] { return server->state() == State::ready; }, WAIT_MS));
        EXPECT_TRUE(server->started_here());
        server->stop();
        EXPECT_TRUE(logged_calls().contains(row.stop));
        EXPECT_EQ(server->state(), State::idle);
        server.reset();
    }
    // A start command that fails says so, with its output.
    QFile::remove(bin() + "/podman");
    fake_program("docker", "125");
    auto server = make_server(false);
    server->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->state() == State::failed; }, WAIT_MS));
    EXPECT_EQ(server->failure(), "docker start open-webui ended with exit status 125.");
    EXPECT_EQ(server->last_lines().value(0), "Job failed, see journal");
    server->stop();
    EXPECT_FALSE(logged_calls().contains("docker stop"));
}

}  // namespace
