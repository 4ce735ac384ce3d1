// Long runs of the window's actions: toggles, clears, resets and theme changes, with the
// window's invariants checked after every one. OVELLE_STRESS_ROUNDS sets the length (one round
// is 5 toggles, a clear, a reset and 2 theme changes); the test suite runs 2 rounds.
#include <QComboBox>
#include <QStackedWidget>
#include <QWebEngineProfile>

#include <unistd.h>

#include "json/json.h"
#include "support/process_memory.h"
#include "window_harness.h"

using namespace testing_support;

// Drives one window through rounds of toggles, a clear, theme changes and a reset, and checks the
// window and its saved settings after each action. The test method makes the calls, and
// after_action counts them and holds the checks, so a new kind of action needs its own
// after_action call. The counter also picks the moment of the first memory sample, which the end
// of the run is compared with.
class StressTest : public WindowTestCase {
    Q_OBJECT

    int actions = 0;
    long pss_after_warm_up = 0;

    void after_action() {
        ++actions;
        QCOMPARE(window->browser_stack->count(), 2);
        QCOMPARE(window->browser_stack->widget(0), window->persistent_browser);
        QCOMPARE(window->findChildren<QWebEngineProfile*>().size(), 2);
        const QByteArray saved = root->read("data/settings.json");
        // An empty read is accepted, so an action may leave no settings on disk. Anything else
        // must parse to an object and match the writer's output byte for byte, which a cut-off
        // file would not.
        if (!saved.isEmpty()) {
            const auto parsed = json::parse(std::string_view(saved.constData(), saved.size()));
            QVERIFY2(parsed.ok() && parsed.value.is_object(), saved.constData());
            QCOMPARE(json::write(parsed.value), saved.toStdString());
        }
        // A round has nine actions, so the twentieth is the second toggle of the third round.
        if (actions == 20) {
            QTest::qWait(1000);
            pss_after_warm_up = tree_pss_kib(getpid());
        }
    }

private slots:
    void initTestCase() { webui = std::make_unique<StandInWebUi>(); }
    void init() { begin_case(); }
    void cleanup() { end_case(); }

    void toggles_clears_resets_and_theme_changes() {
        const QByteArray rounds_text = qgetenv("OVELLE_STRESS_ROUNDS");
        // Text that is not a number gives 0, and the loop is then skipped.
        const int rounds = rounds_text.isEmpty() ? 2 : rounds_text.toInt();
        window = open_window();
        QTRY_VERIFY_WITH_TIMEOUT(webui->loads() > 0, 15000);
        window->open_settings();
        for (int round = 0; round < rounds; ++round) {
            for (int i = 0; i < 5; ++i) {
                window->toggle_browser_session_persistence();
                after_action();
            }
            // The answer is lined up first, because the box appears during the call below.
            boxes->then(MessageBoxAnswerer::press("Clear Data"));
            window->clear_browser_profile_data();
            after_action();
            for (int i = 0; i < 2; ++i) {
                // The remainder wraps the index: with three themes, 2 goes on to 0.
                window->theme_combo->setCurrentIndex((window->theme_combo->currentIndex() + 1) %
                                                     window->theme_combo->count());
                after_action();
            }
            boxes->then(MessageBoxAnswerer::press("Reset To Default"));
            window->reset_all_data();
            after_action();
            QTest::qWait(20);
        }
        int information = 0;
        for (const auto& seen : boxes->seen()) information += seen.icon == QMessageBox::Information;
        // One box for the clear and one for the reset: two rounds give 4.
        QCOMPARE(information, 2 * rounds);  // no warning ever: every action completed
        QTest::qWait(1000);
        const long pss_at_end = tree_pss_kib(getpid());
        qInfo("%d actions; PSS of the process tree after 20: %ld KiB, at the end: %ld KiB (%.1f%%)",
              actions, pss_after_warm_up, pss_at_end,
              100.0 * (pss_at_end - pss_after_warm_up) / pss_after_warm_up);
        // 25 rounds are 225 actions, 205 of them after the sample; 500000 KiB then may grow to
        // 550000.
        if (rounds >= 25) QVERIFY(pss_at_end <= pss_after_warm_up * 1.10);
    }
};

OVELLE_WINDOW_TEST_MAIN(StressTest)
#include "stress_test.moc"
