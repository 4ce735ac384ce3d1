// The window in-process: start-up, both sessions, nav bar, tray, close and exit.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QWebEngineProfile>

#include "app/web/notifications.h"
#include "support/window_harness.h"

using namespace testing_support;
using ovelle::OvelleWindow;

// Opens the real window inside the test process, drives it through its widgets, tray menu and
// close calls, and reads the results from three places: the window's own objects, the load count
// and last load of the local web server, and the files under the test root. Qt Test runs each
// private slot as a separate case. A case puts settings, stylesheet or page delay in place first,
// because the window picks them up while it opens. Cases about the deferred steps call
// hold_back_the_deferred_steps() before opening, so that the half-built window can be examined.
class WindowFrameTest : public WindowTestCase {
    Q_OBJECT

    bool loaded(QWebEngineView* view) {
        // Needs both the right address and at least one counted load, since the address alone does
        // not show that the server was reached. The count keeps running, so a test that opens a
        // second window compares it with a number taken just before instead of calling this.
        return QTest::qWaitFor(
            [&] { return view->url() == QUrl(ovelle::WEBUI_URL) && webui->loads() > 0; }, 15000);
    }

private slots:
    void first_start_creates_the_profile_and_no_settings_file() {
        window = open_window();
        QVERIFY(QFileInfo(ovelle::paths().WEB_STORAGE_DIR).isDir());
        QVERIFY(QFileInfo(ovelle::paths().WEB_CACHE_DIR).isDir());
        // Starting with defaults must not write them out; the settings file stays absent.
        QVERIFY(!QFileInfo::exists(ovelle::paths().SETTINGS_FILE));
        QCOMPARE(window->active_browser(), window->sessions()->persistent_browser());
        QVERIFY(loaded(window->sessions()->persistent_browser()));
        // Both views exist after start-up, but only the active one is given the address; the other
        // stays blank.
        QVERIFY(window->sessions()->private_browser()->url().isEmpty());
        QCOMPARE(
            window->sessions()->browser_stack()->indexOf(window->sessions()->persistent_browser()),
            0);
        QCOMPARE(
            window->sessions()->browser_stack()->indexOf(window->sessions()->private_browser()), 1);
        QCOMPARE(window->sessions()->persistent_profile()->storageName(),
                 QStringLiteral("OvellePersistentProfile"));
        // The page is a child of its view, so Qt's parent ownership deletes the two together.
        QCOMPARE(window->sessions()->private_browser()->page()->parent(),
                 window->sessions()->private_browser());
    }

    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // per row, so the two must be renamed together.
    void session_setting_chooses_the_view_data() {
        // Each row holds raw JSON text, not a C++ value. The setting is judged by truthiness:
        // false, 0, null and the empty text choose the private view, while the text "false" is not
        // empty and so counts as true.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("persistent");
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("zero") << QByteArray("0") << false;
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("empty text") << QByteArray("\"\"") << false;
        QTest::newRow("text false") << QByteArray("\"false\"") << true;
        QTest::newRow("true") << QByteArray("true") << true;
    }
    void session_setting_chooses_the_view() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, persistent);
        // The row is spliced in unquoted; the "text false" row gives
        // {"browser_session_persistence": "false"}, a JSON string and not a boolean.
        root->write("data/settings.json", "{\"browser_session_persistence\": " + stored + "}");
        window = open_window();
        QWebEngineView* shown = persistent ? window->sessions()->persistent_browser()
                                           : window->sessions()->private_browser();
        QWebEngineView* other = persistent ? window->sessions()->private_browser()
                                           : window->sessions()->persistent_browser();
        QCOMPARE(window->active_browser(), shown);
        QCOMPARE(shown->url(), QUrl(ovelle::WEBUI_URL));
        QVERIFY(other->url().isEmpty());
        // The file must be the same byte for byte: start-up reads an odd value such as 0 or null
        // but does not rewrite it as a boolean.
        QCOMPARE(root->read("data/settings.json"),
                 "{\"browser_session_persistence\": " + stored + "}");
    }

    void persistent_login_survives_a_restart() {
        window = open_window();
        QVERIFY(loaded(window->sessions()->persistent_browser()));
        sign_in(window->sessions()->persistent_browser(), *webui, "ada");
        QCOMPARE(webui->last_load().signed_in_as, std::string("ada"));
        // The first window has to be gone before the restart, and the profile folders are examined
        // between the two runs.
        close_window(window);
        // The engine keeps the cookie and its disk cache in the installation's profile folders.
        QVERIFY(QFileInfo(ovelle::paths().WEB_STORAGE_DIR + "/Cookies").isFile());
        QVERIFY(!QDir(ovelle::paths().WEB_CACHE_DIR).isEmpty());

        // The first run has already raised the count above zero, so only a load beyond this number
        // proves that the second window fetched the page.
        const int before = webui->loads();
        window = open_window();
        QTRY_VERIFY_WITH_TIMEOUT(webui->loads() > before, 15000);
        QCOMPARE(webui->last_load().signed_in_as,
                 std::string("ada"));  // the session cookie came back
        // Local storage is checked apart from the cookie, as the engine stores the two separately
        // and one could survive without the other.
        QCOMPARE(webui->last_load().local_storage, std::string("signed-in"));
    }

    void private_login_is_gone_after_a_restart_and_never_shared() {
        // Has to come before the window opens, because the choice of session is made during
        // start-up.
        root->choose_off_the_record();
        window = open_window();
        QVERIFY(loaded(window->sessions()->private_browser()));
        sign_in(window->sessions()->private_browser(), *webui, "grace");
        // The persistent profile of the same run does not see it.
        window->sessions()->persistent_browser()->setUrl(QUrl(ovelle::WEBUI_URL));
        int before = webui->loads();
        QTRY_VERIFY_WITH_TIMEOUT(webui->loads() > before, 15000);
        QCOMPARE(webui->last_load().signed_in_as, std::string());
        close_window(window);

        before = webui->loads();
        window = open_window();
        // The setting outlives the restart although the login does not: the private view is active
        // again, and the load it makes carries no name.
        QCOMPARE(window->active_browser(), window->sessions()->private_browser());
        QTRY_VERIFY_WITH_TIMEOUT(webui->loads() > before, 15000);
        QCOMPARE(webui->last_load().signed_in_as, std::string());
    }

    void nav_bar_names_texts_and_geometry() {
        window = open_window();
        auto* central = window->centralWidget();
        QCOMPARE(central->objectName(), QStringLiteral("CentralWidget"));
        // Found by object name, which the stylesheets use as well (QWidget#NavBar in the reload
        // test), so changing a name breaks the theme along with this test.
        auto* nav = window->findChild<QWidget*>("NavBar");
        QVERIFY(nav);
        QCOMPARE(nav->height(), 56);
        QCOMPARE(window->brand_icon->objectName(), QStringLiteral("BrandIcon"));
        QCOMPARE(window->brand_icon->size(), QSize(42, 42));
        QVERIFY(!window->brand_icon->pixmap().isNull());
        // An upper bound and not equality, so a picture that is not square may fill the 42 by 42
        // label in one direction only.
        QVERIFY(window->brand_icon->pixmap().width() <= 42 &&
                window->brand_icon->pixmap().height() <= 42);
        // The window's icon keeps the picture at its own size, for the tray and the dialogs.
        QVERIFY(window->windowIcon().availableSizes().contains(QSize(256, 256)));
        QCOMPARE(window->findChild<QLabel*>("AppTitle")->text(), QStringLiteral("OVELLE"));
        QCOMPARE(window->findChild<QLabel*>("AppSubtitle")->text(),
                 QStringLiteral("Virtual Assistant ") + ovelle::APP_VERSION);
        const std::pair<QPushButton*, QString> buttons[] = {
            {window->refresh_button, "RefreshButton"},
            {window->settings_button, "SettingsButton"},
            {window->exit_button, "ExitButton"}};
        QStringList order;
        // Spacers and nested layouts return null from widget() and are skipped, which leaves just
        // the widgets in layout order.
        for (int i = 0; i < nav->layout()->count(); ++i)
            if (QWidget* w = nav->layout()->itemAt(i)->widget()) order << w->objectName();
        QCOMPARE(order, (QStringList{"BrandIcon", "AppTitle", "AppSubtitle", "RefreshButton",
                                     "SettingsButton", "ExitButton"}));
        for (const auto& [button, name] : buttons) QCOMPARE(button->objectName(), name);
        QCOMPARE(window->refresh_button->text(), QStringLiteral("Reload"));
        QCOMPARE(window->pages->objectName(), QStringLiteral("PageStack"));
        QCOMPARE(window->pages->currentWidget(), window->browser_page);
        QCOMPARE(window->pages->indexOf(window->settings_page), 1);
        QCOMPARE(window->sessions()->browser_stack()->objectName(), QStringLiteral("BrowserStack"));
        QCOMPARE(window->sessions()->persistent_browser()->objectName(),
                 QStringLiteral("WebViewPersistent"));
        QCOMPARE(window->sessions()->private_browser()->objectName(),
                 QStringLiteral("WebViewPrivate"));
        QCOMPARE(window->windowTitle(), ovelle::APP_NAME);
        QCOMPARE(window->minimumSize(), QSize(900, 600));
        QCOMPARE(window->tray_icon->toolTip(), ovelle::APP_NAME);
        // menuWidget() only reports, whereas menuBar() would create an empty bar by being asked.
        QVERIFY(window->menuWidget() == nullptr);
    }

    void close_hides_and_the_tray_restores_in_normal_state() {
        // At the program's own delay, too, the icon comes while a slow first page still loads.
        webui->set_page_delay(std::chrono::milliseconds(5000));
        // Taken before the window opens. If it is unchanged once the icon shows, the icon did not
        // wait for the first page, which the server holds back for five seconds.
        const int loads = webui->loads();
        window = open_window(false);
        QTRY_VERIFY_WITH_TIMEOUT(window->tray_icon && window->tray_icon->isVisible(), 5000);
        QCOMPARE(webui->loads(), loads);
        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        QVERIFY(loaded(window->sessions()->persistent_browser()));
        // Maximized on purpose, so that the later restore has a state to undo; a window hidden
        // from its normal state would prove nothing.
        window->showMaximized();
        QTRY_VERIFY(window->isMaximized());
        QVERIFY(window->close() == false);  // ignored: hidden to the tray
        QTRY_VERIFY(!window->isVisible());
        QVERIFY(window->tray_icon->isVisible());
        QCOMPARE(window->sessions()->persistent_browser()->url(), QUrl(ovelle::WEBUI_URL));

        // Only a single or double click on the icon restores the window. These other reasons must
        // leave it hidden, and since there is no change to wait for, each gets a fixed 100 ms to
        // go wrong in.
        for (auto reason :
             {QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Unknown}) {
            emit window->tray_icon->activated(reason);
            QTest::qWait(100);
            QVERIFY(!window->isVisible());
        }
        emit window->tray_icon->activated(QSystemTrayIcon::Trigger);
        QTRY_VERIFY(window->isVisible());
        QVERIFY(!window->isMaximized() && !window->isMinimized());
        window->close();
        QTRY_VERIFY(!window->isVisible());
        emit window->tray_icon->activated(QSystemTrayIcon::DoubleClick);
        QTRY_VERIFY(window->isVisible());

        const QList<QAction*> actions = window->tray_icon->contextMenu()->actions();
        QStringList texts;
        // A separator has no text worth comparing, so it is written as "|". It still takes a place
        // in the list: 0 is New Chat, 1 Ask…, 2 Open Ovelle, 3 the separator and 4 Exit Ovelle,
        // and the indexes below rely on that.
        for (const QAction* action : actions)
            texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
        QCOMPARE(texts, (QStringList{"New Chat", "Ask…", "Open Ovelle", "|", "Exit Ovelle"}));
        // Both entries must bring back a hidden window, so it is closed again before each one is
        // triggered.
        for (QAction* restoring : {actions[2], actions[0]}) {
            window->close();
            QTRY_VERIFY(!window->isVisible());
            restoring->trigger();
            QTRY_VERIFY(window->isVisible());
        }
        // Ask… brings up the small window alone; Escape hides it.
        window->close();
        actions[1]->trigger();
        // The null check comes first because the small window may not exist until it is asked for.
        QTRY_VERIFY(window->quick_ask() && window->quick_ask()->isVisible());
        QVERIFY(window->quick_ask()->windowFlags().testFlag(Qt::Tool));
        QVERIFY(!window->isVisible());
        QTest::keyClick(window->quick_ask()->field, Qt::Key_Escape);
        QTRY_VERIFY(!window->quick_ask()->isVisible());
        QVERIFY(!window->isVisible());
    }

    // Until the first page has loaded the window lacks what its first sight does not need;
    // whatever is asked for before then is there at once, and nothing is made twice.
    void before_the_first_page_settings_opens_the_finished_page_data() { add_session_rows(); }
    void before_the_first_page_settings_opens_the_finished_page() {
        QFETCH(bool, persistent);
        if (!persistent) root->choose_off_the_record();
        root->write("assets/css/default.qss", "QWidget#SettingsPage { background: rgb(7, 8, 9); }");
        // Must precede open_window(); otherwise the deferred steps could finish before the
        // half-built state is checked.
        hold_back_the_deferred_steps();
        const int loads = webui->loads();
        window = open_window(false);
        QVERIFY(!window->construction_finished());
        QVERIFY(!window->settings_page && !window->tray_icon);
        // Early on, the private view exists only if it is the one to be shown: absent in the
        // persistent row, present in the other.
        QCOMPARE(window->sessions()->private_browser() != nullptr, !persistent);

        window->settings_button->click();
        // Kept so that the check after the deferred steps can tell the same page from a second one
        // built in its place.
        QWidget* page = window->settings_page;
        QVERIFY(page);
        QCOMPARE(window->pages->currentWidget(), page);
        QCOMPARE(window->pages->indexOf(page), 1);
        QVERIFY(page->isVisible());
        QCOMPARE(page->palette().color(QPalette::Window), QColor(7, 8, 9));  // themed already
        // Both paths are tidied first, so that two spellings of one theme file do not count as a
        // difference.
        QCOMPARE(
            ovelle::tidy_theme_path(window->settings_page->theme_combo->currentData().toString()),
            ovelle::tidy_theme_path(window->current_theme));
        // The button names the action and not the state: with the persistent session on, it offers
        // "Disable".
        QCOMPARE(window->settings_page->session_toggle->text(),
                 persistent ? QStringLiteral("Disable") : QStringLiteral("Enable"));
        QCOMPARE(window->settings_page->update_status->text(),
                 QStringLiteral("Status: Ready to check for updates."));

        // The tray icon follows the steps' delay although the page is still loading.
        QTRY_VERIFY_WITH_TIMEOUT(window->construction_finished(), DEFERRED_STEPS_TIMEOUT_MS);
        QCOMPARE(webui->loads(), loads);
        QVERIFY(window->tray_icon && window->tray_icon->isVisible());
        QCOMPARE(window->settings_page, page);
        QCOMPARE(window->pages->count(), 2);
        QCOMPARE(window->sessions()->browser_stack()->count(), 2);
        // The positions are the same in both rows, although the private view is there from the
        // start in one and joins later in the other.
        QCOMPARE(
            window->sessions()->browser_stack()->indexOf(window->sessions()->persistent_browser()),
            0);
        QCOMPARE(
            window->sessions()->browser_stack()->indexOf(window->sessions()->private_browser()), 1);
        QCOMPARE(window->active_browser(), persistent ? window->sessions()->persistent_browser()
                                                      : window->sessions()->private_browser());
    }

    // Close and Exit work before the tray icon exists, and an exit makes none later.
    void before_the_first_page_close_hides_and_exit_ends() {
        hold_back_the_deferred_steps();
        window = open_window(false);
        QVERIFY(!window->construction_finished());
        QVERIFY(!window->close());  // hidden, the icon follows
        QTRY_VERIFY(!window->isVisible());
        // The icon has to arrive even though the window is already hidden, or the user would have
        // no way to bring it back.
        QTRY_VERIFY_WITH_TIMEOUT(window->tray_icon && window->tray_icon->isVisible(),
                                 DEFERRED_STEPS_TIMEOUT_MS);
        window->restore_from_tray();
        QTRY_VERIFY(window->isVisible());
        close_window(window);

        window = open_window(false);
        QVERIFY(!window->construction_finished());
        window->exit_button->click();
        QVERIFY(window->_force_exit);
        // Waits out the whole limit, because the absence of an icon can only be judged after the
        // steps have had their time.
        QTest::qWait(DEFERRED_STEPS_TIMEOUT_MS);  // past the steps' delay
        QVERIFY(!window->tray_icon);
        // With _force_exit set the close is accepted, whereas the same call on the first window
        // was refused and merely hid it.
        QVERIFY(window->close());
    }

    // The deferred steps due after an early Exit build nothing for a window on its way out.
    void exit_before_the_first_page_builds_nothing_later() {
        hold_back_the_deferred_steps();
        window = open_window(false);
        QVERIFY(!window->construction_finished());
        window->exit_application();
        QTest::qWait(DEFERRED_STEPS_TIMEOUT_MS);  // past the steps' delay
        QVERIFY(!window->settings_page);
        QVERIFY(!window->tray_icon);
        QVERIFY(!window->find_bar);
        // The private session belongs to the deferred steps when the persistent one is active, so
        // an early exit leaves both its profile and its view unmade.
        QVERIFY(!window->sessions()->private_profile());
        QVERIFY(!window->sessions()->private_browser());
    }

    // Whether the tray shows messages is a question, not a reason to make the icon.
    void asking_for_the_tray_makes_no_icon() {
        hold_back_the_deferred_steps();
        window = open_window(false);
        QVERIFY(!window->construction_finished());
        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        // False although the system has a tray: the answer depends on the window's own icon, and
        // the next check shows that asking did not create it.
        QVERIFY(!window->tray_notices()->tray_available());
        QVERIFY(!window->tray_icon);
        QTRY_VERIFY_WITH_TIMEOUT(window->construction_finished(), DEFERRED_STEPS_TIMEOUT_MS);
        QVERIFY(window->tray_icon);
        QTRY_VERIFY(window->tray_notices()->tray_available());
    }

    void exit_removes_the_tray_icon_and_saves_nothing() {
        // A theme that names no real file and a key the program has no use for here would both
        // show up if exit wrote the settings back.
        root->write("data/settings.json", "{\"theme\": \"x\", \"other\": 1}");
        window = open_window();
        window->close();
        window->tray_icon->contextMenu()->actions().back()->trigger();  // Exit Ovelle, hidden
        QVERIFY(window->_force_exit);
        QVERIFY(!window->tray_icon->isVisible());
        QCOMPARE(root->read("data/settings.json"), QByteArray("{\"theme\": \"x\", \"other\": 1}"));
        window->show();
        QVERIFY(window->close());  // accepted once exiting
    }

    void starts_without_an_icon() {
        // Removed before the window opens, so start-up itself has to cope with the missing
        // picture. The tray icon object is still made, only without an image.
        QFile::remove(root->at("assets/images/app_icon.png"));
        window = open_window();
        // Either outcome will do: an icon built from a missing file may be non-null and still
        // offer no sizes.
        QVERIFY(window->windowIcon().isNull() || window->windowIcon().availableSizes().isEmpty());
        QVERIFY(window->brand_icon->pixmap().isNull());
        QVERIFY(window->tray_icon->icon().isNull());
    }

    void reload_reloads_the_active_view_and_rereads_the_theme() {
        root->write("assets/css/default.qss", "QWidget#NavBar { background: rgb(1, 2, 3); }");
        window = open_window();
        QVERIFY(loaded(window->sessions()->persistent_browser()));
        const int before = webui->loads();
        root->write("assets/css/default.qss", "QWidget#NavBar { background: rgb(4, 5, 6); }");
        window->refresh_page();
        QTRY_VERIFY_WITH_TIMEOUT(webui->loads() > before, 15000);
        QCOMPARE(qApp->styleSheet(),
                 QStringLiteral("QWidget#NavBar { background: rgb(4, 5, 6); }"));
        // An empty stylesheet does not clear the theme; the last usable one stays in force. A
        // deleted file, tried next, is treated the same way. Both are checked without waiting, so
        // the sheet must be settled when refresh_page() returns.
        root->write("assets/css/default.qss", "");
        window->refresh_page();
        QCOMPARE(qApp->styleSheet(),
                 QStringLiteral("QWidget#NavBar { background: rgb(4, 5, 6); }"));
        QFile::remove(root->at("assets/css/default.qss"));
        window->refresh_page();
        QCOMPARE(qApp->styleSheet(),
                 QStringLiteral("QWidget#NavBar { background: rgb(4, 5, 6); }"));
        QCOMPARE(window->pages->currentWidget(), window->browser_page);
    }

    void unusable_data_directory_runs_off_the_record_and_warns() {
        // A plain file under this name keeps the storage and cache folders from being created
        // beneath it.
        root->write("data", "a file where the data directory belongs");
        window = open_window();
        // Waits for the warning and expects exactly one, not one for each folder that failed.
        QTRY_COMPARE(boxes->seen().size(), size_t(1));
        QVERIFY(boxes->seen()[0].text.contains(ovelle::paths().WEB_STORAGE_DIR));
        QCOMPARE(boxes->seen()[0].icon, QMessageBox::Warning);
        // The persistent pair is not made at all in this state, so code that uses either has to
        // allow for null.
        QVERIFY(!window->sessions()->persistent_browser() &&
                !window->sessions()->persistent_profile());
        QCOMPARE(window->active_browser(), window->sessions()->private_browser());
        QCOMPARE(window->sessions()->private_browser()->url(), QUrl(ovelle::WEBUI_URL));
        // The panel says what is true, while the setting itself is left alone.
        window->open_settings();
        QCOMPARE(session_panel(*window), OFF_THE_RECORD_PANEL);
        // The stored choice remains persistent; falling back to the private session holds for this
        // run and is not recorded as the user's wish.
        QVERIFY(ovelle::session_setting(window->settings));
    }
};

// The Q_OBJECT class is defined in a source file, so moc's output has to be included after it;
// without that include its meta-object, through which Qt Test finds the slots, would be undefined
// at link time.
OVELLE_WINDOW_TEST_MAIN(WindowFrameTest)
#include "window_frame_test.moc"
