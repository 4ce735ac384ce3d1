// The waiting page: a view whose web UI does not answer yet, its colours from the theme in
// force, and the way back once the server answers.
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QWebEngineHistory>

#include "app/web/waiting_page.h"
#include "support/contrast.h"
#include "support/window_harness.h"

using namespace testing_support;
using ovelle::ServerWaiter;

// Runs a window against a server that answers nothing until a test calls webui->start(), and
// watches the waiting page come, stay and give way. Tests start with open_window() and mostly
// reach their common starting point through expect_waiting(). From there they change one thing,
// such as the server, the tray, the theme, the session or the address, and read the result from
// ServerWaiter, from the document through run_js() and from the server's count of loads. That
// count must be noted before the server starts, since shows_web_ui() tells a new load from an old
// one by it.
class WaitingPageTest : public WindowTestCase {
    Q_OBJECT
public:
    WaitingPageTest() : WindowTestCase(StandIn::silent) {}

private:
    static QString title(QWebEngineView* view) {
        return run_js(view->page(), "document.title").toString();
    }

    // The waiting page is in place of the engine's error page, at the address of the failed load.
    void expect_waiting(QWebEngineView* view, const QUrl& address = QUrl(ovelle::WEBUI_URL)) {
        // The title is polled on its own because waiting() may hold before the waiting page has
        // its document. The address is compared once, after both. A check that fails here leaves
        // this helper, not the test that called it.
        QTRY_VERIFY_WITH_TIMEOUT(ServerWaiter::of(view)->waiting(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(title(view), QStringLiteral("Waiting for Open WebUI"), 5000);
        QCOMPARE(view->url(), address);
    }

    // Both halves are needed. Without the count, the page loaded before an outage would pass;
    // without the title, a load the server has counted but the view does not show yet would. With
    // one load before the outage, the count must reach 2.
    bool shows_web_ui(QWebEngineView* view, int loads_before) {
        return webui->loads() > loads_before && title(view) == QStringLiteral("Open WebUI");
    }

private slots:
    void the_page_says_what_it_waits_for() {
        window = open_window();
        QWebEngineView* view = window->sessions()->persistent_browser();
        expect_waiting(view);
        QCOMPARE(run_js(view->page(), "document.querySelector('h1').textContent").toString(),
                 QStringLiteral("Waiting for Open WebUI"));
        QCOMPARE(run_js(view->page(), "document.querySelector('p').textContent").toString(),
                 QStringLiteral("Nothing answers at http://127.0.0.1:8080/ yet. Ovelle connects "
                                "as soon as the server is up."));
        QCOMPARE(run_js(view->page(), "document.querySelector('button').textContent").toString(),
                 QStringLiteral("Retry Now"));
        // Nothing to fetch and no script but the button's.
        QCOMPARE(run_js(view->page(),
                        "document.querySelectorAll('script, link, img, iframe, "
                        "object, embed, [src], [style*=url]').length")
                     .toInt(),
                 0);
        // Gives the tag of each element that has an attribute starting with "on", joined by
        // commas. A second scripted element would make it "BUTTON,BUTTON" or the like and fail.
        QCOMPARE(run_js(view->page(),
                        "[...document.querySelectorAll('*')].filter(e => "
                        "[...e.attributes].some(a => a.name.startsWith('on')))"
                        ".map(e => e.tagName).join()")
                     .toString(),
                 QStringLiteral("BUTTON"));
        // One entry: the failed load and the waiting page share it, so Back has nowhere to lead.
        QCOMPARE(view->history()->count(), 1);
    }

    // The page wears the theme in force: its background is the window's, dark in a dark theme,
    // and it follows a theme chosen while it shows.
    void the_page_wears_the_theme_in_force_data() {
        QTest::addColumn<QString>("theme");
        for (const QString& theme : shipped_themes()) QTest::newRow(qPrintable(theme)) << theme;
    }
    void the_page_wears_the_theme_in_force() {
        QFETCH(QString, theme);
        // Written before the window opens, so the theme is in force when the page first shows.
        root->write("data/settings.json",
                    QStringLiteral("{\"theme\": \"assets/css/%1\"}").arg(theme).toUtf8());
        window = open_window();
        QWebEngineView* view = window->sessions()->persistent_browser();
        expect_waiting(view);
        // The computed style reads like "rgb(30, 30, 30)"; stripped to "30,30,30" it splits into
        // three numbers. A transparent body, "rgba(0, 0, 0, 0)", gives four and so an invalid
        // colour, which fails the comparison instead of passing as black.
        const auto page_background = [&] {
            const QStringList rgb =
                run_js(view->page(), "getComputedStyle(document.body).backgroundColor")
                    .toString()
                    .remove(QRegularExpression("[^0-9,]"))
                    .split(',');
            return rgb.size() == 3 ? QColor(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt())
                                   : QColor();
        };
        // Takes the colour from a throwaway widget with the object name the style sheet selects
        // by. It is not shown, so ensurePolished() is what applies the sheet to its palette. Each
        // call makes a new widget and so reads the theme in force at that moment.
        const auto window_background = [] {
            QWidget probe;
            probe.setObjectName("CentralWidget");
            probe.ensurePolished();
            return probe.palette().color(QPalette::Window);
        };
        const QColor expected = window_background();
        QTRY_COMPARE(page_background(), expected);
        // Dark or light is judged by the window's lightness here and by the page's luminance
        // below; the two must agree.
        const bool dark_theme = expected.lightnessF() < 0.5;
        QCOMPARE(luminance(page_background().rgb()) < 0.05, dark_theme);
        // Another theme chosen while the page shows.
        const QString other = dark_theme ? "light.qss" : "default.qss";
        // A result that counts as false is the success case. The other theme is of the opposite
        // kind, which the last check of the test relies on.
        QVERIFY(!window->themes()->choose(root->at("assets/css/" + other)));
        // Guards the next comparison: had the window kept its colour, a page that follows nothing
        // would pass.
        QVERIFY(window_background() != expected);
        QTRY_COMPARE(page_background(), window_background());
        QCOMPARE(luminance(page_background().rgb()) < 0.05, !dark_theme);
    }

    void the_view_loads_by_itself_once_the_server_answers_data() {
        QTest::addColumn<bool>("outage");
        QTest::newRow("started before the server, window in the tray") << false;
        QTest::newRow("an outage, then Reload") << true;
    }
    void the_view_loads_by_itself_once_the_server_answers() {
        QFETCH(bool, outage);
        // For an outage the server must be up before the window opens, so that a load succeeds
        // first and Reload is what fails.
        if (outage) webui->start();
        window = open_window();
        QWebEngineView* view = window->sessions()->persistent_browser();
        if (outage) {
            QTRY_VERIFY_WITH_TIMEOUT(shows_web_ui(view, 0), 15000);
            webui->stop();
            window->refresh_page();
        } else {
            window->close();  // hidden to the tray
            QTRY_VERIFY(!window->isVisible());
        }
        expect_waiting(view);
        QTest::qWait(1500);
        // Taken while the server is down, so a higher count later can only come from a load after
        // the start.
        const int before = webui->loads();
        webui->start();
        if (outage) {
            QVERIFY(ServerWaiter::of(view)->probes_sent() >= 1);  // a probe or two found nothing
        } else {
            // Resting in the tray; the page is there as soon as the user comes back.
            QTest::qWait(1500);
            // The server has been up for 1.5 s, yet a hidden window has not loaded from it.
            QCOMPARE(webui->loads(), before);
            window->restore_from_tray();
        }
        QTRY_VERIFY_WITH_TIMEOUT(shows_web_ui(view, before), 2000);
        QVERIFY(!ServerWaiter::of(view)->waiting());
        QCOMPARE(view->url(), QUrl(ovelle::WEBUI_URL));
        QCOMPARE(view->history()->count(), 1);
    }

    // Nothing listens on the port: every probe is refused at once, so the count over a while
    // is the prober's rate.
    void the_prober_rests_while_the_window_is_in_the_tray() {
        window = open_window();
        QWebEngineView* view = window->sessions()->persistent_browser();
        expect_waiting(view);
        ServerWaiter* waiter = ServerWaiter::of(view);
        // Counts probes as a difference, so it can be used again at any point of the waiter's
        // life; it blocks for the whole time given.
        const auto probes_within = [waiter](int ms) {
            const int before = waiter->probes_sent();
            QTest::qWait(ms);
            return waiter->probes_sent() - before;
        };
        QVERIFY(probes_within(2500) >= 2);
        window->close();
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(probes_within(3000), 0);
        // Noted while hidden, when the count stands still, so the growth below comes from the
        // restore.
        const int before = waiter->probes_sent();
        window->restore_from_tray();
        QTRY_VERIFY_WITH_TIMEOUT(waiter->probes_sent() > before, 300);  // at once
        QVERIFY(probes_within(2500) >= 2);                              // and on schedule again
    }

    void toggle_while_waiting_carries_the_real_address() {
        window = open_window();
        expect_waiting(window->sessions()->persistent_browser());
        window->toggle_browser_session_persistence();
        QCOMPARE(window->active_browser(), window->sessions()->private_browser());
        // The new view must stand at the web UI's own address, which is the default that
        // expect_waiting() compares with, and not at one of the waiting page.
        expect_waiting(window->sessions()->private_browser());
        const int before = webui->loads();
        webui->start();
        QTRY_VERIFY_WITH_TIMEOUT(shows_web_ui(window->sessions()->private_browser(), before), 3000);
        QCOMPARE(window->sessions()->private_browser()->url(), QUrl(ovelle::WEBUI_URL));
    }

    void reload_and_retry_now_try_again_at_once_data() {
        QTest::addColumn<bool>("button");
        QTest::newRow("Reload") << false;
        QTest::newRow("Retry Now") << true;
    }
    void reload_and_retry_now_try_again_at_once() {
        QFETCH(bool, button);
        window = open_window();
        QWebEngineView* view = window->sessions()->persistent_browser();
        expect_waiting(view);
        // Made after the page is waiting, so that the loads which led there are not counted.
        QSignalSpy started(view->page(), &QWebEnginePage::loadStarted);
        if (button)
            run_js(view->page(), "document.querySelector('button').click(); true");
        else
            window->refresh_page();
        // At once, not at the next probe: a probe finds nothing while the server is down.
        QTRY_VERIFY_WITH_TIMEOUT(started.count() >= 1, 500);
        expect_waiting(view);
        QCOMPARE(view->history()->count(), 1);
    }

    void probing_stops_when_the_view_goes_elsewhere_or_away_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("another address") << 0;
        QTest::newRow("Clear Browser Data") << 1;
    }
    void probing_stops_when_the_view_goes_elsewhere_or_away() {
        QFETCH(int, how);
        window = open_window();
        QWebEngineView* view = window->sessions()->persistent_browser();
        expect_waiting(view);
        // Guarded, because clearing the data destroys the waiter together with its view; the
        // pointer then turns null and can still be asked.
        QPointer<ServerWaiter> waiter = ServerWaiter::of(view);
        if (how == 0) {
            view->setHtml("<title>Elsewhere</title>", QUrl("http://localhost/"));
            QTRY_COMPARE(title(view), QStringLiteral("Elsewhere"));
            QVERIFY(!waiter->waiting());
            QVERIFY(!waiter->probe_in_flight());
            // The same 2.5 s in which an active prober sends at least two probes must add none.
            const int probes = waiter->probes_sent();
            QTest::qWait(2500);
            QCOMPARE(waiter->probes_sent(), probes);
        } else {
            boxes->then(MessageBoxAnswerer::press("Clear Data"));
            window->clear_browser_profile_data();
            QVERIFY(waiter.isNull());  // went with its view
            expect_waiting(
                window->sessions()->persistent_browser());  // the new view waits in its turn
        }
    }

    void other_failures_show_as_the_engine_shows_them() {
        // The server is up from the start here: a 404 is an answer, so there is nothing to wait
        // for.
        webui->start();
        window = open_window();
        QWebEngineView* view = window->sessions()->persistent_browser();
        QTRY_VERIFY_WITH_TIMEOUT(shows_web_ui(view, 0), 15000);
        bool done = false;
        connect(view->page(), &QWebEnginePage::loadFinished, this, [&] { done = true; });
        view->setUrl(QUrl(QString::fromStdString(webui->url("/page/missing"))));  // a 404
        QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
        // The checks below are true from the start, so a waiting page that came late needs this
        // time to show itself.
        QTest::qWait(300);
        QVERIFY(!ServerWaiter::of(view)->waiting());
        QVERIFY(title(view) != QStringLiteral("Waiting for Open WebUI"));
    }
};

OVELLE_WINDOW_TEST_MAIN(WaitingPageTest)
#include "waiting_page_test.moc"
