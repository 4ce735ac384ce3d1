// The waiting page's probe and the search for Open WebUI against servers that misbehave: a
// body without end, or a body or headers a byte at a time. Each exchange ends within its bounds,
// keeps no memory, and the next probe or round still goes out.
#include <QElapsedTimer>

#include "app/web/waiting_page.h"
#include "support/misbehaving_server.h"
#include "support/window_harness.h"

using namespace testing_support;
using ovelle::ServerWaiter;

class ServerBoundsTest : public WindowTestCase {
    Q_OBJECT
public:
    ServerBoundsTest() : WindowTestCase(StandIn::silent) {}

private:
    // The program's bounds on the whole exchange: the probe's and the search's.
    static constexpr int PROBE_BOUND_MS = 4000;
    static constexpr int SEARCH_BOUND_MS = 3000;
    // A probe goes out every second at first, and each starts a round of the search if none is
    // under way; the rest is room for a loaded machine.
    static constexpr int NEXT_PROBE_MS = 1000;
    static constexpr int SLACK_MS = 10000;
    static constexpr long MEMORY_SLACK_KIB = 64 * 1024;

    ServerWaiter* wait_for_the_waiting_page() {
        window = open_window();
        ServerWaiter* waiter = ServerWaiter::of(window->sessions()->persistent_browser());
        [&] { QTRY_VERIFY_WITH_TIMEOUT(waiter->waiting(), 15000); }();
        return waiter;
    }

    // Until `server` has read `count` requests or `ms` have passed, with the largest growth of
    // this process's memory meanwhile, in KiB.
    static long wait_for_requests(const MisbehavingServer& server, int count, int ms, long before) {
        QElapsedTimer clock;
        clock.start();
        long peak = 0;
        while (server.requests() < count && clock.elapsed() < ms) {
            QTest::qWait(50);
            peak = std::max(peak, resident_kib() - before);
        }
        return peak;
    }

    static void add_answer_rows(bool probe) {
        QTest::addColumn<int>("answer");
        if (!probe) {
            QTest::newRow("a configuration without end") << 0;
            QTest::newRow("a configuration that trickles") << 1;
        }
        QTest::newRow("headers that trickle") << 2;
        if (probe) QTest::newRow("headers without end") << 3;
    }
    static MisbehavingServer::Answer answer(int which) {
        switch (which) {
            case 0:
                return &MisbehavingServer::endless_body;
            case 1:
                return &MisbehavingServer::trickling_body;
            case 2:
                return &MisbehavingServer::trickling_headers;
            default:
                return &MisbehavingServer::endless_headers;
        }
    }

private slots:
    void the_search_moves_past_a_misbehaving_server_data() { add_answer_rows(false); }
    void the_search_moves_past_a_misbehaving_server() {
        QFETCH(int, answer);
        ServerWaiter* waiter = wait_for_the_waiting_page();
        const long before = resident_kib();
        MisbehavingServer docker(ServerBoundsTest::answer(answer), 3000);
        QVERIFY(wait_for_requests(docker, 1, NEXT_PROBE_MS + SLACK_MS, before) < MEMORY_SLACK_KIB);
        QCOMPARE(docker.requests(), 1);
        // The first exchange ends within its bound, and a later round asks again.
        const long peak =
            wait_for_requests(docker, 2, SEARCH_BOUND_MS + NEXT_PROBE_MS + SLACK_MS, before);
        QVERIFY2(docker.requests() >= 2, "the search stalled on port 3000");
        QVERIFY2(peak < MEMORY_SLACK_KIB, qPrintable(QString::number(peak) + " KiB more"));
        QVERIFY(waiter->waiting());
        QVERIFY(!waiter->offer());
    }

    void the_probe_ends_within_its_bounds_data() { add_answer_rows(true); }
    void the_probe_ends_within_its_bounds() {
        QFETCH(int, answer);
        ServerWaiter* waiter = wait_for_the_waiting_page();
        const long before = resident_kib();
        // Now the web UI's address answers, but never with a whole answer.
        MisbehavingServer web_ui(ServerBoundsTest::answer(answer), 8080);
        wait_for_requests(web_ui, 1, NEXT_PROBE_MS + SLACK_MS, before);
        QCOMPARE(web_ui.requests(), 1);
        const int probes = waiter->probes_sent();
        const long peak =
            wait_for_requests(web_ui, 2, PROBE_BOUND_MS + NEXT_PROBE_MS + SLACK_MS, before);
        QVERIFY2(web_ui.requests() >= 2, "the probe stalled");
        QVERIFY(waiter->probes_sent() > probes);
        QVERIFY2(peak < MEMORY_SLACK_KIB, qPrintable(QString::number(peak) + " KiB more"));
        // Counted as no answer: the view still waits, and was not loaded again.
        QVERIFY(waiter->waiting());
        QCOMPARE(
            run_js(window->sessions()->persistent_browser()->page(), "document.title").toString(),
            QStringLiteral("Waiting for Open WebUI"));
    }
};

OVELLE_WINDOW_TEST_MAIN(ServerBoundsTest)
#include "server_bounds_test.moc"
