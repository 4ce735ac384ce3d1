// The manifest client against real servers on 127.0.0.1.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>

#include "support/test_server.h"
#include "updater/curl_api.h"
#include "updater/manifest_client.h"

namespace {

using testing_support::RawServer;
using testing_support::TestServer;

// The version and notes are what GoodManifestWithTheRequestHeadersOnly expects back, so change
// them together. Wherever this body is served, "(no failure)" means it was both fetched and
// parsed.
const std::string GOOD = TestServer::manifest("2.1.0", "2026-12-01", "Fixes");

// Only the first member of FetchOptions is given; the rest keep their defaults. A fetch without
// these options checks certificates against the system's authorities, and FetchTls relies on that
// difference.
updater::FetchOptions trusting_test_ca() {
    return {testing_support::trusted_ca()};
}

// The message of the UpdateError that fetching gives, or a note of what happened instead.
// The failure of a fetch with the checker's own wait (REQUEST_TIMEOUT) or a shorter one, for
// the tests that wait for it to pass.
std::string fetch_failure(const std::string& url, const updater::FetchOptions& options = {},
                          int wait = updater::REQUEST_TIMEOUT) {
    // get_update_info is called without a wait, so a shorter one has to go through the fetch and
    // the parse separately. Both paths end in the same two steps' errors, which lets the tests
    // compare messages whichever path was taken.
    try {
        if (wait == updater::REQUEST_TIMEOUT)
            updater::get_update_info(url, options);
        else
            updater::parse_update_info(updater::fetch_update_manifest(url, wait, options));
        // Reached when neither the fetch nor the parse threw. An exception of another type is not
        // caught here and fails the test by itself.
        return "(no failure)";
    } catch (const updater::UpdateError& e) {
        return e.what();
    } catch (const updater::TransportError& e) {
        // The prefix keeps the exception's type visible in a plain string: an UpdateError comes
        // back word for word, a TransportError carries this mark.
        return std::string("(transport) ") + e.what();
    }
}

bool is_transport_failure(const std::string& message) {
    // With a start position of 0, rfind can match at the very beginning and nowhere else, which
    // makes it a prefix test. The checks on "Could not reach update server: " below use the same
    // form.
    return message.rfind("(transport) ", 0) == 0;
}

// Takes in the request up to the blank line that ends its headers and throws it away. The raw
// servers need this before they close: on Linux, closing a socket with unread input sends a reset,
// and the cases meant to end with a plain close would then turn into the reset case.
void read_request(int fd) {
    std::string request;
    char buffer[1024];
    // Two seconds for each recv, so a client that connects and then sends nothing cannot hold the
    // server's thread for good.
    timeval tv{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    // The search runs over all the text gathered so far, because the four bytes of the terminator
    // may be split between two reads.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // Zero means the client closed, a negative value an error or the passed time limit. The
        // caller gets no sign of either and goes on to its answer.
        if (n <= 0) return;
        request.append(buffer, static_cast<size_t>(n));
    }
}

void send_text(int fd, const std::string& text) {
    // The client may hang up while the answer is still being sent, as with the oversized header
    // line. Without MSG_NOSIGNAL the write would then raise SIGPIPE and end the whole test
    // process.
    send(fd, text.data(), text.size(), MSG_NOSIGNAL);
}

// Each test gets a new fixture, so the server starts afresh and seen_headers starts empty. Every
// route below stands for one kind of answer, and a test picks the kind by the path it fetches.
class Fetch : public ::testing::Test {
protected:
    void SetUp() override {
        auto& http = server.http();
        http.Get("/update.json",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     // Copied before the handler returns and the answer goes out, so the copy is
                     // complete by the time the fetch is over and the test reads it.
                     seen_headers = request.headers;
                     response.set_content(GOOD, "application/json");
                 });
        // The handler keeps its own copy of the text, because it runs long after this helper's
        // parameter is gone. The reference to http is used only while SetUp runs.
        const auto body = [&http](const char* path, std::string text) {
            http.Get(path, [text](const httplib::Request&, httplib::Response& response) {
                response.set_content(text, "application/json");
            });
        };
        // 0xE9 is a letter in Latin-1, but in UTF-8 it opens a sequence of three bytes. The quote
        // that follows is no continuation byte, so the text is invalid as UTF-8 although its JSON
        // structure is complete.
        body("/latin1.json", "{\"app\": \"Ovell\xE9\"}");
        // The byte order mark is valid UTF-8, so this body passes the encoding check and is turned
        // down by the JSON parser, even though a good manifest follows.
        body("/bom.json", "\xEF\xBB\xBF" + GOOD);
        body("/empty.json", "");
        body("/array.json", "[]");
        // 2,097,152 blanks. Parsed, they would give the error for invalid JSON, so the expected
        // "too large" also shows that the size is judged before the content.
        body("/huge.json", std::string(2 * 1024 * 1024, ' '));
        // Well-formed JSON of 200,000 bytes, nested 100,000 deep. The expected result is the
        // ordinary parse error: the depth must not use up the stack and bring the process down.
        body("/nested.json", std::string(100000, '[') + std::string(100000, ']'));
        http.Get("/gigabyte.json", [](const httplib::Request&, httplib::Response& response) {
            // 1,073,741,824 bytes, produced piece by piece so that the server does not hold them.
            // The length is announced in the headers, unlike that of the chunked bodies below.
            const size_t size = size_t(1) << 30;
            response.set_content_provider(
                size, "application/json",
                [](size_t offset, size_t length, httplib::DataSink& sink) {
                    // One shared block of 64 KiB serves every call. The offset does not matter
                    // because all the bytes are alike.
                    static const std::string zeros(64 * 1024, ' ');
                    (void)offset;
                    // The smaller of the two sizes keeps the last piece within the announced
                    // length. A failed write is passed on as false, which ends the body once the
                    // client has gone.
                    return sink.write(zeros.data(), std::min(length, zeros.size()));
                });
        });
        http.Get("/trickle.json", [this](const httplib::Request&, httplib::Response& response) {
            // The provider returns true each time and does not mark the body as done, so the
            // answer goes on for as long as the client listens.
            response.set_chunked_content_provider(
                "application/json", [this](size_t, httplib::DataSink& sink) {
                    sink.write(" ", 1);  // one byte, then a pause just under the per-wait limit
                    server.stall(std::chrono::seconds(9));
                    return true;
                });
        });
        http.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
            // The Location is a bare path, so following it also means resolving it against the
            // address just asked.
            response.set_redirect("/update.json", 301);
        });
        http.Get("/found", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/update.json", 302);
        });
        http.Get("/loop", [](const httplib::Request&, httplib::Response& response) {
            // Leads back to itself, so nothing but the client's limit on redirects ends the fetch.
            response.set_redirect("/loop", 302);
        });
        // /chain/N takes N + 1 redirects to reach the manifest: /chain/9 counts down to /chain/0
        // in nine steps and the tenth leads to /update.json. /chain/10 needs eleven, one more than
        // is followed, and the client reports the 302 it stopped at.
        http.Get(R"(/chain/(\d+))",
                 [](const httplib::Request& request, httplib::Response& response) {
                     const int left = std::stoi(request.matches[1]);
                     response.set_redirect(
                         left == 0 ? "/update.json" : "/chain/" + std::to_string(left - 1), 302);
                 });
        http.Get("/to-ftp", [](const httplib::Request&, httplib::Response& response) {
            // A redirect may not lead out of HTTP: the client does not follow this one and reports
            // the 302 itself as the failure.
            response.set_redirect("ftp://127.0.0.1/update.json", 302);
        });
        http.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            // The body is not JSON, yet the expected message names the status: an error status is
            // reported before the body is looked at as a manifest.
            response.set_content("not here", "text/plain");
        });
        http.Get("/broken", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
        });
        http.Get("/silent", [this](const httplib::Request&, httplib::Response& response) {
            // No byte of the answer leaves before the handler returns, so the client waits for the
            // status line. A good manifest follows the stall, so a client that waited it out would
            // succeed and fail the test.
            server.stall();
            response.set_content(GOOD, "application/json");
        });
        http.Get("/stall-mid-body", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/json",
                                                  [this](size_t offset, httplib::DataSink& sink) {
                                                      // The first call, at offset 0, sends eight bytes and
                                                      // returns. The second sees offset 8, stalls and then
                                                      // breaks the body off, so the client has its status
                                                      // and part of the JSON when the silence begins.
                                                      if (offset > 0) {
                                                          server.stall();
                                                          return false;
                                                      }
                                                      sink.write("{\"app\": ", 8);
                                                      return true;
                                                  });
        });
        // Started last, when all the routes are in place, so no request can meet a half-filled
        // table.
        server.start();
    }

    TestServer server;
    httplib::Headers seen_headers;
};

TEST_F(Fetch, GoodManifestWithTheRequestHeadersOnly) {
    const auto info = updater::get_update_info(server.url("/update.json"));
    EXPECT_EQ(info.version(), "2.1.0");
    EXPECT_EQ(info.notes(), "Fixes");
    EXPECT_EQ(seen_headers.find("User-Agent")->second, "Ovelle-Updater/1.0");
    EXPECT_EQ(seen_headers.find("Accept")->second, "application/json");
    // The request asks for no compressed answer and carries no cookies. Both are checked by count,
    // since a missing header has no value to compare.
    EXPECT_EQ(seen_headers.count("Accept-Encoding"), 0u);
    EXPECT_EQ(seen_headers.count("Cookie"), 0u);
}

TEST_F(Fetch, FailuresOfTheResponse) {
    // Every case runs against the same server, and EXPECT rather than ASSERT lets the later ones
    // run after a failure. The messages are compared whole, so a change of wording in the client
    // has to be made here as well.
    const std::pair<const char*, const char*> cases[] = {
        {"/moved", "(no failure)"},
        {"/found", "(no failure)"},
        {"/chain/9", "(no failure)"},  // ten redirects are followed
        {"/chain/10", "Update server returned HTTP 302."},
        {"/loop", "Update server returned HTTP 302."},
        {"/to-ftp", "Update server returned HTTP 302."},
        {"/missing", "Update server returned HTTP 404."},
        {"/broken", "Update server returned HTTP 500."},
        {"/latin1.json", "Update manifest is not valid UTF-8."},
        {"/bom.json", "Update manifest is not valid JSON."},
        {"/empty.json", "Update manifest is not valid JSON."},
        {"/array.json", "Update manifest root must be a JSON object."},
        {"/huge.json", "Update manifest is too large."},
        {"/gigabyte.json", "Update manifest is too large."},
        {"/nested.json", "Update manifest is not valid JSON."},
    };
    for (const auto& [path, message] : cases)
        EXPECT_EQ(fetch_failure(server.url(path)), message) << path;
}

TEST(FetchAddress, AddressesThatCannotBeUsed) {
    const int port = testing_support::refused_port();
    const std::string refused = fetch_failure("http://127.0.0.1:" + std::to_string(port) + "/x");
    EXPECT_EQ(refused.rfind("Could not reach update server: ", 0), 0u) << refused;
    // The first letter is left out so that both "connect" and "Connection" match.
    EXPECT_NE(refused.find("onnect"), std::string::npos) << refused;

    EXPECT_EQ(fetch_failure("ftp://127.0.0.1/update.json"),
              "Could not reach update server: Unsupported URL scheme 'ftp'");
    EXPECT_EQ(fetch_failure("http:///update.json").rfind("Could not reach update server: ", 0), 0u);
    // The .invalid domain is reserved and does not resolve, so this is a failure of name lookup
    // that depends on no real host.
    EXPECT_EQ(fetch_failure("https://no-such-host.invalid/update.json")
                  .rfind("Could not reach update server: ", 0),
              0u);
    // No scheme: never guessed as http.
    EXPECT_TRUE(is_transport_failure(fetch_failure("127.0.0.1:8000/update.json")));
    // The port is not a number, so the address is malformed. That surfaces as a TransportError,
    // while the unusable addresses above give an UpdateError.
    EXPECT_TRUE(is_transport_failure(fetch_failure("http://127.0.0.1:port/update.json")));
}

TEST(FetchTls, VerifiesCertificateAndHostName) {
    TestServer good(TestServer::Tls::trusted);
    TestServer wrong_host(TestServer::Tls::wrong_host);
    TestServer untrusted(TestServer::Tls::untrusted);
    // All three servers offer the same good manifest, so the certificate alone decides how each
    // fetch ends.
    for (TestServer* s : {&good, &wrong_host, &untrusted}) {
        s->http().Get("/update.json", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(GOOD, "application/json");
        });
        s->start();
    }
    // The control case: it shows that the server and the test CA work together, so the refusals
    // below come from the certificate checks and not from the setup.
    EXPECT_EQ(fetch_failure(good.url("/update.json"), trusting_test_ca()), "(no failure)");
    // Without the test CA the system's authorities do not know the server.
    EXPECT_EQ(fetch_failure(good.url("/update.json")).rfind("Could not reach update server: ", 0),
              0u);
    // The test CA is passed here as well; what has to stop the fetch is a certificate that does
    // not fit 127.0.0.1.
    const std::string mismatch = fetch_failure(wrong_host.url("/update.json"), trusting_test_ca());
    EXPECT_EQ(mismatch.rfind("Could not reach update server: ", 0), 0u) << mismatch;
    const std::string stranger = fetch_failure(untrusted.url("/update.json"), trusting_test_ca());
    EXPECT_EQ(stranger.rfind("Could not reach update server: ", 0), 0u) << stranger;
}

// In these cases the connection is made and the request is read, and then the answer breaks. Such
// failures keep their type as TransportError and are not turned into "Could not reach update
// server".
TEST(FetchBrokenBody, FailuresLeftUnconverted) {
    RawServer reset([](int fd, const std::atomic<bool>&) {
        read_request(fd);
        send_text(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n{\"app\"");
        // The pause gives the client time to take in the headers and the first six bytes of the
        // body. A reset sent at once could discard data it had not yet read.
        usleep(100000);
        linger hard{1, 0};  // close with a reset
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    });
    RawServer short_body([](int fd, const std::atomic<bool>&) {
        read_request(fd);
        // The ten bytes are complete JSON on their own; only the promised length of 1000 shows
        // that the answer was cut short.
        send_text(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n{\"app\": 1}");
    });
    RawServer not_http([](int fd, const std::atomic<bool>&) {
        read_request(fd);
        send_text(fd, "SSH-2.0-OpenSSH_9.2\r\n\r\n");
    });
    // Closes after the request without sending a byte, so the client gets no status line at all.
    RawServer nothing([](int fd, const std::atomic<bool>&) { read_request(fd); });
    for (const RawServer* s : {&reset, &short_body, &not_http, &nothing}) {
        const std::string message =
            fetch_failure("http://127.0.0.1:" + std::to_string(s->port()) + "/update.json");
        EXPECT_TRUE(is_transport_failure(message)) << message;
    }
}

// A wait of two seconds instead of the checker's ten: the deadline below keeps the real ones.
constexpr int SHORT_WAIT = 2;

TEST_F(Fetch, TimeoutWaitingForTheResponse) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(fetch_failure(server.url("/silent"), {}, SHORT_WAIT),
              "Update server request timed out.");
    // The lower bound shows that the client really waited and did not fail at once with the same
    // message.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(SHORT_WAIT));
}

// The wait applies inside the body too: the status has arrived here, and the silence after the
// first bytes must still end the fetch.
TEST_F(Fetch, TimeoutInTheMiddleOfTheBody) {
    EXPECT_EQ(fetch_failure(server.url("/stall-mid-body"), {}, SHORT_WAIT),
              "Update server request timed out.");
}

// Each wait stays under ten seconds, so only the deadline of the whole exchange ends it.
TEST_F(Fetch, TrickledBodyEndsAtTheExchangeDeadline) {
    const auto started = std::chrono::steady_clock::now();
    // No shorter wait is passed, so this goes through get_update_info with the real limits and
    // takes the full length of the deadline.
    EXPECT_EQ(fetch_failure(server.url("/trickle.json")), "Update server request timed out.");
    const auto waited = std::chrono::steady_clock::now() - started;
    // A window around the deadline. An end well before it would mean that something else stopped
    // the fetch; an end well after it, that the deadline did not hold.
    EXPECT_GE(waited, std::chrono::seconds(updater::EXCHANGE_DEADLINE - 1));
    EXPECT_LT(waited, std::chrono::seconds(updater::EXCHANGE_DEADLINE + 5));
}

TEST(FetchTimeout, StalledHandshakeIsAFailureToReach) {
    RawServer mute([](int fd, const std::atomic<bool>& stopping) {
        (void)fd;
        // Accepts the connection but leaves the TLS hello unanswered for up to 150 times a tenth
        // of a second, 15 seconds, so the client's two seconds run out first. Looking at stopping
        // each round lets the server shut down within about a tenth of a second.
        for (int i = 0; i < 150 && !stopping; ++i) usleep(100000);
    });
    const auto started = std::chrono::steady_clock::now();
    const std::string message =
        fetch_failure("https://127.0.0.1:" + std::to_string(mute.port()) + "/update.json",
                      trusting_test_ca(), SHORT_WAIT);
    const auto waited = std::chrono::steady_clock::now() - started;
    // No request has been sent before the handshake is done, so this time-out counts as a failure
    // to reach the server, unlike the one of /silent.
    EXPECT_EQ(message.rfind("Could not reach update server: ", 0), 0u) << message;
    // Matches "timeout" as well as "timed out".
    EXPECT_NE(message.find("time"), std::string::npos) << message;
    EXPECT_GE(waited, std::chrono::milliseconds(SHORT_WAIT * 1000 - 500));
}

// The failure of the hop after a followed redirect is that hop's own, never the redirect's.
// Every case starts with a real 302 from one server to another.
class FetchAfterRedirect : public ::testing::Test {
protected:
    static constexpr int WAIT = 2;  // seconds per wait, so that the time-outs come quickly

    void SetUp() override {
        auto& first = redirector.http();
        first.Get("/to", [this](const httplib::Request& request, httplib::Response& response) {
            // A missing parameter comes back as an empty string, on which stoi would throw; it
            // stands for 302.
            const int code = std::stoi(
                request.get_param_value("code").empty() ? "302" : request.get_param_value("code"));
            response.status = code;
            if (request.has_param("url"))
                response.set_header("Location", request.get_param_value("url"));
            // A redirect's body is of no use; one that never ends must not hold the chain up.
            if (request.has_param("endless"))
                response.set_chunked_content_provider(
                    "text/plain", [this](size_t offset, httplib::DataSink& sink) {
                        // The first call sends "moved" at once, and each later one stalls before
                        // it sends the word again. The provider returns true every time, so the
                        // body has no end.
                        if (offset > 0) redirector.stall();
                        sink.write("moved", 5);
                        return true;
                    });
        });
        redirector.start();

        auto& second = target.http();
        second.Get("/update.json", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(GOOD, "application/json");
        });
        second.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
        });
        second.Get("/silent", [this](const httplib::Request&, httplib::Response& response) {
            target.stall();
            response.set_content(GOOD, "application/json");
        });
        second.Get("/stall-mid-body", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/json",
                                                  [this](size_t offset, httplib::DataSink& sink) {
                                                      if (offset > 0) {
                                                          target.stall();
                                                          return false;
                                                      }
                                                      sink.write("{\"app\": ", 8);
                                                      return true;
                                                  });
        });
        second.Get("/not-modified", [this](const httplib::Request&, httplib::Response& response) {
            response.status = 304;
            // The Location leads to a good manifest, so a client that followed a 304 would report
            // no failure and be caught by the test.
            response.set_header("Location", target.url("/update.json"));
        });
        target.start();
    }

    // The address of a 302 (or `code`) from the first server to `url`.
    std::string redirect(const std::string& url, int code = 302) const {
        // The target is encoded because it is itself a value in a query. Its own "?" or "&" could
        // otherwise be read as parameters of /to, and the "&endless=1" that a test adds has to
        // belong to /to.
        return redirector.url("/to?code=" + std::to_string(code) +
                              "&url=" + httplib::detail::encode_query_param(url));
    }

    // Marks the two exception types as fetch_failure does, but with this fixture's short wait and
    // with the test CA in every call.
    static std::string failure(const std::string& url) {
        try {
            updater::parse_update_info(
                updater::fetch_update_manifest(url, WAIT, trusting_test_ca()));
            return "(no failure)";
        } catch (const updater::UpdateError& e) {
            return e.what();
        } catch (const updater::TransportError& e) {
            return std::string("(transport) ") + e.what();
        }
    }

    TestServer redirector;
    TestServer target;
};

// A listener whose accept queue is full: the kernel leaves further connection attempts
// unanswered, like a host that drops them.
class UnansweredPort {
public:
    UnansweredPort() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port was left at zero, so the kernel picks a free one; getsockname reads it back for
        // port() and for the connections below.
        bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
        listen(listener_, 0);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Linux holds one waiting connection for a backlog of 0, and nothing here accepts any.
        // Three attempts therefore go past what the queue can take.
        for (int& fd : fillers_) {
            fd = socket(AF_INET, SOCK_STREAM, 0);
            // The attempts that get no answer would block connect, so the sockets are made
            // non-blocking first.
            fcntl(fd, F_SETFL, O_NONBLOCK);
            connect(fd, reinterpret_cast<sockaddr*>(&address), length);
        }
        // Time for the handshakes to settle, so that the queue is full before a test connects.
        usleep(100000);
    }
    ~UnansweredPort() {
        for (int fd : fillers_) close(fd);
        close(listener_);
    }
    int port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    int fillers_[3] = {-1, -1, -1};
};

std::string local(int port, const std::string& scheme = "http") {
    return scheme + "://127.0.0.1:" + std::to_string(port) + "/update.json";
}

TEST_F(FetchAfterRedirect, TheLastHopFailsWithItsOwnMessage) {
    UnansweredPort unanswered;
    RawServer mute_tls([](int, const std::atomic<bool>& stopping) {
        for (int i = 0; i < 100 && !stopping; ++i) usleep(100000);
    });
    RawServer reset([](int fd, const std::atomic<bool>&) {
        read_request(fd);
        linger hard{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    });
    // The prefix tells the kind of failure, and contains the cause within it. An empty contains is
    // found in any text and so checks nothing.
    struct Case {
        std::string url, starts_with, contains;
    };
    // Four of these cases are time-outs, and the stage decides the message: while connecting or in
    // the TLS handshake it is "Could not reach", after the request was sent it is "timed out".
    const Case cases[] = {
        {target.url("/update.json"), "(no failure)", ""},
        {target.url("/missing"), "Update server returned HTTP 404.", ""},
        {target.url("/not-modified"), "Update server returned HTTP 304.", ""},
        {local(testing_support::refused_port()),
         "Could not reach update server: ", "Couldn't connect"},
        {local(unanswered.port()), "Could not reach update server: ", "Timeout was reached"},
        {local(mute_tls.port(), "https"),
         "Could not reach update server: ", "SSL connection timeout"},
        {target.url("/silent"), "Update server request timed out.", ""},
        {target.url("/stall-mid-body"), "Update server request timed out.", ""},
        {local(reset.port()), "(transport) ", "Connection reset by peer"},
    };
    // The redirect's body never ends: it is not read.
    for (const auto& c : cases) {
        // Each case enters through the redirector, whose stalling body would cost the wait and
        // hide the second hop's result if the client read it to the end.
        const std::string seen = failure(redirect(c.url) + "&endless=1");
        EXPECT_EQ(seen.rfind(c.starts_with, 0), 0u) << c.url << ": " << seen;
        EXPECT_NE(seen.find(c.contains), std::string::npos) << c.url << ": " << seen;
    }
}

TEST_F(FetchAfterRedirect, OnlyTheFiveRedirectCodesAreFollowed) {
    // The same good target is given for every code, so the code alone decides whether the redirect
    // is followed.
    const std::string good = target.url("/update.json");
    const std::map<int, std::string> cases = {
        {301, "(no failure)"},
        {302, "(no failure)"},
        {303, "(no failure)"},
        {307, "(no failure)"},
        {308, "(no failure)"},
        {300, "Update server returned HTTP 300."},
        {304, "Update server returned HTTP 304."},
        {305, "Update server returned HTTP 305."},
        {306, "Update server returned HTTP 306."},
        {399, "Update server returned HTTP 399."},
    };
    for (const auto& [code, message] : cases)
        EXPECT_EQ(failure(redirect(good, code)), message) << code;
    // Without a Location, a redirect code is an error status too.
    EXPECT_EQ(failure(redirector.url("/to?code=302")), "Update server returned HTTP 302.");
    EXPECT_EQ(failure(redirector.url("/to?code=304")), "Update server returned HTTP 304.");
}

TEST(FetchHeaders, AnOversizedHeaderLineIsNamed) {
    RawServer big_header([](int fd, const std::atomic<bool>&) {
        read_request(fd);
        // 204,800 bytes of filler are twice the 102,400 that the expected message names. The rest
        // of the answer is well formed, so this line is what fails.
        send_text(fd, "HTTP/1.1 200 OK\r\nX-Filler: " + std::string(200 * 1024, 'a') +
                          "\r\nContent-Length: 2\r\n\r\n{}");
    });
    EXPECT_EQ(fetch_failure(local(big_header.port())),
              "(transport) Update server sent a response header line longer than libcurl "
              "accepts (102400 bytes)");
}

TEST(CurlLibrary, AMissingLibraryIsReportedAndTriedAgain) {
    // The name of the library can be changed only before it is loaded, and any earlier fetch in
    // the process loads it.
    if (!updater::set_curl_library_for_testing("/nonexistent/libcurl.so.4"))
        GTEST_SKIP() << "libcurl is already loaded in this process; run this test on its own";
    TestServer server;
    server.http().Get("/update.json", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(GOOD, "application/json");
    });
    server.start();
    EXPECT_EQ(fetch_failure(server.url("/update.json")),
              "Could not load libcurl: /nonexistent/libcurl.so.4: cannot open shared object "
              "file: No such file or directory");
    // A library without libcurl's functions.
    updater::set_curl_library_for_testing("libc.so.6");
    // The C library loads without trouble, so this failure comes later, when the first curl
    // function is looked up. The check leaves open which one that is.
    const std::string wrong = fetch_failure(server.url("/update.json"));
    EXPECT_EQ(wrong.rfind("Could not load libcurl: ", 0), 0u) << wrong;
    EXPECT_NE(wrong.find("undefined symbol: curl_"), std::string::npos) << wrong;

    // The same process that failed twice now succeeds, so a failed load must not be remembered. It
    // also leaves the real library in place for whatever runs next.
    updater::set_curl_library_for_testing(updater::CURL_LIBRARY);
    EXPECT_EQ(fetch_failure(server.url("/update.json")), "(no failure)");
}

}  // namespace
