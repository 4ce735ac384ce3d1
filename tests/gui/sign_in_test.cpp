// Signing in through another site, every way a sign-in page reaches it: real pages on two
// loopback origins, real clicks, each ending signed in or in the desktop's browser. And the
// bar that names the other site while the view is there.
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QWebEngineView>

#include "app/web/popup_window.h"
#include "app/window/off_site_bar.h"
#include "support/identity_provider.h"
#include "support/window_harness.h"
#include "support/x_input.h"

using namespace testing_support;

class SignInTest : public WindowTestCase {
    Q_OBJECT

    std::unique_ptr<IdentityProvider> provider_;
    // Takes the place of the desktop's browser. It is a member because the URL handlers keep a
    // pointer to it from set_up() to tear_down().
    UrlCatcher catcher_;

    // One provider serves the whole run. provider() dereferences it, also while the data functions
    // build their rows, so it has to exist before them.
    void set_up_all() override { provider_ = std::make_unique<IdentityProvider>(); }
    void set_up() override {
        catcher_.opened.clear();
        // URL handlers are process-wide and registered per scheme, so http and https each need
        // their own, and tear_down() removes both again.
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(scheme, &catcher_, "open");
    }
    void tear_down() override {
        for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
    }

    QString provider(const char* path) const {
        return QString::fromStdString(provider_->url(path));
    }

    // Leaves the new window in `window` for the test and returns its active view. A page that
    // doesn't load in time gives only a warning, and the view is returned all the same.
    QWebEngineView* open_page(const QString& html) {
        webui->set_page("signin.html", html.toStdString());
        window = open_window();
        window->activateWindow();
        QWebEngineView* view = window->active_browser();
        const QString page = QString::fromStdString(webui->url("/t/signin.html"));
        view->setUrl(QUrl(page));
        // The address is compared together with readyState, because "complete" alone would also be
        // true of whatever page the view showed before.
        if (!QTest::qWaitFor(
                [&] {
                    return run_js(view->page(), "location.href + document.readyState").toString() ==
                           page + "complete";
                },
                10000))
            qWarning("sign-in page not loaded");
        return view;
    }

    // A real click of the X server in the middle of an element of the page.
    static bool click(QWebEngineView* view, const QString& selector) {
        // The rectangle is in the page's viewport coordinates, which are taken as the view's own:
        // a button at left 8 and 100 wide gives x = 58. The selector is pasted between single
        // quotes, so it can't contain one.
        const QVariantList centre =
            run_js(view->page(),
                   QStringLiteral("(() => { const b = document.querySelector('%1')"
                                  ".getBoundingClientRect();"
                                  " return [b.left + b.width / 2, b.top + b.height / 2]; })()")
                       .arg(selector))
                .toList();
        // Anything but an x and a y, such as an empty result, counts as a failed click.
        if (centre.size() != 2) return false;
        const QPoint at =
            view->mapToGlobal(QPoint(int(centre[0].toDouble()), int(centre[1].toDouble())));
        return click_on_screen(at.x(), at.y());
    }

    // A page of the web UI loaded since `loads` with the session the provider's way gave.
    bool signed_in(int loads) const {
        return webui->loads() > loads && webui->last_load().signed_in_as == "ada";
    }

private slots:
    void sign_in_variants_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("click_go");
        QTest::addColumn<bool>("stays");  // false: the desktop's browser gets the provider
        QTest::addColumn<bool>("popup");
        const QString style = "<style>#go { font-size: 40px; display: block; }</style>";
        QTest::newRow("form POST")
            << style + "<form method='post' action='" + provider("/authorize") +
                   "'><button id='go'>Sign in</button></form>"
            << true << true << false;
        QTest::newRow("same-origin redirect")
            << style + "<a id='go' href='/oauth/login'>Sign in</a>" << true << true << false;
        QTest::newRow("script navigation from a click")
            << style + "<button id='go' onclick=\"location.href = '" + provider("/authorize") +
                   "'\">Sign in</button>"
            << true << true << false;
        // Nothing is clicked here: the page leaves by itself 300 ms after its script ran, so the
        // navigation has no user gesture behind it.
        QTest::newRow("script navigation from a timer")
            << "<script>setTimeout(() => location.href = '" + provider("/authorize") +
                   "', 300)</script>"
            << false << true << false;
        // Same address as in the form and script rows, but reached by a plain link: the only row
        // that expects the desktop's browser.
        QTest::newRow("clicked link to another site")
            << style + "<a id='go' href='" + provider("/authorize") + "'>Provider</a>" << true
            << false << false;
        // The popup reports to its opener by a message, and the listener then takes the view
        // itself to the callback, with the received name percent-encoded.
        QTest::newRow("popup with window.opener")
            << style + "<button id='go' onclick=\"window.open('" + provider("/popup") +
                   "', 'login', 'width=500,height=600')\">Sign in</button><script>"
                   "addEventListener('message', e => location.href = "
                   "'/oauth/callback?name=' + encodeURIComponent(e.data))</script>"
            << true << true << true;
    }
    void sign_in_variants() {
        QFETCH(QString, page);
        QFETCH(bool, click_go);
        QFETCH(bool, stays);
        QFETCH(bool, popup);
        webui->set_oauth_provider(provider_->url("/authorize"));
        QWebEngineView* view = open_page("<!doctype html><title>Sign in</title>" + page);
        // Read once the sign-in page is up, so loads from opening the window don't pass for a
        // sign-in.
        const int loads = webui->loads();
        if (click_go) QVERIFY(click(view, "#go"));
        if (popup) {
            // A QPointer turns null when its object is destroyed, so the last wait below proves
            // the popup is gone and not merely hidden.
            QPointer<ovelle::PopupWindow> shown;
            QTRY_VERIFY_WITH_TIMEOUT(shown = view->findChild<ovelle::PopupWindow*>(), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(shown->windowTitle(), QStringLiteral("Provider popup"),
                                      10000);
            QVERIFY(shown->isVisible());
            QTRY_VERIFY_WITH_TIMEOUT(!shown, 10000);  // window.close() closed it
        }
        if (stays) {
            QTRY_VERIFY_WITH_TIMEOUT(signed_in(loads), 15000);
            QCOMPARE(view->url(), QUrl(ovelle::WEBUI_URL));
            // An empty list: nothing went to the desktop on the way.
            QCOMPARE(catcher_.opened, QList<QUrl>());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(catcher_.opened, QList<QUrl>{QUrl(provider("/authorize"))},
                                  10000);
        // That nothing more happens can't be polled for, so a late navigation of the view gets
        // half a second to show before the checks.
        QTest::qWait(500);
        QCOMPARE(view->url().path(), QStringLiteral("/t/signin.html"));
        QVERIFY(!signed_in(loads));
    }

    // Another host, and another server on the web UI's own host: the port tells them apart.
    void the_bar_names_the_other_site_and_leads_back_data() {
        QTest::addColumn<QString>("host");
        QTest::newRow("another host") << "localhost";
        QTest::newRow("the web UI's host, another port") << "127.0.0.1";
    }
    void the_bar_names_the_other_site_and_leads_back() {
        QFETCH(QString, host);
        QWebEngineView* view = open_page("<!doctype html><title>Sign in</title>");
        ovelle::OffSiteBar* bar = window->off_site_bar;
        QVERIFY(!bar->isVisible());
        QUrl elsewhere(provider("/elsewhere"));
        // Only the host changes; the provider's port stays, so both rows reach for the same port
        // under different names.
        elsewhere.setHost(host);
        run_js(view->page(), "location.href = '" + elsewhere.toString() + "'; true");
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 10000);
        QCOMPARE(bar->text->text(), QStringLiteral("You are on %1:%2, outside Open WebUI.")
                                        .arg(host)
                                        .arg(elsewhere.port()));
        // The click is delivered synchronously, so the address is compared at once, without a
        // wait. The bar has to stay, since the view itself hasn't moved.
        QTest::mouseClick(bar->browser_button, Qt::LeftButton);
        QCOMPARE(catcher_.opened, QList<QUrl>{elsewhere});
        QVERIFY(bar->isVisible());
        // Back by keyboard: Return on the focused button, as the X server sends it.
        window->activateWindow();
        // The key press goes through the X server, so the window must be active and the button
        // focused before it is sent.
        QVERIFY(QTest::qWaitForWindowActive(window.get(), 5000));
        bar->back_button->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(bar->back_button->hasFocus());
        QVERIFY(testing_support::press_keys({"Return"}, std::to_string(window->winId()), 30));
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(view->url(), QUrl(ovelle::WEBUI_URL), 10000);
    }
};

OVELLE_WINDOW_TEST_MAIN(SignInTest)
#include "sign_in_test.moc"
