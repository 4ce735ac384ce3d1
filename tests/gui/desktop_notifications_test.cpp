// The pages' notifications and Ovelle's own notices through the desktop's notification
// service: a stand-in org.freedesktop.Notifications of the test's own, on a private session
// bus, records every call and sends the service's signals; without it, the tray's balloon.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QLabel>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QWebEngineView>

#include <algorithm>
#include <memory>

#include "app/web/notifications.h"
#include "support/private_bus.h"
#include "support/window_harness.h"

using namespace testing_support;

namespace {

const QString SERVICE = QStringLiteral("org.freedesktop.Notifications");
const QString PATH = QStringLiteral("/org/freedesktop/Notifications");

// What one Notify call carried.
struct NotifyCall {
    QString app_name;
    // 0 asks for a new notification; any other value names the one to replace, and Notify then
    // answers with that same id.
    uint replaces_id = 0;
    QString app_icon, summary, body;
    QStringList actions;
    QStringList hint_names;
    // Stays an invalid QSize when the hint is missing or its pixel data fails the check in Notify,
    // so a comparison with a real size fails too.
    QSize image;  // of the image-data hint
    int expire_timeout = 0;
    uint id = 0;  // what the service answered
};

// The service, on a connection of its own to the private bus, as another process would be.
class NotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // The named connection is separate from the application's own session connection, so calls and
    // signals really travel over the bus. The name also identifies the connection inside Qt, which
    // is why the destructor has to give it up before another instance can open a fresh one.
    explicit NotificationService(const QString& address, QStringList capabilities)
        : bus_(QDBusConnection::connectToBus(address, QStringLiteral("stand-in-notifications"))),
          capabilities_(std::move(capabilities)) {
        // The object is exported before the name is claimed, so whoever sees the name finds the
        // object already there. Only slots are exported: invoke(), close_on_desktop() and
        // answer_held() stay out of reach of the bus.
        bus_.registerObject(PATH, this, QDBusConnection::ExportAllSlots);
        if (!bus_.registerService(SERVICE)) qFatal("the stand-in cannot own its name");
    }
    // The name goes first, so nobody is directed to an object that is already gone. bus_ still
    // holds a reference after disconnectFromBus, so the connection itself ends when the members
    // are destroyed.
    ~NotificationService() override {
        bus_.unregisterService(SERVICE);
        bus_.unregisterObject(PATH);
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in-notifications"));
    }

    std::vector<NotifyCall> notified;
    std::vector<uint> closed;  // CloseNotification's ids
    int capability_questions = 0;
    // While set, Notify's answers wait for answer_held(): a slow service.
    bool hold_answers = false;

    // std::exchange empties the list before the replies go out, so each held call is answered once
    // and a second call with nothing held does nothing. createReply addresses the reply to the
    // caller of the stored message.
    void answer_held() {
        for (const auto& [call, id] : std::exchange(held_, {})) bus_.send(call.createReply(id));
    }

    // The arguments go out as an unsigned id followed by a string, the signature the specification
    // gives this signal. The id is not checked against those handed out, which lets a test send
    // one the application has never seen.
    void invoke(uint id, const QString& action) {
        QDBusMessage signal =
            QDBusMessage::createSignal(PATH, SERVICE, QStringLiteral("ActionInvoked"));
        signal << id << action;
        bus_.send(signal);
    }
    // Sends the signal without recording anything, so `closed` holds just the ids that came in
    // through CloseNotification.
    void close_on_desktop(uint id, uint reason) {
        QDBusMessage signal =
            QDBusMessage::createSignal(PATH, SERVICE, QStringLiteral("NotificationClosed"));
        signal << id << reason;
        bus_.send(signal);
    }

public slots:
    QStringList GetCapabilities() {
        ++capability_questions;
        return capabilities_;
    }
    uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expire_timeout) {
        // The initialisers follow the field order of NotifyCall. The empty image and the id 0 are
        // placeholders, filled in below once the hints are read and the id is chosen.
        NotifyCall call{app_name, replaces_id,  app_icon, summary,        body,
                        actions,  hints.keys(), {},       expire_timeout, 0};
        if (hints.contains(QStringLiteral("image-data"))) {
            // The hint is a D-Bus structure without a registered C++ type, so it arrives as a raw
            // QDBusArgument to be unpacked by hand. The const matters: on a non-const argument
            // beginStructure() picks the overload for writing.
            const auto image = hints.value(QStringLiteral("image-data")).value<QDBusArgument>();
            int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
            bool alpha = false;
            QByteArray pixels;
            image.beginStructure();
            // The order of these reads is the wire order of the structure's fields; swapping two
            // of them would misread the rest.
            image >> width >> height >> stride >> alpha >> bits >> channels >> pixels;
            image.endStructure();
            // The size is recorded only if the data is consistent: a 64×48 picture with four 8-bit
            // channels and unpadded rows has a stride of 256 and needs 256 * 48 = 12288 bytes. The
            // cast makes the product qsizetype, so it is not limited to the range of int.
            if (pixels.size() == qsizetype(stride) * height && channels == 4 && bits == 8)
                call.image = QSize(width, height);
        }
        // New ids count up from 7: two fresh calls get 7 and 8, and a third that replaces 7 gets 7
        // again without using up a number.
        call.id = replaces_id ? replaces_id : next_id_++;
        notified.push_back(call);
        // The call is already recorded, so a test can see it arrive while the application still
        // waits for its id. With a delayed reply Qt ignores the value returned below, and the
        // stored message is what answer_held() later replies to.
        if (hold_answers) {
            setDelayedReply(true);
            held_.emplace_back(message(), call.id);
        }
        return call.id;
    }
    void CloseNotification(uint id) {
        // The signal that follows means the application hears back about its own close, as well as
        // about closes made on the desktop.
        closed.push_back(id);
        close_on_desktop(id, 3);  // reason 3: closed by a call to CloseNotification
    }
    // Qt sends the return value as the first output argument and the reference parameters after
    // it, so the caller receives four strings: name, vendor, version and specification version.
    QString GetServerInformation(QString& vendor, QString& version, QString& spec_version) {
        vendor = QStringLiteral("Ovelle tests");
        version = QStringLiteral("1");
        spec_version = QStringLiteral("1.2");
        return QStringLiteral("stand-in");
    }

private:
    QDBusConnection bus_;
    QStringList capabilities_;
    // Must not start at 0, which in replaces_id means that nothing is replaced.
    uint next_id_ = 7;
    std::vector<std::pair<QDBusMessage, uint>> held_;
};

// The page logs its notification events in order, for events() to read. Objects in `shown` are
// keyed by tag, or by title without one, so a second notification with tag chat-1 takes the first
// one's place there, while its log entries still differ: chat-1:First and chat-1:Second. notify()
// reads options.tag, so it needs an options object.
const char* const NOTIFYING_PAGE = R"html(<!doctype html>
<html><head><title>Chats</title></head><body><p>Chats</p><script>
window.events = [];
function ask() {
  window.answer = 'pending';
  Notification.requestPermission().then(a => window.answer = a);
  return true;
}
function notify(title, options) {
  const n = new Notification(title, options);
  const name = options.tag ? options.tag + ':' + title : title;
  const key = options.tag || title;
  n.onshow = () => window.events.push('show ' + name);
  n.onclick = () => window.events.push('click ' + name);
  n.onclose = () => window.events.push('close ' + name);
  (window.shown = window.shown || {})[key] = n;
  return true;
}
</script></body></html>)html";

// A 64×48 picture as a data address, the page's icon for its notification.
QString icon_address() {
    // What is returned is a JavaScript expression that yields the address when the page runs it,
    // so it goes into the options without quotes.
    return QStringLiteral(
        "(() => { const c = document.createElement('canvas'); c.width = 64; c.height = 48;"
        " const g = c.getContext('2d'); g.fillStyle = '#c03'; g.fillRect(0, 0, 64, 48);"
        " return c.toDataURL(); })()");
}

}  // namespace

class DesktopNotificationsTest : public WindowTestCase {
    Q_OBJECT

    std::unique_ptr<NotificationService> service;

    void set_up_all() override {
        qDBusRegisterMetaType<QVariantMap>();
        webui->set_page("notify.html", NOTIFYING_PAGE);
    }
    void tear_down() override { service.reset(); }

    // Returns null on a timeout, since QVERIFY cannot be used in a function that returns a value;
    // callers check the result themselves. The wait for `typeof ask` makes sure the page's script
    // has run before it is called.
    QWebEngineView* open_page_allowed() {
        window = open_window();
        QWebEngineView* view = window->active_browser();
        view->setUrl(QUrl(QString::fromStdString(webui->url("/t/notify.html"))));
        if (!QTest::qWaitFor(
                [&] { return run_js(view->page(), "typeof ask").toString() == "function"; }, 15000))
            return nullptr;
        // The answer is lined up before ask() runs, because the question comes up as a result of
        // that call.
        boxes->then(MessageBoxAnswerer::press("Allow"));
        run_js(view->page(), "ask()");
        if (!QTest::qWaitFor(
                [&] { return run_js(view->page(), "window.answer").toString() == "granted"; },
                10000))
            return nullptr;
        return view;
    }

    static QStringList events(QWebEngineView* view) {
        return run_js(view->page(), "window.events").toStringList();
    }

private slots:
    void a_page_notification_goes_to_the_desktop_with_its_arguments_data() {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("actions");
        // With body-markup the page's text must arrive escaped, so that its tags show as typed;
        // without it the same text goes unchanged. Actions are a flat list of key and label pairs,
        // here the key "default" with the label "Open", and stay empty if the service does not
        // offer them.
        QTest::newRow("markup and actions")
            << QStringList{"body", "body-markup", "actions", "icon-static"}
            << QStringLiteral("Your chat &amp; &lt;b&gt;more&lt;/b&gt;")
            << QStringList{"default", "Open"};
        QTest::newRow("plain text, no actions")
            << QStringList{"body"} << QStringLiteral("Your chat & <b>more</b>") << QStringList{};
    }
    void a_page_notification_goes_to_the_desktop_with_its_arguments() {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);
        QFETCH(QStringList, actions);
        // Nothing of a notification is logged, by Ovelle or by Qt on its behalf.
        QTest::failOnWarning(QRegularExpression("ready|Your chat|more"));
        service = std::make_unique<NotificationService>(bus_address(), capabilities);
        QWebEngineView* view = open_page_allowed();
        QVERIFY(view);
        window->close();  // hidden in the tray: the desktop still shows it
        QTRY_VERIFY(!window->isVisible());
        run_js(view->page(), QStringLiteral("notify('Answer <i>ready</i>', {body: 'Your chat & "
                                            "<b>more</b>', icon: %1})")
                                 .arg(icon_address()));
        QTRY_COMPARE_WITH_TIMEOUT(service->notified.size(), size_t(1), 10000);
        // A reference into the vector: another Notify could move its elements, so this holds only
        // while no second call arrives.
        const NotifyCall& call = service->notified.front();
        QCOMPARE(call.app_name, QStringLiteral("Ovelle"));
        QCOMPARE(call.replaces_id, 0u);
        QVERIFY2(call.app_icon.startsWith("file://") && call.app_icon.endsWith("app_icon.png"),
                 qPrintable(call.app_icon));
        QCOMPARE(call.summary, QStringLiteral("Answer <i>ready</i>"));  // never markup
        QCOMPARE(call.body, body);
        QCOMPARE(call.actions, actions);
        QVERIFY2(call.hint_names.contains("desktop-entry"), qPrintable(call.hint_names.join(",")));
        // The canvas size shows that the page's own icon came through as pixels, unscaled, while
        // app_icon carries the application's.
        QCOMPARE(call.image, QSize(64, 48));
        QCOMPARE(call.expire_timeout, -1);  // the desktop's own time
        QTRY_COMPARE(events(view), QStringList{"show Answer <i>ready</i>"});
        QCOMPARE(balloon(), nullptr);
    }

    // ActionInvoked brings the window and runs the page's onclick; the desktop's close is the
    // page's onclose.
    void the_default_action_raises_the_window_and_clicks() {
        service =
            std::make_unique<NotificationService>(bus_address(), QStringList{"body", "actions"});
        QWebEngineView* view = open_page_allowed();
        QVERIFY(view);
        window->close();
        QTRY_VERIFY(!window->isVisible());
        run_js(view->page(), "notify('Answer ready', {body: 'Done'})");
        QTRY_COMPARE_WITH_TIMEOUT(service->notified.size(), size_t(1), 10000);
        const uint id = service->notified.front().id;
        QTRY_COMPARE(events(view), QStringList{"show Answer ready"});
        service->invoke(id + 100, "default");  // not ours: nothing happens
        service->invoke(id, "other");
        // Nothing should happen, so there is no condition to wait for; a fixed pause gives a wrong
        // reaction time to show.
        QTest::qWait(300);
        QVERIFY(!window->isVisible());
        service->invoke(id, "default");
        QTRY_VERIFY(window->isVisible());
        QTRY_COMPARE(events(view), (QStringList{"show Answer ready", "click Answer ready"}));
        service->close_on_desktop(id, 2);  // dismissed by the user
        QTRY_COMPARE(events(view), (QStringList{"show Answer ready", "click Answer ready",
                                                "close Answer ready"}));
        QCOMPARE(service->closed, std::vector<uint>{});  // the page did not close it
    }

    void a_tag_replaces_and_the_page_closes() {
        service =
            std::make_unique<NotificationService>(bus_address(), QStringList{"body", "actions"});
        QWebEngineView* view = open_page_allowed();
        QVERIFY(view);
        run_js(view->page(), "notify('First', {tag: 'chat-1', body: 'one'})");
        QTRY_COMPARE_WITH_TIMEOUT(service->notified.size(), size_t(1), 10000);
        // Waiting for "show" fixes the order of the log and lets the first notification settle
        // before it is replaced.
        QTRY_COMPARE(events(view), QStringList{"show chat-1:First"});
        run_js(view->page(), "notify('Other', {tag: 'chat-2', body: 'two'})");
        QTRY_COMPARE_WITH_TIMEOUT(service->notified.size(), size_t(2), 10000);
        run_js(view->page(), "notify('Second', {tag: 'chat-1', body: 'three'})");
        QTRY_COMPARE_WITH_TIMEOUT(service->notified.size(), size_t(3), 10000);
        // The ids here are 7 and 8. The third call carries chat-1's tag, so it must name 7 as the
        // one it replaces, and no CloseNotification may be sent for it.
        const uint first = service->notified[0].id;
        const uint other = service->notified[1].id;
        QVERIFY(first != other);
        QCOMPARE(service->notified[1].replaces_id, 0u);
        QCOMPARE(service->notified[2].replaces_id, first);
        QCOMPARE(service->notified[2].summary, QStringLiteral("Second"));
        QCOMPARE(service->closed, std::vector<uint>{});

        // The page's close() takes it off the desktop; the service's answering signal does not
        // close it twice on the page's side.
        run_js(view->page(), "window.shown['chat-2'].close(); true");
        QTRY_COMPARE_WITH_TIMEOUT(service->closed, std::vector<uint>{other}, 10000);
        // Leaves time for a second "close" entry, which the exact comparison below would catch.
        QTest::qWait(300);
        const QStringList seen = events(view);
        // The replaced one ends on the page's side as the engine ends it; its successor stays.
        QCOMPARE(seen, (QStringList{"show chat-1:First", "show chat-2:Other", "close chat-1:First",
                                    "show chat-1:Second", "close chat-2:Other"}));
    }

    // Closed by the page before a slow service has answered: closed once its id comes.
    void closed_before_the_answer_is_closed_when_it_comes() {
        service =
            std::make_unique<NotificationService>(bus_address(), QStringList{"body", "actions"});
        QWebEngineView* view = open_page_allowed();
        QVERIFY(view);
        // Held from here on, so the application does not know the id when the page closes the
        // notification.
        service->hold_answers = true;
        run_js(view->page(), "notify('Slow', {tag: 'slow', body: 'now'})");
        QTRY_COMPARE_WITH_TIMEOUT(service->notified.size(), size_t(1), 10000);
        run_js(view->page(), "window.shown['slow'].close(); true");
        QTest::qWait(300);
        // Without an id there is nothing valid to close yet; a premature call with some other
        // number would show up here.
        QCOMPARE(service->closed, std::vector<uint>{});
        service->answer_held();
        QTRY_COMPARE_WITH_TIMEOUT(service->closed, std::vector<uint>{service->notified[0].id},
                                  10000);
        QVERIFY(!events(view).contains("show slow"));  // never shown
    }

    // Clear Browser Data ends the profile and its notifications: the desktop's go too.
    void a_cleared_profile_takes_its_notifications_back() {
        service =
            std::make_unique<NotificationService>(bus_address(), QStringList{"body", "actions"});
        QWebEngineView* view = open_page_allowed();
        QVERIFY(view);
        run_js(view->page(), "notify('Answer ready', {body: 'Done'})");
        QTRY_COMPARE_WITH_TIMEOUT(service->notified.size(), size_t(1), 10000);
        boxes->then(MessageBoxAnswerer::press("Clear Data"));
        window->clear_browser_profile_data();
        QTRY_COMPARE_WITH_TIMEOUT(service->closed, std::vector<uint>{service->notified[0].id},
                                  10000);
    }

    // Ovelle's own notice goes the same way, its click running the notice's action.
    void a_download_notice_goes_to_the_desktop() {
        service =
            std::make_unique<NotificationService>(bus_address(), QStringList{"body", "actions"});
        window = open_window();
        bool clicked = false;
        window->tray_notices()->tell(
            "Download Complete", "Downloaded <note>.txt", [&] { clicked = true; }, "Open Folder");
        QTRY_COMPARE_WITH_TIMEOUT(service->notified.size(), size_t(1), 10000);
        QCOMPARE(service->notified[0].summary, QStringLiteral("Download Complete"));
        // This service does not announce body-markup, so the angle brackets must arrive unescaped.
        QCOMPARE(service->notified[0].body, QStringLiteral("Downloaded <note>.txt"));
        service->invoke(service->notified[0].id, "default");
        QTRY_VERIFY(clicked);
        QCOMPARE(boxes->seen().size(), size_t(0));
        QCOMPARE(balloon(), nullptr);
    }

    // Without the service, the tray's balloon as before, and its click still reaches the page.
    void without_the_service_the_balloon() {
        QWebEngineView* view = open_page_allowed();
        QVERIFY(view);
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(SERVICE));
        QTRY_VERIFY_WITH_TIMEOUT(window->tray_icon && window->tray_icon->isVisible(), 10000);
        window->close();
        QTRY_VERIFY(!window->isVisible());
        run_js(view->page(), "notify('Answer ready', {body: 'Done'})");
        QTRY_COMPARE_WITH_TIMEOUT(balloon_texts(), (QStringList{"Answer ready", "Done"}), 10000);
        QTest::mouseClick(balloon(), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_VERIFY(window->isVisible());
        QTRY_VERIFY(events(view).contains("click Answer ready"));
    }

    // A service that comes after the first notice is used from then on.
    void a_service_that_comes_later_is_used() {
        window = open_window();
        QTRY_VERIFY_WITH_TIMEOUT(window->tray_icon && window->tray_icon->isVisible(), 10000);
        window->tray_notices()->tell("Before", "no service");
        QTRY_COMPARE_WITH_TIMEOUT(balloon_texts(), (QStringList{"Before", "no service"}), 10000);
        // Started between two notices of the same window, so having found no service for the first
        // must not settle the matter for the second.
        service = std::make_unique<NotificationService>(bus_address(), QStringList{"body"});
        window->tray_notices()->tell("After", "the service");
        // A count of one also shows that the earlier notice is not sent again.
        QTRY_COMPARE_WITH_TIMEOUT(service->notified.size(), size_t(1), 10000);
        QCOMPARE(service->notified[0].summary, QStringLiteral("After"));
    }

private:
    QString bus_address() const { return bus_->address(); }

public:
    // main must set this before the tests run, since bus_address() dereferences it.
    std::shared_ptr<PrivateBus> bus_;
};

int main(int argc, char** argv) {
    // Before the application: Qt D-Bus reads the session bus's address once.
    auto bus = std::make_shared<PrivateBus>();
    // Locals are destroyed in reverse order, so the test and the application are gone before main
    // lets go of the bus they were connected to.
    TestApplication application(argc, argv);
    DesktopNotificationsTest test;
    test.bus_ = bus;
    return QTest::qExec(&test, argc, argv);
}

#include "desktop_notifications_test.moc"
