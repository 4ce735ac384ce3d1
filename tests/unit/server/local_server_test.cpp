// The local Open WebUI started, watched and stopped for real: the suite's own `open-webui`
// (tests/support/standin_open_webui_main.cpp) as a process on a free loopback port, a server
// that is not Open WebUI, one that is up already, and the unit and container ways through
// fake `systemctl`, `docker` and `podman` scripts on PATH that log their arguments.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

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

// Whether nothing listens on `port` on the loopback address: a connection is refused. (A
// process that holds the listening socket without accepting still completes connections.)
bool nothing_listens(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool refused =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
        errno == ECONNREFUSED;
    ::close(fd);
    return refused;
}

// A stop returns at once; this waits for its end.
void stop_and_wait(LocalServer& server) {
    QElapsedTimer returned;
    returned.start();
    const bool under_way = server.stop();
    EXPECT_LT(returned.elapsed(), 500);  // nothing waited for the server
    if (under_way) {
        EXPECT_EQ(server.state(), State::stopping);
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.state() != State::stopping; }, WAIT_MS));
    }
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
    QSignalSpy stopped(server.get(), &LocalServer::stopped);
    stop_and_wait(*server);
    EXPECT_EQ(stopped.size(), 1);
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
    stop_and_wait(*server);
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
    EXPECT_FALSE(server->stop());  // nothing of ours to stop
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
    stop_and_wait(*server);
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
        stop_and_wait(*server);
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
    EXPECT_FALSE(server->stop());
    EXPECT_FALSE(logged_calls().contains("docker stop"));
}

// A worker that leaves the server's group (setsid), ignores SIGTERM and holds the port: found
// below Ovelle once its parent is gone, and ended; nothing listens afterwards.
TEST_F(LocalServerTest, AWorkerThatLeftTheGroupIsEndedToo) {
    auto server = make_server(true, {{"OVELLE_STANDIN_MODE", "setsid-worker"}});
    server->set_stop_bound_ms(1000);
    server->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->state() == State::ready; }, WAIT_MS));
    ASSERT_TRUE(QTest::qWaitFor([&] { return starts().size() == 2; }, WAIT_MS));
    ASSERT_TRUE(starts()[1].endsWith(" worker"));
    const qint64 leader = pid_of_start(0);
    const qint64 worker = pid_of_start(1);
    stop_and_wait(*server);
    EXPECT_TRUE(gone(leader));
    EXPECT_TRUE(gone(worker));
    EXPECT_TRUE(nothing_listens(port_));
}

// Stop while the server is still coming up ends it, and the start is over.
TEST_F(LocalServerTest, StopDuringAStartEndsIt) {
    auto server = make_server(true, {{"OVELLE_STANDIN_DELAY_MS", "60000"}});
    server->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->state() == State::starting; }, WAIT_MS));
    ASSERT_TRUE(QTest::qWaitFor([&] { return starts().size() == 1; }, WAIT_MS));
    const qint64 pid = pid_of_start();
    stop_and_wait(*server);
    EXPECT_EQ(server->state(), State::idle);
    EXPECT_TRUE(gone(pid));
    EXPECT_FALSE(server->started_here());
    server->start();  // and it can be started again
    ASSERT_TRUE(QTest::qWaitFor([&] { return starts().size() == 2; }, WAIT_MS));
}

// The user's command is what runs, and one that cannot start says so in its own words.
TEST_F(LocalServerTest, TheUsersCommandRunsAsSavedOrSaysWhyNot) {
    auto server = make_server(true);
    server->find_method();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->looked(); }, WAIT_MS));
    EXPECT_EQ(server->method()->kind, LaunchMethod::Kind::executable);
    server->set_command(QStringLiteral("open-webui serve --port %1 --host 127.0.0.1").arg(port_));
    ASSERT_TRUE(server->method());  // a changed command is looked up at once
    EXPECT_EQ(server->method()->kind, LaunchMethod::Kind::command);
    EXPECT_EQ(server->method()->description(QUrl(address_text_)),
              QStringLiteral(OVELLE_STANDIN_BIN "/open-webui serve --port %1 --host 127.0.0.1")
                  .arg(port_));
    server->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->state() == State::ready; }, WAIT_MS));
    EXPECT_TRUE(
        starts().value(0).endsWith(QStringLiteral(" serve --port %1 --host 127.0.0.1").arg(port_)));
    stop_and_wait(*server);
    // A program that is there but cannot be run: the start says so, naming the command.
    QFile broken(bin() + "/broken-webui");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("#!/no/such/interpreter\n");
    broken.close();
    broken.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    server->set_command(QStringLiteral("broken-webui serve"));
    server->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->state() == State::failed; }, WAIT_MS));
    EXPECT_TRUE(
        server->failure().startsWith("The command \u201c"
                                     "broken-webui serve\u201d could not be started: "))
        << server->failure().toStdString();
    EXPECT_TRUE(server->failure().endsWith(". Change it in Settings \u2192 Server."));
    server->set_command(QStringLiteral("no-such-program serve"));
    EXPECT_FALSE(server->method());
    EXPECT_EQ(server->search().command_problem,
              "no program \u201cno-such-program\u201d was found on PATH or in ~/.local/bin");
}

TEST(LineForDisplay, DropsControlAndReorderingCharacters) {
    EXPECT_EQ(line_for_display(QStringLiteral("\x1b[32mready\x1b[0m \u202Eevil\u202C\tdone")),
              QStringLiteral("[32mready[0m evil done"));
    EXPECT_EQ(line_for_display(QStringLiteral("a\u2066b\u2069c\u200Fd\u061Ce\x07")),
              QStringLiteral("abcde"));
    // Text in other scripts and emoji (with their joiners) stays as it is.
    const QString kept =
        QStringLiteral("\u05E9\u05DC\u05D5\u05DD \U0001F469\u200D\U0001F4BB \u00E9t\u00E9");
    EXPECT_EQ(line_for_display(kept), kept);
}

}  // namespace
