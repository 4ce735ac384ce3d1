// Several saved servers: two stand-in web UIs on one host, on different ports, added through
// Settings and switched between through Settings, the nav bar, the tray menu and a start's
// --server. Each keeps its own sign-in (cookies ignore the port, so a shared profile would
// send one server's session to the other), its own zoom, and its name where a server shows;
// the list survives a restart, a file of before reads as one server, Clear and Reset act on
// every server, and with one server the nav bar and the tray menu are as they always were.
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QWebEngineView>

#include "app/storage/server_list.h"
#include "app/storage/trusted_certificates.h"
#include "app/storage/zoom_setting.h"
#include "app/window/off_site_bar.h"
#include "app/window/quick_ask.h"
#include "app/window/server_switcher.h"
#include "app/window/settings/server_list_panel.h"
#include "support/window_harness.h"

using namespace testing_support;

namespace {

constexpr int WORK_PORT = 8181;
constexpr const char* OPEN_WEBUI_CONFIG =
    R"({"status":true,"name":"Open WebUI","version":"0.6.5"})";

// Reads the order from the layout, not from positions on screen. Spacers hold no widget and are
// left out; a widget without an object name would add an empty entry and so fail the comparison.
QStringList nav_order(const ovelle::OvelleWindow& window) {
    QStringList order;
    QLayout* layout = window.findChild<QWidget*>("NavBar")->layout();
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* w = layout->itemAt(i)->widget()) order << w->objectName();
    return order;
}

// Flattens a menu into strings that can be compared at once: a separator becomes "|", and an entry
// with a submenu gets a ">" in front, as in ">Servers". Submenus are not descended into.
QStringList menu_texts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("|")
                  : action->menu()      ? QStringLiteral(">") + action->text()
                                        : action->text());
    return texts;
}

// The entry of `name` in a servers menu, and which entry is ticked.
QAction* entry(const QMenu* menu, const QString& name) {
    // The text has to match exactly. Without a match the result is null, and the callers trigger
    // the entry directly, so the name must be one that the menu holds.
    for (QAction* action : menu->actions())
        if (action->text() == name) return action;
    return nullptr;
}

// Gives the first ticked entry, or an empty string if none is, so a comparison with a server's
// name also fails when the tick is missing.
QString ticked(const QMenu* menu) {
    for (const QAction* action : menu->actions())
        if (action->isChecked()) return action->text();
    return {};
}

}  // namespace

class ServersTest : public WindowTestCase {
    Q_OBJECT

    std::unique_ptr<StandInWebUi> work_;

    void set_up_all() override {
        work_ = std::make_unique<StandInWebUi>(WORK_PORT);
        work_->set_config(OPEN_WEBUI_CONFIG);
        webui->set_config(OPEN_WEBUI_CONFIG);
    }

    QUrl work_url() const { return QUrl(QString::fromStdString(work_->url())); }
    ovelle::ServerListPanel* panel() const { return window->settings_page->server_list_panel; }
    // These accessors go through the window at each call, because cases close it and open another
    // one; nothing taken from the old window may be kept.
    ovelle::ServerList& servers() const { return *window->server_list(); }
    QWebEngineView* shown() const { return window->active_browser(); }

    // Through the settings page, as a user does: the name, the address, Add.
    void add_through_settings(const QString& name, const QString& address) {
        window->open_settings();
        const size_t before = servers().servers().size();
        panel()->name_field->setText(name);
        panel()->address_field->setText(address);
        QTest::mouseClick(panel()->add_button, Qt::LeftButton);
        // Adding does not finish within the click, so the list is polled until it has grown by
        // one. The new server is saved but not put in use: callers choose it themselves.
        QTRY_COMPARE_WITH_TIMEOUT(servers().servers().size(), before + 1, 10000);
        window->open_webui();
    }

    // The server is picked by its profile number, which stays the same while the name changes.
    // Unlike adding, renaming is done when the click returns, so the name is compared at once.
    void rename_through_settings(int profile, const QString& name) {
        window->open_settings();
        panel()->select_profile(profile);
        panel()->name_field->setText(name);
        QTest::mouseClick(panel()->rename_button, Qt::LeftButton);
        QCOMPARE(servers().state().by_profile(profile)->name, name);
        window->open_webui();
    }

    // Home on 8080 and Work on 8181, both signed in: Home as ada, Work as bob.
    void two_servers_signed_in() {
        // The order fixes the numbers the cases rely on: the server that is there from the start
        // has profile 0 and is renamed, the added one gets profile 1. Each sign-in needs its
        // server in use first, and the last step leaves Home in use.
        window = open_window();
        rename_through_settings(0, "Home");
        sign_in(shown(), *webui, "ada");
        add_through_settings("Work", QString::fromStdString(work_->url()));
        QVERIFY(window->choose_server(1));
        sign_in(shown(), *work_, "bob");
        QVERIFY(window->choose_server(0));
    }

    // The view shown loads its page again; true once `server` saw it signed in as `name`
    // (empty: signed out).
    bool reload_sees(const StandInWebUi& server, const std::string& name) {
        // The count is taken before the reload and has to grow. Without that, an earlier load by
        // the same user would satisfy the check before the new request had even arrived.
        const int loads = server.loads();
        shown()->reload();
        return QTest::qWaitFor(
            [&] { return server.loads() > loads && server.last_load().signed_in_as == name; },
            15000);
    }

    // No request to one stand-in ever carried a session of the other's (tokens end in
    // x<port>).
    void check_cookies_stayed_apart() const {
        // Each server is paired with the ending of the other's tokens: no request to Home may
        // carry x8181, and none to Work may carry x8080.
        const std::pair<const StandInWebUi*, std::string> pairs[] = {
            {webui.get(), "x" + std::to_string(WORK_PORT)}, {work_.get(), "x8080"}};
        for (const auto& [server, foreign] : pairs) {
            int with_a_session = 0;
            for (const StandInWebUi::Visit& visit : server->visits()) {
                QVERIFY2(visit.cookies.find(foreign) == std::string::npos,
                         (visit.target + " carried " + visit.cookies).c_str());
                with_a_session += visit.cookies.find("session=") != std::string::npos;
            }
            // If no request had carried a session, the loop above would pass without having tested
            // anything.
            QVERIFY(with_a_session > 0);
        }
    }

    void tear_down() override {
        // Each case starts both stand-ins with nothing seen... as far as sessions go: a token
        // is only valid on the server that gave it, so the history does no harm.
    }

private slots:
    void each_server_keeps_its_own_sign_in_through_every_way_of_switching() {
        two_servers_signed_in();
        QCOMPARE(window->sessions()->server_profile(), 0);
        QVERIFY(reload_sees(*webui, "ada"));

        // Home, Work, Home, Work: Settings, the nav bar, the tray menu, --server.
        window->open_settings();
        panel()->select_profile(1);
        QTest::mouseClick(panel()->use_button, Qt::LeftButton);
        QCOMPARE(servers().in_use().name, QStringLiteral("Work"));
        window->open_webui();
        QCOMPARE(shown()->url().port(), WORK_PORT);
        QVERIFY(reload_sees(*work_, "bob"));

        QPushButton* button = window->findChild<QPushButton*>("ServersButton");
        QVERIFY(button);
        QCOMPARE(ticked(button->menu()), QStringLiteral("Work"));
        entry(button->menu(), "Home")->trigger();
        QCOMPARE(servers().in_use().name, QStringLiteral("Home"));
        QCOMPARE(shown()->url().port(), 8080);
        QVERIFY(reload_sees(*webui, "ada"));

        QMenu* tray = window->server_switcher()->tray_servers_menu();
        QVERIFY(tray);
        QCOMPARE(ticked(tray), QStringLiteral("Home"));
        entry(tray, "Work")->trigger();
        QCOMPARE(servers().in_use().name, QStringLiteral("Work"));
        // The switch was made in the tray menu, yet the tick in the nav bar's menu has to move as
        // well: both menus follow the server in use.
        QCOMPARE(ticked(button->menu()), QStringLiteral("Work"));
        QVERIFY(reload_sees(*work_, "bob"));

        // --server as the running copy gets it, by name in another case and by address.
        window->carry_out({ovelle::LaunchRequest::Action::show, {}, "home"});
        QCOMPARE(servers().in_use().name, QStringLiteral("Home"));
        QVERIFY(reload_sees(*webui, "ada"));
        // The third member of the request names the server; here it is given by its full address
        // instead of its name.
        window->carry_out({ovelle::LaunchRequest::Action::new_chat, {}, work_url().toString()});
        QCOMPARE(servers().in_use().name, QStringLiteral("Work"));
        QTRY_VERIFY_WITH_TIMEOUT(work_->last_load().signed_in_as == "bob", 15000);

        check_cookies_stayed_apart();

        // Each server's persistent profile in a folder of its own.
        QVERIFY(QFileInfo(root->at("data/web_profile/storage")).isDir());
        // The first server keeps the folder data/web_profile, and the added one has its profile
        // number in the path, with storage and cache side by side below it.
        QVERIFY(QFileInfo(root->at("data/server_profiles/1/storage")).isDir());
        QVERIFY(QFileInfo(root->at("data/server_profiles/1/cache")).isDir());
    }

    void a_server_that_is_not_saved_is_refused_with_its_name() {
        two_servers_signed_in();
        // The loads of both servers are summed, so the refused question would be noticed whichever
        // of them it went to.
        const int loads = webui->loads() + work_->loads();
        window->carry_out({ovelle::LaunchRequest::Action::ask, "to whom?", "Elsewhere"});
        QTRY_VERIFY(!boxes->seen().empty());
        QVERIFY(boxes->seen().back().text.contains("Elsewhere"));
        QCOMPARE(servers().in_use().name, QStringLiteral("Home"));
        // That nothing happens cannot be polled for, so the case gives a stray load 300 ms to
        // arrive before it compares the counts.
        QTest::qWait(300);
        QCOMPARE(webui->loads() + work_->loads(), loads);  // the question went nowhere
    }

    void the_list_and_the_server_in_use_survive_a_restart() {
        two_servers_signed_in();
        QVERIFY(window->choose_server(1));
        QVERIFY(reload_sees(*work_, "bob"));
        close_window(window);

        // Taken after the first window has closed, so that anything added later comes from the new
        // window.
        const int home_visits = int(webui->visits().size());
        window = open_window();
        QCOMPARE(servers().servers().size(), size_t(2));
        QCOMPARE(servers().in_use().name, QStringLiteral("Work"));
        QCOMPARE(window->sessions()->server_profile(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(work_->last_load().signed_in_as == "bob", 15000);
        QCOMPARE(int(webui->visits().size()), home_visits);  // only the server in use is asked
        QVERIFY(window->choose_server(0));
        // Home was not loaded at the start, but its login must have survived the restart just like
        // that of the server in use.
        QVERIFY(reload_sees(*webui, "ada"));
        check_cookies_stayed_apart();
    }

    void a_start_with_server_reaches_only_that_server() {
        two_servers_signed_in();
        close_window(window);
        const size_t home_visits = webui->visits().size();
        const int work_loads = work_->loads();
        // Built directly, because the server's name is an argument of the constructor; hence the
        // call to show() that follows.
        window = std::make_unique<ovelle::OvelleWindow>(qApp, QStringLiteral("Work"));
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(
            work_->loads() > work_loads && work_->last_load().signed_in_as == "bob", 15000);
        QCOMPARE(webui->visits().size(), home_visits);
        QCOMPARE(servers().in_use().name, QStringLiteral("Work"));
        // Home was in use when the last window closed, so the name given at the start wins over
        // the stored choice, and no view is made for Home on the way.
        QCOMPARE(window->sessions()->servers_with_views(), 1);
    }

    void a_settings_file_of_before_is_one_server_with_its_login() {
        // A settings file with one address and no list of servers. It ends without a newline,
        // which the application's own saves do write, so even a rewrite with the same content
        // would show in the comparison below.
        const QByteArray before =
            "{\n  \"browser_session_persistence\": true,\n"
            "  \"webui_url\": \"http://127.0.0.1:8080/\"\n}";
        root->write("data/settings.json", before);
        window = open_window();
        sign_in(shown(), *webui, "ada");
        close_window(window);

        window = open_window();
        QCOMPARE(servers().servers().size(), size_t(1));
        // The old file has no name for the server, so the host of its address serves as one.
        QCOMPARE(servers().in_use().name, QStringLiteral("127.0.0.1"));
        QCOMPARE(servers().in_use().profile, 0);
        QVERIFY(reload_sees(*webui, "ada"));
        // Reading the old form must leave the file byte for byte as it was, even after two starts,
        // a sign-in and a reload.
        QCOMPARE(root->read("data/settings.json"), before);
        QVERIFY(!QFileInfo::exists(root->at("data/server_profiles")));
        QVERIFY(!window->findChild<QPushButton*>("ServersButton"));
    }

    void clear_removes_every_servers_login() {
        two_servers_signed_in();
        // One answer is queued for the question. The box that follows, at index 1, reports the
        // result.
        boxes->then(MessageBoxAnswerer::press("Clear Data"));
        window->clear_browser_profile_data();
        const auto& asked = boxes->seen().at(0);
        QVERIFY2(asked.text.contains("all 2 servers (Home, Work)"), qPrintable(asked.text));
        QVERIFY(asked.text.contains(root->at("data/server_profiles")));
        QVERIFY(asked.text.contains(root->at("data/web_profile")));
        QCOMPARE(boxes->seen().at(1).title, QStringLiteral("Browser Data Cleared"));
        // The views of the server not in use are gone after clearing, so a view still running on
        // the old profile cannot bring its login back.
        QCOMPARE(window->sessions()->servers_with_views(), 1);
        // An empty name stands for a load without a valid session, so this proves that the login
        // is gone as the server sees it, whatever the files on disk say.
        QVERIFY(reload_sees(*webui, ""));
        QVERIFY(window->choose_server(1));
        QVERIFY(reload_sees(*work_, ""));
        QCOMPARE(servers().servers().size(), size_t(2));  // the list stays, the logins go
    }

    void reset_leaves_one_server_on_the_profile_of_before() {
        two_servers_signed_in();
        // Work is put in use first, so that the reset has to move the window back to profile 0 as
        // well as shorten the list.
        QVERIFY(window->choose_server(1));
        boxes->then(MessageBoxAnswerer::press("Reset To Default"));
        window->reset_all_data();
        QVERIFY2(boxes->seen().at(0).text.contains("all 2 saved servers (Home, Work)"),
                 qPrintable(boxes->seen().at(0).text));
        QCOMPARE(servers().servers().size(), size_t(1));
        QCOMPARE(window->sessions()->server_profile(), 0);
        QCOMPARE(shown()->url().port(), 8080);
        QVERIFY(reload_sees(*webui, ""));
        QVERIFY(!window->findChild<QPushButton*>("ServersButton"));
        QVERIFY(!QFileInfo::exists(root->at("data/server_profiles")));
    }

    void with_one_server_the_nav_bar_and_tray_menu_are_those_of_before() {
        window = open_window();
        const QStringList today_nav{"BrandIcon",     "AppTitle",       "AppSubtitle",
                                    "RefreshButton", "SettingsButton", "ExitButton"};
        const QStringList today_tray{"New Chat", "Ask…", "Open Ovelle", "|", "Exit Ovelle"};
        // The tray icon may appear a little after the window, so it is polled for before its menu
        // is read.
        QTRY_VERIFY(window->tray_icon);
        QCOMPARE(nav_order(*window), today_nav);
        QCOMPARE(menu_texts(window->tray_icon->contextMenu()), today_tray);

        add_through_settings("Work", QString::fromStdString(work_->url()));
        // A second server adds one widget to the bar, between the subtitle and the refresh button,
        // and one submenu to the tray menu, above the separator. The rest keeps its place.
        QCOMPARE(nav_order(*window),
                 (QStringList{"BrandIcon", "AppTitle", "AppSubtitle", "ServersButton",
                              "RefreshButton", "SettingsButton", "ExitButton"}));
        QCOMPARE(menu_texts(window->tray_icon->contextMenu()),
                 (QStringList{"New Chat", "Ask…", "Open Ovelle", ">Servers", "|", "Exit Ovelle"}));
        QPushButton* button = window->findChild<QPushButton*>("ServersButton");
        QCOMPARE(button->text(), QStringLiteral("Servers"));
        // The first server was not renamed in this case, so it is listed under its host.
        QCOMPARE(menu_texts(button->menu()), (QStringList{"127.0.0.1", "Work"}));
        QCOMPARE(ticked(button->menu()), QStringLiteral("127.0.0.1"));

        // Removed again (after its confirmation): as before, and its profile folder is gone.
        QVERIFY(window->choose_server(1));
        // Choosing Work has brought its profile folder into being; going back to Home means that
        // the server removed next is not the one in use. The folder is checked before the removal,
        // since its absence afterwards would prove nothing if it had not existed.
        QVERIFY(window->choose_server(0));
        QVERIFY(QFileInfo(root->at("data/server_profiles/1")).isDir());
        boxes->then(MessageBoxAnswerer::press("Remove Server"));
        window->remove_server(1);
        QVERIFY(boxes->seen().back().text.contains("Work"));
        QCOMPARE(servers().servers().size(), size_t(1));
        QCOMPARE(nav_order(*window), today_nav);
        QCOMPARE(menu_texts(window->tray_icon->contextMenu()), today_tray);
        // A hidden button would still be found here, so the button has to be destroyed and not
        // merely hidden.
        QVERIFY(!window->findChild<QPushButton*>("ServersButton"));
        // The folder may be deleted some time after remove_server() returns, so its absence is
        // polled for.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(root->at("data/server_profiles/1")), 5000);
        QCOMPARE(window->sessions()->servers_with_views(), 1);
    }

    void removing_a_server_forgets_the_certificates_trusted_for_it() {
        window = open_window();
        add_through_settings("Work", QString::fromStdString(work_->url()));
        ovelle::TrustedCertificates* trusted = ovelle::TrustedCertificates::in_force();
        QVERIFY(trusted);
        // Repeats one hex digit into 32 colon-joined pairs, such as AA:AA:…:AA, which has the
        // shape of a SHA-256 fingerprint. No real certificate is needed, because nothing is
        // connected to over TLS in this case.
        const auto fingerprint = [](char c) {
            QStringList pairs;
            for (int i = 0; i < 32; ++i) pairs << QString(2, QLatin1Char(c));
            return pairs.join(':');
        };
        // The two entries have the same host and differ in the port, so a removal that went by the
        // host alone would take Home's certificate too.
        const ovelle::TrustedCertificate work{"127.0.0.1", WORK_PORT, fingerprint('A'),
                                              "sha256//d29yaw==", "CN=work"};
        const ovelle::TrustedCertificate home{"127.0.0.1", 8080, fingerprint('B'),
                                              "sha256//aG9tZQ==", "CN=home"};
        // trust() returns something that tests false when it succeeds, hence the negation.
        QVERIFY(!trusted->trust(work));
        QVERIFY(!trusted->trust(home));
        boxes->then(MessageBoxAnswerer::press("Remove Server"));
        window->remove_server(1);
        QVERIFY(boxes->seen().back().text.contains("the certificates you trusted for it"));
        QCOMPARE(trusted->list(), QList<ovelle::TrustedCertificate>{home});
    }

    void zoom_is_each_servers_own() {
        two_servers_signed_in();
        window->zoom_in();
        // A step is a tenth: Home goes from 1.0 to 1.1, Work in two steps from 1.0 over 0.9 to
        // 0.8. QCOMPARE compares doubles with a tolerance, so rounding in these sums does no harm.
        QCOMPARE(shown()->zoomFactor(), 1.1);
        QVERIFY(window->choose_server(1));
        QCOMPARE(shown()->zoomFactor(), 1.0);
        window->zoom_out();
        window->zoom_out();
        QCOMPARE(shown()->zoomFactor(), 0.8);
        QVERIFY(window->choose_server(0));
        QCOMPARE(shown()->zoomFactor(), 1.1);
        // The factors are also read from the settings under each profile number, since the views
        // alone would not show that they were stored apart.
        QCOMPARE(ovelle::server_zoom_factor(window->settings, 0), 1.1);
        QCOMPARE(ovelle::server_zoom_factor(window->settings, 1), 0.8);
    }

    void the_server_is_named_where_it_shows_and_asked_in_use() {
        two_servers_signed_in();
        QVERIFY(window->findChild<QLabel*>("AppTitle")->toolTip().contains("Home"));
        QVERIFY(window->choose_server(1));
        const QString tip = window->findChild<QLabel*>("AppTitle")->toolTip();
        QVERIFY2(tip.contains("Work") && tip.contains(work_url().toString()), qPrintable(tip));

        // The quick-ask window asks the server in use.
        window->carry_out({ovelle::LaunchRequest::Action::ask, "what is new at work", {}});
        // The macro evaluates its expression again at each try. The lambda is called inside the
        // expression, so the visits are searched afresh every time; a result computed beforehand
        // would stay false.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const auto& visit : work_->visits())
                    if (visit.target.find("q=what%20is%20new") != std::string::npos) return true;
                return false;
            }(),
            15000);

        // Off the web UI's origin, the bar names the server that Back leads to.
        webui->serve_page("elsewhere", "<p>another site</p>");
        shown()->setUrl(QUrl(QString::fromStdString(webui->url("/page/elsewhere"))));
        QTRY_VERIFY_WITH_TIMEOUT(window->off_site_bar->isVisible(), 10000);
        QCOMPARE(window->off_site_bar->text->text(),
                 QStringLiteral("You are on 127.0.0.1:8080, outside Work (Open WebUI)."));

        // A server that does not answer yet: the waiting page names it.
        add_through_settings("Lab", "http://127.0.0.1:8282/");
        // The profile number is looked up by name instead of being assumed. Nothing has been
        // started on that port by this case, and the server could still be added, so adding does
        // not depend on an answer.
        QVERIFY(window->choose_server(servers().state().find("Lab")->profile));
        // The heading may not exist while the page is still loading. The script then gives an
        // empty string instead of throwing, and the next try asks again.
        QTRY_VERIFY_WITH_TIMEOUT(run_js(shown()->page(),
                                        "document.querySelector('h1') ? "
                                        "document.querySelector('h1').textContent : ''")
                                         .toString() == "Waiting for Lab (Open WebUI)",
                                 15000);
    }
};

OVELLE_WINDOW_TEST_MAIN(ServersTest)
#include "servers_test.moc"
