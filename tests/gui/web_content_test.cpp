// What a page of the web UI does in the window, as in a browser: links and new windows,
// downloads, permissions, notifications, Copy, fullscreen and print, driven by real X input.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include <csignal>

#include "app/web/popup_window.h"
#include "app/web/web_page.h"
#include "support/identity_provider.h"
#include "support/window_harness.h"
#include "support/x_input.h"

using namespace testing_support;
using ovelle::OvelleWindow;

namespace {

// Loads pages served by webui into a real window, acts on them and checks what comes out: files,
// PDFs, clipboard, dialogs, tray messages and addresses handed to the desktop. set_up_all() makes
// a second origin and puts a fake xdg-open first on PATH, whose log handed_to_browser() reads;
// set_up() renews the pages and empties folders, log and clipboard. Most tests begin with
// open_work_page(), then use click() where the page needs a user's gesture and run_js() where a
// script will do. Answers to message boxes are queued with boxes->then() before the step that
// raises the box. The helpers before the class read results from disk and run the event loop.
QString download_dir() {
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

// Lists hidden files too, so a dot file or a partial download left behind shows up in a
// comparison. The names are sorted to compare with a sorted list, and a folder that does not exist
// gives an empty one.
QStringList files_in(const QString& dir) {
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// A missing file reads as empty, which the hand-out log relies on: it does not exist until the
// first address is handed over.
QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every message box and tray message shown while it lives, as "title: text".
class ShownNotices : public QObject {
public:
    // Installed on the application, the filter sees the events of the widgets in this thread,
    // whoever made them. Qt drops the filter when the object is destroyed, so its scope in a test
    // is the span it records.
    ShownNotices() { qApp->installEventFilter(this); }
    QStringList texts;

protected:
    // Returns false on each path, so the event still reaches its widget and the notice shows as
    // usual.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        if (auto* box = qobject_cast<QMessageBox*>(object)) {
            texts << box->windowTitle() + ": " + box->text();
        } else if (object->inherits("QBalloonTip")) {
            // The balloon's class is private to Qt, so it is known by its class name and read
            // through its labels. Joined, they have the same form as a message box, for instance
            // "Download Complete: Downloaded note.txt".
            QStringList lines;
            for (QLabel* label : static_cast<QWidget*>(object)->findChildren<QLabel*>())
                if (!label->text().isEmpty()) lines << label->text();
            texts << lines.join(": ");
        }
        return false;
    }
};

// A page of the web UI with the buttons and links a test clicks.
// clang-format off
const char* WORK_PAGE = R"html(<!doctype html><html><head><meta charset='utf-8'><title>Work</title>
<style>a, button { display: block; font-size: 20px; margin: 6px; }</style></head><body>
<a id='blank_webui' target='_blank' href='/t/landing.html'>landing</a>
<a id='out' href='OTHER/away'>away</a>
<a id='middle' href='OTHER/middle'>middle</a>
<a id='mail' href='mailto:team@example.org?subject=Hi'>mail</a>
<button id='open_other' onclick="window.open('OTHER/popup')">open other</button>
<button id='open_file' onclick="window.open('file:///etc/hostname')">open file</button>
<button id='open_letter' onclick="window.open('/t/letter.html', 'letter',
    'width=500,height=600')">letter</button>
<a id='twice' href='OTHER/twice' target='_blank' onclick="window.open('OTHER/twice')">twice</a>
<button id='export' onclick="save(new Blob([JSON.stringify({chat: 1})],
    {type: 'application/json'}), 'chat-export.json')">export</button>
<button id='copy' onclick="navigator.clipboard.writeText('Copied reply').then(
    () => window.copied = 'ok', e => window.copied = e.name);
    navigator.clipboard.readText().then(t => window.pasted = 'read:' + t,
    e => window.pasted = e.name)">copy</button>
<button id='fullscreen' onclick="document.documentElement.requestFullscreen().then(
    () => window.fs = 'ok', e => window.fs = e.name)">fullscreen</button>
<script>
function save(blob, name) {
  const a = document.createElement('a');
  a.href = blob instanceof Blob ? URL.createObjectURL(blob) : blob;
  a.download = name;
  document.body.appendChild(a);
  a.click();
}
function ask(what) {
  window.answer = 'pending';
  const done = v => window.answer = v;
  if (what === 'microphone')
    navigator.mediaDevices.getUserMedia({audio: true}).then(s => {
      s.getTracks().forEach(t => t.stop()); done('granted'); }, e => done(e.name));
  else if (what === 'geolocation')
    navigator.geolocation.getCurrentPosition(() => done('granted'), e => done('denied'));
  else if (what === 'notifications')
    Notification.requestPermission().then(done);
  return true;
}
</script></body></html>)html";
// clang-format on

// A page that prints on three pages, each with words of its own.
const QStringList LETTER_LINES = {"Quarterly harvest report", "Walnut orchards by the river",
                                  "Cider pressing in October"};

QString letter_page() {
    QString html =
        "<!doctype html><html><head><meta charset='utf-8'><title>Letter</title>"
        "<style>p { break-after: page; font-size: 24px; }</style></head><body>";
    for (const QString& line : LETTER_LINES) html += "<p>" + line + "</p>";
    return html + "</body></html>";
}

// The text of each page of a PDF, as pdftotext reads it; nothing when it reads none.
QStringList pdf_pages(const QString& path) {
    // The "-" sends the text to standard output. A program that does not start or finish, or a
    // file it rejects, such as an incomplete PDF, ends as an empty list, which equals none of the
    // lists the tests want.
    QProcess pdftotext;
    pdftotext.start("pdftotext", {path, "-"});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) return {};
    // pdftotext ends each page with a form feed, so "a\fb\f" splits into "a", "b" and an empty
    // piece. That last piece is no page and is dropped; an empty page in the middle stays, so the
    // numbers of the others hold.
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    for (QString& page : pages) page = page.simplified();
    return pages;
}

// Runs the event loop itself until `done`, or for `timeout_ms`: the engine's tasks then run as
// they come, not between the sleeps of QTest's waits. Gives `done()`.
bool run_event_loop_until(const std::function<bool()>& done, int timeout_ms) {
    // Three things act on this loop: a poll every 20 ms that quits once the condition holds, a
    // single shot that quits at the timeout, and the engine's own tasks in between. The condition
    // runs inside the loop, so it should be quick.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    // With the loop as its receiver, the shot is dropped when the loop goes, so an early success
    // leaves no timer behind.
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    poll.start(20);
    // Asked before the loop starts, so a condition that already holds costs no wait. It is asked
    // again at the end because the timeout may have ended the loop. A condition that stays false,
    // as one test passes, makes this a plain wait of the full time.
    if (!done()) loop.exec();
    return done();
}

bool has_pdftotext() {
    return !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

}  // namespace

class WebContentTest : public WindowTestCase {
    Q_OBJECT

    // Another site: a second local origin, with an identity provider's sign-in pages.
    std::unique_ptr<IdentityProvider> other;
    // No spaces in the path: Qt splits the launcher's command line at them.
    QTemporaryDir fake_bin{QDir::tempPath() + "/ovelle-fake-bin-XXXXXX"};

    QString xdg_log() const { return fake_bin.filePath("xdg-open.log"); }
    // One line per launch of the fake xdg-open, in order. With no log yet the list is empty, which
    // is how the tests say that nothing was handed over.
    QStringList handed_to_browser() const {
        return QString::fromUtf8(read_file(xdg_log())).split('\n', Qt::SkipEmptyParts);
    }

    // Works after set_up_all() alone, since `other` is null until then.
    QString other_url(const QString& path) const {
        return QString::fromStdString(other->url(path.toStdString()));
    }

    QString work_page() const {
        // The replacement is case-sensitive: 'OTHER/away' becomes an address of the second site,
        // while ids such as open_other keep their name.
        return QString::fromUtf8(WORK_PAGE).replace("OTHER", other_url(""));
    }

    void open(QWebEngineView* view, const QUrl& url) {
        // The spy stands before the load starts, so its end cannot be missed. The load must also
        // succeed: the flag in the signal is checked, not just its arrival.
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        view->setUrl(url);
        QVERIFY(loaded.wait(15000));
        QVERIFY(loaded.takeFirst().at(0).toBool());
    }

    // The window with the work page of the web UI in its active view.
    QWebEngineView* open_work_page() {
        // Makes a window when there is none and otherwise reuses the one that is open. A test can
        // therefore call this again after close_window() to begin a second run on the same data,
        // or simply to return to the work page.
        if (!window) window = open_window();
        // Clicks go to a point of the screen, so another window above this one would receive them.
        window->raise();
        window->activateWindow();
        QWebEngineView* view = window->active_browser();
        open(view, QUrl(QString::fromStdString(webui->url("/t/work.html"))));
        return view;
    }

    // A real click of the X server on an element of the page, a user gesture for the page.
    void click(QWebEngineView* view, const QString& selector, int button = 1) {
        // The page gives the middle of the element in its own pixels, which are then mapped to the
        // screen as the view's: left 6 and width 100 give x = 56. This holds at a zoom factor of 1
        // and for an element within the visible part. The selector stands between single quotes in
        // the script and so must not contain one.
        const QVariantList center =
            run_js(view->page(),
                   QStringLiteral("(() => { const b = document.querySelector('%1')"
                                  ".getBoundingClientRect();"
                                  "return [b.left + b.width / 2, b.top + b.height / 2]; })()")
                       .arg(selector))
                .toList();
        // A selector that matches nothing makes the script throw and leaves no list, so the test
        // stops here before the indexing below.
        QCOMPARE(center.size(), 2);
        const QPoint at =
            view->mapToGlobal(QPoint(int(center[0].toDouble()), int(center[1].toDouble())));
        // Buttons have X numbers: 1 is the left one, 2 the middle one.
        QVERIFY(click_on_screen(at.x(), at.y(), button));
    }

    QString print_dir() const { return QDir::home().filePath("prints"); }

    // The window with the letter in its active view.
    QWebEngineView* open_letter() {
        QWebEngineView* view = open_work_page();
        open(view, QUrl(QString::fromStdString(webui->url("/t/letter.html"))));
        return view;
    }

    // The letter's lines on the pages of the PDF at `path`, by number from 1; false with what
    // was there instead.
    static bool pdf_holds(const QString& path, const QList<int>& pages, QString* found) {
        const QStringList read = pdf_pages(path);
        QStringList wanted;
        // Pages count from 1 and the list from 0, so {2, 3} wants "Walnut orchards by the river"
        // and "Cider pressing in October". Numbers must lie between 1 and 3.
        for (int page : pages) wanted << LETTER_LINES[page - 1];
        *found = read.join(" | ");
        // Whole lists are compared, so an extra page, a missing one or a wrong order fails as well
        // as wrong words.
        return read == wanted;
    }

    QString js_text(QWebEngineView* view, const QString& expression) {
        return run_js(view->page(), expression).toString();
    }

    QStringList permission_dialogs() const {
        QStringList texts;
        // Other boxes seen in the same test are left out. The record goes on across a restart of
        // the window within a test, so a size that stays at 1 proves that no second question came.
        for (const auto& seen : boxes->seen())
            if (seen.title == "Permission Request") texts << seen.text;
        return texts;
    }

    void set_up_all() override {
        other = std::make_unique<IdentityProvider>();
        // QDesktopServices hands addresses to xdg-open on a desktop without a session bus.
        const QString fake = fake_bin.filePath("xdg-open");
        QFile script(fake);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Appends its arguments as one line and launches nothing, so no real browser opens and
        // several hand-outs in one test stay apart.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + xdg_log().toUtf8() + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The fake comes first and the old PATH stays behind it, so that pdftotext and the other
        // programs are still found. It is set here, before a test opens a window that could launch
        // something.
        qputenv("PATH", fake_bin.path().toUtf8() + ":" + qgetenv("PATH"));
        // The tests that read balloons need a tray host on the screen; without one they would fail
        // much later and less clearly.
        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
    }
    void set_up() override {
        webui->set_page("work.html", work_page().toStdString());
        webui->set_page("landing.html", "<!doctype html><title>Landing</title>");
        webui->set_page("letter.html", letter_page().toStdString());
        // The print folder is made again at once, since the tests name files in it directly. The
        // download folder below is only removed, so a download also has to cope with a folder that
        // is not there.
        QDir(print_dir()).removeRecursively();
        QVERIFY(QDir().mkpath(print_dir()));
        QFile::remove(xdg_log());
        QDir(download_dir()).removeRecursively();
        QGuiApplication::clipboard()->clear();
    }

private slots:
    void new_windows_and_links_data() {
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("handed_over");  // to the desktop's browser
        QTest::addColumn<QString>("view_path");    // where the view is afterwards
        QTest::newRow("target=_blank to the web UI") << "#blank_webui" << 1 << ""
                                                     << "/t/landing.html";
        QTest::newRow("window.open to another site") << "#open_other" << 1 << "/popup"
                                                     << "/t/work.html";
        QTest::newRow("link to another site") << "#out" << 1 << "/away"
                                              << "/t/work.html";
        QTest::newRow("middle click") << "#middle" << 2 << "/middle"
                                      << "/t/work.html";
        QTest::newRow("mailto") << "#mail" << 1 << "mailto:team@example.org?subject=Hi"
                                << "/t/work.html";
        QTest::newRow("file: refused") << "#open_file" << 1 << ""
                                       << "/t/work.html";
        // One click asks twice here: the script calls window.open() and the link then opens its
        // own target. One hand-out is wanted.
        QTest::newRow("same address twice within 2 s") << "#twice" << 1 << "/twice"
                                                       << "/t/work.html";
    }
    void new_windows_and_links() {
        QFETCH(QString, element);
        QFETCH(int, button);
        QFETCH(QString, handed_over);
        QFETCH(QString, view_path);
        QWebEngineView* view = open_work_page();
        click(view, element, button);
        // A leading slash marks a path on the second site, which has its address only at run time;
        // "mailto:..." is already complete, and an empty text means that nothing may be handed
        // over.
        const QString expected = handed_over.startsWith('/') ? other_url(handed_over) : handed_over;
        if (expected.isEmpty()) {
            // For the refused address the view is already where it should be and this passes at
            // once. The half second after it is what gives an unwanted hand-out time to reach the
            // log.
            QTRY_COMPARE_WITH_TIMEOUT(view->url().path(), view_path, 10000);
            QTest::qWait(500);
            QCOMPARE(handed_to_browser(), QStringList());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(handed_to_browser(), QStringList{expected}, 10000);
            QTest::qWait(500);  // nothing more comes
            QCOMPARE(handed_to_browser(), QStringList{expected});
        }
        QCOMPARE(view->url().path(), view_path);
        // Still the two views of the stack: the new window has not become a third.
        QCOMPARE(window->sessions()->browser_stack()->count(), 2);
    }

    // A page gets one new window or one hand-out to the desktop's browser per press of the
    // user's, a few popups at once, and nothing from a script alone.
    void windows_and_hand_outs_are_bounded_data() {
        QTest::addColumn<QString>("on_click");      // the button's script
        QTest::addColumn<QString>("on_load");       // a script of the page's own, with no gesture
        QTest::addColumn<QStringList>("gestures");  // "click" on the button, or keys pressed
        QTest::addColumn<int>("popups");
        QTest::addColumn<QStringList>("handed_over");
        // Each script ends with done(), after which nothing more may come.
        const QString popups50 =
            "for (let i = 0; i < 50; i++) window.open('/t/landing.html?' + "
            "i, 'p' + i, 'width=300,height=300'); done();";
        // The addresses differ from one another, so the guard against a repeated address is not
        // what stops them; the bound per press has to.
        const QString sites50 =
            "for (let i = 0; i < 50; i++) window.open('OTHER/site/' + i); done();";
        const QString mailto = "location.href = 'mailto:late@example.org'; done();";
        const QStringList click{"click"};
        QTest::newRow("50 popups from one click") << popups50 << "" << click << 1 << QStringList();
        QTest::newRow("50 other sites from one click")
            << sites50 << "" << click << 0 << QStringList{"/site/0"};
        QTest::newRow("50 links to other sites clicked by script in one click")
            << "click_links('OTHER/link/', '_blank', 0);"
            << "" << click << 0 << QStringList{"/link/0"};
        QTest::newRow("50 mailto links clicked by script, one every 20 ms after one click")
            << "click_links('mailto:a', '', 20);"
            << "" << click << 0 << QStringList{"mailto:a0"};
        QTest::newRow("50 popups from one key press")
            << popups50 << "" << QStringList{"Return"} << 1 << QStringList();
        // The click count goes into both address and name, so no popup reuses an earlier window.
        // With one click more than MAX_POPUPS, the last must add none.
        QTest::newRow("a popup per click, one click past the bound")
            << "window.open('/t/landing.html?' + window.clicks, 'p' + window.clicks, "
               "'width=300,height=300'); done();"
            << "" << QStringList(ovelle::WebPage::MAX_POPUPS + 1, "click")
            << ovelle::WebPage::MAX_POPUPS << QStringList();
        QTest::newRow("popups without a gesture")
            << "" << popups50 << QStringList() << 0 << QStringList();
        QTest::newRow("other sites without a gesture")
            << "" << sites50 << QStringList() << 0 << QStringList();
        QTest::newRow("mailto without a gesture")
            << "" << mailto << QStringList() << 0 << QStringList();
        // Chromium's user activation and the press both last 5 s.
        QTest::newRow("a click, then a popup, another site and mailto 6 s later")
            << "setTimeout(() => { window.open('/t/landing.html', 'late', 'width=300,height=300');"
               "window.open('OTHER/late');" +
                   mailto + "}, 6000);"
            << "" << click << 0 << QStringList();
    }
    // Fills the page in a fixed order: the two scripts go in first and OTHER is replaced after
    // them, because the scripts contain it themselves. The click script stands inside a
    // double-quoted attribute and so uses single quotes. The page counts its clicks and done()
    // writes the count into the title, which lets the test follow its progress without running a
    // script in it.
    void windows_and_hand_outs_are_bounded() {
        QFETCH(QString, on_click);
        QFETCH(QString, on_load);
        QFETCH(QStringList, gestures);
        QFETCH(int, popups);
        QFETCH(QStringList, handed_over);
        // clang-format off
        webui->set_page("bounds.html", QString(R"html(<!doctype html><html><head>
<meta charset='utf-8'><title>Bounds</title></head><body>
<button id='go' style='font-size: 30px' onclick="window.clicks++; ON_CLICK">go</button>
<script>
window.clicks = 0;
function done() { document.title = 'done ' + window.clicks; }
// Clicks 50 links made for it, all at once or one every `gap` ms, then done().
function click_links(prefix, target, gap) {
  const links = [];
  for (let i = 0; i < 50; i++) {
    const a = document.createElement('a');
    a.href = prefix + i + (prefix.startsWith('mailto:') ? '@example.org' : '');
    if (target) a.target = target;
    document.body.appendChild(a);
    links.push(a);
  }
  if (!gap) {
    links.forEach(a => a.click());
    done();
    return;
  }
  const next = () => links.length ? (links.shift().click(), setTimeout(next, gap)) : done();
  next();
}
setTimeout(() => { ON_LOAD }, 300);
</script></body></html>)html")
                                            .replace("ON_CLICK", on_click)
                                            .replace("ON_LOAD", on_load)
                                            .replace("OTHER", other_url(""))
                                            .toStdString());
        // clang-format on
        QWebEngineView* view = open_work_page();
        open(view, QUrl(QString::fromStdString(webui->url("/t/bounds.html"))));
        // Popups are found as children of the view that opened them, so the count covers this
        // view's alone.
        const auto popups_open = [view] {
            return int(view->findChildren<ovelle::PopupWindow*>().size());
        };
        for (int i = 0; i < gestures.size(); ++i) {
            if (gestures[i] == "click") {
                click(view, "#go");
            } else {
                // A key goes to whatever has the focus, so three layers are brought in line first:
                // the window is active, the view has the focus in it, and the button has it in the
                // document. Otherwise the press could miss the button and the title would not
                // change.
                QVERIFY(QTest::qWaitForWindowActive(window.get(), 5000));
                view->setFocus(Qt::OtherFocusReason);
                run_js(view->page(), "document.getElementById('go').focus(); true");
                QTRY_VERIFY(run_js(view->page(),
                                   "document.activeElement.id === 'go' && "
                                   "document.hasFocus()")
                                .toBool());
                QVERIFY(press_keys({gestures[i].toStdString()}));
            }
            // While the page asks for its windows, the engine's tasks run as they come (a
            // script's result would be late).
            const QString title = QStringLiteral("done %1").arg(i + 1);
            // The row with the timer ends 6 s after its click, so it is not waited for here; the
            // wait after the loop covers it. For the others, the second click must end in "done 2"
            // before the next one is made.
            if (!on_click.startsWith("setTimeout"))
                QVERIFY2(run_event_loop_until([&] { return view->title() == title; }, 60000),
                         qPrintable(view->title()));
            // The popups shown so far go out of the button's way, for the next press.
            for (ovelle::PopupWindow* popup : view->findChildren<ovelle::PopupWindow*>())
                popup->move(popup->screen()->availableGeometry().bottomRight() -
                            QPoint(popup->width() + 20, popup->height() + 20));
        }
        // Also the one wait of the rows without gestures, whose script runs on load and ends in
        // "done 0".
        const QString title = QStringLiteral("done %1").arg(gestures.size());
        QVERIFY2(run_event_loop_until([&] { return view->title() == title; }, 60000),
                 qPrintable(view->title()));
        QStringList expected;
        // Completes an address as the page's script does: "/site/0" belongs to the second site,
        // and "mailto:a0" gets the "@example.org" that click_links() adds.
        for (const QString& address : handed_over)
            expected << (address.startsWith('/') ? other_url(address) : address + "@example.org");
        // The result is not used: on a timeout the comparisons below fail and print what was
        // there. A count that is reached may still be passed, hence the second wait.
        run_event_loop_until(
            [&] { return handed_to_browser() == expected && popups_open() == popups; }, 10000);
        run_event_loop_until([] { return false; }, 1000);  // nothing more comes
        QCOMPARE(handed_to_browser(), expected);
        QCOMPARE(popups_open(), popups);
        QVERIFY(boxes->seen().empty());  // refused without a word
        QCOMPARE(view->url().path(), QStringLiteral("/t/bounds.html"));
    }

    void sign_in_through_another_origin_stays_in_the_window() {
        webui->set_oauth_provider(other->url("/consent"));
        webui->set_page("signin.html",
                        "<!doctype html><a id='sso' href='/oauth/login' "
                        "style='font-size:40px'>Sign in with Provider</a>");
        window = open_window();
        QWebEngineView* view = window->sessions()->persistent_browser();
        // Listening begins before the sign-in page is opened, so no cookie of the round trip is
        // missed.
        QList<QNetworkCookie> cookies;
        connect(window->sessions()->persistent_profile()->cookieStore(),
                &QWebEngineCookieStore::cookieAdded, this,
                [&](const QNetworkCookie& c) { cookies << c; });
        open(view, QUrl(QString::fromStdString(webui->url("/t/signin.html"))));
        click(view, "#sso");  // a link of the web UI to the web UI, through a redirect
        QTRY_COMPARE_WITH_TIMEOUT(view->url().toString(), other_url("/consent"), 10000);
        // The address changes before the page is ready, and click() needs the link laid out to
        // find its middle.
        QTRY_VERIFY(run_js(view->page(), "document.readyState === 'complete'").toBool());
        click(view, "#go");  // a link on the provider's own page
        QTRY_COMPARE_WITH_TIMEOUT(view->url(), QUrl(ovelle::WEBUI_URL), 10000);
        // The provider's cookie in this profile shows that its page ran inside the window's own
        // session. The sign-in depends on that; a page opened in the desktop's browser would leave
        // the cookie there.
        QTRY_VERIFY(std::any_of(cookies.begin(), cookies.end(), [](const QNetworkCookie& c) {
            return c.name() == "idp_session" && c.domain() == "localhost";
        }));
        // The work page's link to this same site goes to the desktop's browser. Reached through a
        // redirect from the web UI, the site stays in the view.
        QCOMPARE(handed_to_browser(), QStringList());
    }

    void downloads_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("saved_as");
        QTest::addColumn<QByteArray>("content");
        // An empty script stands for a real click on the export button. The name is taken by the
        // older file the test lays down, so the new one gets " (1)" before its extension.
        QTest::newRow("blob export by script on a click")
            << ""
            << "chat-export (1).json" << QByteArray("{\"chat\":1}");
        QTest::newRow("data: with a download attribute")
            << "save('data:text/plain,hello', 'note.txt')"
            << "note.txt" << QByteArray("hello");
        QTest::newRow("attachment") << "location.href = '/t/a'"
                                    << "report.csv" << QByteArray("a,b\n");
        QTest::newRow("hostile: ../../x") << "location.href = '/t/b'"
                                          << "x" << QByteArray("b");
        QTest::newRow("hostile: .bashrc") << "location.href = '/t/c'"
                                          << "bashrc" << QByteArray("c");
        // The header names the file a%0Ab.txt, which decodes to "a", a line break and "b.txt"; the
        // break is dropped and "ab.txt" remains.
        QTest::newRow("hostile: newline in the name") << "location.href = '/t/d'"
                                                      << "ab.txt" << QByteArray("d");
    }
    void downloads() {
        QFETCH(QString, script);
        QFETCH(QString, saved_as);
        QFETCH(QByteArray, content);
        const auto attachment = [&](const char* path, const std::string& disposition,
                                    const std::string& body) {
            webui->set_page(path, body, "application/octet-stream",
                            {{"Content-Disposition", disposition}});
        };
        attachment("a", "attachment; filename=\"report.csv\"", "a,b\n");
        attachment("b", "attachment; filename=\"../../x\"", "b");
        attachment("c", "attachment; filename=\".bashrc\"", "c");
        attachment("d", "attachment; filename*=UTF-8''a%0Ab.txt", "d");
        // An earlier export of the same name stays as it is.
        QDir().mkpath(download_dir());
        QFile old(download_dir() + "/chat-export.json");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();

        QWebEngineView* view = open_work_page();
        if (script.isEmpty())
            click(view, "#export");
        else
            run_js(view->page(), script + "; true");
        // files_in() gives sorted names, so the expectation is sorted too: "chat-export (1).json"
        // comes before "chat-export.json", since a space sorts before a dot. Comparing the whole
        // folder also catches a partial file left beside the finished one.
        QStringList expected{"chat-export.json", saved_as};
        expected.sort();
        QTRY_COMPARE_WITH_TIMEOUT(files_in(download_dir()), expected, 10000);
        QCOMPARE(read_file(download_dir() + "/" + saved_as), content);
        // Taking a new name is not enough: the older export must also keep its content.
        QCOMPARE(read_file(download_dir() + "/chat-export.json"), QByteArray("old"));
        QTRY_COMPARE(balloon_texts(), (QStringList{"Download Complete", "Downloaded " + saved_as}));
        // Nothing was written outside the download folder.
        const QString home = QDir::homePath();
        QVERIFY(!QFileInfo::exists(home + "/x"));
        QVERIFY(!QFileInfo::exists(home + "/.bashrc"));
        QCOMPARE(view->url().path(), QStringLiteral("/t/work.html"));

        // Clicking the message opens the folder (its path handed to xdg-open).
        QTest::mouseClick(balloon(), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_COMPARE(handed_to_browser(), QStringList{download_dir()});
    }

    // One user's way through the web UI in one run (the suite's unprivileged pass has the
    // engine's sandbox on): signed in, still signed in after a restart, a chat exported, a
    // chat printed to PDF, a notification in the tray.
    void journey_of_a_user() {
        if (!has_pdftotext()) QSKIP("pdftotext (Debian package poppler-utils) is not installed");
        window = open_window();
        sign_in(window->active_browser(), *webui, "ada");
        close_window(window);
        // The first run has loads of its own. Taken between the two runs, this number makes the
        // wait below hold out for a load of the second window, and last_load() then speaks of that
        // one.
        const int before = webui->loads();
        window = open_window();
        QTRY_VERIFY_WITH_TIMEOUT(webui->loads() > before, 15000);
        // No sign-in happened in this run, so the name can only come from what the profile kept on
        // disk.
        QCOMPARE(webui->last_load().signed_in_as, std::string("ada"));

        QWebEngineView* view = open_work_page();
        click(view, "#export");
        QTRY_COMPARE_WITH_TIMEOUT(files_in(download_dir()), QStringList{"chat-export.json"}, 10000);
        QCOMPARE(read_file(download_dir() + "/chat-export.json"), QByteArray("{\"chat\":1}"));

        view = open_letter();
        const QString pdf = QDir(print_dir()).filePath("letter.pdf");
        QPrintDialog* dialog = open_print_dialog(view->page());
        QVERIFY(dialog);
        QVERIFY(accept_as_pdf(dialog, pdf));
        // The PDF is read as soon as it exists, which works because it appears in one step and
        // complete.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pdf), 15000);
        QString found;
        QVERIFY2(pdf_holds(pdf, {1, 2, 3}, &found), qPrintable(found));

        view = open_work_page();
        // The answer is queued before the page asks, so it is ready when the question comes up.
        boxes->then(MessageBoxAnswerer::press("Allow"));
        run_js(view->page(), "ask('notifications')");
        QTRY_COMPARE_WITH_TIMEOUT(js_text(view, "window.answer"), QStringLiteral("granted"), 10000);
        window->close();
        QTRY_VERIFY(!window->isVisible());
        run_js(view->page(), "new Notification('Reply ready', {body: 'Your chat'}); true");
        QTRY_COMPARE_WITH_TIMEOUT(balloon_texts(), (QStringList{"Reply ready", "Your chat"}),
                                  10000);
    }

    void broken_download_leaves_nothing_and_says_why() {
        QWebEngineView* view = open_work_page();
        run_js(view->page(), "location.href = '/broken/chat.json'; true");
        // value(0) gives an empty text while no balloon is up, so polling can begin before there
        // is one.
        QTRY_VERIFY_WITH_TIMEOUT(balloon_texts().value(0) == "Download Failed", 10000);
        QVERIFY2(balloon_texts().value(1).startsWith("chat.json could not be downloaded: "),
                 qPrintable(balloon_texts().value(1)));
        // The part that did arrive is removed as well, under whatever name it had.
        QCOMPARE(files_in(download_dir()), QStringList());
    }

    void microphone_is_asked_once_data() {
        QTest::addColumn<bool>("persistent");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("Allow, persistent session: remembered") << true << "Allow"
                                                               << "granted";
        QTest::newRow("Allow, off the record: this run only") << false << "Allow"
                                                              << "granted";
        QTest::newRow("Deny") << true << "Deny"
                              << "NotAllowedError";
        // "escape" and "close" are no button names; the test turns them into a key press and a
        // closing of the window. The page cannot tell them from Deny: it gets the same error name.
        QTest::newRow("Escape denies") << true << "escape"
                                       << "NotAllowedError";
        QTest::newRow("closing the dialog denies") << false << "close"
                                                   << "NotAllowedError";
    }
    void microphone_is_asked_once() {
        QFETCH(bool, persistent);
        QFETCH(QString, answer);
        QFETCH(QString, outcome);
        // Chosen before the window opens, so that the window starts in that session.
        if (!persistent) root->choose_off_the_record();
        QWebEngineView* view = open_work_page();
        boxes->then(answer == "escape"  ? MessageBoxAnswerer::key(Qt::Key_Escape)
                    : answer == "close" ? MessageBoxAnswerer::close_window()
                                        : MessageBoxAnswerer::press(answer));
        run_js(view->page(), "ask('microphone')");
        QTRY_COMPARE_WITH_TIMEOUT(js_text(view, "window.answer"), outcome, 10000);
        QCOMPARE(permission_dialogs(), QStringList{"Open WebUI wants to use your microphone."});
        QCOMPARE(boxes->seen()[0].buttons, (QStringList{"Allow", "Deny"}));
        // With Deny as the default, a stray Enter grants nothing.
        QCOMPARE(boxes->seen()[0].default_button, QStringLiteral("Deny"));

        // The answer holds for the session: no second question.
        run_js(view->page(), "ask('microphone')");
        // ask() sets the answer to "pending" before it asks, so the outcome of the first question
        // cannot pass for that of the second.
        QTRY_COMPARE(js_text(view, "window.answer"), outcome);
        QCOMPARE(permission_dialogs().size(), 1);

        const QString remembered = root->at("data/web_profile/remembered_permissions");
        // Two conditions must meet for the file to exist. Off the record nothing goes to disk, and
        // a denial is held for the session but not written down.
        const bool remember = persistent && answer == "Allow";
        QCOMPARE(QFileInfo::exists(remembered), remember);
        if (!remember) return;
        QCOMPARE(read_file(remembered), QByteArray("http://127.0.0.1:8080 microphone\n"));
        // ...and across runs.
        close_window(window);
        // A new window on the same data. The outcome must be "granted" again with the count of
        // dialogs still at 1, so the file has answered in the user's place.
        view = open_work_page();
        run_js(view->page(), "ask('microphone')");
        QTRY_COMPARE_WITH_TIMEOUT(js_text(view, "window.answer"), outcome, 10000);
        QCOMPARE(permission_dialogs().size(), 1);
    }

    void other_requests_are_denied_at_once_data() {
        QTest::addColumn<bool>("web_ui");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("geolocation from the web UI") << true << "ask('geolocation')"
                                                     << "denied";
        // The second site's page has no ask(), so this row brings a script of its own.
        QTest::newRow("microphone from another site")
            << false
            << "navigator.mediaDevices.getUserMedia({audio: true}).then("
               "() => window.answer = 'granted', e => window.answer = e.name); true"
            << "NotAllowedError";
    }
    void other_requests_are_denied_at_once() {
        QFETCH(bool, web_ui);
        QFETCH(QString, script);
        QFETCH(QString, outcome);
        QWebEngineView* view = open_work_page();
        if (!web_ui) open(view, QUrl(other_url("/elsewhere")));
        run_js(view->page(), script);
        // The outcome arrives without an answer having been queued, and the check below confirms
        // that no question was shown at all.
        QTRY_COMPARE_WITH_TIMEOUT(js_text(view, "window.answer"), outcome, 3000);
        QCOMPARE(permission_dialogs(), QStringList());
    }

    void notifications_wait_for_the_window_then_show_in_the_tray() {
        QWebEngineView* view = open_work_page();
        window->close();  // hidden in the tray
        QTRY_VERIFY(!window->isVisible());
        boxes->then(MessageBoxAnswerer::press("Allow"));
        run_js(view->page(), "ask('notifications')");
        // Time for a question to appear if the hidden window let one through. Neither a dialog nor
        // an answer may come: the request is held, not denied.
        QTest::qWait(500);
        QCOMPARE(permission_dialogs(), QStringList());
        QCOMPARE(js_text(view, "window.answer"), QStringLiteral("pending"));
        // Coming back releases the held request; the Allow queued while the window was hidden is
        // used now.
        window->restore_from_tray();
        QTRY_COMPARE_WITH_TIMEOUT(js_text(view, "window.answer"), QStringLiteral("granted"), 10000);
        QCOMPARE(permission_dialogs(), QStringList{"Open WebUI wants to show notifications."});

        window->close();
        QTRY_VERIFY(!window->isVisible());
        run_js(view->page(),
               "const n = new Notification('Reply <b>ready</b>', "
               "{body: 'Your chat & more'}); n.onclick = () => window.clicked = 1;"
               "true");
        QTRY_COMPARE_WITH_TIMEOUT(balloon_texts(),
                                  (QStringList{"Reply <b>ready</b>", "Your chat & more"}), 10000);
        // The title has a tag in it and the body an ampersand. As plain text the labels show both
        // as the page wrote them, and nothing in them is taken as markup.
        for (QLabel* label : balloon()->findChildren<QLabel*>())
            if (!label->text().isEmpty()) QCOMPARE(label->textFormat(), Qt::PlainText);
        // The click has two effects to wait for: the window comes back, and the page's own onclick
        // handler runs.
        QTest::mouseClick(balloon(), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_VERIFY(window->isVisible());
        QTRY_VERIFY(run_js(view->page(), "window.clicked === 1").toBool());
    }

    void without_a_tray_host_a_box_tells_and_notifications_close() {
        QWebEngineView* view = open_work_page();
        window->tray_icon->hide();  // no icon on a tray: nowhere to show a message
        boxes->then(MessageBoxAnswerer::press("Allow"));
        run_js(view->page(), "ask('notifications')");
        QTRY_COMPARE_WITH_TIMEOUT(js_text(view, "window.answer"), QStringLiteral("granted"), 10000);
        // Without a tray the two kinds of message part ways: a page's notification is dropped
        // without a box, while the end of a download below is told in one.
        run_js(view->page(), "new Notification('Reply ready'); true");
        QTest::qWait(500);
        QCOMPARE(boxes->seen().size(), size_t(1));  // the question only
        QCOMPARE(balloon(), nullptr);

        // Starts as true so that the check further down cannot pass until the callback has run and
        // found the box not modal.
        bool modal = true;
        boxes->then([&](QMessageBox* box) {
            modal = box->isModal();
            box->close();
        });
        run_js(view->page(), "save('data:text/plain,hello', 'note.txt'); true");
        QTRY_COMPARE_WITH_TIMEOUT(boxes->seen().size(), size_t(2), 10000);
        QCOMPARE(boxes->seen()[1].title, QStringLiteral("Download Complete"));
        QCOMPARE(boxes->seen()[1].text, QStringLiteral("Downloaded note.txt"));
        QTRY_VERIFY(!modal);  // the answer runs an event-loop turn after the box is seen
        QCOMPARE(balloon(), nullptr);
    }

    void copy_writes_the_clipboard_and_paste_stays_off_data() {
        add_session_rows("off the record");
    }
    void copy_writes_the_clipboard_and_paste_stays_off() {
        QFETCH(bool, persistent);
        if (!persistent) root->choose_off_the_record();
        // A known text to begin with, so the wait below ends on a write by the page and not on
        // what was there.
        QGuiApplication::clipboard()->setText("before");
        QWebEngineView* view = open_work_page();
        click(view, "#copy");
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(),
                                  QStringLiteral("Copied reply"), 5000);
        QTRY_COMPARE(js_text(view, "window.copied"), QStringLiteral("ok"));
        // The same click asks for both, so the refusal to read is not for want of a gesture.
        QTRY_COMPARE(js_text(view, "window.pasted"), QStringLiteral("NotAllowedError"));
    }

    void fullscreen_shows_only_the_page_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape ends it") << true;
        QTest::newRow("the page ends it") << false;
    }
    void fullscreen_shows_only_the_page() {
        QFETCH(bool, escape);
        QWebEngineView* view = open_work_page();
        auto* nav_bar = window->findChild<QWidget*>("NavBar");
        // Kept so that the end of the test can tell whether the window came back to its former
        // size.
        const QSize before = window->size();
        click(view, "#fullscreen");
        QTRY_VERIFY_WITH_TIMEOUT(window->isFullScreen(), 5000);
        QVERIFY(!nav_bar->isVisible());
        QTRY_COMPARE(js_text(view, "window.fs"), QStringLiteral("ok"));
        if (escape)
            QVERIFY(press_keys({"Escape"}));
        else
            run_js(view->page(), "document.exitFullscreen(); true");
        QTRY_VERIFY_WITH_TIMEOUT(!window->isFullScreen(), 5000);
        QVERIFY(nav_bar->isVisible());
        // Window and page keep separate states, and both must have left fullscreen. If the page
        // still believed it was in it, its next request would start from a wrong state.
        QTRY_VERIFY(run_js(view->page(), "document.fullscreenElement === null").toBool());
        QTRY_COMPARE(window->size(), before);
    }

    // Print to File (PDF) goes through the engine's own PDF, which keeps the text: it can be
    // selected and searched, page by page, with the pages chosen in the dialog.
    void print_opens_the_dialog_and_prints_to_pdf_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("pages");
        // From 0 to 0 means no range, hence all three pages.
        QTest::newRow("all pages") << 0 << 0 << QList<int>{1, 2, 3};
        QTest::newRow("pages 2 to 3") << 2 << 3 << QList<int>{2, 3};
    }
    void print_opens_the_dialog_and_prints_to_pdf() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, pages);
        if (!has_pdftotext()) QSKIP("pdftotext (Debian package poppler-utils) is not installed");
        const QString pdf = QDir(print_dir()).filePath("letter.pdf");
        QWebEngineView* view = open_letter();
        QPrintDialog* dialog = open_print_dialog(view->page());
        QVERIFY(dialog);
        QVERIFY(accept_as_pdf(dialog, pdf, from, to));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pdf), 15000);
        QVERIFY(read_file(pdf).startsWith("%PDF"));
        QString found;
        QVERIFY2(pdf_holds(pdf, pages, &found), qPrintable(found));
        // Nothing else in the folder: no temporary file is left from the writing.
        QCOMPARE(files_in(print_dir()), QStringList{"letter.pdf"});
        QVERIFY(boxes->seen().empty());
        // The print is over: the page may print again.
        dialog = open_print_dialog(view->page());
        QVERIFY(dialog);
        dialog->reject();
    }

    // Exit, Clear and Reset end the page, and a popup's close its own: each waits until the
    // PDF is written. The engine would crash on the page's end meanwhile, or drop the PDF.
    void pdf_being_written_when_its_page_goes_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("Exit") << "exit";
        QTest::newRow("Clear Browser Data") << "clear";
        QTest::newRow("Reset To Default") << "reset";
        QTest::newRow("popup closed") << "popup";
        // Both halves of this name count: it starts with "popup", so the popup's page is what
        // prints, and it then takes the same path as Exit.
        QTest::newRow("Exit with a popup printing") << "popup exit";
        QTest::newRow("Stop in the page's menu") << "stop";
    }
    void pdf_being_written_when_its_page_goes() {
        QFETCH(QString, action);
        if (!has_pdftotext()) QSKIP("pdftotext (Debian package poppler-utils) is not installed");
        const QString pdf = QDir(print_dir()).filePath("letter.pdf");
        QWebEngineView* view = open_letter();
        // Guarded, because one row waits for the popup to be destroyed and sees it by this pointer
        // turning null.
        QPointer<ovelle::PopupWindow> popup;
        QWebEnginePage* printed = view->page();
        if (action.startsWith("popup")) {
            // The letter in the main view has no button to open a popup, so the view goes back to
            // the work page first.
            view = open_work_page();
            click(view, "#open_letter");
            QTRY_VERIFY_WITH_TIMEOUT(popup = view->findChild<ovelle::PopupWindow*>(), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(popup->windowTitle(), QStringLiteral("Letter"), 10000);
            // The title can be there before the text. Waiting for the three lines makes sure the
            // print has content; innerText puts a blank line between paragraphs, hence the two
            // line breaks.
            QTRY_COMPARE_WITH_TIMEOUT(
                js_text(popup->view(), "document.body ? document.body.innerText : ''"),
                LETTER_LINES.join("\n\n"), 10000);
            printed = popup->view()->page();
        }
        QPrintDialog* dialog = open_print_dialog(printed);
        QVERIFY(dialog);
        QVERIFY(accept_as_pdf(dialog, pdf));
        // The premise of the test: were the file already there, the steps below would pass without
        // having waited for anything.
        QVERIFY(!QFileInfo::exists(pdf));  // the engine is still making it
        if (action == "exit" || action == "popup exit") {
            // No wait follows for this case, nor for Clear and Reset: the file is read directly
            // below. It must therefore be complete when the call returns, which is the promise
            // under test.
            close_window(window);
        } else if (action == "stop") {
            // A disabled action ignores trigger(), and Stop is disabled while nothing loads, so it
            // is enabled by hand.
            printed->action(QWebEnginePage::Stop)->setEnabled(true);  // as while a page loads
            printed->action(QWebEnginePage::Stop)->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pdf), 30000);
        } else if (action == "popup") {
            popup->close();
            // The guarded pointer must not be null yet: closing hides the popup, and its end comes
            // later, once the file is written.
            QVERIFY(popup && !popup->isVisible());  // gone from sight, kept for the engine
            QTRY_VERIFY_WITH_TIMEOUT(!popup, 15000);
        } else {
            boxes->then(
                MessageBoxAnswerer::press(action == "reset" ? "Reset To Default" : "Clear Data"));
            action == "reset" ? window->reset_all_data() : window->clear_browser_profile_data();
        }
        // Written completely before the page went, and written in one step.
        QString found;
        QVERIFY2(pdf_holds(pdf, {1, 2, 3}, &found), qPrintable(found));
        QCOMPARE(files_in(print_dir()), QStringList{"letter.pdf"});
        // After Exit there is no window left to print from again.
        if (!window) return;
        for (const auto& seen : boxes->seen())
            QVERIFY2(seen.title != "Print Failed", qPrintable(seen.text));
        // Nothing is left waiting: the view shown prints again.
        view = window->active_browser();
        open(view, QUrl(QString::fromStdString(webui->url("/t/letter.html"))));
        dialog = open_print_dialog(view->page());
        QVERIFY(dialog);
        dialog->reject();
    }

    // A page whose renderer has ended gets no PDF from the engine: the user is told which file
    // was not written, and the view prints again once the page is back.
    void pdf_of_a_page_without_its_renderer_is_reported() {
        const QString pdf = QDir(print_dir()).filePath("letter.pdf");
        QWebEngineView* view = open_letter();
        // Opened while the renderer is alive and accepted after its end, so the request to print
        // reaches a page that can no longer answer it.
        QPrintDialog* dialog = open_print_dialog(view->page());
        QVERIFY(dialog);
        // The wait for this signal makes sure the engine has noticed the end before the dialog is
        // accepted; kill() alone returns earlier.
        QSignalSpy ended(view->page(), &QWebEnginePage::renderProcessTerminated);
        QVERIFY(::kill(pid_t(view->page()->renderProcessPid()), SIGKILL) == 0);
        QVERIFY(ended.wait(10000));
        QVERIFY(accept_as_pdf(dialog, pdf));
        QTRY_VERIFY_WITH_TIMEOUT(!boxes->seen().empty(), 10000);
        QCOMPARE(boxes->seen()[0].title, QStringLiteral("Print Failed"));
        QCOMPARE(boxes->seen()[0].icon, QMessageBox::Warning);
        QVERIFY2(boxes->seen()[0].text.contains(pdf), qPrintable(boxes->seen()[0].text));
        QCOMPARE(files_in(print_dir()), QStringList());
        // Loading the page again starts a new renderer, and the dialog that opens next shows that
        // the failed print is not still counted as running.
        open(view, QUrl(QString::fromStdString(webui->url("/t/letter.html"))));
        dialog = open_print_dialog(view->page());
        QVERIFY(dialog);
        dialog->reject();
    }

    void download_ended_by_the_user_is_no_failure_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("tray");  // without it, notices come as message boxes
        QTest::newRow("Clear Browser Data, tray") << "clear" << true;
        QTest::newRow("Clear Browser Data, no tray") << "clear" << false;
        QTest::newRow("Reset To Default, tray") << "reset" << true;
        QTest::newRow("Reset To Default, no tray") << "reset" << false;
        QTest::newRow("Exit") << "exit" << true;
    }
    void download_ended_by_the_user_is_no_failure() {
        QFETCH(QString, action);
        QFETCH(bool, tray);
        QWebEngineView* view = open_work_page();
        QVERIFY(window->tray_icon);
        if (!tray) window->tray_icon->hide();
        // Begins after the window is up and before the download, so it sees the notices of the
        // action from first to last, in balloons as well as in boxes.
        ShownNotices shown;
        run_js(view->page(), "location.href = '/slow/big.bin'; true");
        // A file in the folder is the sign that the transfer is under way; ended before that,
        // there would be nothing to clean up.
        QTRY_VERIFY_WITH_TIMEOUT(!files_in(download_dir()).isEmpty(), 10000);
        if (action == "exit") {
            close_window(window);
        } else {
            boxes->then(
                MessageBoxAnswerer::press(action == "reset" ? "Reset To Default" : "Clear Data"));
            action == "reset" ? window->reset_all_data() : window->clear_browser_profile_data();
        }
        QTRY_COMPARE(files_in(download_dir()), QStringList());
        QTest::qWait(1000);  // whatever the engine still says about the transfer it ended
        // Looked at a second time, because a late message from the engine could bring the file
        // back or report a failure.
        QCOMPARE(files_in(download_dir()), QStringList());
        QVERIFY2(shown.texts.filter("Download").isEmpty(), qPrintable(shown.texts.join(" | ")));
        QVERIFY(!balloon_texts().contains("Download Failed"));
        for (const auto& seen : boxes->seen())
            QVERIFY2(!seen.title.startsWith("Download"), qPrintable(seen.text));
        // Covers a box that still stands open, whatever the two records above have noted.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget))
                QVERIFY2(!box->windowTitle().startsWith("Download"), qPrintable(box->text()));
        // The action itself is still reported, and just once, so silence about the download is not
        // silence about everything. Exit has no such message.
        if (action != "exit")
            QCOMPARE(
                shown.texts.filter(action == "reset" ? "Reset Complete" : "Browser Data Cleared")
                    .size(),
                1);
    }

    void after_clear_and_reset_data() {
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QString>("new_window");  // addresses differ: no 2 s repeat guard
        QTest::addColumn<QString>("handed_over");
        QTest::newRow("Clear Browser Data") << false << "#open_other"
                                            << "/popup";
        QTest::newRow("Reset To Default") << true << "#twice"
                                          << "/twice";
    }
    void after_clear_and_reset() {
        QFETCH(bool, reset);
        QFETCH(QString, new_window);
        QFETCH(QString, handed_over);
        QWebEngineView* view = open_work_page();
        boxes->then(MessageBoxAnswerer::press("Allow"));
        run_js(view->page(), "ask('microphone')");
        QTRY_COMPARE_WITH_TIMEOUT(js_text(view, "window.answer"), QStringLiteral("granted"), 10000);
        const QString remembered = root->at("data/web_profile/remembered_permissions");
        // Shows that there is something to lose; without it, the later check that the file is gone
        // would prove nothing.
        QVERIFY(QFileInfo::exists(remembered));
        // A download still running when the action destroys its profile.
        run_js(view->page(), "location.href = '/slow/big.bin'; true");
        QTRY_VERIFY_WITH_TIMEOUT(!files_in(download_dir()).isEmpty(), 10000);
        boxes->then(MessageBoxAnswerer::press(reset ? "Reset To Default" : "Clear Data"));
        reset ? window->reset_all_data() : window->clear_browser_profile_data();
        // The running transfer goes with its profile and takes its partial file along. The second
        // look comes after a pause, for a file written late.
        QTRY_COMPARE(files_in(download_dir()), QStringList());
        QTest::qWait(300);
        QCOMPARE(files_in(download_dir()), QStringList());
        QVERIFY(!QFileInfo::exists(remembered));

        // The new profile and page do all of it again.
        view = window->sessions()->persistent_browser();
        // The earlier view went with its profile, so the pointer was fetched again; the new view
        // must also be the one in front.
        QCOMPARE(window->active_browser(), view);
        open(view, QUrl(QString::fromStdString(webui->url("/t/work.html"))));
        run_js(view->page(), "save('data:text/plain,after', 'after.txt'); true");
        QTRY_COMPARE_WITH_TIMEOUT(files_in(download_dir()), QStringList{"after.txt"}, 10000);
        click(view, new_window);
        // The log was empty until now, so this one address also shows that the new page is
        // connected once: a second connection would hand it over twice.
        QTRY_COMPARE_WITH_TIMEOUT(handed_to_browser(), QStringList{other_url(handed_over)}, 10000);
        boxes->then(MessageBoxAnswerer::press("Allow"));
        run_js(view->page(), "ask('microphone')");
        QTRY_COMPARE_WITH_TIMEOUT(js_text(view, "window.answer"), QStringLiteral("granted"), 10000);
        QCOMPARE(permission_dialogs().size(), 2);  // the remembered Allow went with the data
        QVERIFY(QFileInfo::exists(remembered));
    }
};

OVELLE_WINDOW_TEST_MAIN(WebContentTest)
#include "web_content_test.moc"
