// What the window tests share: a throwaway ROOT per test, the stand-in web UI on 127.0.0.1:8080,
// a real window, and an answerer for the message boxes the window opens.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

#include "app/storage/paths.h"
#include "app/storage/themes.h"
#include "app/web/browser_view.h"
#include "app/window/browser_sessions.h"
#include "app/window/ovelle_window.h"
#include "app/window/settings/settings_page.h"
#include "app/window/update_check.h"
#include "support/standin_webui.h"

namespace testing_support {

// A process that opens the window, set up as the program's start does it: HOME and the XDG
// directories in a throwaway folder (the engine writes below them), then the application
// object with the program's attribute and names.
class TestApplication {
public:
    TestApplication(int& argc, char** argv);

private:
    QTemporaryDir home_;
    std::unique_ptr<QApplication> app_;
};

// Copies the shipped assets (or nothing) into a fresh root and points the program at it.
class ThrowawayRoot {
public:
    explicit ThrowawayRoot(bool with_assets = true);
    // Copies the shipped assets in, for a root whose folder a test has mounted over.
    void copy_assets() const;
    QString at(const QString& relative) const { return dir_.path() + "/" + relative; }
    void write(const QString& relative, const QByteArray& bytes) const;
    QByteArray read(const QString& relative) const;
    // Settings with which the window starts off the record.
    void choose_off_the_record() const;

private:
    QTemporaryDir dir_;
};

// Answers each QMessageBox as it shows and remembers what it said.
class MessageBoxAnswerer : public QObject {
public:
    struct Seen {
        QString title, text, informative;
        QMessageBox::Icon icon;
        QStringList buttons;
        QString default_button;
    };
    using Answer = std::function<void(QMessageBox*)>;

    MessageBoxAnswerer();
    // The next box gets this answer; boxes without a queued answer get Enter.
    void then(Answer answer) { answers_.push_back(std::move(answer)); }
    const std::vector<Seen>& seen() const { return seen_; }
    void clear() {
        seen_.clear();
        answers_.clear();
    }

    static Answer press(const QString& label);
    static Answer key(Qt::Key key);
    static Answer close_window();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void respond(QMessageBox* box);
    std::deque<Answer> answers_;
    std::vector<Seen> seen_;
    QPointer<QMessageBox> handled_;
};

// Receives what QDesktopServices::openUrl would hand to the desktop's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

// A fake `xdg-open` first on PATH while it lives: it notes what it was asked to open and exits
// with `status` (3 and xdg-open's message: the desktop has no program for it).
class FakeXdgOpen {
public:
    explicit FakeXdgOpen(int status = 0);
    ~FakeXdgOpen();
    QStringList opened() const;

private:
    QTemporaryDir dir_;
    QByteArray path_before_;
};

// What every window test function starts from: the stand-in web UI (made once per binary), a
// fresh root, and the window the test opens. A test class derives from it and adds its test
// functions as private slots; QtTest runs this class's initTestCase, init and cleanup for it,
// and the virtual hooks are for what a class needs besides.
class WindowTestCase : public QObject {
    Q_OBJECT
public:
    enum class StandIn {
        answering,  // on 127.0.0.1:8080 from the start
        silent,     // made, but nothing answers until start(); stopped after each case
        none,       // no web UI at all
    };

protected:
    explicit WindowTestCase(StandIn stand_in = StandIn::answering) : stand_in_(stand_in) {}

    // Once, after the stand-in is there.
    virtual void set_up_all() {}
    // Before each case, with its root and answerer there.
    virtual void set_up() {}
    // After each case, with the window closed and before the root goes.
    virtual void tear_down() {}

    // Adds the "persistent" column with a row for each kind of session: a persistent one and
    // one off the record (ThrowawayRoot::choose_off_the_record).
    static void add_session_rows(const char* off_the_record_row = "off-the-record session");

    // Opens the window, brings it to the front and loads the stand-in's `path` in the view
    // shown; that view.
    QWebEngineView* open_window_at(const std::string& path);

    // For the tests that look at the window before its deferred steps (tray icon, settings
    // page, find bar, off-the-record view): those steps wait this long for the first page,
    // and the first page takes longer still. No machine takes that long to show the window,
    // so such a test sees it before those steps whatever the machine's speed.
    static constexpr std::chrono::milliseconds LONG_FINISH_DELAY{5000};
    // How long such a test waits for the steps: their delay and a second's slack.
    static constexpr int DEFERRED_STEPS_TIMEOUT_MS = int(LONG_FINISH_DELAY.count()) + 1000;
    // Sets both delays for the windows the test opens; cleanup() puts the program's own back.
    void hold_back_the_deferred_steps();

    std::unique_ptr<StandInWebUi> webui;
    std::unique_ptr<ThrowawayRoot> root;
    std::unique_ptr<ovelle::OvelleWindow> window;
    std::unique_ptr<MessageBoxAnswerer> boxes;

private slots:
    void initTestCase();
    void init();
    void cleanup();

private:
    const StandIn stand_in_;
};

// Opens the window the way the program's start does, stylesheet included, and by default
// waits until the members made after the first page exist.
std::unique_ptr<ovelle::OvelleWindow> open_window(bool wait_for_the_rest = true);

// Exits and destroys the window, letting the engine finish what it posted.
void close_window(std::unique_ptr<ovelle::OvelleWindow>& window);

// The session panel's status, profile line, toggle text and sessionState, one per line.
QString session_panel(const ovelle::OvelleWindow& window);
inline const QString OFF_THE_RECORD_PANEL = QStringLiteral(
    "Persistent session storage: Disabled\nProfile: Off-the-record / memory only\nEnable\n"
    "disabled");

// Has the page call window.print() and waits for the print dialog it opens.
QPrintDialog* open_print_dialog(QWebEnginePage* page);

// Chooses a PDF file at `path` in the print dialog, pages `from` to `to` when `from` is not 0,
// and accepts it; false when the dialog lacks the fields for that.
bool accept_as_pdf(QPrintDialog* dialog, const QString& path, int from = 0, int to = 0);

// Runs script in the page and waits for its result.
QVariant run_js(QWebEnginePage* page, const QString& script);

// The point of the screen `x`, `y` into the page's element `selector`; a null point when the
// page has no such element.
QPoint on_screen(QWebEngineView* view, const QString& selector, int x, int y);

// The popup menu open now, if any, and a menu's actions of one object name.
QMenu* open_popup_menu();
QList<QAction*> named_actions(QMenu* menu, const char* name);

// Right-clicks `x`, `y` into the page's element `selector` with the X server's pointer until the
// page's menu shows whether the spell checker marked the word there (`suggestions`); the menu
// stays open. Until the checker has gone over the text the menu carries no word. The open menu,
// or nothing when it never showed that.
QMenu* right_click_until_checked(QWebEngineView* view, const QString& selector, int x, int y,
                                 bool suggestions);

// Signs in through the stand-in's form in the given view and waits until the server saw it.
void sign_in(QWebEngineView* view, const StandInWebUi& webui, const QString& name);

// The tray's message balloon on show (Qt's own QBalloonTip), and its texts.
QWidget* balloon();
QStringList balloon_texts();

}  // namespace testing_support

#define OVELLE_WINDOW_TEST_MAIN(TestClass)                        \
    int main(int argc, char** argv) {                             \
        testing_support::TestApplication application(argc, argv); \
        TestClass test;                                           \
        return QTest::qExec(&test, argc, argv);                   \
    }
