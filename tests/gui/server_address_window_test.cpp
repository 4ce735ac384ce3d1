// The server address in a real window: the Server panel and the settings file, a stored
// address at start, and the waiting page's offer of an Open WebUI found on port 3000.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <sys/inotify.h>
#include <unistd.h>

#include "app/storage/server_address.h"
#include "app/web/waiting_page.h"
#include "app/web/web_ui.h"
#include "app/window/settings/server_panel.h"
#include "json/json.h"
#include "support/test_server.h"
#include "support/window_harness.h"
#include "support/x_input.h"

using namespace testing_support;
using ovelle::ServerWaiter;

namespace {

const QByteArray DEFAULT_FILE =
    "{\n  \"browser_session_persistence\": true,\n  \"theme\": \"assets/css/default.qss\"\n}\n";
const char* const OPEN_WEBUI_CONFIG = R"({"status":true,"name":"Open WebUI","version":"0.6.5"})";

// Counts the saves of a settings file: each one is a new file put in its place, renamed over
// it or, for the first, linked there.
class SaveCounter {
public:
    explicit SaveCounter(const QString& folder)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch_(
              inotify_add_watch(fd_, folder.toLocal8Bit().constData(), IN_MOVED_TO | IN_CREATE)) {}
    ~SaveCounter() { close(fd_); }
    SaveCounter(const SaveCounter&) = delete;
    SaveCounter& operator=(const SaveCounter&) = delete;

    bool watching() const { return fd_ >= 0 && watch_ >= 0; }
    // The saves of settings.json since the last call.
    int saves() {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len && qstrcmp(event->name, "settings.json") == 0) ++count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        return count;
    }

private:
    int fd_;
    int watch_;
};

}  // namespace

class ServerAddressWindowTest : public WindowTestCase {
    Q_OBJECT
public:
    ServerAddressWindowTest() : WindowTestCase(StandIn::silent) {}

private:
    std::unique_ptr<StandInWebUi> docker_;  // Open WebUI as its Docker set-up publishes it

    ovelle::ServerPanel* panel() { return window->settings_page->server_panel; }

    // Types `text`, presses Apply and waits for the check of the address.
    void apply(const QString& text) {
        window->open_settings();
        panel()->address_field->setText(text);
        QTest::mouseClick(panel()->apply_button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!panel()->checking(), 10000);
    }

    QString settings_file() const { return QString::fromUtf8(root->read("data/settings.json")); }

    QStringList permission_dialogs() const {
        QStringList texts;
        for (const auto& seen : boxes->seen())
            if (seen.title == "Permission Request") texts << seen.text;
        return texts;
    }

    // Asks for the microphone on `server`'s page and waits for the page's answer.
    QString ask_for_microphone(StandInWebUi& server) {
        QWebEngineView* view = window->active_browser();
        const QString page = QString::fromStdString(server.url("/t/ask.html"));
        view->setUrl(QUrl(page));
        // The old page has the same title: wait for the new document.
        const auto loaded = [&] {
            return run_js(view->page(), "location.href + ' ' + document.readyState").toString() ==
                   page + " complete";
        };
        if (!QTest::qWaitFor(loaded, 10000)) return QStringLiteral("not loaded");
        run_js(view->page(),
               "window.answer = 'pending'; navigator.mediaDevices.getUserMedia({audio: true})"
               ".then(() => window.answer = 'granted', e => window.answer = e.name); true");
        (void)QTest::qWaitFor([&] { return run_js(view->page(), "window.answer") != "pending"; },
                              10000);
        return run_js(view->page(), "window.answer").toString();
    }

    void set_up() override { docker_ = std::make_unique<StandInWebUi>(3000, false); }
    void tear_down() override { docker_.reset(); }

private slots:
    void addresses_through_the_settings_page_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("in_force");  // empty when refused
        QTest::addColumn<bool>("unencrypted_note");
        QTest::addColumn<bool>("answers");  // Open WebUI answers there (port 3000 only)
        QTest::newRow("port 3000, nothing there yet") << "http://127.0.0.1:3000/"
                                                      << "http://127.0.0.1:3000/" << false << false;
        QTest::newRow("port 3000, Open WebUI there") << "http://127.0.0.1:3000/"
                                                     << "http://127.0.0.1:3000/" << false << true;
        QTest::newRow("no path") << " http://127.0.0.1:3000"
                                 << "http://127.0.0.1:3000/" << false << false;
        QTest::newRow("https with a path") << "https://127.0.0.1:8443/owui/"
                                           << "https://127.0.0.1:8443/owui/" << false << false;
        QTest::newRow("plain http elsewhere") << "http://192.0.2.7:3000/"
                                              << "http://192.0.2.7:3000/" << true << false;
        // One refusal shows the window's side: the panel gives the reason and nothing changes,
        // not even the note that plain http to this host would bring. Which addresses are
        // refused, and why, is the unit table's (server_address_test.cpp).
        QTest::newRow("user and password") << "http://me:secret@192.0.2.7/"
                                           << "" << false << false;
    }
    void addresses_through_the_settings_page() {
        QFETCH(QString, typed);
        QFETCH(QString, in_force);
        QFETCH(bool, unencrypted_note);
        QFETCH(bool, answers);
        if (answers) {
            docker_->set_config(OPEN_WEBUI_CONFIG);
            docker_->start();
        }
        window = open_window();
        apply(typed);
        QVERIFY(panel()->message->isVisible());
        QCOMPARE(panel()->unencrypted_note->isVisible(), unencrypted_note);
        QWebEngineView* view = window->active_browser();
        if (in_force.isEmpty()) {
            const auto reason = ovelle::server_address_problem(typed);
            QVERIFY(reason);
            QCOMPARE(panel()->message->text(), *reason);
            QVERIFY(!QFile::exists(root->at("data/settings.json")));
            QCOMPARE(window->server_address()->url(), QUrl(ovelle::WEBUI_URL));
            QCOMPARE(view->url(), QUrl(ovelle::WEBUI_URL));
            QCOMPARE(panel()->address_in_force->text(),
                     QStringLiteral("Address in use: http://127.0.0.1:8080/"));
            return;
        }
        QCOMPARE(panel()->message->text(),
                 QStringLiteral("Ovelle now shows Open WebUI at %1.").arg(in_force) +
                     (answers ? QString() : "\nNothing answers there yet: Ovelle waits for it."));
        QCOMPARE(panel()->address_in_force->text(), "Address in use: " + in_force);
        QCOMPARE(view->url(), QUrl(in_force));
        QCOMPARE(settings_file(),
                 QString::fromUtf8(DEFAULT_FILE)
                     .replace("default.qss\"\n",
                              "default.qss\",\n  \"webui_url\": \"" + in_force + "\"\n"));
        // The other view follows when it is shown.
        window->toggle_browser_session_persistence();
        QCOMPARE(window->active_browser()->url(), QUrl(in_force));

        QTest::mouseClick(panel()->default_button, Qt::LeftButton);
        QVERIFY(!settings_file().contains("webui_url"));
        QCOMPARE(window->server_address()->url(), QUrl(ovelle::WEBUI_URL));
        QCOMPARE(window->active_browser()->url(), QUrl(ovelle::WEBUI_URL));
    }

    // Apply goes through ServerAddress::choose: one save, one change told, and the view loads
    // the new address. What it refuses (a save that fails, an address that is none) leaves the
    // file, the settings in memory, the address and the view as they were, and the panel says
    // why.
    void apply_saves_once_tells_once_and_the_view_follows() {
        docker_->set_config(OPEN_WEBUI_CONFIG);
        docker_->start();
        window = open_window();
        window->open_settings();
        SaveCounter counter(root->at("data"));
        QVERIFY(counter.watching());
        QSignalSpy told(window->server_address(), &ovelle::ServerAddress::changed);
        const QUrl docker("http://127.0.0.1:3000/");
        apply(docker.toString());
        QTRY_COMPARE(window->active_browser()->url(), docker);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.at(0).at(0).toUrl(), docker);
        QCOMPARE(counter.saves(), 1);
        QVERIFY(settings_file().contains("\"webui_url\": \"http://127.0.0.1:3000/\""));
        QTRY_COMPARE_WITH_TIMEOUT(window->active_browser()->title(), QStringLiteral("Open WebUI"),
                                  15000);

        // The file cannot be written: a folder that is not empty stands where it goes.
        const QByteArray before = root->read("data/settings.json");
        QVERIFY(QFile::remove(root->at("data/settings.json")));
        QVERIFY(QDir().mkpath(root->at("data/settings.json/in-the-way")));
        (void)counter.saves();  // the folder itself
        window->open_settings();
        panel()->address_field->setText(QStringLiteral("http://127.0.0.1:8080/"));
        QTest::mouseClick(panel()->apply_button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!panel()->checking(), 10000);
        QVERIFY2(panel()->message->text().contains(root->at("data/settings.json")),
                 qPrintable(panel()->message->text()));
        QCOMPARE(panel()->message->property("messageKind").toString(), QStringLiteral("error"));
        QCOMPARE(told.size(), 1);
        QCOMPARE(counter.saves(), 0);
        QCOMPARE(window->server_address()->url(), docker);
        QCOMPARE(*window->settings.find(ovelle::WEBUI_URL_KEY),
                 json::Value("http://127.0.0.1:3000/"));
        QCOMPARE(panel()->address_in_force->text(), "Address in use: " + docker.toString());
        QCOMPARE(window->active_browser()->url(), docker);
        QVERIFY(QDir(root->at("data/settings.json")).removeRecursively());
        root->write("data/settings.json", before);
        (void)counter.saves();

        // Not an address at all, asked of the owner directly.
        const auto refused = window->server_address()->choose(QUrl("ftp://127.0.0.1/"));
        QVERIFY(refused);
        QCOMPARE(*refused, *ovelle::server_address_problem("ftp://127.0.0.1/"));
        QCOMPARE(told.size(), 1);
        QCOMPARE(counter.saves(), 0);
        QCOMPARE(root->read("data/settings.json"), before);
        QCOMPARE(window->server_address()->url(), docker);
        QCOMPARE(window->active_browser()->url(), docker);
        QCOMPARE(boxes->seen().size(), size_t(0));
    }

    // A server that answers, but not as Open WebUI, is used only at a second Apply.
    void a_server_that_is_not_open_webui_is_warned_about_first() {
        TestServer plain;
        plain.http().Get("/.*", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<title>It works!</title>", "text/html");
        });
        plain.start();
        const QString address = QString::fromStdString(plain.url("/"));
        window = open_window();
        apply(address);
        QCOMPARE(panel()->message->text(),
                 QStringLiteral("Warning: a server answers at %1, but it is not Open WebUI. "
                                "Apply again to use it anyway.")
                     .arg(address));
        QCOMPARE(window->server_address()->url(), QUrl(ovelle::WEBUI_URL));
        QVERIFY(!QFile::exists(root->at("data/settings.json")));
        apply(address);
        QCOMPARE(window->server_address()->url(), QUrl(address));
        QCOMPARE(panel()->message->text(),
                 QStringLiteral("Ovelle now shows Open WebUI at %1.").arg(address));
    }

    // However long the address typed, stored or in force, every button of the settings page
    // stays inside the window, also after a restart.
    void long_addresses_keep_the_page_inside_the_window_data() {
        QTest::addColumn<QString>("stored");  // the webui_url of the settings file, or none
        QTest::addColumn<QString>("typed");   // applied on the Server panel, or none
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("in_force");
        // Its final slash included: an address is a base.
        const QString longest = "http://127.0.0.1:3000/" + QString(1000 - 23, 'p') + "/";
        const QString ten_kb = "http://127.0.0.1:3000/" + QString(10 * 1024, 'p');
        QTest::newRow("the longest taken")
            << QString() << longest
            << "Ovelle now shows Open WebUI at "
               "http://127.0.0.1:3000/" +
                   QString(25, 'p') + QChar(0x2026) + QString(23, 'p') + "/" +
                   ".\nNothing answers there yet: Ovelle waits for it."
            << longest;
        QTest::newRow("10 KB typed")
            << QString() << ten_kb << "The address is too long: at most 1000 characters."
            << ovelle::WEBUI_URL;
        QTest::newRow("10 KB stored") << ten_kb << QString() << QString() << ovelle::WEBUI_URL;
        QTest::newRow("the longest stored") << longest << QString() << QString() << longest;
    }
    void long_addresses_keep_the_page_inside_the_window() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, in_force);
        if (!stored.isEmpty())
            root->write("data/settings.json",
                        "{\n  \"webui_url\": \"" + stored.toUtf8() + "\"\n}\n");
        window = open_window();
        window->open_settings();
        if (!typed.isEmpty()) apply(typed);
        QCOMPARE(window->server_address()->url(), QUrl(in_force));
        if (!message.isEmpty()) QCOMPARE(panel()->message->text(), message);
        QCOMPARE(panel()->address_in_force->toolTip(), in_force);
        QTest::qWait(100);  // the layout settles
        QVERIFY(window->settings_page->width() <= window->width());
        ovelle::SettingsPage* page = window->settings_page;
        for (QPushButton* button :
             {panel()->apply_button, panel()->default_button, page->session_toggle,
              page->clear_browser_data_button, page->reset_data_button, page->check_updates_button,
              page->back_button}) {
            const QRect at(button->mapTo(window.get(), QPoint(0, 0)), button->size());
            QVERIFY2(at.left() >= 0 && at.right() < window->width(),
                     qPrintable(button->text() + " is outside the window"));
        }
    }

    // Behind a reverse proxy's path, every chat a start or the tray asks for stays on it.
    void chats_keep_the_path_of_the_address_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("loaded");
        using Action = ovelle::LaunchRequest::Action;
        QTest::newRow("new chat") << int(Action::new_chat) << "http://127.0.0.1:8080/sub/";
        QTest::newRow("ask") << int(Action::ask) << "http://127.0.0.1:8080/sub/?q=hello";
        QTest::newRow("temporary chat")
            << int(Action::temporary_chat) << "http://127.0.0.1:8080/sub/?temporary-chat=true";
    }
    void chats_keep_the_path_of_the_address() {
        QFETCH(int, action);
        QFETCH(QString, loaded);
        root->write("data/settings.json",
                    "{\n  \"webui_url\": \"http://127.0.0.1:8080/sub/\"\n}\n");
        webui->start();
        window = open_window();
        QCOMPARE(window->active_browser()->url(), QUrl("http://127.0.0.1:8080/sub/"));
        QSignalSpy loaded_there(window->active_browser(), &QWebEngineView::loadFinished);
        window->carry_out({ovelle::LaunchRequest::Action(action), "hello"});
        QTRY_VERIFY_WITH_TIMEOUT(!loaded_there.isEmpty(), 10000);
        QCOMPARE(window->active_browser()->url(), QUrl(loaded));
    }

    void use_default_and_reset_leave_todays_file() {
        window = open_window();
        apply("http://127.0.0.1:3000/");
        QVERIFY(settings_file().contains("webui_url"));
        QTest::mouseClick(panel()->default_button, Qt::LeftButton);
        QCOMPARE(root->read("data/settings.json"), DEFAULT_FILE);

        apply("http://127.0.0.1:3000/");
        boxes->then(MessageBoxAnswerer::press("Reset To Default"));
        window->reset_all_data();
        QCOMPARE(root->read("data/settings.json"), DEFAULT_FILE);
        QCOMPARE(window->server_address()->url(), QUrl(ovelle::WEBUI_URL));
        QCOMPARE(window->active_browser()->url(), QUrl(ovelle::WEBUI_URL));
        QCOMPARE(panel()->address_in_force->text(),
                 QStringLiteral("Address in use: http://127.0.0.1:8080/"));
    }

    void a_stored_address_is_used_only_when_valid_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("in_force");
        QTest::newRow("valid") << "\"http://127.0.0.1:3000\""
                               << "http://127.0.0.1:3000/";
        QTest::newRow("no scheme") << "\"127.0.0.1:3000\"" << ovelle::WEBUI_URL;
        QTest::newRow("a number") << "3000" << ovelle::WEBUI_URL;
    }
    void a_stored_address_is_used_only_when_valid() {
        QFETCH(QString, stored);
        QFETCH(QString, in_force);
        const QByteArray file = "{\n  \"webui_url\": " + stored.toUtf8() + "\n}\n";
        root->write("data/settings.json", file);
        docker_->start();
        window = open_window();
        QCOMPARE(window->active_browser()->url(), QUrl(in_force));
        QCOMPARE(window->server_address()->url(), QUrl(in_force));
        QCOMPARE(root->read("data/settings.json"), file);
    }

    // A view that waits out of sight for the old address stops asking it once another one is in
    // force: an answer would load the old server there.
    void a_hidden_waiting_view_stops_when_the_address_moves() {
        window = open_window();
        QWebEngineView* persistent = window->active_browser();
        QTRY_VERIFY_WITH_TIMEOUT(ServerWaiter::of(persistent)->waiting(), 15000);
        window->toggle_browser_session_persistence();
        QWebEngineView* shown = window->active_browser();
        QVERIFY(shown != persistent);
        QTRY_VERIFY_WITH_TIMEOUT(ServerWaiter::of(shown)->waiting(), 15000);

        apply("http://127.0.0.1:3000/");
        QVERIFY(!ServerWaiter::of(persistent)->waiting());
        QVERIFY(!ServerWaiter::of(persistent)->probe_in_flight());
        const int probes = ServerWaiter::of(persistent)->probes_sent();
        webui->start();  // the old address answers now: nothing goes there
        QTest::qWait(1500);
        QCOMPARE(ServerWaiter::of(persistent)->probes_sent(), probes);
        QCOMPARE(persistent->url(), QUrl(ovelle::WEBUI_URL));
        QCOMPARE(shown->url(), QUrl("http://127.0.0.1:3000/"));
    }

    void the_waiting_page_offers_open_webui_on_port_3000_data() {
        QTest::addColumn<bool>("open_webui");
        QTest::newRow("Open WebUI's /api/config") << true;
        QTest::newRow("another server on 3000") << false;
    }
    void the_waiting_page_offers_open_webui_on_port_3000() {
        QFETCH(bool, open_webui);
        docker_->set_config(open_webui ? OPEN_WEBUI_CONFIG : "");
        docker_->start();
        window = open_window();
        window->activateWindow();
        QWebEngineView* view = window->active_browser();
        ServerWaiter* waiter = ServerWaiter::of(view);
        QTRY_VERIFY_WITH_TIMEOUT(waiter->waiting(), 15000);
        const auto offer_text = [&] {
            return run_js(view->page(),
                          "(document.querySelector('#offer p') || {}).textContent || ''")
                .toString();
        };
        if (!open_webui) {
            QTRY_VERIFY_WITH_TIMEOUT(waiter->probes_sent() >= 3, 10000);
            QCOMPARE(offer_text(), QString());
            QVERIFY(!waiter->offer());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(
            offer_text(), QStringLiteral("Open WebUI 0.6.5 answers at http://127.0.0.1:3000/"),
            10000);
        QCOMPARE(run_js(view->page(), "document.querySelector('.hint').textContent").toString(),
                 QStringLiteral("You can change the address in Settings \u2192 Server."));
        // The offer leads, filled; Retry Now follows, outlined.
        const auto fill = [&](const char* selector) {
            return run_js(view->page(),
                          QStringLiteral("getComputedStyle(document.querySelector('%1'))"
                                         ".backgroundColor")
                              .arg(selector))
                .toString();
        };
        QCOMPARE(fill("button"), QStringLiteral("rgba(0, 0, 0, 0)"));
        QVERIFY2(fill("#offer a") != QStringLiteral("rgba(0, 0, 0, 0)"),
                 qPrintable(fill("#offer a")));
        // A real click, as the user makes it.
        const QVariantList centre =
            run_js(view->page(),
                   "(() => { const b = document.querySelector('#offer a').getBoundingClientRect();"
                   " return [b.left + b.width / 2, b.top + b.height / 2]; })()")
                .toList();
        QCOMPARE(centre.size(), 2);
        const QPoint at =
            view->mapToGlobal(QPoint(int(centre[0].toDouble()), int(centre[1].toDouble())));
        const int before = docker_->loads();
        QVERIFY(click_on_screen(at.x(), at.y()));
        QTRY_VERIFY_WITH_TIMEOUT(docker_->loads() > before, 10000);
        QCOMPARE(view->url(), QUrl("http://127.0.0.1:3000/"));
        QCOMPARE(window->server_address()->url(), QUrl("http://127.0.0.1:3000/"));
        QVERIFY(settings_file().contains("\"webui_url\": \"http://127.0.0.1:3000/\""));
        QVERIFY(!waiter->waiting());
    }

    void an_allow_for_one_server_is_not_used_for_another() {
        for (StandInWebUi* server : {webui.get(), docker_.get()}) {
            server->set_page("ask.html", "<!doctype html><title>Ask</title>");
            server->start();
        }
        docker_->set_config(OPEN_WEBUI_CONFIG);  // Apply's check finds Open WebUI there
        window = open_window();
        boxes->then(MessageBoxAnswerer::press("Allow"));
        QCOMPARE(ask_for_microphone(*webui), QStringLiteral("granted"));
        QCOMPARE(root->read("data/web_profile/remembered_permissions"),
                 QByteArray("http://127.0.0.1:8080 microphone\n"));

        apply("http://127.0.0.1:3000/");
        window->open_webui();
        // The new one is asked afresh; its Deny leaves the old Allow alone.
        boxes->then(MessageBoxAnswerer::press("Deny"));
        QCOMPARE(ask_for_microphone(*docker_), QStringLiteral("NotAllowedError"));
        QCOMPARE(permission_dialogs().size(), 2);
        // The old server is another site now: denied without a question.
        QCOMPARE(ask_for_microphone(*webui), QStringLiteral("NotAllowedError"));
        QCOMPARE(permission_dialogs().size(), 2);
        QCOMPARE(root->read("data/web_profile/remembered_permissions"),
                 QByteArray("http://127.0.0.1:8080 microphone\n"));
    }
};

OVELLE_WINDOW_TEST_MAIN(ServerAddressWindowTest)
#include "server_address_window_test.moc"
