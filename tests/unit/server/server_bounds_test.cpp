// Ovelle's own requests to servers held to their bounds: a body without end, or a byte now and
// then, ends the exchange in time and keeps no memory; a later address is still asked.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "app/server/server_exchange.h"
#include "app/server/web_ui_finder.h"
#include "support/misbehaving_server.h"
#include "support/test_server.h"

namespace {

using namespace ovelle;
using testing_support::MisbehavingServer;
using testing_support::resident_kib;
using testing_support::TestServer;

// Statics inside the function build the one application on first use and keep it until the process
// ends. QCoreApplication holds argc by reference and keeps argv, so both must outlive it. The
// exchange helper and the finder test both take the same instance from here.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "server_bounds_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

using Answer = MisbehavingServer::Answer;
using Method = ServerExchange::Method;
using Outcome = ServerAnswer::Outcome;
const Answer endless_body = &MisbehavingServer::endless_body;
const Answer endless_headers = &MisbehavingServer::endless_headers;
const Answer trickling_body = &MisbehavingServer::trickling_body;
const Answer trickling_headers = &MisbehavingServer::trickling_headers;

// Small on purpose, so that an endless answer hits a limit quickly. The tests' 3000-byte bodies
// fit under either byte limit, and the row announcing 999999999 bytes is far beyond both.
constexpr ExchangeBounds BOUNDS{16 * 1024, 64 * 1024, 1500};
// Room for a loaded machine; the tests check bounds, not speed.
constexpr int SLACK_MS = 5000;
// This is 64 MiB, about a thousand times the larger byte bound. Resident memory is a coarse
// measure, so the limit leaves room for ordinary process growth and catches only an answer that is
// being piled up.
constexpr long MEMORY_SLACK_KIB = 64 * 1024;

// What one exchange did, as seen by its asker. When finished is false the other fields,
// peak_growth_kib aside, still hold their defaults, so a test has to assert finished before it
// trusts them.
struct Exchange {
    bool finished = false;
    int finishes = 0;
    ServerAnswer answer;
    qint64 took_ms = 0;
    long peak_growth_kib = 0;
};

// Runs one request to its end on the calling thread by pumping the event loop, and returns what
// was seen. It gives up after max_ms plus the slack, 1500 + 5000 = 6500 ms, so an exchange that
// never ends fails the test instead of hanging it.
Exchange exchange(const std::string& url, Method method) {
    QCoreApplication& app = application();
    // Measured before the exchange exists, so that its own buffers count as growth.
    const long before = resident_kib();
    QElapsedTimer clock;
    clock.start();
    // It deletes itself once it has finished.
    QPointer<ServerExchange> asked =
        new ServerExchange(method, QUrl(QString::fromStdString(url)), BOUNDS, &app);
    Exchange result;
    // The connection is made after construction, so a finished() emitted inside the constructor
    // would be missed and the loop below would run out its time. The lambda writes to locals of
    // this function, so the exchange must be gone before it returns.
    QObject::connect(asked, &ServerExchange::finished, [&](const ServerAnswer& answer) {
        result.finished = true;
        ++result.finishes;
        result.took_ms = clock.elapsed();
        result.answer = answer;
    });
    while (!result.finished && clock.elapsed() < BOUNDS.max_ms + SLACK_MS) {
        app.processEvents(QEventLoop::AllEvents, 50);
        // Sampled between event passes; the highest sample is kept, because memory freed at the
        // end would hide growth in a single final reading.
        result.peak_growth_kib = std::max(result.peak_growth_kib, resident_kib() - before);
    }
    app.processEvents();  // a second finished() would come now
    // The QPointer is null if the exchange has already deleted itself, and deleting null does
    // nothing. Otherwise this ends one that is still alive, while the locals its lambda refers to
    // still exist.
    delete asked.data();
    return result;
}

// A limit on size and a limit on time give the same outcome: fast senders run into the byte
// bounds, trickling ones into max_ms. An endless body asked for with HEAD is not in the table,
// because that exchange succeeds at the headers.
TEST(BoundedExchange, EndsAtItsBoundsAndKeepsNothing) {
    struct Case {
        const char* what;
        Answer answer;
        Method method;
    } cases[] = {
        {"a body without end, fast", endless_body, Method::Get},
        {"a body that trickles", trickling_body, Method::Get},
        {"headers without end, fast", endless_headers, Method::Get},
        {"headers without end, to a probe", endless_headers, Method::Head},
        {"headers that trickle, to a probe", trickling_headers, Method::Head},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each row, so that its request and answer counts belong to one exchange.
        MisbehavingServer server(c.answer);
        const Exchange result = exchange(server.url(), c.method);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.finishes, 1);
        EXPECT_LE(result.took_ms, BOUNDS.max_ms + SLACK_MS);
        EXPECT_EQ(result.answer.outcome, Outcome::OverTheBounds)
            << result.answer.problem.toStdString();
        // The part that did arrive before the cut is dropped, not handed over as if it were the
        // answer.
        EXPECT_TRUE(result.answer.body.isEmpty());
        EXPECT_LT(result.peak_growth_kib, MEMORY_SLACK_KIB);
        // Running into a bound must not lead to a second try.
        EXPECT_EQ(server.requests(), 1);
        // Cut off means gone: nothing goes on reading the server after the end.
        QElapsedTimer clock;
        clock.start();
        // The server notices the closed connection in its own time, so its count is polled for up
        // to SLACK_MS.
        while (server.answered() < 1 && clock.elapsed() < SLACK_MS)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(server.answered(), 1);
    }
}

// The bound is inclusive: a body of exactly max_body_bytes comes through whole, and
// OneOverTheBoundIsCutOff checks the next byte.
TEST(BoundedExchange, AnswersWithinTheBoundsComeThrough) {
    struct Case {
        const char* what;
        qint64 body_bytes;
        Method method;
    } cases[] = {
        {"a small body", 3000, Method::Get},
        {"a body just at the bound", BOUNDS.max_body_bytes, Method::Get},
        {"a probe", 3000, Method::Head},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the server, whose handler refers to it, so that it is destroyed after
        // the server.
        const std::string body(size_t(c.body_bytes), 'x');
        TestServer server;
        // httplib answers HEAD through the GET handlers too, so the probe row needs no route of
        // its own.
        server.http().Get("/", [&](const httplib::Request&, httplib::Response& response) {
            response.set_content(body, "text/plain");
        });
        server.start();
        const Exchange result = exchange(server.url("/"), c.method);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.answer.outcome, Outcome::Answered) << result.answer.problem.toStdString();
        EXPECT_EQ(result.answer.status, 200);
        EXPECT_EQ(result.answer.body.size(), c.method == Method::Head ? 0 : c.body_bytes);
    }
}

// The framings a server may choose, and answers that are not HTTP or end early.
TEST(BoundedExchange, ReadsEachFraming) {
    // Status and body are expected only from a complete answer: a 200 whose body breaks off gives
    // NoAnswer with status 0. In the chunked row, "3;x=y" takes "hel" and ignores the extension,
    // "2" takes "lo", and "0" ends the body, so the result is "hello" without the trailer.
    struct Case {
        const char* what;
        std::string bytes;
        Outcome outcome;
        int status;
        const char* body;
    } cases[] = {
        {"a length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", Outcome::Answered, 200,
         "hello"},
        {"chunks, with an extension and trailers",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
         "3;x=y\r\nhel\r\n2\r\nlo\r\n0\r\nX-Trailer: 1\r\n\r\n",
         Outcome::Answered, 200, "hello"},
        {"until the server closes", "HTTP/1.0 200 OK\r\n\r\nhello", Outcome::Answered, 200,
         "hello"},
        {"an error status is an answer", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n",
         Outcome::Answered, 404, ""},
        {"an informational answer first",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
         Outcome::Answered, 200, "ok"},
        {"a redirect is not followed",
         "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n",
         Outcome::Answered, 302, ""},
        {"a length longer than the body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello",
         Outcome::NoAnswer, 0, ""},
        {"a length over the bound, refused before reading",
         "HTTP/1.1 200 OK\r\nContent-Length: 999999999\r\n\r\n", Outcome::OverTheBounds, 0, ""},
        {"chunks that stop", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel",
         Outcome::NoAnswer, 0, ""},
        {"a malformed chunk size",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n", Outcome::NoAnswer,
         0, ""},
        {"not HTTP", "SSH-2.0-OpenSSH_9.2\r\n\r\n", Outcome::NoAnswer, 0, ""},
        {"closed before any answer", "", Outcome::NoAnswer, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MisbehavingServer server(MisbehavingServer::replying(c.bytes));
        const Exchange result = exchange(server.url(), Method::Get);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.finishes, 1);
        EXPECT_EQ(result.answer.outcome, c.outcome) << result.answer.problem.toStdString();
        EXPECT_EQ(result.answer.status, c.status);
        EXPECT_EQ(result.answer.body.toStdString(), c.body);
    }
}

// A HEAD's answer has no body, whatever the server sends after its headers.
TEST(BoundedExchange, AProbeStopsAtTheHeaders) {
    // The same server makes a GET end over the bounds; a HEAD has its answer once the headers are
    // complete.
    MisbehavingServer server(endless_body);
    const Exchange result = exchange(server.url(), Method::Head);
    ASSERT_TRUE(result.finished);
    EXPECT_TRUE(result.answer.answered());
    EXPECT_TRUE(result.answer.body.isEmpty());
}

TEST(BoundedExchange, OneOverTheBoundIsCutOff) {
    const std::string body(size_t(BOUNDS.max_body_bytes + 1), 'x');
    TestServer server;
    server.http().Get("/", [&](const httplib::Request&, httplib::Response& response) {
        // Sent in chunks, so no length is announced and the excess can be found only by counting
        // the bytes as they arrive, unlike the over-long Content-Length row above.
        response.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
            sink.write(body.data(), body.size());
            sink.done();
            return true;
        });
    });
    server.start();
    const Exchange result = exchange(server.url("/"), Method::Get);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.answer.outcome, Outcome::OverTheBounds);
    EXPECT_TRUE(result.answer.body.isEmpty());
}

TEST(BoundedExchange, NothingListeningIsNoAnswer) {
    const Exchange result = exchange(
        "http://127.0.0.1:" + std::to_string(testing_support::refused_port()) + "/", Method::Head);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.answer.outcome, Outcome::NoAnswer);
    // A refused connection is reported when it happens, not when the time runs out.
    EXPECT_LT(result.took_ms, BOUNDS.max_ms);
}

// An address the system refuses at once (no route to a documentation address, in the tests'
// network namespace) or never reaches still ends the exchange, once, for an asker that
// connected after making it.
TEST(BoundedExchange, AnUnreachableAddressEndsOnce) {
    // Besides the unreachable address, a scheme that is not HTTP and a URL without a host must
    // also end in finished(), not in silence.
    for (const char* url : {"http://192.0.2.7:3000/", "ftp://127.0.0.1/", "http:///nohost"}) {
        SCOPED_TRACE(url);
        const Exchange result = exchange(url, Method::Get);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.finishes, 1);
        // The exact outcome is left open, since an address may be refused at once or time out.
        EXPECT_FALSE(result.answer.answered());
    }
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
        {"headers without end", endless_headers},
    };
    // The finder's own bound is three seconds for the whole answer.
    constexpr int FINDER_BOUND_MS = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QCoreApplication& app = application();
        MisbehavingServer bad(c.answer);
        TestServer good;
        // Atomic because the handler counts on the server's thread while the test reads it here.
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
        // The misbehaving address comes first, so the good one can be offered only after the
        // finder has given up on the other.
        finder.look(
            {QUrl(QString::fromStdString(bad.url())), QUrl(QString::fromStdString(good.url("/")))});
        // Waits up to 3000 + 5000 = 8000 ms: the finder's whole bound for the first address, then
        // room for the second to answer.
        while (!offer && clock.elapsed() < FINDER_BOUND_MS + SLACK_MS) {
            app.processEvents(QEventLoop::AllEvents, 50);
            peak_growth = std::max(peak_growth, resident_kib() - before);
        }
        // The search is stopped while offer, which the lambda writes to, still exists; offer is
        // destroyed before finder at the end of the pass.
        finder.stop();
        ASSERT_TRUE(offer.has_value());
        EXPECT_EQ(offer->address, QUrl(QString::fromStdString(good.url("/"))));
        // Each address is asked exactly once: the bad one is not tried again, and the good one is
        // not asked twice.
        EXPECT_EQ(bad.requests(), 1);
        EXPECT_EQ(asked, 1);
        EXPECT_LT(peak_growth, MEMORY_SLACK_KIB);
    }
}

}  // namespace
