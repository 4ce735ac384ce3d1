// Takes the screenshots under docs/screenshots: for every shipped theme, the browser page
// showing the stand-in web UI, the settings page as Settings opens it, the settings page with
// the session toggle focused ("-focus"), the find bar, the waiting page with its offer of an
// Open WebUI found on port 3000, the "Ask Open WebUI" window and the tray menu; then, in the
// default theme, the waiting page's offer to start a local Open WebUI ("-waiting-start"), a
// start in progress ("-waiting-starting") and a failed one ("-waiting-failed"), with the
// suite's own `open-webui`. Run through scripts/screenshots.
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>

#include "app/web/local_server.h"
#include "app/web/waiting_page.h"
#include "app/window/find_bar.h"
#include "support/window_harness.h"

using namespace testing_support;

namespace {

QString page_text(ovelle::OvelleWindow& window, const char* id) {
    return run_js(window.active_browser()->page(),
                  QStringLiteral("(document.getElementById('%1') || {}).textContent || ''")
                      .arg(QLatin1String(id)))
        .toString();
}

// The waiting page for a local Open WebUI on port 8081 (scripts/screenshots runs in a private
// network), in the default theme, with the suite's own `open-webui` given `mode` and
// `delay_ms`: the offer, then (`click`) what follows.
bool local_server_shot(const QString& file, const char* mode, const char* delay_ms, bool click,
                       const std::function<bool(ovelle::OvelleWindow&)>& ready) {
    ThrowawayRoot root;
    root.write("data/settings.json", QByteArray("{\"webui_url\": \"http://127.0.0.1:8081/\"}"));
    QProcessEnvironment environment;
    environment.insert("PATH", QStringLiteral(OVELLE_STANDIN_BIN));
    environment.insert("HOME", root.at("home"));
    environment.insert("OVELLE_STANDIN_MODE", mode);
    environment.insert("OVELLE_STANDIN_DELAY_MS", delay_ms);
    ovelle::OvelleWindow::set_local_server_environment(environment);
    auto window = open_window();
    window->resize(1280, 800);
    if (!QTest::qWaitFor([&] { return page_text(*window, "local-start") == "Start Open WebUI"; },
                         15000))
        return false;
    if (click)
        run_js(window->active_browser()->page(),
               "document.getElementById('local-start').click(); true");
    if (!QTest::qWaitFor([&] { return ready(*window); }, 15000)) return false;
    QTest::qWait(500);
    window->grab().save(file);
    close_window(window);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    TestApplication application(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // Pictures of themes that are gone or renamed must not linger beside the new ones.
    for (const QString& old : QDir(out).entryList({"*.png"}, QDir::Files))
        QFile::remove(out + "/" + old);

    StandInWebUi webui;
    StandInWebUi docker(3000);  // Open WebUI as its Docker set-up publishes it
    docker.set_config(R"({"status":true,"name":"Open WebUI","version":"0.6.5"})");
    ThrowawayRoot probe;
    QStringList themes;
    for (const QString& theme : ovelle::discover_themes())
        themes << QDir(ovelle::paths().CSS_DIR).relativeFilePath(theme);
    for (const QString& relative : themes) {
        ThrowawayRoot root;
        root.write("data/settings.json",
                   QStringLiteral("{\"theme\": \"assets/css/%1\"}").arg(relative).toUtf8());
        const int before = webui.loads();
        auto window = open_window();
        window->resize(1280, 800);
        if (!QTest::qWaitFor([&] { return webui.loads() > before; }, 15000)) return 1;
        sign_in(window->sessions()->persistent_browser(), webui, "Ada");
        QTest::qWait(1500);  // let the page paint
        const QString stem = QString(relative).replace('/', '-').chopped(4);
        window->grab().save(out + "/" + stem + "-browser.png");
        window->open_settings();
        QTest::qWait(500);
        window->grab().save(out + "/" + stem + "-settings.png");
        window->activateWindow();  // the focus ring shows only in the active window
        if (!QTest::qWaitForWindowActive(window.get(), 5000)) return 1;
        window->settings_page->session_toggle->setFocus(Qt::TabFocusReason);
        QTest::qWait(300);
        window->grab().save(out + "/" + stem + "-focus.png");

        window->show_quick_ask();
        window->quick_ask()->field->setText(QStringLiteral("What changed in the last release?"));
        QTest::qWait(500);
        window->quick_ask()->grab().save(out + "/" + stem + "-quick-ask.png");
        window->quick_ask()->hide();
        if (!QTest::qWaitFor([&] { return window->tray_icon != nullptr; }, 15000)) return 1;
        QMenu* tray_menu = window->tray_icon->contextMenu();
        tray_menu->popup(window->geometry().center());
        QTest::qWait(500);
        tray_menu->grab().save(out + "/" + stem + "-tray-menu.png");
        tray_menu->hide();

        window->open_webui();
        window->open_find_bar();
        window->find_bar->field()->setText(QStringLiteral("conversations"));
        if (!QTest::qWaitFor([&] { return !window->find_bar->status()->text().isEmpty(); }, 5000))
            return 1;
        QTest::qWait(500);
        window->grab().save(out + "/" + stem + "-find.png");
        window->find_bar->close_bar();

        webui.stop();
        window->refresh_page();
        const auto* waiter = ovelle::ServerWaiter::of(window->sessions()->persistent_browser());
        if (!QTest::qWaitFor([&] { return waiter->waiting() && waiter->offer(); }, 15000)) return 1;
        QTest::qWait(1000);
        window->grab().save(out + "/" + stem + "-waiting.png");
        webui.start();
        close_window(window);
    }
    const QString stem = out + QStringLiteral("/default-waiting-");
    const bool local_shots =
        local_server_shot(stem + "start.png", "", "0", false, [](auto&) { return true; }) &&
        local_server_shot(
            stem + "starting.png", "", "60000", true,
            [](ovelle::OvelleWindow& window) {
                return page_text(window, "local-elapsed").section(' ', 0, 0).toInt() >= 4 &&
                       !page_text(window, "local-line").isEmpty();
            }) &&
        local_server_shot(stem + "failed.png", "exit", "0", true, [](ovelle::OvelleWindow& window) {
            return !page_text(window, "local-lines").isEmpty();
        });
    return local_shots ? 0 : 1;
}
