// The Software Update panel against real manifest servers on 127.0.0.1.
#include <sys/socket.h>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <fstream>

#include "support/test_server.h"
#include "support/window_harness.h"
#include "support/x_input.h"
#include "updater/curl_api.h"

using namespace testing_support;
using ovelle::OvelleWindow;

namespace {
// The installed version: the newer and older releases below are around it.
const std::string INSTALLED = OVELLE_PROJECT_VERSION;
}  // namespace

// Drives the real settings page by clicking its buttons and reads back the label texts, so a case
// covers the whole way from the click through the HTTP request to the shown outcome. Cases that
// need an answer from the shared server mostly go through check().
class UpdatePanelTest : public WindowTestCase {
    Q_OBJECT
public:
    UpdatePanelTest() : WindowTestCase(StandIn::none) {}

private:
    std::unique_ptr<TestServer> server;
    // Atomic because the /stall.json handler raises them on a server thread while the cases read
    // them on the GUI thread.
    std::atomic<int> stalls_started{0}, stalls_answered{0};

    // A copy of what the page shows at one moment, so the state during a check can still be
    // compared after the labels have moved on. `remembered` tells whether the window holds an
    // available update.
    struct Panel {
        QString latest, date, status, notes, check_text;
        bool check_enabled, install_enabled, remembered;
    };
    Panel panel() const {
        // The values are matched to Panel's fields by position. Five of them are strings in a row,
        // so swapping two still compiles and only shows up as wrong comparisons.
        return {window->settings_page->update_latest_version->text(),
                window->settings_page->update_release_date->text(),
                window->settings_page->update_status->text(),
                window->settings_page->update_notes->text(),
                window->settings_page->check_updates_button->text(),
                window->settings_page->check_updates_button->isEnabled(),
                window->settings_page->install_update_button->isEnabled(),
                window->available_update.has_value()};
    }

    // Starts a check against `path` and waits for its outcome.
    Panel check(const std::string& path) {
        // The address has to be in place before the click, since the click starts the request.
        ovelle::UpdateCheck::set_manifest_for_testing(server->url(path), "");
        window->settings_page->check_updates_button->click();
        // Taken before the event loop runs again, so it holds what the click itself set and not
        // yet an outcome.
        const Panel checking = panel();
        // A failed QCOMPARE or QVERIFY does a bare `return;`, which would not compile in a
        // function returning Panel. The void lambda takes that return; the failure is still
        // recorded against the running case, and the check is waited for anyway.
        [&] {
            QCOMPARE(checking.check_text, QStringLiteral("Checking..."));
            QVERIFY(!checking.check_enabled && !checking.install_enabled && !checking.remembered);
            QCOMPARE(checking.latest, QStringLiteral("Latest Version: Checking..."));
            QCOMPARE(checking.date, QStringLiteral("Release Date: Checking..."));
            QCOMPARE(checking.status, QStringLiteral("Status: Contacting update server..."));
            QCOMPARE(checking.notes, QStringLiteral("Release Notes: Checking..."));
        }();
        // The button being enabled again marks the end of a check. After 20 seconds this only
        // warns, and the returned Panel still holds texts such as "Checking...", so the caller's
        // own comparisons fail.
        if (!QTest::qWaitFor(
                [&] { return window->settings_page->check_updates_button->isEnabled(); }, 20000))
            qWarning("the check did not end");
        return panel();
    }

    static bool libcurl_mapped() {
        // Linux lists each mapped file of the process here with its path, so a shared libcurl
        // shows up from the moment it is loaded, whoever loaded it.
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line))
            if (line.find("/libcurl") != std::string::npos) return true;
        return false;
    }

    void serve(const char* path, std::string body) {
        // The body is captured by value because the handler runs on later requests, long after
        // serve() has returned.
        server->http().Get(path, [body](const httplib::Request&, httplib::Response& r) {
            r.set_content(body, "application/json");
        });
    }

    void set_up_all() override {
        server = std::make_unique<TestServer>();
        serve("/same.json", TestServer::manifest(INSTALLED, "2026-11-30", "Nothing new."));
        serve("/same-long.json",
              TestServer::manifest(INSTALLED + ".0", "2026-11-30", "Nothing new."));
        // The fixed numbers work while the installed version lies above 2.0.0 and below 2.1; a
        // release outside that range needs new ones here and in the expected texts. The doubled
        // backslash leaves the line break as a JSON escape, which becomes a real newline when the
        // manifest is parsed.
        serve("/newer.json",
              TestServer::manifest("2.1", "2026-12-10", "Faster start.\\n<b>Not bold</b>"));
        serve("/older.json", TestServer::manifest("2.0.0", "2026-01-01", "Old."));
        serve("/bare.json", TestServer::manifest("2.1"));
        // Date, checksum and notes are empty too, but the expected status names the download URL,
        // so that is the complaint the user must see.
        serve("/invalid.json",
              R"({"app": "Ovelle", "version": "2.1", "release_date": "", "download": "",
                                   "sha256": "", "notes": ""})");
        // One counter rises before the wait and the other after it. Started raised with answered
        // unchanged therefore means that a request has arrived and is being held.
        server->http().Get("/stall.json", [this](const httplib::Request&, httplib::Response& r) {
            ++stalls_started;
            server->stall(std::chrono::seconds(8));
            r.set_content(TestServer::manifest("2.1"), "application/json");
            ++stalls_answered;
        });
        server->start();
    }
    void set_up() override { window = open_window(); }

private slots:
    // First of all cases: libcurl is loaded by the first check, not before.
    void libcurl_loads_on_first_check_and_a_missing_one_is_reported() {
        // Qt Test runs the slots in the order they are declared, so this one has to stay first: a
        // check in an earlier case would have mapped the library already.
        QVERIFY2(!libcurl_mapped(), "libcurl was loaded before any update check");
        QVERIFY2(updater::set_curl_library_for_testing("/nonexistent/libcurl.so.4"),
                 "libcurl is already loaded; this case must run before any check");
        // The manifest served here is a good one, so the failure can come only from loading the
        // library.
        const Panel failed = check("/same.json");
        // The end of this text is the dynamic loader's own message in glibc's English wording, so
        // another C library or language would break the comparison.
        QCOMPARE(failed.status,
                 QStringLiteral("Status: Update check failed. Could not load libcurl: "
                                "/nonexistent/libcurl.so.4: cannot open shared object file: No "
                                "such file or directory"));
        QCOMPARE(failed.latest, QStringLiteral("Latest Version: Unavailable"));
        QCOMPARE(failed.notes, QStringLiteral("Release Notes: Unavailable"));
        QVERIFY(failed.check_enabled && !failed.install_enabled && !failed.remembered);
        QVERIFY(!libcurl_mapped());

        // Puts the real library back for this and all later cases. The check that follows also
        // shows that a failed load is not final: the next attempt in the same process succeeds.
        updater::set_curl_library_for_testing(updater::CURL_LIBRARY);
        QCOMPARE(check("/same.json").status, QStringLiteral("Status: Ovelle is up to date."));
        QVERIFY(libcurl_mapped());
    }

    void outcome_texts_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("notes");
        // Stands for two expectations, as outcome_texts compares it with both the enabled state of
        // the install button and whether the release is remembered.
        QTest::addColumn<bool>("install");
        QTest::newRow("up to date")
            << "/same.json"
            << "Latest Version: " + QString::fromStdString(INSTALLED) << "Release Date: 2026-11-30"
            << "Status: Ovelle is up to date."
            << "Release Notes: Nothing new." << false;
        // The label shows the version as published, with its trailing ".0", although the
        // comparison treats it as the installed one.
        QTest::newRow("up to date, longer")
            << "/same-long.json"
            << "Latest Version: " + QString::fromStdString(INSTALLED) + ".0"
            << "Release Date: 2026-11-30"
            << "Status: Ovelle is up to date."
            << "Release Notes: Nothing new." << false;
        QTest::newRow("update available")
            << "/newer.json"
            << "Latest Version: 2.1"
            << "Release Date: 2026-12-10"
            << "Status: Update available. Ovelle 2.1 is newer than the installed " +
                   QString::fromStdString(INSTALLED) + "."
            << "Release Notes: Faster start.\n<b>Not bold</b>" << true;
        QTest::newRow("development version")
            << "/older.json"
            << "Latest Version: 2.0.0"
            << "Release Date: 2026-01-01"
            << "Status: This installed version is newer than the currently published release."
            << "Release Notes: Old." << false;
        QTest::newRow("empty date and notes")
            << "/bare.json"
            << "Latest Version: 2.1"
            << "Release Date: Not provided"
            << "Status: Update available. Ovelle 2.1 is newer than the installed " +
                   QString::fromStdString(INSTALLED) + "."
            << "Release Notes: No release notes provided." << true;
        // The manifest does carry version 2.1, yet nothing from a rejected manifest may reach the
        // labels.
        QTest::newRow("validation failure")
            << "/invalid.json"
            << "Latest Version: Unavailable"
            << "Release Date: Unavailable"
            << "Status: Update check failed. Manifest download URL is empty."
            << "Release Notes: Unavailable" << false;
        // No route is registered for this path, so the server answers 404 by itself.
        QTest::newRow("not found")
            << "/missing.json"
            << "Latest Version: Unavailable"
            << "Release Date: Unavailable"
            << "Status: Update check failed. Update server returned HTTP 404."
            << "Release Notes: Unavailable" << false;
    }
    void outcome_texts() {
        QFETCH(QString, path);
        QFETCH(QString, latest);
        QFETCH(QString, date);
        QFETCH(QString, status);
        QFETCH(QString, notes);
        QFETCH(bool, install);
        const Panel p = check(path.toStdString());
        QCOMPARE(p.latest, latest);
        QCOMPARE(p.date, date);
        QCOMPARE(p.status, status);
        QCOMPARE(p.notes, notes);
        // The caption must have gone back from "Checking..." whether the check succeeded or
        // failed.
        QCOMPARE(p.check_text, QStringLiteral("Check For Updates"));
        QCOMPARE(p.install_enabled, install);
        QCOMPARE(p.remembered, install);
        QCOMPARE(window->settings_page->update_installed_version->text(),
                 "Installed Version: " + QString::fromStdString(INSTALLED));
    }

    // The program names its version in three places, and the build in one more: a release
    // that changes one of them must change them all.
    void the_version_texts_agree_with_the_build() {
        const QString version = QStringLiteral(OVELLE_PROJECT_VERSION);
        QCOMPARE(ovelle::APP_VERSION, version);
        // The space in front is part of the test: without it a name ending in 12.0.5 would pass
        // for version 2.0.5.
        QVERIFY2(ovelle::APP_NAME.endsWith(QLatin1Char(' ') + version),
                 qPrintable(ovelle::APP_NAME));
        // Looked up by object name, which gives null if the label is renamed, hence the check
        // before it is used.
        const auto* subtitle = window->findChild<QLabel*>("AppSubtitle");
        QVERIFY(subtitle);
        QVERIFY2(subtitle->text().endsWith(QLatin1Char(' ') + version),
                 qPrintable(subtitle->text()));
        QCOMPARE(window->settings_page->update_installed_version->text(),
                 QStringLiteral("Installed Version: ") + version);
    }

    void unreachable_and_unexpected_failures() {
        // check() builds its addresses from the shared server, so this case, which needs other
        // ports, sets the manifest and clicks by itself.
        ovelle::UpdateCheck::set_manifest_for_testing(
            "http://127.0.0.1:" + std::to_string(refused_port()) + "/update.json", "");
        window->settings_page->check_updates_button->click();
        QTRY_VERIFY_WITH_TIMEOUT(window->settings_page->check_updates_button->isEnabled(), 20000);
        // Just the start is compared, because the rest carries the detail of the connection error.
        QVERIFY(window->settings_page->update_status->text().startsWith(
            "Status: Update check failed. Could not reach update server: "));
        QCOMPARE(window->settings_page->update_latest_version->text(),
                 QStringLiteral("Latest Version: Unavailable"));
        QVERIFY(!window->settings_page->install_update_button->isEnabled());

        RawServer reset([](int fd, const std::atomic<bool>&) {
            char buffer[2048];
            // Takes the request off the socket first: closing a socket with unread input makes TCP
            // reset the connection, which could cost the client the reply.
            recv(fd, buffer, sizeof buffer, 0);
            // Promises 500 bytes but delivers the 6 of {"app", so the transfer breaks off after a
            // valid status line. That must be reported differently from a server that cannot be
            // reached.
            const char head[] = "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n{\"app\"";
            // The `- 1` leaves out the string's terminating zero, and MSG_NOSIGNAL keeps a client
            // that has already hung up from killing the test process with SIGPIPE.
            send(fd, head, sizeof head - 1, MSG_NOSIGNAL);
        });
        ovelle::UpdateCheck::set_manifest_for_testing(
            "http://127.0.0.1:" + std::to_string(reset.port()) + "/update.json", "");
        window->settings_page->check_updates_button->click();
        QTRY_VERIFY_WITH_TIMEOUT(window->settings_page->check_updates_button->isEnabled(), 20000);
        QVERIFY2(window->settings_page->update_status->text().startsWith(
                     "Status: Update check failed. Unexpected update check error: "),
                 qPrintable(window->settings_page->update_status->text()));
        QCOMPARE(window->settings_page->check_updates_button->text(),
                 QStringLiteral("Check For Updates"));
    }

    void install_opens_the_website_again_and_again() {
        UrlCatcher catcher;
        // Sends https addresses to the catcher instead of starting a browser. Other schemes would
        // not be caught.
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        check("/newer.json");
        window->settings_page->install_update_button->click();
        window->settings_page->install_update_button->click();
        // Removed before the comparisons, because a failing one returns at once and would skip
        // this line.
        QDesktopServices::unsetUrlHandler("https");
        // Two clicks give two openings of the project page; the download address in the manifest
        // is not what gets opened.
        QCOMPARE(catcher.opened,
                 (QList<QUrl>{QUrl(ovelle::PROJECT_URL), QUrl(ovelle::PROJECT_URL)}));
        QVERIFY(window->settings_page->install_update_button->isEnabled());
        QVERIFY(window->available_update.has_value());

        // A second check drops what the first found, and a failure keeps it dropped.
        const Panel failed = check("/missing.json");
        QVERIFY(!failed.install_enabled && !failed.remembered);
    }

    // Check For Updates is disabled while it checks; pressed with the keyboard, it has the
    // focus again once the outcome shows.
    void the_focus_comes_back_to_check_for_updates() {
        // A widget can hold the keyboard focus only in the active window, and only while it is
        // visible, so the settings page is opened as well before the focus is set.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get(), 5000));
        window->open_settings();
        QPushButton* button = window->settings_page->check_updates_button;
        button->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), button);
        ovelle::UpdateCheck::set_manifest_for_testing(server->url("/same.json"), "");
        bool moved_away = false;  // by Qt, as the button was disabled
        // `|=` keeps the flag set through later changes, such as the focus returning to the
        // button.
        const auto watch = connect(qApp, &QApplication::focusChanged, this,
                                   [&](QWidget* old, QWidget*) { moved_away |= old == button; });
        QVERIFY(press_keys({"space"}, std::to_string(window->winId())));
        // Waits for the text and then compares the focus without another wait, so the focus must
        // be back by the time the outcome is visible.
        QTRY_COMPARE_WITH_TIMEOUT(window->settings_page->update_status->text(),
                                  QStringLiteral("Status: Ovelle is up to date."), 20000);
        disconnect(watch);
        // Without this the last comparison would also pass if the focus had never left the button.
        QVERIFY(moved_away);
        QCOMPARE(QApplication::focusWidget(), button);
    }

    void window_stays_responsive_while_a_check_stalls() {
        ovelle::UpdateCheck::set_manifest_for_testing(server->url("/stall.json"), "");
        // The counters run on across cases, so the case compares with their values at the start
        // rather than with zero.
        const int started = stalls_started, answered = stalls_answered;
        window->settings_page->check_updates_button->click();
        // A click that waited for the request would return only after the server's answer.
        QCOMPARE(stalls_answered.load(), answered);
        // The request goes out while the event loop runs on, and stays unanswered.
        QTRY_VERIFY_WITH_TIMEOUT(stalls_started > started, 5000);
        QCOMPARE(stalls_answered.load(), answered);
        // The check is still pending here, and switching pages must work all the same.
        QVERIFY(!window->settings_page->check_updates_button->isEnabled());
        window->open_settings();
        QCOMPARE(window->pages->currentWidget(), window->settings_page);
    }

    void a_result_never_reaches_a_destroyed_window() {
        // Taken as a baseline because the worker of an earlier stalled check may still be running.
        const int before = ovelle::UpdateCheck::workers_in_flight();
        ovelle::UpdateCheck::set_manifest_for_testing(server->url("/stall.json"), "");
        window->settings_page->check_updates_button->click();
        // The worker is counted by the time the click returns, which makes sure there is one to
        // outlive the window.
        QCOMPARE(ovelle::UpdateCheck::workers_in_flight(), before + 1);
        // The order is the point of the case: the window goes first, and the held request is let
        // go afterwards, so its result arrives with no window to show it.
        close_window(window);
        server->release_stalls();
        // Waits for zero and not for `before`, so workers left over from earlier cases must have
        // ended too.
        QTRY_COMPARE_WITH_TIMEOUT(ovelle::UpdateCheck::workers_in_flight(), 0, 20000);
        QTest::qWait(100);  // any result would be delivered now
        // Leaves an open window in the member again, since this case closed the one it was given.
        window = open_window();
    }
};

OVELLE_WINDOW_TEST_MAIN(UpdatePanelTest)
#include "update_panel_test.moc"
