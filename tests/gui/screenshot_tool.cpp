// Takes the screenshots under docs/screenshots: for every shipped theme, the browser page
// showing the stand-in web UI, the settings page as Settings opens it, the settings page with
// the session toggle focused ("-focus"), with a refused server address and a ticked box
// ("-error-and-tick"), with the theme list open ("-theme-list"), a confirmation ("-message"),
// the print dialog ("-print"), the find bar, the waiting page with its offer of an Open WebUI
// found on port 3000, the "Ask Open WebUI" window, the tray menu and the page's menu with
// spelling suggestions ("-spelling"); then, in the default theme, the waiting page's offer to
// start a local Open WebUI ("-waiting-start"), a start in progress ("-waiting-starting") and a
// failed one ("-waiting-failed"), with the suite's own `open-webui`; and last the settings page
// in German in the default theme. Run through scripts/screenshots.
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>

#include "app/server/local_server.h"
#include "app/translations.h"
#include "app/web/waiting_page.h"
#include "app/window/find_bar.h"
#include "app/window/settings/server_panel.h"
#include "support/window_harness.h"
#include "support/x_input.h"

using namespace testing_support;

namespace {

// clang-format off
const char* WRITING_PAGE = R"html(<!doctype html><html><head><meta charset='utf-8'>
<title>Writing</title><style>body { margin: 40px; font: 18px sans-serif; }
textarea { width: 640px; height: 160px; font: 22px sans-serif; padding: 10px; }</style></head>
<body><textarea id='text' spellcheck='true'>Summarise this articel in three sentences.</textarea>
</body></html>)html";
// clang-format on

// The window with the page's right-click menu on the misspelt word drawn where it opened: a
// grab of the window leaves out the menus, which are windows of their own.
QImage spelling_menu_shot(ovelle::OvelleWindow& window) {
    QWebEngineView* view = window.active_browser();
    run_js(view->page(), "document.getElementById('text').focus(); true");
    // "articel" starts after "Summarise this " in the 22px text.
    QMenu* menu = right_click_until_checked(view, "#text", 205, 24, true);
    if (!menu) return {};
    QTest::qWait(300);
    QImage shot = window.grab().toImage();
    QPainter painter(&shot);
    painter.drawPixmap(window.mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
    painter.end();
    menu->close();
    return shot;
}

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

        // A refused address under the field and a ticked box (shown only: no autostart entry).
        ovelle::ServerPanel* server = window->settings_page->server_panel;
        server->address_field->setText(QStringLiteral("ftp://127.0.0.1:3000/"));
        server->apply();
        window->settings_page->show_start_at_login(true);
        window->settings_page->back_button->setFocus(Qt::TabFocusReason);
        QTest::qWait(300);
        window->grab().save(out + "/" + stem + "-error-and-tick.png");
        // The theme list open, as Space opens it, on the screen with the window.
        QComboBox* themes_box = window->settings_page->theme_combo;
        themes_box->setFocus(Qt::TabFocusReason);
        themes_box->showPopup();
        QTest::qWait(500);
        window->screen()
            ->grabWindow(0, window->x(), window->y(), window->width(), window->height())
            .save(out + "/" + stem + "-theme-list.png");
        themes_box->hidePopup();
        server->address_field->clear();
        window->settings_page->show_start_at_login(false);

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

        // A confirmation as Clear Data asks it, and the print dialog.
        {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Clear Browser Data"),
                            QStringLiteral("Clear Ovelle's saved browser profile?"),
                            QMessageBox::Cancel, window.get());
            box.setInformativeText(QStringLiteral("This action cannot be undone."));
            box.addButton(QStringLiteral("Clear Data"), QMessageBox::DestructiveRole);
            box.show();
            QTest::qWait(500);
            box.grab().save(out + "/" + stem + "-message.png");
        }
        window->open_webui();
        if (QPrintDialog* print = open_print_dialog(window->active_browser()->page())) {
            QTest::qWait(500);
            print->grab().save(out + "/" + stem + "-print.png");
            print->reject();
        }
        window->open_find_bar();
        window->find_bar->field()->setText(QStringLiteral("conversations"));
        if (!QTest::qWaitFor([&] { return !window->find_bar->status()->text().isEmpty(); }, 5000))
            return 1;
        QTest::qWait(500);
        window->grab().save(out + "/" + stem + "-find.png");
        window->find_bar->close_bar();

        webui.set_page("writing.html", WRITING_PAGE);
        QSignalSpy written(window->active_browser(), &QWebEngineView::loadFinished);
        window->active_browser()->setUrl(
            QUrl(QString::fromStdString(webui.url("/t/writing.html"))));
        if (!written.wait(15000)) return 1;
        const QImage spelling = spelling_menu_shot(*window);
        if (spelling.isNull()) return 1;
        spelling.save(out + "/" + stem + "-spelling.png");
        QSignalSpy back(window->active_browser(), &QWebEngineView::loadFinished);
        window->active_browser()->setUrl(QUrl(ovelle::WEBUI_URL));
        if (!back.wait(15000)) return 1;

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
    if (!local_shots) return 1;

    // Last, since the catalogue stays: a window made after it speaks German.
    if (!ovelle::install_language(QCoreApplication::instance(), QStringLiteral("de"))) return 1;
    ThrowawayRoot root;
    auto window = open_window();
    window->resize(1280, 800);
    window->open_settings();
    QTest::qWait(500);
    window->grab().save(out + "/default-settings-de.png");
    close_window(window);
    return 0;
}
