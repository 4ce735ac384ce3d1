// The window's keys as real X key events, the find bar and zoom, in a real window.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QStackedWidget>

#include "app/window/find_bar.h"
#include "app/window/zoom.h"
#include "support/window_harness.h"
#include "support/x_input.h"

using namespace testing_support;

namespace {

// Records every key the page sees and keeps each one from doing anything.
const char* LISTENING_PAGE = R"(<!doctype html><html><head><title>%1</title></head><body>
<input id='field' autofocus><p>%2</p>
<script>
window.seen = [];
addEventListener('keydown', e => {
  if (!['Control', 'Shift', 'Alt', 'Meta'].includes(e.key)) seen.push(e.key);
  e.preventDefault(); e.stopPropagation();
}, true);
</script></body></html>)";

std::string listening_page(const QString& title, const QString& text = QString()) {
    return QString::fromUtf8(LISTENING_PAGE).arg(title, text).toStdString();
}

}  // namespace

class WindowKeysTest : public WindowTestCase {
    Q_OBJECT

    QString page_url(const char* path) {
        return QString::fromStdString(webui->url(std::string("/page/") + path));
    }

    // Opens `path` in the view and gives the page's own field the keyboard focus.
    void show_page(QWebEngineView* view, const char* path) {
        view->setUrl(QUrl(page_url(path)));
        QTRY_VERIFY_WITH_TIMEOUT(
            run_js(view->page(),
                   QStringLiteral("location.href == '%1' && !!window.seen").arg(page_url(path)))
                .toBool(),
            15000);
        focus_page(view);
    }

    void focus_page(QWebEngineView* view) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get(), 5000));
        view->setFocus();
        run_js(view->page(), "document.getElementById('field').focus(); true");
        QTRY_VERIFY(view->focusProxy() ? view->focusProxy()->hasFocus() : view->hasFocus());
    }

    // Real key events from the X server, as a user's keyboard sends them.
    void press(const QString& keys) {
        std::vector<std::string> names;
        for (const QString& key : keys.split(' ')) names.push_back(key.toStdString());
        QVERIFY(press_keys(names, std::to_string(window->winId()), 30));
        QTest::qWait(150);
    }

    // Real X mouse actions (in xdotool's words) with the pointer in the middle of `widget`.
    void mouse_over(QWidget* widget, const std::vector<std::string>& actions) {
        const QPoint centre = widget->mapTo(window.get(), widget->rect().center());
        QVERIFY(pointer_at(std::to_string(window->winId()), centre.x(), centre.y(), actions));
        QTest::qWait(150);
    }

    QStringList page_saw(QWebEngineView* view) {
        return run_js(view->page(), "window.seen || []").toStringList();
    }

    void expect_zoom(double factor) {
        QTRY_COMPARE(window->sessions()->persistent_browser()->zoomFactor(), factor);
        QTRY_COMPARE(window->sessions()->private_browser()->zoomFactor(), factor);
    }

    QString status() { return window->find_bar->status()->text(); }

    // Pixels of the page's text that show the engine's match highlight (yellow, orange) or a
    // selection (blue); the text is black on white.
    int marked_pixels(QWebEngineView* view) {
        const QVariantList box = run_js(view->page(),
                                        "(r => [r.left, r.top, r.right, r.bottom])"
                                        "(document.querySelector('p').getBoundingClientRect())")
                                     .toList();
        if (box.size() != 4) return -1;
        const QImage image = view->grab().toImage();
        int count = 0;
        for (int y = box[1].toInt(); y < std::min(box[3].toInt(), image.height()); ++y)
            for (int x = box[0].toInt(); x < std::min(box[2].toInt(), image.width()); ++x) {
                const QColor c = image.pixelColor(x, y);
                const bool highlight = c.red() > 200 && c.green() > 90 && c.blue() < 110;
                const bool selection = c.blue() > 150 && c.red() < 120;
                count += highlight || selection;
            }
        return count;
    }

    void set_up_all() override {
        webui->serve_page("/page/one", listening_page("One"));
        webui->serve_page("/page/two", listening_page("Two"));
        webui->serve_page("/page/fruit",
                          listening_page("Fruit", "apple banana Apple cherry apple pineapple"));
        webui->serve_page("/page/veg", listening_page("Veg", "bean apple carrot"));
    }

private slots:
    void browser_keys_win_over_a_page_that_listens() {
        window = open_window();
        QWebEngineView* view = window->sessions()->persistent_browser();
        show_page(view, "one");
        show_page(view, "two");

        int loads = 0, finished = 0;
        connect(view->page(), &QWebEnginePage::loadStarted, this, [&] { ++loads; });
        connect(view->page(), &QWebEnginePage::loadFinished, this, [&] { ++finished; });
        for (const char* reload : {"F5", "ctrl+r", "ctrl+shift+r"}) {
            const int before = loads;
            press(reload);
            QTRY_VERIFY2(loads > before, reload);
            QTRY_VERIFY_WITH_TIMEOUT(finished == loads, 15000);
            QTRY_VERIFY_WITH_TIMEOUT(run_js(view->page(), "!!window.seen").toBool(), 15000);
            focus_page(view);
        }
        press("alt+Left");
        QTRY_COMPARE_WITH_TIMEOUT(view->url(), QUrl(page_url("one")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(finished == loads, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(run_js(view->page(), "!!window.seen").toBool(), 15000);
        focus_page(view);
        press("alt+Right");
        QTRY_COMPARE_WITH_TIMEOUT(view->url(), QUrl(page_url("two")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(finished == loads, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(run_js(view->page(), "!!window.seen").toBool(), 15000);
        focus_page(view);

        press("ctrl+equal");
        expect_zoom(1.1);
        press("ctrl+plus");
        expect_zoom(1.25);
        press("ctrl+minus");
        expect_zoom(1.1);
        press("ctrl+0");
        expect_zoom(1.0);

        press("F11");
        QTRY_VERIFY(window->isFullScreen());
        press("F11");
        QTRY_VERIFY(!window->isFullScreen());

        focus_page(view);
        press("ctrl+f");
        QTRY_VERIFY(window->find_bar->isVisible());
        QVERIFY(window->find_bar->field()->hasFocus());
        press("Escape");
        QTRY_VERIFY(!window->find_bar->isVisible());

        focus_page(view);
        press("ctrl+comma");
        QTRY_COMPARE(window->pages->currentWidget(), window->settings_page);
        press("Escape");
        QTRY_COMPARE(window->pages->currentWidget(), window->browser_page);
        // Also with the focus left on the nav bar's Settings button after a click.
        window->settings_button->setFocus(Qt::MouseFocusReason);
        window->settings_button->click();
        QCOMPARE(window->pages->currentWidget(), window->settings_page);
        press("Escape");
        QTRY_COMPARE(window->pages->currentWidget(), window->browser_page);
        focus_page(view);

        // None of these reached the page, which listens for every key and would swallow it.
        QCOMPARE(page_saw(view), QStringList());
        press("x");  // an ordinary key still goes to the page
        QTRY_COMPARE(page_saw(view), QStringList{"x"});

        focus_page(view);
        press("ctrl+q");
        QTRY_VERIFY(window->_force_exit);
        QVERIFY(!window->tray_icon->isVisible());
    }

    // As in a browser, what is typed goes to the page from the start, after Settings and back,
    // and after a click on Reload, without a click into the page first.
    void the_page_has_the_keys_without_a_click_into_it() {
        window = open_window();
        QWebEngineView* view = window->sessions()->persistent_browser();
        QTRY_VERIFY_WITH_TIMEOUT(webui->loads() > 0, 15000);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get(), 5000));
        const auto type_into_page = [&](const char* key, const char* expected) {
            // The web UI's own script puts the caret into its field; the window does the rest.
            run_js(view->page(), "document.getElementById('name').focus(); true");
            press(key);
            QTRY_COMPARE(run_js(view->page(), "document.getElementById('name').value").toString(),
                         QString::fromUtf8(expected));
        };
        type_into_page("x", "x");

        mouse_over(window->settings_button, {"click", "1"});
        QTRY_COMPARE(window->pages->currentWidget(), window->settings_page);
        press("Escape");
        QTRY_COMPARE(window->pages->currentWidget(), window->browser_page);
        type_into_page("y", "xy");

        const int loads = webui->loads();
        mouse_over(window->refresh_button, {"click", "1"});
        QTRY_VERIFY_WITH_TIMEOUT(webui->loads() > loads, 15000);
        type_into_page("z", "z");
    }

    void nav_bar_tooltips_name_the_keys() {
        window = open_window();
        QVERIFY(window->refresh_button->toolTip().contains("F5"));
        QVERIFY(window->refresh_button->toolTip().contains("Ctrl+R"));
        QVERIFY(window->refresh_button->toolTip().contains("Ctrl+Shift+R"));
        QVERIFY(window->settings_button->toolTip().contains("Ctrl+,"));
        QVERIFY(window->exit_button->toolTip().contains("Ctrl+Q"));
    }

    // F3 works while the first page is still loading, before the deferred steps have made the
    // bar; those steps then keep the bar that is there.
    void find_before_the_first_page_makes_the_bar_once() {
        hold_back_the_deferred_steps();
        window = open_window(false);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get(), 5000));
        QVERIFY(!window->construction_finished());
        QVERIFY(!window->find_bar);
        press("F3");
        QTRY_VERIFY(window->find_bar && window->find_bar->isVisible());
        QTRY_VERIFY(window->find_bar->field()->hasFocus());
        const ovelle::FindBar* bar = window->find_bar;
        QTRY_VERIFY_WITH_TIMEOUT(window->construction_finished(), DEFERRED_STEPS_TIMEOUT_MS);
        QCOMPARE(window->find_bar, bar);
        QCOMPARE(window->browser_page->findChildren<ovelle::FindBar*>().size(), 1);
        QVERIFY(window->find_bar->isVisible());
    }

    void find_counts_matches_and_follows_the_view_shown() {
        window = open_window();
        show_page(window->sessions()->persistent_browser(), "fruit");
        press("ctrl+f");
        QTRY_VERIFY(window->find_bar->field()->hasFocus());
        QCOMPARE(window->find_bar->objectName(), QStringLiteral("FindBar"));
        QCOMPARE(window->find_bar->field()->objectName(), QStringLiteral("FindField"));
        QCOMPARE(window->find_bar->status()->objectName(), QStringLiteral("FindStatus"));
        QVERIFY(window->find_bar->geometry().top() >=
                window->sessions()->browser_stack()->geometry().bottom());

        press("a p p");
        QTRY_COMPARE(status(), QStringLiteral("1 of 4"));  // case does not count; pineapple too
        press("l e space");
        QTRY_COMPARE(status(), QStringLiteral("1 of 3"));
        press("Return");
        QTRY_COMPARE(status(), QStringLiteral("2 of 3"));
        press("F3");
        QTRY_COMPARE(status(), QStringLiteral("3 of 3"));
        press("F3");
        QTRY_COMPARE(status(), QStringLiteral("1 of 3"));  // round to the first again
        press("shift+Return");
        QTRY_COMPARE(status(), QStringLiteral("3 of 3"));
        press("shift+F3");
        QTRY_COMPARE(status(), QStringLiteral("2 of 3"));
        press("z");
        QTRY_COMPARE(status(), QStringLiteral("No matches"));
        press("BackSpace");
        QTRY_COMPARE(status(), QStringLiteral("1 of 3"));
        QCOMPARE(page_saw(window->sessions()->persistent_browser()),
                 QStringList());  // typed into the bar

        // The toggle shows the other view; the bar searches there.
        window->toggle_browser_session_persistence();
        QWebEngineView* shown = window->sessions()->private_browser();
        QCOMPARE(window->active_browser(), shown);
        show_page(shown, "veg");
        press("ctrl+f");
        QTRY_COMPARE(status(), QStringLiteral("1 of 1"));

        // Reset rebuilds the persistent view and shows it: the bar follows.
        window->sessions()->persistent_browser()->setUrl(QUrl(page_url("fruit")));
        boxes->then(MessageBoxAnswerer::press("Reset To Default"));
        window->reset_all_data();
        QCOMPARE(window->active_browser(), window->sessions()->persistent_browser());
        show_page(window->sessions()->persistent_browser(), "fruit");
        press("ctrl+f");  // the bar keeps its text and searches again at once
        QTRY_COMPARE(status(), QStringLiteral("1 of 3"));
        press("Return");
        QTRY_COMPARE(status(), QStringLiteral("2 of 3"));
        QTRY_VERIFY(marked_pixels(window->sessions()->persistent_browser()) > 0);
        press("Escape");
        QTRY_VERIFY(!window->find_bar->isVisible());
        QCOMPARE(status(), QString());
        QTest::qWait(300);  // let the engine repaint
        QTRY_COMPARE(marked_pixels(window->sessions()->persistent_browser()), 0);
    }

    void zoom_is_kept_saved_and_reset() {
        root->write("data/settings.json", "{\"zoom_factor\": 7, \"x\": [1]}");
        window = open_window();
        expect_zoom(1.0);  // out of range counts as 100 % and stays in the file meanwhile
        show_page(window->sessions()->persistent_browser(), "one");
        QCOMPARE(root->read("data/settings.json"), QByteArray("{\"zoom_factor\": 7, \"x\": [1]}"));

        press("ctrl+equal");
        expect_zoom(1.1);
        QTRY_VERIFY(window->zoom_indicator->isVisible());
        QCOMPARE(window->zoom_indicator->text(), QStringLiteral("110 %"));
        QCOMPARE(root->read("data/settings.json"),
                 QByteArray("{\n  \"browser_session_persistence\": true,\n  \"theme\": "
                            "\"assets/css/default.qss\",\n  \"zoom_factor\": 1.1,\n  \"x\": [\n"
                            "    1\n  ]\n}\n"));

        // Ctrl+wheel takes the same steps (the engine's own would go to 120 %).
        mouse_over(window->sessions()->persistent_browser(),
                   {"keydown", "ctrl", "click", "4", "keyup", "ctrl"});
        expect_zoom(1.25);
        press("ctrl+minus ctrl+minus ctrl+minus ctrl+minus ctrl+minus ctrl+minus");
        expect_zoom(2.0 / 3.0);
        QCOMPARE(window->zoom_indicator->text(), QStringLiteral("67 %"));
        QVERIFY(root->read("data/settings.json").contains("\"zoom_factor\": 0.6666666666666666,"));

        close_window(window);  // kept across a restart, in both views
        window = open_window();
        expect_zoom(2.0 / 3.0);
        show_page(window->sessions()->persistent_browser(), "one");
        press("ctrl+0");
        expect_zoom(1.0);
        QVERIFY(root->read("data/settings.json").contains("\"zoom_factor\": 1.0,"));

        press("ctrl+minus");
        expect_zoom(0.9);
        boxes->then(MessageBoxAnswerer::press("Reset To Default"));
        window->reset_all_data();
        expect_zoom(1.0);
        QCOMPARE(root->read("data/settings.json"),
                 QByteArray("{\n  \"browser_session_persistence\": true,\n  \"theme\": "
                            "\"assets/css/default.qss\"\n}\n"));
    }

    // The print dialog is a window of the view's own: Ctrl+wheel there is the dialog's, and
    // the page zooms as before once it is gone.
    void ctrl_wheel_over_the_print_dialog_leaves_the_zoom() {
        window = open_window();
        QWebEngineView* view = window->sessions()->persistent_browser();
        show_page(view, "one");
        QPrintDialog* dialog = open_print_dialog(view->page());
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog, 5000));
        // Over a button, which leaves the wheel to the dialog around it.
        QPushButton* button = nullptr;
        for (QPushButton* candidate : dialog->findChildren<QPushButton*>())
            if (!button && candidate->isVisible()) button = candidate;
        QVERIFY(button);
        const QPoint centre = button->mapTo(dialog, button->rect().center());
        for (const char* notch : {"4", "5", "4"}) {
            QVERIFY(pointer_at(std::to_string(dialog->winId()), centre.x(), centre.y(),
                               {"keydown", "ctrl", "click", notch, "keyup", "ctrl"}));
            QTest::qWait(150);
        }
        QTest::qWait(300);
        QCOMPARE(view->zoomFactor(), 1.0);
        QCOMPARE(ovelle::stored_zoom_factor(window->settings), 1.0);
        QVERIFY(!QFileInfo::exists(ovelle::paths().SETTINGS_FILE));

        const QPointer<QPrintDialog> shown = dialog;
        dialog->reject();
        QTRY_VERIFY(!shown || !shown->isVisible());
        mouse_over(view, {"keydown", "ctrl", "click", "4", "keyup", "ctrl"});
        expect_zoom(1.1);
        QCOMPARE(ovelle::stored_zoom_factor(window->settings), 1.1);
    }

    void a_failed_save_warns_and_keeps_the_level() {
        QDir().mkpath(root->at("data/settings.json"));  // a directory where the file belongs
        window = open_window();
        show_page(window->sessions()->persistent_browser(), "one");
        press("ctrl+equal");
        QTRY_COMPARE(boxes->seen().size(), size_t(1));
        QCOMPARE(boxes->seen()[0].title, QStringLiteral("Settings Not Saved"));
        QTest::qWait(200);
        expect_zoom(1.0);
        QVERIFY(!window->settings.contains(ovelle::ZOOM_KEY));
    }
};

OVELLE_WINDOW_TEST_MAIN(WindowKeysTest)
#include "window_keys_test.moc"
