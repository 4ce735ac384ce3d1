// Servers reached as a browser reaches them, in a real window: a self-signed certificate asked
// about, trusted and remembered; a start with an earlier visit's profile while the server is
// down; an address below a path behind a reverse proxy.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSslCertificate>

#include "app/storage/trusted_certificates.h"
#include "app/web/waiting_page.h"
#include "app/window/launch_request.h"
#include "app/window/settings/certificate_question.h"
#include "app/window/settings/server_panel.h"
#include "support/test_server.h"
#include "support/window_harness.h"

using namespace testing_support;
using ovelle::ServerWaiter;

namespace {

const char* const OPEN_WEBUI_CONFIG = R"({"status":true,"name":"Open WebUI","version":"0.6.5"})";
const char* const OPEN_WEBUI_PAGE = "<!doctype html><title>Open WebUI</title><p>served";

// Gives the digest in the form the application shows and stores: the certificate's 32 SHA-256
// bytes as upper-case hex pairs joined by colons, 95 characters in all. It is worked out from the
// PEM file on disk, so the expected text does not come from the code under test. A file that
// cannot be opened gives a null string.
QString fingerprint_of(const char* file_name) {
    QFile file(QString::fromStdString(cert_dir()) + QLatin1Char('/') + QLatin1String(file_name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(QSslCertificate(file.readAll(), QSsl::Pem)
                                   .digest(QCryptographicHash::Sha256)
                                   .toHex(':')
                                   .toUpper());
}

}  // namespace

class ServerReachTest : public WindowTestCase {
    Q_OBJECT
public:
    ServerReachTest() : WindowTestCase(StandIn::silent) {}

private:
    static QString title(QWebEngineView* view) {
        return run_js(view->page(), "document.title").toString();
    }
    // A missing element falls back to an empty object, whose textContent is undefined, so the
    // result is an empty string. An element that is gone and one without text therefore read the
    // same, which is how the cases see that a button has left the page.
    static QString text_of(QWebEngineView* view, const char* id) {
        return run_js(view->page(),
                      QStringLiteral("(document.getElementById('%1') || {}).textContent || ''")
                          .arg(QLatin1String(id)))
            .toString();
    }
    // Looked up afresh at each call, because the cases close the window and open another; a view
    // kept from the earlier window would dangle.
    QWebEngineView* view() { return window->sessions()->persistent_browser(); }
    // Replaces the whole settings file with this one key, so it belongs before open_window(). The
    // address goes into the JSON unescaped and must hold no quote or backslash.
    void use_address(const QString& address) {
        root->write("data/settings.json",
                    QStringLiteral("{\"webui_url\": \"%1\"}").arg(address).toUtf8());
    }
    // Counts requests for the page itself, not those for the config, in a counter that the caller
    // owns. The handler keeps the pointer, so the counter must outlive the server.
    static void serve_web_ui(TestServer& server, int* asked = nullptr) {
        server.http().Get("/", [asked](const httplib::Request&, httplib::Response& response) {
            if (asked) ++*asked;
            response.set_content(OPEN_WEBUI_PAGE, "text/html");
        });
        server.http().Get("/api/config", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(OPEN_WEBUI_CONFIG, "application/json");
        });
    }

private slots:
    void a_self_signed_certificate_is_asked_about_trusted_and_remembered() {
        int asked = 0;
        // Declared outside the inner block because the second server has to take the same port
        // after the first one is gone.
        int port = 0;
        {
            TestServer server(TestServer::Tls::self_signed);
            serve_web_ui(server, &asked);
            server.start();
            port = server.port();
            const QString address = QString::fromStdString(server.url("/"));
            use_address(address);
            window = open_window();
            QTRY_COMPARE_WITH_TIMEOUT(title(view()), QStringLiteral("Certificate Not Trusted"),
                                      15000);
            // The question is a page inside the view, not a dialog, and the view still reports the
            // server's address while it is shown. That keeps the address the user chose as the one
            // to load once the certificate is trusted.
            QVERIFY(ServerWaiter::of(view())->asks_about_certificate());
            QCOMPARE(view()->url(), QUrl(address));
            const QString summary = text_of(view(), "certificate-summary");
            QVERIFY2(
                summary.startsWith(
                    QStringLiteral("The certificate of 127.0.0.1:%1 is not trusted: ").arg(port)),
                qPrintable(summary));
            QVERIFY2(summary.contains(QLatin1String("self-signed"), Qt::CaseInsensitive),
                     qPrintable(summary));
            QCOMPARE(text_of(view(), "fingerprint"),
                     QStringLiteral("SHA-256 fingerprint: ") + fingerprint_of("self-signed.pem"));
            QCOMPARE(text_of(view(), "certificate-issuer"),
                     QStringLiteral("Issued by: self-signed"));
            QCOMPARE(text_of(view(), "certificate-trust"),
                     QStringLiteral("Trust This Certificate"));
            QCOMPARE(text_of(view(), "certificate-cancel"), QStringLiteral("Cancel"));
            QCOMPARE(asked, 0);  // nothing was sent to it meanwhile

            // The closing true gives the script a plain value as its result in place of the
            // undefined that click() returns.
            run_js(view()->page(), "document.getElementById('certificate-trust').click(); true");
            QTRY_COMPARE_WITH_TIMEOUT(title(view()), QStringLiteral("Open WebUI"), 15000);
            QVERIFY(asked >= 1);
            // The trust is on disk as soon as the page has loaded, not first when the window
            // closes.
            QVERIFY(QString::fromUtf8(root->read("data/trusted_certificates.json"))
                        .contains(fingerprint_of("self-signed.pem")));

            // Settings → Server lists it.
            window->open_settings();
            // The outer list is the panel of trusted certificates; its member of the same name is
            // the list widget inside it.
            auto* list = window->settings_page->server_panel->trusted_certificates;
            QTRY_VERIFY(list->isVisible());
            QCOMPARE(list->list->count(), 1);
            QVERIFY(list->list->item(0)->text().contains(QStringLiteral("127.0.0.1:%1").arg(port)));

            // At the next start it loads without asking.
            close_window(window);
            window = open_window();
            QTRY_COMPARE_WITH_TIMEOUT(title(view()), QStringLiteral("Open WebUI"), 15000);
            // The page loading is not enough: no certificate may be waiting for an answer either,
            // which shows that the stored trust was used.
            QVERIFY(!ServerWaiter::of(view())->certificate());
            close_window(window);
        }
        // Another certificate on the same port asks again, and says it changed.
        TestServer other(TestServer::Tls::self_signed_other, port);
        serve_web_ui(other, &asked);
        other.start();
        // The counter already holds the first server's requests, so from here on it is compared
        // with this value and not with zero.
        const int asked_before = asked;
        window = open_window();
        QTRY_COMPARE_WITH_TIMEOUT(title(view()), QStringLiteral("Certificate Not Trusted"), 15000);
        // Host and port are already stored with the first certificate's fingerprint. A different
        // one there is reported as a change, where an address without an entry would get the plain
        // question.
        QVERIFY(text_of(view(), "certificate-summary").contains(QLatin1String("has changed")));
        QCOMPARE(text_of(view(), "fingerprint"),
                 QStringLiteral("SHA-256 fingerprint: ") + fingerprint_of("self-signed-other.pem"));
        // Until the user agrees, no request for the page may reach the server: the certificate is
        // judged during the TLS handshake, before any HTTP is sent.
        QCOMPARE(asked, asked_before);
        // Cancel: still said, no longer asked.
        run_js(view()->page(), "document.getElementById('certificate-cancel').click(); true");
        QTRY_COMPARE(text_of(view(), "certificate-trust"), QString());
        QVERIFY(!ServerWaiter::of(view())->asks_about_certificate());
        QCOMPARE(title(view()), QStringLiteral("Certificate Not Trusted"));
        QTest::qWait(1500);  // probes meanwhile do not ask again
        QCOMPARE(text_of(view(), "certificate-trust"), QString());
        QCOMPARE(asked, asked_before);

        // Settings → Server removes the trusted one.
        window->open_settings();
        auto* list = window->settings_page->server_panel->trusted_certificates;
        // Row 0 is the first server's certificate. The second one was answered with Cancel and so
        // was not added.
        list->list->setCurrentRow(0);
        QTest::mouseClick(list->remove_button, Qt::LeftButton);
        QVERIFY(!QString::fromUtf8(root->read("data/trusted_certificates.json"))
                     .contains(fingerprint_of("self-signed.pem")));
        QVERIFY(!list->isVisible());
    }

    // Apply asks too, with the same words, and checks again once trusted.
    void apply_asks_about_an_untrusted_certificate() {
        TestServer server(TestServer::Tls::self_signed);
        serve_web_ui(server);
        server.start();
        window = open_window();
        window->open_settings();
        ovelle::ServerPanel* panel = window->settings_page->server_panel;
        // The answer is queued before the click, since the box comes up while the case is waiting
        // in the event loop and must find its answer ready.
        boxes->then(MessageBoxAnswerer::press("Cancel"));
        panel->address_field->setText(QString::fromStdString(server.url("/")));
        QTest::mouseClick(panel->apply_button, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(boxes->seen().size(), size_t(1), 10000);
        QVERIFY(boxes->seen()[0].text.startsWith(
            QStringLiteral("The certificate of 127.0.0.1:%1 is not trusted: ").arg(server.port())));
        QVERIFY(boxes->seen()[0].informative.contains(fingerprint_of("self-signed.pem")));
        QVERIFY(boxes->seen()[0].buttons.contains(QStringLiteral("Trust This Certificate")));
        // After Cancel the window still has its default address and no file of trusted
        // certificates exists, so asking alone leaves no trace.
        QCOMPARE(window->server_address()->url(), QUrl(ovelle::WEBUI_URL));  // not chosen
        QVERIFY(!QFile::exists(root->at("data/trusted_certificates.json")));

        boxes->then(MessageBoxAnswerer::press("Trust This Certificate"));
        // The field still holds the address from the first try. One click has to do for the
        // question, the trust and the repeated check, so no further Apply follows.
        QTest::mouseClick(panel->apply_button, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(window->server_address()->url(),
                                  QUrl(QString::fromStdString(server.url("/"))), 10000);
        QVERIFY(panel->message->text().startsWith(QLatin1String("Ovelle now shows Open WebUI at")));
        QTRY_COMPARE_WITH_TIMEOUT(title(window->active_browser()), QStringLiteral("Open WebUI"),
                                  15000);
    }

    // The page of an earlier visit is in the disk cache, fresh by its own headers; started
    // while the server is down, the window waits instead of showing it, and loads the page
    // once the server answers.
    void a_start_while_the_server_is_down_waits_instead_of_showing_the_cache() {
        // With max-age=3600 the cached copy counts as fresh for an hour and could be shown without
        // asking the server, which is exactly what the second start must not do.
        webui->set_page("app/", OPEN_WEBUI_PAGE, "text/html; charset=utf-8",
                        {{"Cache-Control", "max-age=3600"}});
        const QString address = QString::fromStdString(webui->url("/t/app/"));
        use_address(address);
        webui->start();
        window = open_window();
        QTRY_COMPARE_WITH_TIMEOUT(title(view()), QStringLiteral("Open WebUI"), 15000);
        close_window(window);
        // The server stops after the window has closed, so the first visit is complete and the
        // next window starts with a filled cache and nobody answering.
        webui->stop();

        window = open_window();
        QTRY_COMPARE_WITH_TIMEOUT(title(view()), QStringLiteral("Waiting for Open WebUI"), 15000);
        QVERIFY(ServerWaiter::of(view())->waiting());
        QCOMPARE(view()->url(), QUrl(address));
        webui->start();
        // The case neither reloads nor clicks: the waiting page has to notice the server by
        // itself, within five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(title(view()), QStringLiteral("Open WebUI"), 5000);
        QVERIFY(!ServerWaiter::of(view())->waiting());
    }

    // Behind a reverse proxy's prefix: Apply asks below it and finds Open WebUI, and a new
    // chat stays below it.
    void an_address_below_a_path_is_a_base() {
        TestServer proxy;
        proxy.http().Get("/owui/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(OPEN_WEBUI_PAGE, "text/html");
        });
        proxy.http().Get("/owui/api/config", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(OPEN_WEBUI_CONFIG, "application/json");
        });
        // The root of the host answers the config path too, but with text that is not a web UI's
        // config. A check that dropped the prefix would get a reply here and still fail.
        proxy.http().Get("/api/config", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("not here", "text/plain");
        });
        proxy.start();
        window = open_window();
        window->open_settings();
        ovelle::ServerPanel* panel = window->settings_page->server_panel;
        const QString typed = QString::fromStdString(proxy.url("/owui"));
        panel->address_field->setText(typed);
        QTest::mouseClick(panel->apply_button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!panel->checking(), 10000);
        QCOMPARE(panel->message->text(),
                 QStringLiteral("Ovelle now shows Open WebUI at %1/.").arg(typed));
        // The slash matters when relative addresses are resolved: api/config against /owui/ gives
        // /owui/api/config, while against /owui it gives /api/config, outside the prefix. The
        // address was typed without it, so Apply has to add it.
        const QUrl base(typed + QLatin1Char('/'));
        QCOMPARE(window->server_address()->url(), base);
        QTRY_COMPARE_WITH_TIMEOUT(title(window->active_browser()), QStringLiteral("Open WebUI"),
                                  15000);
        ovelle::LaunchRequest new_chat;
        new_chat.action = ovelle::LaunchRequest::Action::new_chat;
        QVERIFY(ovelle::chat_address(base, new_chat).path().startsWith(QLatin1String("/owui/")));
    }
};

// The .moc file included below holds the meta-object code of the class. It is needed because
// Q_OBJECT stands in a .cpp file; without it the program does not link.
OVELLE_WINDOW_TEST_MAIN(ServerReachTest)

#include "server_reach_test.moc"
