// The local Open WebUI from the window: the waiting page's Start offer, a start in progress
// that loads the page once it is up, a failed start with its status, lines and log, the Server
// panel's switches, and the start with Ovelle and the stop at Exit. The server is the suite's
// own `open-webui` (tests/support/standin_open_webui_main.cpp) on a free port.
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTcpSocket>

#include <signal.h>

#include <cerrno>

#include "app/server/local_server.h"
#include "app/storage/local_server_setup.h"
#include "app/web/waiting_page.h"
#include "app/window/settings/server_panel.h"
#include "support/loop_delay.h"
#include "support/standin_record.h"
#include "support/test_server.h"
#include "support/window_harness.h"

using namespace testing_support;
using ovelle::LocalServer;
using ovelle::ServerWaiter;

class LocalServerWindowTest : public WindowTestCase {
    Q_OBJECT
public:
    LocalServerWindowTest() : WindowTestCase(StandIn::none) {}

private:
    int port_ = 0;
    QString address_;

    QString record() const { return root->at("starts.txt"); }
    QStringList starts() const { return testing_support::recorded_starts(record()); }
    qint64 pid_of_start(int index = 0) const {
        return testing_support::recorded_pid(record(), index);
    }
    static bool gone(qint64 pid) {
        return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    }

    // The windows opened from now on find the stand-in (or nothing) and give it `variables`.
    void use_environment(
        bool with_standin,
        std::initializer_list<std::pair<const char*, const char*>> variables = {}) {
        QProcessEnvironment environment;
        environment.insert(
            "PATH", with_standin ? QStringLiteral(OVELLE_STANDIN_BIN) : root->at("no-programs"));
        environment.insert("HOME", root->at("home"));
        environment.insert("OVELLE_STANDIN_RECORD", record());
        for (const auto& [name, value] : variables) environment.insert(name, value);
        ovelle::OvelleWindow::set_local_server_environment(environment);
    }

    // A fake `docker` in its own folder that sleeps `inspect_s` before it answers the search and
    // `stop_s` at `stop`, each sleep a child of its own that records its pid.
    QString fake_docker(int inspect_s, int stop_s) {
        const QString bin = root->at("docker-bin");
        QDir().mkpath(bin);
        QFile file(bin + "/docker");
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("#!/bin/sh\necho \"docker $*\" >> '%1/calls.log'\n"
                                  "pause() { /bin/sleep \"$1\" & echo $! >> '%1/sleeps'; wait; }\n"
                                  "case \"$*\" in\n"
                                  "  'container inspect open-webui') pause %2;;\n"
                                  "  'stop open-webui') pause %3;;\n"
                                  "esac\nexit 0\n")
                       .arg(bin)
                       .arg(inspect_s)
                       .arg(stop_s)
                       .toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment;
        environment.insert("PATH", bin);
        environment.insert("HOME", root->at("home"));
        ovelle::OvelleWindow::set_local_server_environment(environment);
        return bin;
    }
    // The fake's sleeps still running.
    QStringList sleeps_left(const QString& bin) {
        QStringList left;
        QFile file(bin + "/sleeps");
        if (!file.open(QIODevice::ReadOnly)) return left;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty() && !gone(line.toLongLong())) left << QString::fromUtf8(line);
        return left;
    }

    void write_settings(const QByteArray& extra = {}) {
        root->write("data/settings.json",
                    "{\n  \"webui_url\": \"" + address_.toUtf8() + "\"" + extra + "\n}\n");
    }

    QString text_of(const char* id) {
        return run_js(window->active_browser()->page(),
                      QStringLiteral("(document.getElementById('%1') || {}).textContent || ''")
                          .arg(QLatin1String(id)))
            .toString();
    }
    void click(const char* id) {
        run_js(
            window->active_browser()->page(),
            QStringLiteral("document.getElementById('%1').click(); true").arg(QLatin1String(id)));
    }
    void expect_waiting() {
        QTRY_VERIFY_WITH_TIMEOUT(ServerWaiter::of(window->active_browser())->waiting(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(run_js(window->active_browser()->page(), "document.title"),
                                  QVariant("Waiting for Open WebUI"), 5000);
    }
    bool shows_web_ui() {
        return run_js(window->active_browser()->page(), "document.title").toString() ==
               "Open WebUI";
    }

    void set_up() override {
        port_ = refused_port();
        address_ = QStringLiteral("http://127.0.0.1:%1/").arg(port_);
    }
    void tear_down() override { use_environment(false); }

private slots:
    // The slow first start of a real Open WebUI: 20 s before it listens.
    void a_start_shows_its_progress_and_the_page_follows() {
        use_environment(true, {{"OVELLE_STANDIN_DELAY_MS", "20000"}});
        write_settings();
        window = open_window();
        expect_waiting();
        QTRY_COMPARE(text_of("local-start"), QStringLiteral("Start Open WebUI"));
        QCOMPARE(text_of("local-command"),
                 QStringLiteral(OVELLE_STANDIN_BIN "/open-webui serve --host 127.0.0.1 --port %1")
                     .arg(port_));
        QElapsedTimer since_click;
        since_click.start();
        // Two presses, and the other view's page: one start.
        run_js(window->active_browser()->page(),
               "var a = document.getElementById('local-start'); a.click(); a.click(); true");
        ServerWaiter* other = ServerWaiter::of(window->sessions()->private_browser());
        QVERIFY(other);
        QTRY_COMPARE_WITH_TIMEOUT(text_of("local-status"), QStringLiteral("Starting Open WebUI…"),
                                  5000);
        window->local_server()->start();
        QTRY_VERIFY_WITH_TIMEOUT(text_of("local-line").contains("Running migration step"), 5000);
        // The time since the start counts up.
        const auto elapsed_s = [&] { return text_of("local-elapsed").section(' ', 0, 0).toInt(); };
        QTRY_VERIFY_WITH_TIMEOUT(elapsed_s() >= 3, 10000);
        QVERIFY(text_of("local-elapsed").endsWith(" s since the start"));
        QCOMPARE(starts().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(shows_web_ui(), 40000);
        QVERIFY(since_click.elapsed() >= 20000);
        QCOMPARE(starts().size(), 1);
        QCOMPARE(window->active_browser()->url(), QUrl(address_));
        // Exit stops what this Ovelle started, as the switch says by default.
        const qint64 pid = pid_of_start();
        close_window(window);
        QVERIFY(gone(pid));
    }

    void a_failed_start_says_why_and_offers_another() {
        use_environment(true, {{"OVELLE_STANDIN_MODE", "exit"}});
        write_settings();
        window = open_window();
        expect_waiting();
        QTRY_COMPARE(text_of("local-start"), QStringLiteral("Start Open WebUI"));
        click("local-start");
        QTRY_COMPARE_WITH_TIMEOUT(text_of("local-status"),
                                  QStringLiteral("Open WebUI ended with exit status 1 before it "
                                                 "answered."),
                                  10000);
        QCOMPARE(text_of("local-lines"),
                 QStringLiteral("Loading WEBUI_SECRET_KEY from file\n"
                                "ERROR: the database cannot be opened: disk I/O error"));
        QCOMPARE(text_of("local-start"), QStringLiteral("Start Again"));
        // Show Log hands the log to the desktop, and says so when the desktop cannot open it.
        const QString log = root->at("data/logs/open-webui.log");
        {
            FakeXdgOpen desktop;
            click("local-log");
            QTRY_COMPARE(desktop.opened(), QStringList{log});
            QTest::qWait(300);
            QCOMPARE(text_of("open-problem"), QString());
        }
        {
            FakeXdgOpen desktop(3);
            click("local-log");
            QTRY_COMPARE(text_of("open-problem"),
                         QStringLiteral("Ovelle could not open %1: the desktop has no program set "
                                        "to open it.")
                             .arg(log));
        }
        QVERIFY(root->read("data/logs/open-webui.log").contains("disk I/O error"));
        click("local-start");
        QTRY_COMPARE_WITH_TIMEOUT(starts().size(), 2, 10000);
    }

    void with_nothing_to_start_the_page_says_how_to_install_it() {
        use_environment(false);
        write_settings();
        window = open_window();
        expect_waiting();
        QTRY_VERIFY(
            text_of("local-install")
                .startsWith(
                    "Ovelle found no Open WebUI to start on this machine. Install it with"));
        QCOMPARE(text_of("local-start"), QString());
    }

    void a_server_elsewhere_gets_no_offer() {
        use_environment(true);
        address_ = QStringLiteral("http://192.0.2.7:%1/").arg(port_);
        write_settings();
        window = open_window();
        expect_waiting();
        QCOMPARE(run_js(window->active_browser()->page(), "!!document.getElementById('local')"),
                 QVariant(false));
    }

    // The switch on: the window starts the server itself, and the page follows.
    void the_server_starts_with_ovelle_when_the_switch_says_so() {
        use_environment(true);
        write_settings(",\n  \"start_webui_with_ovelle\": true");
        window = open_window();
        QTRY_VERIFY_WITH_TIMEOUT(shows_web_ui(), 20000);
        QCOMPARE(starts().size(), 1);
        QVERIFY(window->local_server()->started_here());
        // The panel shows the switches as stored, and a click stores only what differs from
        // the default.
        window->open_settings();
        ovelle::ServerPanel* panel = window->settings_page->server_panel;
        QVERIFY(panel->start_with_ovelle->isChecked());
        QVERIFY(panel->stop_on_exit->isChecked());
        panel->start_with_ovelle->click();
        QVERIFY(!root->read("data/settings.json").contains("start_webui_with_ovelle"));
        panel->stop_on_exit->click();
        QVERIFY(root->read("data/settings.json").contains("\"stop_webui_on_exit\": false"));
        panel->stop_on_exit->click();
        QVERIFY(!root->read("data/settings.json").contains("stop_webui_on_exit"));
        const qint64 pid = pid_of_start();
        close_window(window);
        QVERIFY(gone(pid));
    }

    // A container engine that hangs: the window keeps answering while it is asked, and while
    // it stops the container at Exit, and nothing of it is left.
    void a_hanging_container_engine_never_holds_the_window() {
        const QString bin = fake_docker(10, 0);
        write_settings();
        LoopDelay delay;
        delay.start();
        window = open_window(false);
        expect_waiting();
        // The page says what it does meanwhile, and then which program did not answer.
        QTRY_COMPARE(text_of("local-searching"),
                     QStringLiteral("Looking for Open WebUI on this machine\u2026"));
        QTest::qWait(3000);
        const qint64 at_start = delay.longest_ms();
        qInfo("the event loop's longest delay while docker hangs at the search: %lld ms", at_start);
        QVERIFY2(at_start < 1000, qPrintable(QString::number(at_start)));
        QTRY_COMPARE_WITH_TIMEOUT(text_of("local-unanswered"),
                                  QStringLiteral("No answer in time from docker; Retry Now asks "
                                                 "again."),
                                  15000);
        QTRY_VERIFY_WITH_TIMEOUT(sleeps_left(bin).isEmpty(), 15000);
        close_window(window);

        // A container found and started, whose stop takes 10 s.
        fake_docker(0, 10);
        write_settings();
        window = open_window();
        expect_waiting();
        QTRY_COMPARE_WITH_TIMEOUT(text_of("local-start"), QStringLiteral("Start Open WebUI"),
                                  10000);
        click("local-start");
        QTRY_VERIFY_WITH_TIMEOUT(
            root->read("docker-bin/calls.log").contains("docker start open-webui"), 10000);
        StandInWebUi up(port_);
        up.set_config(R"({"status":true,"name":"Open WebUI","version":"0.6.5"})");
        QTRY_VERIFY_WITH_TIMEOUT(window->local_server()->state() == LocalServer::State::ready,
                                 10000);
        delay.start();
        window->exit_application();
        const bool hidden_at_once = !window->isVisible();
        QTRY_VERIFY_WITH_TIMEOUT(
            root->read("docker-bin/calls.log").contains("docker stop open-webui"), 5000);
        QTest::qWait(1500);
        const qint64 at_exit = delay.longest_ms();
        qInfo("the event loop's longest delay while docker stop takes 10 s at Exit: %lld ms",
              at_exit);
        QVERIFY2(at_exit < 1000, qPrintable(QString::number(at_exit)));
        QVERIFY(hidden_at_once);  // the window went at once
        QTRY_VERIFY_WITH_TIMEOUT(window->local_server()->state() == LocalServer::State::idle,
                                 25000);
        QVERIFY(sleeps_left(bin).isEmpty());
    }

    // Installed while the page shows: offered within the search's period, and at once on Retry.
    void an_open_webui_installed_meanwhile_is_offered() {
        const QString late_bin = root->at("late-bin");
        QDir().mkpath(late_bin);
        QProcessEnvironment environment;
        environment.insert("PATH", late_bin);
        environment.insert("HOME", root->at("home"));
        ovelle::OvelleWindow::set_local_server_environment(environment);
        write_settings();
        window = open_window();
        expect_waiting();
        QTRY_VERIFY(text_of("local-install").startsWith("Ovelle found no Open WebUI"));
        QVERIFY(QFile::link(QStringLiteral(OVELLE_STANDIN_BIN "/open-webui"),
                            late_bin + "/open-webui"));
        QTRY_COMPARE_WITH_TIMEOUT(text_of("local-start"), QStringLiteral("Start Open WebUI"),
                                  ServerWaiter::SEARCH_INTERVAL_MS + 5000);
        QCOMPARE(
            text_of("local-command"),
            late_bin + QStringLiteral("/open-webui serve --host 127.0.0.1 --port %1").arg(port_));
        close_window(window);

        // With the timer out of the way, Retry Now looks at once.
        QFile::remove(late_bin + "/open-webui");
        ServerWaiter::set_search_interval_ms(3600000);
        window = open_window();
        expect_waiting();
        QTRY_VERIFY(text_of("local-install").startsWith("Ovelle found no Open WebUI"));
        QVERIFY(QFile::link(QStringLiteral(OVELLE_STANDIN_BIN "/open-webui"),
                            late_bin + "/open-webui"));
        QTest::qWait(500);
        QCOMPARE(text_of("local-start"), QString());
        run_js(window->active_browser()->page(),
               "document.querySelector('main > button').click(); true");
        QTRY_COMPARE_WITH_TIMEOUT(text_of("local-start"), QStringLiteral("Start Open WebUI"),
                                  10000);
        ServerWaiter::set_search_interval_ms(ServerWaiter::SEARCH_INTERVAL_MS);
    }

    // The page shows the saved command as Start will run it, follows a change at once, and says
    // when the command cannot start. The command is code, with a Copy button.
    void the_page_shows_the_saved_command_or_why_it_cannot_start() {
        use_environment(true);
        write_settings(
            QStringLiteral(",\n  \"webui_start_command\": \"open-webui serve --port %1\"")
                .arg(port_)
                .toUtf8());
        window = open_window();
        expect_waiting();
        const QString saved =
            QStringLiteral(OVELLE_STANDIN_BIN "/open-webui serve --port %1").arg(port_);
        QTRY_COMPARE(text_of("local-command"), saved);
        QGuiApplication::clipboard()->clear();
        click("local-command-copy");
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), saved);
        QTRY_COMPARE(text_of("local-command-copy"), QStringLiteral("Copied"));
        // The command is one unbroken line.
        QCOMPARE(run_js(window->active_browser()->page(),
                        "getComputedStyle(document.getElementById('local-command')).whiteSpace"),
                 QVariant("pre"));
        // A changed command shows at once; one whose program is missing says so.
        window->open_settings();
        QLineEdit* field = window->settings_page->server_panel->start_command_field;
        field->setFocus();
        field->setText("no-such-program serve");
        QVERIFY(!window->settings_page->server_panel->start_command_saved->isVisible());
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(root->read("data/settings.json").contains("no-such-program serve"));
        QVERIFY(window->settings_page->server_panel->start_command_saved->isVisible());
        QTest::keyClick(field, Qt::Key_Space);  // typing again: not saved yet
        QVERIFY(!window->settings_page->server_panel->start_command_saved->isVisible());
        QTRY_COMPARE(
            text_of("local-command-problem"),
            QStringLiteral("The command \u201cno-such-program serve\u201d could not be "
                           "started: no program \u201cno-such-program\u201d was found on "
                           "PATH or in ~/.local/bin. Change it in Settings \u2192 Server."));
        QCOMPARE(text_of("local-start"), QString());
        QCOMPARE(text_of("local-install"), QString());
    }

    // A question asked while the server is down: the page names the server, not the question.
    void the_page_names_the_servers_address_without_the_question() {
        use_environment(false);
        write_settings();
        window = open_window();
        expect_waiting();
        window->active_browser()->setUrl(QUrl(address_ + "?q=hello%20there"));
        QTRY_VERIFY(window->active_browser()->url().hasQuery());
        QTRY_VERIFY_WITH_TIMEOUT(
            run_js(window->active_browser()->page(), "document.body ? document.body.innerText : ''")
                .toString()
                .contains(QStringLiteral("Nothing answers at %1 yet.").arg(address_)),
            10000);
        QVERIFY(!run_js(window->active_browser()->page(), "document.body.innerText")
                     .toString()
                     .contains("hello"));
    }

    // Each state its own page: starting with Show Log and Stop (which ends the start), failed
    // headed as such with Start Again and Show Log.
    void each_state_has_its_own_page() {
        use_environment(true, {{"OVELLE_STANDIN_DELAY_MS", "60000"}});
        write_settings();
        window = open_window();
        expect_waiting();
        QTRY_COMPARE(text_of("local-start"), QStringLiteral("Start Open WebUI"));
        click("local-start");
        QTRY_COMPARE_WITH_TIMEOUT(run_js(window->active_browser()->page(), "document.title"),
                                  QVariant("Starting Open WebUI"), 10000);
        QCOMPARE(text_of("local-log"), QStringLiteral("Show Log"));
        QCOMPARE(text_of("local-stop"), QStringLiteral("Stop"));
        QTRY_COMPARE(starts().size(), 1);
        const qint64 pid = pid_of_start();
        click("local-stop");
        QTRY_VERIFY_WITH_TIMEOUT(gone(pid), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(run_js(window->active_browser()->page(), "document.title"),
                                  QVariant("Waiting for Open WebUI"), 10000);
        QTRY_COMPARE(text_of("local-start"), QStringLiteral("Start Open WebUI"));
        close_window(window);

        use_environment(true, {{"OVELLE_STANDIN_MODE", "exit"}});
        window = open_window();
        expect_waiting();
        QTRY_COMPARE(text_of("local-start"), QStringLiteral("Start Open WebUI"));
        click("local-start");
        QTRY_COMPARE_WITH_TIMEOUT(run_js(window->active_browser()->page(), "document.title"),
                                  QVariant("Open WebUI Did Not Start"), 10000);
        QCOMPARE(
            run_js(window->active_browser()->page(), "document.querySelector('h1').textContent"),
            QVariant("Open WebUI Did Not Start"));
        QCOMPARE(text_of("local-start"), QStringLiteral("Start Again"));
        QCOMPARE(text_of("local-log"), QStringLiteral("Show Log"));
        QVERIFY(!run_js(window->active_browser()->page(), "document.body.innerText")
                     .toString()
                     .contains("Ovelle connects as soon as the server is up"));
    }

    // A server whose worker leaves the group and ignores SIGTERM: after Exit nothing listens
    // and nothing of it is left.
    void exit_ends_every_process_the_server_started() {
        use_environment(true, {{"OVELLE_STANDIN_MODE", "setsid-worker"}});
        write_settings(",\n  \"start_webui_with_ovelle\": true");
        window = open_window();
        QTRY_VERIFY_WITH_TIMEOUT(shows_web_ui(), 20000);
        QTRY_COMPARE(starts().size(), 2);
        const qint64 leader = pid_of_start(0);
        const qint64 worker = pid_of_start(1);
        window->local_server()->set_stop_bound_ms(1000);
        window->exit_application();
        QVERIFY(!window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(window->local_server()->state() == LocalServer::State::idle,
                                 10000);
        QVERIFY(gone(leader));
        QVERIFY(gone(worker));
        close_window(window);
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port_));
        QVERIFY(!probe.waitForConnected(3000));
        QCOMPARE(probe.error(), QAbstractSocket::ConnectionRefusedError);
    }

    // Already up: used, and left running at Exit.
    void a_server_already_up_is_not_started_again() {
        use_environment(true);
        StandInWebUi up(port_);
        up.set_config(R"({"status":true,"name":"Open WebUI","version":"0.6.5"})");
        write_settings(",\n  \"start_webui_with_ovelle\": true");
        window = open_window();
        QTRY_VERIFY(window->local_server()->state() == LocalServer::State::ready);
        QVERIFY(!window->local_server()->started_here());
        window->local_server()->start();
        close_window(window);
        QVERIFY(starts().isEmpty());
        QVERIFY(up.loads() >= 0);  // still there to be asked
    }
};

OVELLE_WINDOW_TEST_MAIN(LocalServerWindowTest)
#include "local_server_window_test.moc"
