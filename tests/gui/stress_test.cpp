// Long runs of the window's actions: toggles, clears, resets and theme changes, with the
// window's invariants checked after every one. OVELLE_STRESS_ROUNDS sets the length (one round
// is 5 toggles, a clear, a reset and 2 theme changes); the test suite runs 2 rounds. The memory
// of the process tree after a warm-up (the first fifth of the rounds, at least one, so every kind
// of action has run) bounds it at the end, so a view, page or profile that an action leaves
// behind shows in every run, the suite's short one included.
#include <QComboBox>
#include <QStackedWidget>
#include <QWebEngineProfile>

#include <unistd.h>

#include <algorithm>

#include "json/json.h"
#include "support/process_memory.h"
#include "support/window_harness.h"

using namespace testing_support;

class StressTest : public WindowTestCase {
    Q_OBJECT

    int actions = 0;

    void after_action() {
        ++actions;
        QCOMPARE(window->sessions()->browser_stack()->count(), 2);
        QCOMPARE(window->sessions()->browser_stack()->widget(0),
                 window->sessions()->persistent_browser());
        QCOMPARE(window->findChildren<QWebEngineProfile*>().size(), 2);
        const QByteArray saved = root->read("data/settings.json");
        if (!saved.isEmpty()) {
            const auto parsed = json::parse(std::string_view(saved.constData(), saved.size()));
            QVERIFY2(parsed.ok() && parsed.value.is_object(), saved.constData());
            QCOMPARE(json::write(parsed.value), saved.toStdString());
        }
    }

    static TreeMemory settled_memory() {
        QTest::qWait(1000);  // the engine's processes finish what the last action started
        return tree_memory(getpid());
    }

private slots:
    void toggles_clears_resets_and_theme_changes() {
        const QByteArray rounds_text = qgetenv("OVELLE_STRESS_ROUNDS");
        const int rounds = rounds_text.isEmpty() ? 2 : std::max(2, rounds_text.toInt());
        window = open_window();
        QTRY_VERIFY_WITH_TIMEOUT(webui->loads() > 0, 15000);
        window->open_settings();
        const int warm_up_rounds = std::max(1, rounds / 5);
        TreeMemory warmed_up;
        for (int round = 0; round < rounds; ++round) {
            for (int i = 0; i < 5; ++i) {
                window->toggle_browser_session_persistence();
                after_action();
            }
            boxes->then(MessageBoxAnswerer::press("Clear Data"));
            window->clear_browser_profile_data();
            after_action();
            for (int i = 0; i < 2; ++i) {
                window->settings_page->theme_combo->setCurrentIndex(
                    (window->settings_page->theme_combo->currentIndex() + 1) %
                    window->settings_page->theme_combo->count());
                after_action();
            }
            boxes->then(MessageBoxAnswerer::press("Reset To Default"));
            window->reset_all_data();
            after_action();
            QTest::qWait(20);
            if (round == warm_up_rounds - 1) warmed_up = settled_memory();
        }
        int information = 0;
        for (const auto& seen : boxes->seen()) information += seen.icon == QMessageBox::Information;
        QCOMPARE(information, 2 * rounds);  // no warning ever: every action completed
        const TreeMemory at_end = settled_memory();
        qInfo(
            "%d actions; process tree after the warm-up (%d rounds): %d processes, %ld KiB "
            "anonymous "
            "and shared (PSS %ld KiB); at the end: %d processes, %ld KiB (PSS %ld KiB)",
            actions, warm_up_rounds, warmed_up.processes, warmed_up.pss_anon_shmem, warmed_up.pss,
            at_end.processes, at_end.pss_anon_shmem, at_end.pss);
        // Every view left behind would keep a renderer process of its own.
        QVERIFY(at_end.processes <= warmed_up.processes);
#ifdef __SANITIZE_ADDRESS__
        qInfo("no memory bound under AddressSanitizer: its quarantine holds on to freed memory");
#else
        QVERIFY2(at_end.pss_anon_shmem * 10 <= warmed_up.pss_anon_shmem * 11,
                 "the process tree grew by more than 10% after the warm-up");
#endif
    }
};

OVELLE_WINDOW_TEST_MAIN(StressTest)
#include "stress_test.moc"
