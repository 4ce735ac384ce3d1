// The waiting page's rules, without a window: which failures mean "nothing answers", whose
// address it stands for, how often to ask again, and what its page holds.
#include <gtest/gtest.h>

#include "app/server/web_ui_finder.h"
#include "app/storage/paths.h"
#include "app/web/certificate_page.h"
#include "app/web/waiting_page.h"
#include "app/web/web_page.h"
#include "app/web/web_ui.h"

namespace {

using namespace ovelle;

// Pins down the rules behind the waiting page: which load failures bring it up, which addresses
// belong to the web UI, how the probe interval grows, and what the generated HTML contains.
// Further tests cover the search for a web UI on local ports and the parsing of its config answer.
// An accepted answer has the same fields as the WebUiOffer that the page builder turns into a
// link. The tests call plain functions with fixed input, so they need neither a server nor a
// window.
TEST(WaitingPage, OnlyNothingAnsweringCounts) {
    using L = QWebEngineLoadingInfo;
    struct Case {
        L::ErrorDomain domain;
        int code;
        bool waits;
        const char* what;
    } cases[] = {
        {L::ConnectionErrorDomain, -102, true, "refused"},
        {L::ConnectionErrorDomain, -101, true, "reset"},
        {L::ConnectionErrorDomain, -100, true, "closed"},
        {L::ConnectionErrorDomain, -118, true, "connect timed out"},
        {L::ConnectionErrorDomain, -109, true, "unreachable"},
        {L::InternalErrorDomain, -7, true, "timed out"},
        {L::HttpErrorDomain, -324, true, "closed without an answer"},
        {L::ConnectionErrorDomain, -107, false, "TLS handshake failed"},
        {L::ConnectionErrorDomain, -113, false, "TLS version mismatch"},
        {L::CertificateErrorDomain, -202, false, "unknown authority"},
        {L::HttpStatusCodeDomain, 500, false, "HTTP 500 from the server"},
        {L::HttpStatusCodeDomain, 404, false, "HTTP 404 from the server"},
        {L::HttpErrorDomain, -320, false, "broken response"},
        {L::DnsErrorDomain, -105, false, "name not resolved"},
        {L::InternalErrorDomain, -3, false, "aborted"},
        {L::NoErrorDomain, 0, false, "no error"},
    };
    // The domain alone does not decide: in ConnectionErrorDomain -101 waits and -107 does not, and
    // in HttpErrorDomain -324 waits and -320 does not. A status such as 500 proves that a server
    // answered, so it never counts.
    for (const Case& c : cases)
        EXPECT_EQ(is_connection_failure(c.domain, c.code), c.waits) << c.what;
}

// The certificate question's page: what comes from the server is text, never markup; its only
// script is Retry Now's, and only once the user said Cancel.
TEST(WaitingPage, TheCertificateQuestionTakesTheServersWordsAsText) {
    ServerCertificate certificate;
    certificate.host = QStringLiteral("127.0.0.1");
    certificate.port = 9443;
    certificate.sha256 = QStringLiteral("AB:CD");
    certificate.subject = QStringLiteral("<img src=x onerror=alert(1)>");
    certificate.issuer = QStringLiteral("<script>alert(2)</script>");
    certificate.reason = QStringLiteral("self-signed & <b>bold</b>");
    certificate.valid_from = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    certificate.valid_until = QDateTime(QDate(2036, 1, 1), QTime(0, 0), Qt::UTC);
    const QUrl trust(QStringLiteral("https://127.0.0.1:9443/?ovelle-trust=t\"&x"));
    const QUrl cancel(QStringLiteral("https://127.0.0.1:9443/?ovelle-cancel=t"));
    const QString asking = certificate_page_html(certificate, true, trust, cancel);
    EXPECT_FALSE(asking.contains(QLatin1String("<script")));
    EXPECT_FALSE(asking.contains(QLatin1String("<img")));
    EXPECT_FALSE(asking.contains(QLatin1String("<b>")));
    EXPECT_TRUE(asking.contains(QLatin1String("Issued by: &lt;script&gt;alert(2)&lt;/script&gt;")));
    EXPECT_TRUE(asking.contains(
        QLatin1String("The certificate of 127.0.0.1:9443 is not trusted: self-signed &amp; "
                      "&lt;b&gt;bold&lt;/b&gt;")));
    EXPECT_TRUE(asking.contains(QLatin1String("SHA-256 fingerprint: AB:CD")));
    EXPECT_TRUE(asking.contains(QLatin1String(">Trust This Certificate</a>")));
    EXPECT_TRUE(asking.contains(QLatin1String(">Cancel</a>")));
    EXPECT_TRUE(
        asking.contains(QLatin1String("href=\"https://127.0.0.1:9443/?ovelle-trust=t%22&amp;x\"")))
        << asking.toStdString();
    EXPECT_FALSE(asking.contains(QLatin1String("onclick")));
    const QString cancelled = certificate_page_html(certificate, false, trust, cancel);
    EXPECT_FALSE(cancelled.contains(QLatin1String("Trust This Certificate")));
    EXPECT_TRUE(cancelled.contains(QLatin1String(">Retry Now</button>")));
    certificate.changed = true;
    EXPECT_TRUE(certificate_page_html(certificate, true, trust, cancel)
                    .contains(QLatin1String("has changed since you trusted it")));
}

TEST(WaitingPage, OnlyTheWebUisOwnAddress) {
    EXPECT_TRUE(is_web_ui(QUrl(WEBUI_URL), QUrl(WEBUI_URL)));
    // Path, query and fragment play no part; scheme, host and port must all match.
    EXPECT_TRUE(is_web_ui(QUrl("http://127.0.0.1:8080/c/abc?x=1#y"), QUrl(WEBUI_URL)));
    EXPECT_FALSE(is_web_ui(QUrl("http://127.0.0.1:8081/"), QUrl(WEBUI_URL)));
    EXPECT_FALSE(is_web_ui(QUrl("https://127.0.0.1:8080/"), QUrl(WEBUI_URL)));
    // Hosts are compared as text, so localhost is not taken for 127.0.0.1.
    EXPECT_FALSE(is_web_ui(QUrl("http://localhost:8080/"), QUrl(WEBUI_URL)));
    // Without a port the address means http's default, 80, not 8080.
    EXPECT_FALSE(is_web_ui(QUrl("http://127.0.0.1/"), QUrl(WEBUI_URL)));
}

TEST(WaitingPage, ProbesEverySecondThenEveryFiveSeconds) {
    EXPECT_EQ(probe_interval_ms(0), 1000);
    EXPECT_EQ(probe_interval_ms(9999), 1000);
    // The switch falls exactly on 10000: 9999 still gives the short interval. An hour later the
    // interval is still 5000, so it does not keep growing.
    EXPECT_EQ(probe_interval_ms(10000), 5000);
    EXPECT_EQ(probe_interval_ms(3600000), 5000);
}

TEST(WaitingPage, HtmlHasTheTextsAndNothingRemote) {
    const QString html = waiting_page_html(QUrl(WEBUI_URL));
    EXPECT_TRUE(html.contains("<title>Waiting for Open WebUI</title>"));
    EXPECT_TRUE(
        html.contains("Nothing answers at http://127.0.0.1:8080/ yet. Ovelle connects as "
                      "soon as the server is up."));
    EXPECT_TRUE(html.contains(">Retry Now</button>"));
    EXPECT_TRUE(html.contains("<meta name=\"color-scheme\" content=\"light dark\">"));
    EXPECT_TRUE(html.contains("prefers-color-scheme: dark"));
    for (const char* remote : {"<script", "<link", "<img", "src=", "url(", "@import"})
        EXPECT_FALSE(html.contains(remote)) << remote;
}

TEST(WaitingPage, TakesTheThemesColoursAndLeadsWithTheOffer) {
    const PageColours dark{QColor("#0f1117"), QColor("#e7e9f0"), QColor("#9098ad"),
                           QColor("#5b7cfa"), QColor("#ffffff")};
    const QString html = waiting_page_html(QUrl(WEBUI_URL), std::nullopt, dark);
    EXPECT_TRUE(
        html.contains(":root { color-scheme: dark; --bg: #0f1117; --fg: #e7e9f0; "
                      "--muted: #9098ad; --accent: #5b7cfa; --on-accent: #ffffff; }"));
    EXPECT_FALSE(html.contains("prefers-color-scheme"));
    // Declared as the theme's, so that the engine's scroll bars follow it.
    EXPECT_TRUE(html.contains("<meta name=\"color-scheme\" content=\"dark\">"));
    EXPECT_TRUE(html.contains("<main class=\"plain\" data-state=\"waiting\">"));
    PageColours light = dark;
    light.background = QColor("#f4f5f8");
    EXPECT_TRUE(waiting_page_html(QUrl(WEBUI_URL), std::nullopt, light)
                    .contains(":root { color-scheme: light; --bg: #f4f5f8;"));
    const QString offered = waiting_page_html(
        QUrl(WEBUI_URL), WebUiOffer{QUrl("http://127.0.0.1:3000/"), "Open WebUI", "0.6.5"}, dark);
    EXPECT_TRUE(offered.contains("<main class=\"offered\" data-state=\"waiting\">"));
}

// The page names the server (scheme, host, port, path), never a question asked or a fragment.
TEST(WaitingPage, NamesTheServerNotThePageAskedFor) {
    const struct {
        const char* asked;
        const char* named;
    } table[] = {
        {"http://127.0.0.1:8080/?q=hello%20there", "http://127.0.0.1:8080/"},
        {"http://127.0.0.1:8080/owui/?q=x#top", "http://127.0.0.1:8080/owui/"},
        {"http://user:secret@127.0.0.1:3000/", "http://127.0.0.1:3000/"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(shown_server_address(QUrl(row.asked)), row.named) << row.asked;
        const QString html = waiting_page_html(QUrl(row.asked));
        EXPECT_TRUE(html.contains(QStringLiteral("Nothing answers at %1 yet.").arg(row.named)))
            << row.asked;
        EXPECT_FALSE(html.contains("hello")) << row.asked;
    }
}

TEST(WebUiFinder, LooksEverywhereButTheWebUiInForce) {
    // With a remote address in force both local ports are candidates, 8080 before 3000. With 8080
    // itself in force, only 3000 is left.
    EXPECT_EQ(local_web_ui_candidates(QUrl("https://chat.example.org/owui/")),
              (QList<QUrl>{QUrl("http://127.0.0.1:8080/"), QUrl("http://127.0.0.1:3000/")}));
    EXPECT_EQ(local_web_ui_candidates(QUrl(WEBUI_URL)),
              QList<QUrl>{QUrl("http://127.0.0.1:3000/")});
}

TEST(WebUiConfig, OnlyOpenWebUisAnswerCounts) {
    const QUrl at("http://127.0.0.1:3000/");
    const auto good = web_ui_config(at, R"({"status":true,"name":"Open WebUI","version":"0.6.5"})");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->name, "Open WebUI");
    EXPECT_EQ(good->version, "0.6.5");
    // The JSON holds no address; the offer takes the one that was asked.
    EXPECT_EQ(good->address, at);
    // Each row breaks one condition: the body must be a JSON object, status the boolean true and
    // not the string "true", and name and version must both be present as strings, so 65 is
    // refused as a version.
    for (const char* bad :
         {"", "<html></html>", "[]", R"({"status":false,"name":"Open WebUI","version":"0.6.5"})",
          R"({"status":"true","name":"Open WebUI","version":"0.6.5"})",
          R"({"name":"Open WebUI","version":"0.6.5"})", R"({"status":true,"version":"0.6.5"})",
          R"({"status":true,"name":"Open WebUI","version":65})",
          R"({"status":true,"name":null,"version":"0.6.5"})"})
        EXPECT_FALSE(web_ui_config(at, bad)) << bad;
}

TEST(WebUiConfig, TheOfferIsTextOnTheWaitingPage) {
    const QString html = waiting_page_html(
        QUrl(WEBUI_URL), WebUiOffer{QUrl("http://127.0.0.1:3000/"), "<b>Open</b> & WebUI",
                                    "0.6.5\"><script>x()</script>"});
    EXPECT_TRUE(html.contains(
        "<p>&lt;b&gt;Open&lt;/b&gt; &amp; WebUI 0.6.5&quot;&gt;&lt;script&gt;x()&lt;/script&gt; "
        "answers at http://127.0.0.1:3000/</p>"));
    EXPECT_TRUE(
        html.contains("<a class=\"button\" href=\"http://127.0.0.1:3000/\">Use This Address</a>"));
    EXPECT_FALSE(html.contains("<script"));
    EXPECT_TRUE(html.contains("Settings \u2192 Server"));
    EXPECT_FALSE(waiting_page_html(QUrl(WEBUI_URL)).contains("Use This Address"));
}

}  // namespace
