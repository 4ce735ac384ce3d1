// Takes the screenshots under docs/screenshots: for every shipped theme, the browser page
// showing the stand-in web UI, the settings page as Settings opens it, the settings page with
// the session toggle focused ("-focus"), the find bar, the waiting page with its offer of an
// Open WebUI found on port 3000, the "Ask Open WebUI" window, the tray menu and the page's menu
// with spelling suggestions ("-spelling"). Run through scripts/screenshots.
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>

#include "app/web/waiting_page.h"
#include "app/window/find_bar.h"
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
    const QVariantList corner = run_js(view->page(),
                                       "(() => { const b = document.getElementById('text')"
                                       ".getBoundingClientRect(); return [b.left, b.top]; })()")
                                    .toList();
    if (corner.size() != 2) return {};
    // "articel" starts after "Summarise this " in the 22px text.
    const QPoint at =
        view->mapToGlobal(QPoint(int(corner[0].toDouble()) + 205, int(corner[1].toDouble()) + 24));
    QMenu* menu = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            if ((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))) {
                menu->close();
                QTest::qWait(50);
            }
            if (!click_on_screen(at.x(), at.y(), 3)) return false;
            if (!QTest::qWaitFor(
                    [&] {
                        return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()));
                    },
                    5000))
                return false;
            return menu->findChild<QAction*>("SpellingSuggestion") != nullptr;
        },
        20000);
    if (!shown || !menu) return {};
    QTest::qWait(300);
    QImage shot = window.grab().toImage();
    QPainter painter(&shot);
    painter.drawPixmap(window.mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
    painter.end();
    menu->close();
    return shot;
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
    return 0;
}
