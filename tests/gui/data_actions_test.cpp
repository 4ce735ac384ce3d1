// Clear Browser Data and Reset To Default in a real window, on real directories.
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QWebEngineProfile>

#include <chrono>
#include <thread>

#include "app/window/window_geometry.h"
#include "support/window_harness.h"

using namespace testing_support;
using ovelle::OvelleWindow;

// Runs Clear Browser Data and Reset To Default through their real confirmation boxes and checks
// what is left on disk, in the settings and in the window's session. A test puts files under the
// root, opens a window, queues the answer to the next message box and only then calls the action,
// because the action asks its question before it returns. Afterwards the test compares the boxes
// seen, the files, the two views with their profiles, and the requests that reached the local web
// server. Several tests also hook the destruction of the persistent view or profile, so that an
// exit, a request or a click arrives in the middle of the action.
static QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// Holds the paths pinned by make_immutable. They have to be released before their directories can
// be removed, so a path stays listed until release_immutable_files has run over it.
class DataActionsTest : public WindowTestCase {
    Q_OBJECT
    QStringList immutable_files;

    // Both actions tear the persistent session down and build it again, so the layout is checked
    // in full: persistent view at index 0, private view at index 1, and the page owned by its
    // view. A retired profile still parented to the window would make the last count three. A
    // failed check here returns from this helper only, not from the test that called it.
    void expect_two_views_and_two_profiles() {
        QCOMPARE(window->sessions()->browser_stack()->count(), 2);
        QCOMPARE(window->sessions()->browser_stack()->widget(0),
                 window->sessions()->persistent_browser());
        QCOMPARE(window->sessions()->browser_stack()->widget(1),
                 window->sessions()->private_browser());
        QCOMPARE(window->sessions()->persistent_browser()->objectName(),
                 QStringLiteral("WebViewPersistent"));
        QCOMPARE(window->sessions()->persistent_browser()->page()->parent(),
                 window->sessions()->persistent_browser());
        QCOMPARE(window->sessions()->persistent_browser()->page()->profile(),
                 window->sessions()->persistent_profile());
        QCOMPARE(window->findChildren<QWebEngineProfile*>().size(), 2);
    }

    // The caller reads the load count before the step that causes the load; read afterwards, it
    // could already include that load and the wait would run out after 15 seconds. A freshly
    // started test passes 0 to wait for its first load.
    void wait_for_load_after(int before) {
        QTRY_VERIFY_WITH_TIMEOUT(webui->loads() > before, 15000);
    }

    // Makes a file that no one can remove, so that removing its directory fails for real.
    bool make_immutable(const QString& path) {
        // The harness writes relative to the root, so the absolute path is converted first.
        root->write(QDir(root->at("")).relativeFilePath(path), "pinned");
        // QProcess::execute returns a negative value when the program cannot be started, so a
        // missing chattr gives false just as a refused flag does. The path is listed only once the
        // flag is set.
        if (QProcess::execute("chattr", {"+i", path}) != 0) return false;
        immutable_files << path;
        return true;
    }

    // The pointer of the X server over the middle of `target`, where nothing else lies.
    QPoint point_at(QWidget* target) {
        // Gives a null point when the pointer cannot be placed, and callers test that with
        // isNull(). The widget found at the spot must be the target itself; a child or another
        // window of the application over its middle counts as covered.
        const QPoint at = target->mapToGlobal(target->rect().center());
        if (QApplication::widgetAt(at) != target) return {};
        // With --sync xdotool waits until the pointer has really moved, so a later click without
        // coordinates lands on the target.
        if (QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(at.x()),
                                          QString::number(at.y())}) != 0)
            return {};
        return at;
    }

    // The session the window shows, the one its panel names and the profiles it holds agree.
    void expect_one_consistent_session() {
        // Profiles are found as descendants of the window, and each one that is not off the record
        // adds 1. Two would mean that an old persistent profile outlived its replacement.
        int persistent_profiles = 0;
        for (QWebEngineProfile* profile : window->findChildren<QWebEngineProfile*>())
            persistent_profiles += !profile->isOffTheRecord();
        QCOMPARE(persistent_profiles, 1);
        QCOMPARE(window->sessions()->browser_stack()->count(), 2);
        // Either view may be in front, since a click on the session toggle can change it. What
        // matters is that the settings panel names the same session as the one shown.
        const bool persistent_shown =
            window->active_browser() == window->sessions()->persistent_browser();
        QVERIFY(persistent_shown ||
                window->active_browser() == window->sessions()->private_browser());
        const QString enabled_panel =
            "Persistent session storage: Enabled\nProfile: " + ovelle::paths().WEB_PROFILE_DIR +
            "\nDisable\nenabled";
        QCOMPARE(session_panel(*window), persistent_shown ? enabled_panel : OFF_THE_RECORD_PANEL);
    }

    // Signs in on the persistent view, restarts the window and sees the same sign-in.
    void expect_sign_in_survives_a_restart(const QString& name) {
        // The name is checked as the server sees it on the first load of the new window, so it
        // must have come from the profile on disk. The count is taken between closing and
        // reopening, which keeps loads of the old window from ending the wait.
        sign_in(window->sessions()->persistent_browser(), *webui, name);
        close_window(window);
        const int before = webui->loads();
        window = open_window();
        wait_for_load_after(before);
        QCOMPARE(webui->last_load().signed_in_as, name.toStdString());
    }

    // Emptying the list makes a second call harmless: failed_rename_recovers_and_warns releases
    // its file itself, and tear_down then finds nothing to do.
    void release_immutable_files() {
        for (const QString& f : immutable_files) QProcess::execute("chattr", {"-i", f});
        immutable_files.clear();
    }

    // A failed check leaves the test body early, so the pins are also released here; otherwise the
    // files would stay undeletable after the test.
    void tear_down() override { release_immutable_files(); }

private slots:
    // Four ways of refusing times two actions give eight rows. The number in `how` indexes the
    // answers array of the test, so both arrays must keep the same order.
    void refused_confirmation_changes_nothing_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("reset");
        const char* ways[] = {"cancel", "escape", "enter", "close"};
        for (int i = 0; i < 4; ++i) {
            QTest::newRow(qPrintable(QString("clear, %1").arg(ways[i]))) << i << false;
            QTest::newRow(qPrintable(QString("reset, %1").arg(ways[i]))) << i << true;
        }
    }
    void refused_confirmation_changes_nothing() {
        QFETCH(int, how);
        QFETCH(bool, reset);
        // The unknown key "x" and the one-line layout make a rewrite visible: the comparison at
        // the end is byte for byte, so even saving the same settings in another format would fail.
        root->write("data/settings.json", "{\"theme\": \"assets/css/light.qss\", \"x\": 1}");
        window = open_window();
        root->write("data/web_profile/storage/marker", "kept");
        // The pointer is compared at the end to show that the view was not taken down and rebuilt.
        QWebEngineView* before = window->sessions()->persistent_browser();
        // Return is among the refusals because Cancel is the default button, which is checked
        // below.
        const MessageBoxAnswerer::Answer answers[] = {
            MessageBoxAnswerer::press("Cancel"), MessageBoxAnswerer::key(Qt::Key_Escape),
            MessageBoxAnswerer::key(Qt::Key_Return), MessageBoxAnswerer::close_window()};
        boxes->then(answers[how]);
        reset ? window->reset_all_data() : window->clear_browser_profile_data();
        // Leaves time for a second box to turn up before the boxes are counted.
        QTest::qWait(100);
        QCOMPARE(boxes->seen().size(), size_t(1));  // the confirmation only, no information box
        const auto& box = boxes->seen()[0];
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.informative, QStringLiteral("This action cannot be undone."));
        QCOMPARE(box.default_button, QStringLiteral("Cancel"));
        if (reset) {
            QCOMPARE(box.title, QStringLiteral("Reset Ovelle To Default"));
            QVERIFY(box.text.endsWith("any other saved data:\n" + ovelle::paths().DATA_DIR));
            // Sorted, so that the order in which the box lists its buttons does not matter.
            QCOMPARE(sorted(box.buttons), (QStringList{"Cancel", "Reset To Default"}));
        } else {
            QCOMPARE(box.title, QStringLiteral("Clear Browser Data"));
            QCOMPARE(box.text,
                     "Clear Ovelle's saved browser profile?\n\nThis will remove cookies, saved "
                     "login/session information, cache, local site storage, and all other data "
                     "inside:\n" +
                         ovelle::paths().WEB_PROFILE_DIR);
            QCOMPARE(sorted(box.buttons), (QStringList{"Cancel", "Clear Data"}));
        }
        QCOMPARE(window->sessions()->persistent_browser(), before);
        QCOMPARE(root->read("data/web_profile/storage/marker"), QByteArray("kept"));
        QCOMPARE(root->read("data/settings.json"),
                 QByteArray("{\"theme\": \"assets/css/light.qss\", \"x\": 1}"));
    }

    void clear_in_the_persistent_view_reopens_its_address_signed_out() {
        window = open_window();
        wait_for_load_after(0);
        sign_in(window->sessions()->persistent_browser(), *webui, "ada");
        const QUrl address = window->sessions()->persistent_browser()->url();
        // Settings is brought to the front so that the check on the current page further down
        // shows that the action does not move the user elsewhere.
        window->open_settings();
        boxes->then(MessageBoxAnswerer::press("Clear Data"));
        int before = webui->loads();
        window->clear_browser_profile_data();
        // The first box is the confirmation, the second the report of the result.
        QCOMPARE(boxes->seen().size(), size_t(2));
        QCOMPARE(boxes->seen()[1].title, QStringLiteral("Browser Data Cleared"));
        QCOMPARE(boxes->seen()[1].text,
                 QStringLiteral("The data/web_profile directory has been reset."));
        QCOMPARE(boxes->seen()[1].icon, QMessageBox::Information);
        expect_two_views_and_two_profiles();
        QCOMPARE(window->active_browser(), window->sessions()->persistent_browser());
        // The address is compared before waiting for any load: the new view must already point at
        // the old page when the action returns. The load that follows then shows the server a
        // visitor without the sign-in or its local storage.
        QCOMPARE(window->sessions()->persistent_browser()->url(), address);
        QCOMPARE(window->pages->currentWidget(), window->settings_page);
        wait_for_load_after(before);
        QCOMPARE(webui->last_load().signed_in_as, std::string());
        QCOMPARE(webui->last_load().local_storage, std::string());
        QVERIFY(!QFileInfo::exists(ovelle::paths().DATA_DIR + "/web_profile.old"));

        // A new login on the fresh profile survives a restart.
        expect_sign_in_survives_a_restart("bea");
    }

    // Here only the persistent side is replaced. The private view must be the very same object at
    // the same address, and the rebuilt persistent view, though not in front, takes its address
    // from the view that was shown.
    void clear_in_the_private_view_keeps_it_in_front() {
        root->choose_off_the_record();
        window = open_window();
        wait_for_load_after(0);
        QWebEngineView* shown = window->sessions()->private_browser();
        const QUrl address("http://127.0.0.1:8080/?private=1");
        shown->setUrl(address);
        boxes->then(MessageBoxAnswerer::press("Clear Data"));
        window->clear_browser_profile_data();
        QCOMPARE(window->active_browser(), shown);
        QCOMPARE(shown->url(), address);
        QCOMPARE(window->sessions()->persistent_browser()->url(), address);
        expect_two_views_and_two_profiles();
    }

    void clear_without_a_profile_directory_and_with_leftovers() {
        window = open_window();
        // A leftover from an earlier clear, with a link pointing out of the installation.
        root->write("outside/precious.txt", "keep me");
        // The old directory sits at the name to which a clear retires the profile, so the clear
        // has to remove it. The links, one to a directory and one to a file, must go as links;
        // following them would delete precious.txt.
        root->write("data/web_profile.old/stale/file", "old");
        QFile::link(root->at("outside"), root->at("data/web_profile.old/escape"));
        QFile::link(root->at("outside/precious.txt"), root->at("data/web_profile.old/escape-file"));
        boxes->then(MessageBoxAnswerer::press("Clear Data"));
        window->clear_browser_profile_data();
        QVERIFY(!QFileInfo::exists(root->at("data/web_profile.old")));
        QCOMPARE(root->read("outside/precious.txt"), QByteArray("keep me"));

        // The second clear starts with no profile directory at all and must still end in success
        // with the storage and cache directories in place.
        QDir(ovelle::paths().WEB_PROFILE_DIR).removeRecursively();
        boxes->then(MessageBoxAnswerer::press("Clear Data"));
        window->clear_browser_profile_data();
        QVERIFY(QFileInfo(ovelle::paths().WEB_STORAGE_DIR).isDir());
        QVERIFY(QFileInfo(ovelle::paths().WEB_CACHE_DIR).isDir());
        QCOMPARE(boxes->seen().back().title, QStringLiteral("Browser Data Cleared"));
        expect_two_views_and_two_profiles();
    }

    void reset_returns_everything_to_the_defaults() {
        // Every value differs from the defaults, and "extra" is a key the defaults lack, so the
        // exact comparison of the file afterwards also shows that unknown keys are dropped.
        root->write("data/settings.json",
                    "{\"browser_session_persistence\": false, \"theme\": \"assets/css/light.qss\", "
                    "\"extra\": [1, 2]}");
        window = open_window();
        // Confirms the starting state. Without it, the later checks for the default theme and the
        // persistent view could pass although the settings had never been applied.
        QCOMPARE(qApp->styleSheet(), ovelle::load_stylesheet(root->at("assets/css/light.qss")));
        QCOMPARE(window->active_browser(), window->sessions()->private_browser());
        window->sessions()->private_browser()->setUrl(QUrl("http://127.0.0.1:8080/?somewhere"));
        root->write("data/web_profile/storage/marker", "gone soon");
        root->write("data.old/leftover", "x");
        window->open_settings();
        boxes->then(MessageBoxAnswerer::press("Reset To Default"));
        window->reset_all_data();

        QCOMPARE(boxes->seen().back().title, QStringLiteral("Reset Complete"));
        QCOMPARE(boxes->seen().back().text,
                 QStringLiteral("Ovelle's data directory has been reset to its default state."));
        QCOMPARE(root->read("data/settings.json"),
                 QByteArray("{\n  \"browser_session_persistence\": true,\n  \"theme\": "
                            "\"assets/css/default.qss\"\n}\n"));
        QVERIFY(!QFileInfo::exists(root->at("data/web_profile/storage/marker")));
        QVERIFY(!QFileInfo::exists(root->at("data.old")));
        QCOMPARE(window->current_theme, ovelle::paths().DEFAULT_THEME);
        QCOMPARE(qApp->styleSheet(), ovelle::load_stylesheet(root->at("assets/css/default.qss")));
        QCOMPARE(window->settings_page->theme_combo->currentText(), QStringLiteral("Default"));
        QCOMPARE(window->active_browser(), window->sessions()->persistent_browser());
        // Unlike a clear, which keeps the address, a reset sends both views back to the start
        // page, including the private one that was moved elsewhere above.
        QCOMPARE(window->sessions()->persistent_browser()->url(), QUrl(ovelle::WEBUI_URL));
        QCOMPARE(window->sessions()->private_browser()->url(), QUrl(ovelle::WEBUI_URL));
        QCOMPARE(window->settings_page->session_status->text(),
                 QStringLiteral("Persistent session storage: Enabled"));
        QCOMPARE(window->pages->currentWidget(), window->settings_page);
        expect_two_views_and_two_profiles();
    }

    // The window's kept size and place go with the rest, and it takes the first start's.
    void reset_forgets_the_window_geometry() {
        window = open_window();
        window->resize(1000, 650);
        window->move(40, 30);
        // Written by hand so that the file surely exists before the reset and its absence
        // afterwards means something.
        root->write("data/window_geometry", window->saveGeometry());
        window->open_settings();
        boxes->then(MessageBoxAnswerer::press("Reset To Default"));
        window->reset_all_data();
        QCOMPARE(boxes->seen().back().title, QStringLiteral("Reset Complete"));
        QVERIFY(!QFileInfo::exists(root->at("data/window_geometry")));
        // Frame size minus client size is what the window decoration adds; first_place needs it to
        // work out the same first geometry as a start on this screen.
        const QSize frame = window->frameGeometry().size() - window->size();
        const QRect first = ovelle::WindowGeometry::first_place(
            window->screen()->availableGeometry(), frame, window->minimumSize());
        // A window manager may apply a new size some time after the request, hence the retry. The
        // next check makes sure the expected size is not simply the 1000x650 set above.
        QTRY_COMPARE(window->size(), first.size());
        QVERIFY(window->size() != QSize(1000, 650));
    }

    void reset_without_default_theme_or_data_directory() {
        window = open_window();
        // A style sheet set by hand: with the default theme file removed the reset has nothing to
        // load, and it must end with an empty sheet and not with this one.
        qApp->setStyleSheet("QWidget { color: red; }");
        QFile::remove(root->at("assets/css/default.qss"));
        QDir(ovelle::paths().DATA_DIR).removeRecursively();
        boxes->then(MessageBoxAnswerer::press("Reset To Default"));
        window->reset_all_data();
        QVERIFY(qApp->styleSheet().isEmpty());
        QVERIFY(QFileInfo(ovelle::paths().WEB_CACHE_DIR).isDir());
        // The written settings name the default theme even though its file is absent.
        QCOMPARE(root->read("data/settings.json"),
                 QByteArray("{\n  \"browser_session_persistence\": true,\n  \"theme\": "
                            "\"assets/css/default.qss\"\n}\n"));
        QCOMPARE(boxes->seen().back().title, QStringLiteral("Reset Complete"));
    }

    void failed_rename_recovers_and_warns_data() {
        QTest::addColumn<bool>("reset");
        QTest::newRow("clear") << false;
        QTest::newRow("reset") << true;
    }
    void failed_rename_recovers_and_warns() {
        QFETCH(bool, reset);
        // The session is switched off before the start, so a recovery that fell back to the
        // default, persistent session would show up in the checks on view and toggle.
        root->choose_off_the_record();
        window = open_window();
        // The retired name holds a file that cannot be removed, so the rename onto it fails.
        const QString retired = reset ? root->at("data.old") : root->at("data/web_profile.old");
        // The pinned file lies inside the directory at the retired name. It cannot be unlinked, so
        // that directory stays and stays non-empty, and a directory cannot be renamed onto a
        // non-empty one.
        if (!make_immutable(retired + "/pinned"))
            QSKIP("this file system cannot pin a file (chattr +i)");
        boxes->then(MessageBoxAnswerer::press(reset ? "Reset To Default" : "Clear Data"));
        reset ? window->reset_all_data() : window->clear_browser_profile_data();

        // Confirmation, then a warning that names the directory concerned, in place of the usual
        // information box.
        QCOMPARE(boxes->seen().size(), size_t(2));
        QCOMPARE(boxes->seen()[1].icon, QMessageBox::Warning);
        QVERIFY(boxes->seen()[1].text.contains(reset ? ovelle::paths().DATA_DIR
                                                     : ovelle::paths().WEB_PROFILE_DIR));
        expect_two_views_and_two_profiles();
        // Controls and view still agree with the setting, which the failure left untouched.
        QCOMPARE(window->active_browser(), window->sessions()->private_browser());
        QCOMPARE(window->settings_page->session_toggle->property("sessionState").toString(),
                 QStringLiteral("disabled"));

        // Everything still works afterwards.
        release_immutable_files();
        // Persistence was off, so one toggle brings the persistent view to the front. With the pin
        // gone the same action is then repeated and must report success.
        window->toggle_browser_session_persistence();
        QCOMPARE(window->active_browser(), window->sessions()->persistent_browser());
        boxes->then(MessageBoxAnswerer::press(reset ? "Reset To Default" : "Clear Data"));
        reset ? window->reset_all_data() : window->clear_browser_profile_data();
        QCOMPARE(boxes->seen().back().icon, QMessageBox::Information);
        expect_two_views_and_two_profiles();
    }

    void exit_during_the_teardown_copes_with_absent_views() {
        window = open_window();
        // The view's destruction falls inside the action. The zero timer puts the exit off to the
        // next pass of an event loop, so it does not run within the destructor, and having the
        // window as its context cancels it if the window goes first.
        QObject::connect(
            window->sessions()->persistent_browser(), &QObject::destroyed, qApp,
            [w = window.get()] { QTimer::singleShot(0, w, [w] { w->exit_application(); }); });
        boxes->then(MessageBoxAnswerer::press("Clear Data"));
        window->clear_browser_profile_data();
        // No event loop runs between the action's return and this check, so the exit must have
        // been carried out while the action was still going on.
        QVERIFY(window->_force_exit);
        expect_two_views_and_two_profiles();
    }

    // A page asked for by another start (or the tray) while the session is taken apart is
    // opened once the action is done, in the view the window then shows.
    void a_request_during_the_teardown_waits_for_the_action_data() {
        QTest::addColumn<bool>("reset");
        QTest::newRow("clear") << false;
        QTest::newRow("reset") << true;
    }
    void a_request_during_the_teardown_waits_for_the_action() {
        QFETCH(bool, reset);
        window = open_window();
        wait_for_load_after(0);
        // Same device as in the exit test: the request comes from the event loop just after the
        // persistent view is destroyed, when the window has no such view to open it in.
        QObject::connect(window->sessions()->persistent_browser(), &QObject::destroyed, qApp,
                         [w = window.get()] {
                             QTimer::singleShot(0, w, [w] {
                                 w->carry_out({ovelle::LaunchRequest::Action::ask, "held"});
                             });
                         });
        boxes->then(MessageBoxAnswerer::press(reset ? "Reset To Default" : "Clear Data"));
        reset ? window->reset_all_data() : window->clear_browser_profile_data();
        QCOMPARE(window->active_browser(), window->sessions()->persistent_browser());
        // The active view is looked up anew on each try, since the one from before the action no
        // longer exists.
        QTRY_COMPARE_WITH_TIMEOUT(window->active_browser()->url(),
                                  QUrl(QStringLiteral("http://127.0.0.1:8080/?q=held")), 10000);
        QTest::qWait(300);  // nothing sends it elsewhere afterwards
        QCOMPARE(window->active_browser(), window->sessions()->persistent_browser());
        QCOMPARE(window->active_browser()->url(),
                 QUrl(QStringLiteral("http://127.0.0.1:8080/?q=held")));
    }

    // A page asked for while the confirmation is open, cancelled or confirmed, is opened once,
    // after the action, in the view the window then shows.
    void a_request_while_the_confirmation_is_open_waits_data() {
        QTest::addColumn<QString>("confirm");  // the button pressed
        QTest::newRow("clear") << "Clear Data";
        QTest::newRow("reset") << "Reset To Default";
        QTest::newRow("clear cancelled") << "Cancel";
    }
    void a_request_while_the_confirmation_is_open_waits() {
        QFETCH(QString, confirm);
        window = open_window();
        wait_for_load_after(0);
        const QUrl held(QStringLiteral("http://127.0.0.1:8080/?q=held"));
        // Counts what the server was asked for, because a page loaded twice would leave the same
        // address in the view as a page loaded once.
        const auto asked = [&] {
            int count = 0;
            for (const auto& visit : webui->visits())
                if (visit.target == "/?q=held") ++count;
            return count;
        };
        const int asked_before = asked();
        QWebEngineView* before = window->active_browser();
        // The callback runs while the confirmation is open: it sends the request, gives it time to
        // be handled, checks that the view has not moved, and only then presses the button.
        boxes->then([&](QMessageBox* box) {
            window->carry_out({ovelle::LaunchRequest::Action::ask, "held"});
            QTest::qWait(200);  // the channel's request is handled while the box is open
            QCOMPARE(before->url(), QUrl(ovelle::WEBUI_URL));
            MessageBoxAnswerer::press(confirm)(box);
        });
        // The cancelled row has "Cancel" here and so takes the clear branch.
        if (confirm == "Reset To Default")
            window->reset_all_data();
        else
            window->clear_browser_profile_data();
        QTRY_COMPARE_WITH_TIMEOUT(window->active_browser()->url(), held, 10000);
        QTest::qWait(500);  // and nothing loads it again
        QCOMPARE(window->active_browser()->url(), held);
        // Exactly one more request than before: 0 would mean it was dropped, 2 that it was opened
        // both during and after the action.
        QCOMPARE(asked() - asked_before, 1);
    }

    // A user's click that comes while the persistent profile is being released waits until
    // the action is done, so it never meets a window without its session.
    void clicks_during_the_teardown_data() {
        QTest::addColumn<bool>("reset");
        QTest::addColumn<bool>("toggle");  // the session toggle, or the nav bar's Settings
        QTest::newRow("clear, session toggle") << false << true;
        QTest::newRow("clear, Settings") << false << false;
        QTest::newRow("reset, session toggle") << true << true;
        QTest::newRow("reset, Settings") << true << false;
    }
    void clicks_during_the_teardown() {
        QFETCH(bool, reset);
        QFETCH(bool, toggle);
        window = open_window();
        wait_for_load_after(0);
        window->open_settings();
        window->raise();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get(), 5000));
        QPushButton* target =
            toggle ? window->settings_page->session_toggle : window->settings_button;
        // Worked out once and used in all rounds, so the pointer has to stay where it is and the
        // window must not move.
        const QPoint at = point_at(target);
        if (at.isNull()) QSKIP("the X pointer cannot be put over the button (xdotool)");

        // Several rounds, because a click on the toggle can leave the other session in front, and
        // the next action then starts from there.
        for (int round = 0; round < 3; ++round) {
            bool box_in_the_way = false;
            int clicks = 0;
            // A confirmation lying over the point could take the click itself, so its frame is
            // recorded before the button is pressed and the round fails if it covered the button.
            boxes->then([&, reset](QMessageBox* box) {
                box_in_the_way = box->frameGeometry().contains(at);
                MessageBoxAnswerer::press(reset ? "Reset To Default" : "Clear Data")(box);
            });
            // The click reaches the X server and this process's queue while the profile goes;
            // the engine's events run right after.
            QObject::connect(window->sessions()->persistent_profile(), &QObject::destroyed, qApp,
                             [&clicks] {
                                 // Button 1 is pressed wherever the pointer rests. The count goes
                                 // up only when xdotool succeeds, so the check for 1 also catches
                                 // a round in which no click was sent.
                                 if (QProcess::execute("xdotool", {"click", "1"}) == 0) ++clicks;
                                 // Sleeping blocks this thread without handling events, so the
                                 // click is already waiting when the action next runs an event
                                 // loop. The connection ends with its profile, which is why each
                                 // round connects to the new one.
                                 std::this_thread::sleep_for(std::chrono::milliseconds(200));
                             });
            reset ? window->reset_all_data() : window->clear_browser_profile_data();
            QVERIFY(!box_in_the_way);
            QCOMPARE(clicks, 1);
            // Lets a click that was held back take effect before the state is checked.
            QTest::qWait(300);
            expect_one_consistent_session();
            // A failed check inside the helper returns only from the helper, so the test has to
            // stop itself here.
            if (QTest::currentTestFailed()) return;
        }

        // A sign-in on the session the window ends with is kept for the next start.
        if (window->active_browser() != window->sessions()->persistent_browser())
            window->toggle_browser_session_persistence();
        expect_one_consistent_session();
        if (QTest::currentTestFailed()) return;
        int before = webui->loads();
        window->open_webui();
        window->sessions()->persistent_browser()->setUrl(QUrl(ovelle::WEBUI_URL));
        wait_for_load_after(before);
        expect_sign_in_survives_a_restart("cleo");
    }

    // The engine makes a folder for each new named profile under the user's data directory;
    // none may stay there after a start, a clear or a reset.
    void no_profile_folder_outside_root() {
        // The whole path is matched, hidden entries included, so files inside such a folder are
        // reported along with the folder itself.
        const auto outside = [] {
            QStringList found;
            QDirIterator it(qEnvironmentVariable("XDG_DATA_HOME"),
                            QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                if (const QString entry = it.next(); entry.contains("QtWebEngine")) found << entry;
            return found;
        };
        // The engine's last write there comes from a background thread a moment after the
        // profile is made, so each check gives the sweep after it a few seconds.
        window = open_window();
        wait_for_load_after(0);
        QTRY_COMPARE_WITH_TIMEOUT(outside(), QStringList(), 5000);
        boxes->then(MessageBoxAnswerer::press("Clear Data"));
        window->clear_browser_profile_data();
        QTRY_COMPARE_WITH_TIMEOUT(outside(), QStringList(), 5000);
        boxes->then(MessageBoxAnswerer::press("Reset To Default"));
        window->reset_all_data();
        QTRY_COMPARE_WITH_TIMEOUT(outside(), QStringList(), 5000);
        close_window(window);
        // A fixed wait and a single comparison, not a retry: a retry would pass at the first empty
        // moment and miss a folder written late by the engine.
        QTest::qWait(1500);  // nothing may come back once the profile is gone
        QCOMPARE(outside(), QStringList());
    }

    void fifty_clears_and_fifty_resets_in_a_row() {
        window = open_window();
        for (int i = 0; i < 50; ++i) {
            boxes->then(MessageBoxAnswerer::press("Clear Data"));
            window->clear_browser_profile_data();
            expect_two_views_and_two_profiles();
            boxes->then(MessageBoxAnswerer::press("Reset To Default"));
            window->reset_all_data();
            expect_two_views_and_two_profiles();
        }
        // Each action should end in one information box, so 50 clears and 50 resets give 100. The
        // confirmations carry the warning icon and are not counted, and an action that failed
        // would leave the sum short.
        int informed = 0;
        for (const auto& seen : boxes->seen()) informed += seen.icon == QMessageBox::Information;
        QCOMPARE(informed, 100);
    }
};

// The generated moc code is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
OVELLE_WINDOW_TEST_MAIN(DataActionsTest)
#include "data_actions_test.moc"
