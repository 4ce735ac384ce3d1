// Ovelle's own requests to servers held to their bounds: a body without end, or a byte now and
// then, ends the exchange in time and keeps no memory; a later address is still asked.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <atomic>
#include <optional>
#include <string>

#include "app/web/server_request.h"
#include "app/web/web_ui_finder.h"
#include "support/misbehaving_server.h"
#include "support/test_server.h"

namespace {

using namespace ovelle;
using testing_support::MisbehavingServer;
using testing_support::resident_kib;
using testing_support::TestServer;

// Qt allows one application object per process, so all the tests share this one. It keeps
// references to argc and argv, which therefore have to be static like the object itself.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "server_bounds_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

using Answer = MisbehavingServer::Answer;
const Answer endless_body = &MisbehavingServer::endless_body;
const Answer trickling_body = &MisbehavingServer::trickling_body;
const Answer trickling_headers = &MisbehavingServer::trickling_headers;

// 65,536 bytes of body and 1.5 seconds for the exchange.
constexpr ExchangeBounds BOUNDS{64 * 1024, 1500};
// Room for a loaded machine; the tests check bounds, not speed.
constexpr int SLACK_MS = 5000;
// 64 MiB, 1024 times the bound on the body: wide enough for ordinary growth of the process, yet
// soon passed if an endless body were kept.
constexpr long MEMORY_SLACK_KIB = 64 * 1024;

struct Exchange {
    bool finished = false;
    bool exceeded = false;
    bool answered = false;  // an HTTP status arrived and the exchange was not cut off
    // -1 marks an exchange whose end was not seen, as opposed to a reply that ended empty.
    qint64 body_left = -1;  // what the reply still held at its end
    qint64 took_ms = 0;
    long peak_growth_kib = 0;
};

// Runs one request to its end by turning the event loop by hand, and samples the process's memory
// between the rounds. The finished handler fills the result at the moment the reply ends, before
// the cleanup below.
Exchange exchange(const std::string& url, bool head) {
    QCoreApplication& app = application();
    QNetworkAccessManager* network = direct_network(&app);
    // Measured after the network manager is created, so its own cost does not count as growth.
    const long before = resident_kib();
    QElapsedTimer clock;
    clock.start();
    const QNetworkRequest request = server_request(QUrl(QString::fromStdString(url)), 3000);
    // The QPointer turns null if the reply is deleted while events run, so the cleanup below does
    // not touch a dead object.
    QPointer<QNetworkReply> reply =
        bound_exchange(head ? network->head(request) : network->get(request), BOUNDS);
    Exchange result;
    QObject::connect(reply, &QNetworkReply::finished, [&] {
        result.finished = true;
        result.took_ms = clock.elapsed();
        // Set before answered, which depends on it: a status may have arrived before the exchange
        // was cut off.
        result.exceeded = exceeded_bounds(reply);
        result.answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() &&
                          !result.exceeded && reply->error() == QNetworkReply::NoError;
        result.body_left = reply->bytesAvailable();
    });
    // Gives up after 1500 + 5000 ms, so a bound that does not hold makes a test fail instead of
    // hang.
    while (!result.finished && clock.elapsed() < BOUNDS.max_ms + SLACK_MS) {
        app.processEvents(QEventLoop::AllEvents, 50);
        result.peak_growth_kib = std::max(result.peak_growth_kib, resident_kib() - before);
    }
    // abort() makes a reply that is still running emit finished, so the handler fills the result
    // even then. The tests' limit on took_ms tells such an exchange from one that ended by its
    // bounds.
    if (reply) reply->abort();
    // The reply goes before the manager that owns it.
    delete reply;
    delete network;
    return result;
}

TEST(BoundedExchange, EndsAtItsBoundsAndKeepsNothing) {
    struct Case {
        const char* what;
        Answer answer;
        bool head;
    } cases[] = {
        {"a body without end, fast", endless_body, false},
        {"a body that trickles", trickling_body, false},
        {"headers that trickle, to a probe", trickling_headers, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MisbehavingServer server(c.answer);
        const Exchange result = exchange(server.url(), c.head);
        ASSERT_TRUE(result.finished);
        EXPECT_LE(result.took_ms, BOUNDS.max_ms + SLACK_MS);
        // Trickling headers may end without any status, so either a cut-off or the lack of a full
        // answer will do.
        EXPECT_TRUE(result.exceeded || !result.answered);
        EXPECT_EQ(result.body_left, 0);
        EXPECT_LT(result.peak_growth_kib, MEMORY_SLACK_KIB);
        // A second request would mean that the exchange was tried again after it was cut off.
        EXPECT_EQ(server.requests(), 1);
    }
}

TEST(BoundedExchange, AnswersWithinTheBoundsComeThrough) {
    struct Case {
        const char* what;
        qint64 body_bytes;
        bool head;
    } cases[] = {
        {"a small body", 3000, false},
        {"a body just at the bound", BOUNDS.max_body_bytes, false},
        {"a probe", 3000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the server, whose handler refers to it, so it outlives the server.
        const std::string body(size_t(c.body_bytes), 'x');
        TestServer server;
        // The library answers HEAD through the GET route as well, so the probe needs no route of
        // its own.
        server.http().Get("/", [&](const httplib::Request&, httplib::Response& response) {
            response.set_content(body, "text/plain");
        });
        server.start();
        const Exchange result = exchange(server.url("/"), c.head);
        ASSERT_TRUE(result.finished);
        EXPECT_TRUE(result.answered);
        EXPECT_FALSE(result.exceeded);
        // The case of 65,536 bytes has to arrive whole: the bound itself is still allowed, and
        // OneOverTheBoundIsCutOff tests the next byte.
        EXPECT_EQ(result.body_left, c.head ? 0 : c.body_bytes);
    }
}

// A HEAD's answer has no body, whatever the server sends after its headers.
TEST(BoundedExchange, AProbeStopsAtTheHeaders) {
    MisbehavingServer server(endless_body);
    const Exchange result = exchange(server.url(), true);
    ASSERT_TRUE(result.finished);
    EXPECT_TRUE(result.answered);
    EXPECT_EQ(result.body_left, 0);
}

TEST(BoundedExchange, OneOverTheBoundIsCutOff) {
    // 65,537 bytes, the smallest body that must be cut off.
    const std::string body(size_t(BOUNDS.max_body_bytes + 1), 'x');
    TestServer server;
    server.http().Get("/", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, "text/plain");
    });
    server.start();
    const Exchange result = exchange(server.url("/"), false);
    ASSERT_TRUE(result.finished);
    EXPECT_TRUE(result.exceeded);
    EXPECT_FALSE(result.answered);
    // The part that did arrive within the bound is dropped too, so no caller can take it for a
    // whole answer.
    EXPECT_EQ(result.body_left, 0);
}

// The search for Open WebUI goes past a server that misbehaves to the next address.
TEST(WebUiFinderBounds, MovesOnToTheNextAddress) {
    struct Case {
        const char* what;
        Answer answer;
    } cases[] = {
        {"a configuration without end", endless_body},
        {"a configuration that trickles", trickling_body},
        {"headers that trickle", trickling_headers},
    };
    // The finder's own bound is three seconds for the whole answer.
    constexpr int FINDER_BOUND_MS = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QCoreApplication& app = application();
        MisbehavingServer bad(c.answer);
        TestServer good;
        // Raised on the server's thread and read on the test's, hence atomic.
        std::atomic<int> asked{0};
        good.http().Get("/api/config", [&](const httplib::Request&, httplib::Response& response) {
            ++asked;
            response.set_content(R"({"status":true,"name":"Open WebUI","version":"0.6.5"})",
                                 "application/json");
        });
        good.start();
        WebUiFinder finder(&app);
        std::optional<WebUiOffer> offer;
        QObject::connect(&finder, &WebUiFinder::found, [&](const WebUiOffer& o) { offer = o; });
        const long before = resident_kib();
        long peak_growth = 0;
        QElapsedTimer clock;
        clock.start();
        // The misbehaving address comes first, so an offer can arrive only after the finder has
        // given it up.
        finder.look(
            {QUrl(QString::fromStdString(bad.url())), QUrl(QString::fromStdString(good.url("/")))});
        // Up to 8000 ms: the finder's three seconds for the bad address and the slack.
        while (!offer && clock.elapsed() < FINDER_BOUND_MS + SLACK_MS) {
            app.processEvents(QEventLoop::AllEvents, 50);
            peak_growth = std::max(peak_growth, resident_kib() - before);
        }
        // Stopped before the checks, since a failed ASSERT leaves the loop body at once.
        finder.stop();
        ASSERT_TRUE(offer.has_value());
        // The offer carries the address as it was given, without the /api/config path that was
        // asked.
        EXPECT_EQ(offer->address, QUrl(QString::fromStdString(good.url("/"))));
        EXPECT_EQ(bad.requests(), 1);
        EXPECT_EQ(asked, 1);
        EXPECT_LT(peak_growth, MEMORY_SLACK_KIB);
    }
}

}  // namespace
