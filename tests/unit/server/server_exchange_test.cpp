// What the exchange makes of answers that are not quite HTTP, what it sends, which proxy it
// takes, and the certificates it trusts: real servers on 127.0.0.1, a real proxy stand-in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

#include "app/server/server_exchange.h"
#include "app/storage/trusted_certificates.h"
#include "support/misbehaving_server.h"
#include "support/proxy_standin.h"
#include "support/test_server.h"

namespace {

using namespace ovelle;
using testing_support::MisbehavingServer;
using testing_support::ProxyStandIn;
using testing_support::TestServer;
using Method = ServerExchange::Method;
using Outcome = ServerAnswer::Outcome;

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "server_exchange_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

constexpr ExchangeBounds BOUNDS{16 * 1024, 64 * 1024, 2000};

struct Result {
    int finishes = 0;
    ServerAnswer answer;
};

Result exchange(const std::string& url, Method method = Method::Get) {
    QCoreApplication& app = application();
    QPointer<ServerExchange> asked =
        new ServerExchange(method, QUrl(QString::fromStdString(url)), BOUNDS, &app);
    Result result;
    QObject::connect(asked, &ServerExchange::finished, [&](const ServerAnswer& answer) {
        ++result.finishes;
        result.answer = answer;
    });
    QElapsedTimer clock;
    clock.start();
    while (result.finishes == 0 && clock.elapsed() < BOUNDS.max_ms + 5000)
        app.processEvents(QEventLoop::AllEvents, 50);
    app.processEvents();
    delete asked.data();
    return result;
}

// Sets an environment variable for one scope.
class Environment {
public:
    Environment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~Environment() {
        if (old_.empty()) {
            ::unsetenv(name_);
        } else {
            ::setenv(name_, old_.c_str(), 1);
        }
    }

private:
    const char* name_;
    std::string old_;
};

// Each answer either refused or read as libcurl reads it; never taken wrongly.
TEST(ServerExchange, MalformedAnswersAreRefusedOrReadAsCurlReadsThem) {
    struct Case {
        const char* what;
        std::string bytes;
        Method method;
        Outcome outcome;
        int status;
        const char* body;
    } cases[] = {
        {"two different lengths",
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 5\r\n\r\nhello", Method::Get,
         Outcome::NoAnswer, 0, ""},
        {"the same length twice",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\nhello", Method::Get,
         Outcome::Answered, 200, "hello"},
        {"a folded header line",
         "HTTP/1.1 200 OK\r\nX-Note: one\r\n two\r\nContent-Length: 2\r\n\r\nok", Method::Get,
         Outcome::NoAnswer, 0, ""},
        {"101 to a probe",
         "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n",
         Method::Head, Outcome::NoAnswer, 0, ""},
        {"101 to a request",
         "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n",
         Method::Get, Outcome::NoAnswer, 0, ""},
        {"a chunk not closed by its line end",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nhelXX2\r\nlo\r\n0\r\n\r\n",
         Method::Get, Outcome::NoAnswer, 0, ""},
        {"a chunk size that overflows",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
         "ffffffffffffffffffff\r\nhello\r\n0\r\n\r\n",
         Method::Get, Outcome::NoAnswer, 0, ""},
        {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 5\n\nhello", Method::Get,
         Outcome::Answered, 200, "hello"},
        {"bare line feeds to a probe", "HTTP/1.1 204 No Content\n\n", Method::Head,
         Outcome::Answered, 204, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MisbehavingServer server(MisbehavingServer::replying(c.bytes));
        const Result result = exchange(server.url(), c.method);
        EXPECT_EQ(result.finishes, 1);
        EXPECT_EQ(result.answer.outcome, c.outcome) << result.answer.problem.toStdString();
        EXPECT_EQ(result.answer.status, c.status);
        EXPECT_EQ(result.answer.body.toStdString(), c.body);
    }
}

// What reaches the server: the address's own path and query, a Host header a proxy in front of
// Open WebUI can route by, and no redirect followed.
TEST(ServerExchange, TheRequestKeepsTheAddress) {
    struct Case {
        const char* path;
        Method method;
        const char* request_line;
    } cases[] = {
        {"/", Method::Head, "HEAD / HTTP/1.1"},
        {"", Method::Head, "HEAD / HTTP/1.1"},
        {"/sub/api/config", Method::Get, "GET /sub/api/config HTTP/1.1"},
        {"/a%20b/?q=x%26y", Method::Get, "GET /a%20b/?q=x%26y HTTP/1.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        MisbehavingServer server(
            MisbehavingServer::replying("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n"));
        const Result result = exchange(server.url(c.path), c.method);
        EXPECT_TRUE(result.answer.answered()) << result.answer.problem.toStdString();
        const std::string head = server.last_request();
        EXPECT_EQ(head.substr(0, head.find("\r\n")), c.request_line);
        EXPECT_NE(head.find("\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"),
                  std::string::npos)
            << head;
        EXPECT_NE(head.find("\r\nUser-Agent: Ovelle/"), std::string::npos) << head;
    }
}

// A host only the proxy knows is reached through it; loopback never is, and no_proxy is kept.
TEST(ServerExchange, GoesThroughTheEnvironmentsProxyButNeverForLoopback) {
    TestServer webui;
    webui.http().Get("/api/config",
                     [](const httplib::Request& request, httplib::Response& response) {
                         response.set_content(request.get_header_value("Host"), "text/plain");
                     });
    webui.http().Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("root", "text/plain");
    });
    webui.start();
    TestServer tls(TestServer::Tls::self_signed);
    tls.http().Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("tls", "text/plain");
    });
    tls.start();
    ProxyStandIn proxy({{"owui.test:80", webui.port()},
                        {"xn--bcher-kva.example:80", webui.port()},
                        {"owui.test:443", tls.port()}});
    const Environment http_proxy("http_proxy", proxy.url());
    const Environment https_proxy("https_proxy", proxy.url());

    const Result far = exchange("http://owui.test/api/config");
    ASSERT_TRUE(far.answer.answered()) << far.answer.problem.toStdString();
    EXPECT_EQ(far.answer.body, "owui.test");
    EXPECT_EQ(proxy.request_lines().back(), "GET http://owui.test/api/config HTTP/1.1");

    const Result named = exchange("http://bücher.example/", Method::Head);
    EXPECT_TRUE(named.answer.answered()) << named.answer.problem.toStdString();
    EXPECT_EQ(proxy.request_lines().back(), "HEAD http://xn--bcher-kva.example/ HTTP/1.1");

    // Through the tunnel, the certificate is still the server's own, and still asked about.
    const Result secure = exchange("https://owui.test/");
    EXPECT_EQ(secure.answer.outcome, Outcome::Untrusted) << secure.answer.problem.toStdString();
    EXPECT_EQ(proxy.request_lines().back(), "CONNECT owui.test:443 HTTP/1.1");

    const size_t through = proxy.request_lines().size();
    for (const std::string& loopback :
         {webui.url("/"), "http://localhost:" + std::to_string(webui.port()) + "/"}) {
        SCOPED_TRACE(loopback);
        EXPECT_TRUE(exchange(loopback).answer.answered());
    }
    EXPECT_EQ(proxy.request_lines().size(), through);

    const Environment bypass("no_proxy", "owui.test");
    EXPECT_FALSE(exchange("http://owui.test/api/config").answer.answered());
    EXPECT_EQ(proxy.request_lines().size(), through);
}

TEST(ServerExchange, NamesTheProxyItTakes) {
    const Environment http_proxy("http_proxy", "http://127.0.0.1:3128");
    const Environment https_proxy("https_proxy", "http://127.0.0.1:3129");
    EXPECT_EQ(ServerExchange::proxy_for(QUrl("http://chat.example.org/")), "http://127.0.0.1:3128");
    EXPECT_EQ(ServerExchange::proxy_for(QUrl("https://chat.example.org/")),
              "http://127.0.0.1:3129");
    for (const char* loopback :
         {"http://127.0.0.1:8080/", "http://127.3.4.5/", "http://[::1]:3000/", "https://localhost/",
          "http://app.localhost/"})
        EXPECT_EQ(ServerExchange::proxy_for(QUrl(loopback)), "") << loopback;
}

QSslCertificate certificate_file(const char* name) {
    QFile file(QString::fromStdString(testing_support::cert_dir()) + QLatin1Char('/') +
               QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QSslCertificate(file.readAll(), QSsl::Pem);
}

TrustedCertificate entry_for(const ServerCertificate& certificate) {
    return {certificate.host, certificate.port, certificate.sha256, certificate.key,
            certificate.subject};
}

// A certificate the system does not trust is named, with what the user needs to decide, and
// nothing is sent to that server; once trusted for its host and port, it answers; another
// certificate on that port asks again.
TEST(ServerExchange, AsksAboutACertificateUntilItIsTrusted) {
    QTemporaryDir data;
    TrustedCertificates trusted(data.filePath(QStringLiteral("trusted_certificates.json")));
    int asked = 0;
    int port = 0;
    ServerCertificate seen;
    {
        TestServer server(TestServer::Tls::self_signed);
        server.http().Get("/", [&](const httplib::Request&, httplib::Response& response) {
            ++asked;
            response.set_content("hello", "text/plain");
        });
        server.start();
        port = server.port();
        const Result untrusted = exchange(server.url("/"));
        ASSERT_EQ(untrusted.answer.outcome, Outcome::Untrusted)
            << untrusted.answer.problem.toStdString();
        ASSERT_TRUE(untrusted.answer.certificate);
        seen = *untrusted.answer.certificate;
        const QSslCertificate file = certificate_file("self-signed.pem");
        EXPECT_EQ(seen.sha256, QString::fromLatin1(
                                   file.digest(QCryptographicHash::Sha256).toHex(':').toUpper()));
        EXPECT_EQ(seen.host, "127.0.0.1");
        EXPECT_EQ(seen.port, port);
        EXPECT_EQ(seen.subject, "self-signed");
        EXPECT_EQ(seen.issuer, "self-signed");
        EXPECT_EQ(seen.valid_until, file.expiryDate());
        EXPECT_TRUE(seen.reason.contains("self-signed", Qt::CaseInsensitive))
            << seen.reason.toStdString();
        EXPECT_FALSE(seen.changed);
        EXPECT_EQ(asked, 0);

        ASSERT_FALSE(trusted.trust(entry_for(seen)));
        const Result answered = exchange(server.url("/"));
        EXPECT_TRUE(answered.answer.answered()) << answered.answer.problem.toStdString();
        EXPECT_EQ(answered.answer.body, "hello");
        EXPECT_EQ(asked, 1);
    }
    {
        TestServer other(TestServer::Tls::self_signed_other, port);
        other.http().Get("/", [&](const httplib::Request&, httplib::Response& response) {
            ++asked;
            response.set_content("other", "text/plain");
        });
        other.start();
        const Result again = exchange(other.url("/"));
        ASSERT_EQ(again.answer.outcome, Outcome::Untrusted) << again.answer.problem.toStdString();
        EXPECT_TRUE(again.answer.certificate->changed);
        EXPECT_NE(again.answer.certificate->sha256, seen.sha256);
        EXPECT_EQ(asked, 1);
    }
}

// An expired or wrong-host certificate says which, in the system's words.
TEST(ServerExchange, SaysWhyACertificateIsNotTrusted) {
    struct Case {
        TestServer::Tls tls;
        const char* reason;
        const char* issuer;
    } cases[] = {
        {TestServer::Tls::wrong_host, "host name", "Ovelle Test trusted-ca"},
        {TestServer::Tls::expired, "expired", "expired"},
        {TestServer::Tls::self_signed, "self-signed", "self-signed"},
        {TestServer::Tls::untrusted, "issuer certificate", "Ovelle Test untrusted-ca"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TestServer server(c.tls);
        server.http().Get("/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello", "text/plain");
        });
        server.start();
        const Result result = exchange(server.url("/"));
        ASSERT_EQ(result.answer.outcome, Outcome::Untrusted) << result.answer.problem.toStdString();
        EXPECT_TRUE(result.answer.certificate->reason.contains(QLatin1String(c.reason),
                                                               Qt::CaseInsensitive))
            << result.answer.certificate->reason.toStdString();
        EXPECT_EQ(result.answer.certificate->issuer, c.issuer);
    }
}

}  // namespace
