/*
 * Clicks the waiting page's start button in a real window and times how long the server takes to
 * be ready and its page to load. The settings point at a port that refuses connections, so the
 * window offers a local start instead of showing a web UI. One clock serves both figures, and
 * their medians are printed later, once all measuring is done.
 */
#include "local_start.h"

#include <QElapsedTimer>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/server/local_server.h"
#include "app/window/ovelle_window.h"
#include "harness.h"
#include "support/test_server.h"
#include "support/window_harness.h"
#include "table.h"

namespace bench {

LocalStartTimes time_local_start(int rounds) {
    using testing_support::run_js;
    std::vector<double> answer, page;
    for (int i = 0; i < std::max(rounds, 5); ++i) {
        testing_support::ThrowawayRoot root;
        root.write("data/settings.json", QStringLiteral("{\"webui_url\": \"http://127.0.0.1:%1/\"}")
                                             .arg(testing_support::refused_port())
                                             .toUtf8());
        // The stand-in listens as soon as it runs: what is left is Ovelle's part.
        QProcessEnvironment environment;
        environment.insert("PATH", QStringLiteral(STANDIN_BIN));
        environment.insert("HOME", root.at("home"));
        environment.insert("OVELLE_STANDIN_DELAY_MS", "0");
        ovelle::OvelleWindow::set_local_server_environment(environment);
        auto window = testing_support::open_window();
        QWebEnginePage* shown = window->active_browser()->page();
        const auto text = [&](const char* script) { return run_js(shown, script).toString(); };
        if (!QTest::qWaitFor(
                [&] {
                    // Until the button exists the empty object yields undefined, which reads as
                    // empty text, and the wait polls again.
                    return text("(document.getElementById('local-start') || {}).textContent") ==
                           "Start Open WebUI";
                },
                15000)) {
            std::fprintf(stderr, "no Start offer\n");
            continue;
        }
        double answered = 0;
        QElapsedTimer clock;
        // Both handlers are connected before the click, so a fast start cannot slip past them.
        QObject::connect(window->local_server(), &ovelle::LocalServer::state_changed,
                         [&](ovelle::LocalServer::State state) {
                             if (state == ovelle::LocalServer::State::ready)
                                 answered = static_cast<double>(clock.nsecsElapsed()) / 1e6;
                         });
        bool loaded = false;
        QObject::connect(shown, &QWebEnginePage::loadFinished, [&](bool ok) {
            // Other pages can finish loading in this view too; the title picks out the right one,
            // and the flag keeps a reload from adding a second figure.
            if (ok && shown->title() == "Open WebUI" && !loaded) {
                loaded = true;
                page.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            }
        });
        clock.start();
        shown->runJavaScript("document.getElementById('local-start').click()");
        if (!QTest::qWaitFor([&] { return loaded; }, 30000)) {
            std::fprintf(stderr, "the page did not load\n");
        } else {
            answer.push_back(answered);
        }
        testing_support::close_window(window);
    }
    // The override belongs to the class, so it would otherwise reach windows opened later in this
    // process.
    ovelle::OvelleWindow::set_local_server_environment(std::nullopt);
    return {static_cast<int>(page.size()), median(answer), median(page)};
}

void print_local_start_rows(const LocalStartTimes& times) {
    // Zero starts means skipped or failed throughout; no row is printed, rather than 0 ms.
    if (times.starts == 0) return;
    row("Start Open WebUI: click to answer", "ms", times.answer_ms, 0, 0);
    row("Start Open WebUI: click to page", "ms", times.page_ms, 0, 0);
}

}  // namespace bench
