/*
 * Sets up an isolated Qt application, opens the program's window in it and drives that window
 * through scripts, clicks, keys and message boxes. TestApplication redirects the environment
 * before it creates QApplication. Each test of a WindowTestCase then gets a fresh ThrowawayRoot
 * and MessageBoxAnswerer, which cleanup() drops once the window is closed. Waits run the Qt event
 * loop up to a time limit, and several just print a warning when it passes, so a test still has to
 * check the outcome itself.
 */
#include "support/window_harness.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>

#include <memory>

#include "app/renderer_probe.h"
#include "app/translations.h"
#include "app/web/spell_check.h"
#include "support/x_input.h"

namespace testing_support {

TestApplication::TestApplication(int& argc, char** argv) {
    const QString home = home_.path();
    // The engine writes below HOME and the XDG directories; keep all of it in the throwaway.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
        // Each variable gets a directory named after itself, so XDG_DATA_HOME becomes home +
        // "/XDG_DATA_HOME".
        const QString dir = home + "/" + name;
        QDir().mkpath(dir);
        qputenv(name, dir.toUtf8());
    }
    const QString runtime = home + "/runtime";
    QDir().mkpath(runtime);
    // The XDG rules want the runtime directory open to its owner alone, and Qt complains about
    // wider permissions.
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    // The build's dictionaries, as the program points the engine at ROOT's; the throwaway
    // roots hold none.
    ovelle::point_engine_at_dictionaries(QStringLiteral(OVELLE_BUILD_ROOT));
    // Qt wants this attribute set before the application object exists. QApplication also keeps a
    // reference to argc, so the caller's variable must outlive it.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    app_ = std::make_unique<QApplication>(argc, argv);
    ovelle::apply_renderer_choice();  // the mode the program itself would pick on this machine
    // Tests close one window and open another in the same application; closing the last one must
    // not end the event loop.
    app_->setQuitOnLastWindowClosed(false);
    app_->setApplicationName(ovelle::APP_NAME);
    app_->setOrganizationName(ovelle::ORGANIZATION_NAME);
    ovelle::install_translations(app_.get());  // in the language the test's environment names
    // The waiting page looks for a way to start Open WebUI; in the tests it finds only what
    // a test puts there, never this machine's systemctl or docker.
    QProcessEnvironment nothing;
    // This directory is not created here, so a search along PATH finds nothing.
    nothing.insert(QStringLiteral("PATH"), home + QStringLiteral("/no-programs"));
    nothing.insert(QStringLiteral("HOME"), home);
    ovelle::OvelleWindow::set_local_server_environment(nothing);
}

namespace {

void copy_tree(const QString& from, const QString& to) {
    // Only files are listed, so empty directories are not copied. With from "/a" and to "/b",
    // "/a/x/y.png" lands at "/b/x/y.png"; QFile::copy leaves a target that already exists as it
    // is.
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + "/" + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

}  // namespace

ThrowawayRoot::ThrowawayRoot(bool with_assets) {
    if (with_assets) copy_assets();
    ovelle::set_install_root(dir_.path());
}

void ThrowawayRoot::copy_assets() const {
    copy_tree(QStringLiteral(OVELLE_SOURCE_ASSETS), dir_.path() + "/assets");
}

void ThrowawayRoot::write(const QString& relative, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(at(relative)).absolutePath());
    QFile f(at(relative));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

void ThrowawayRoot::choose_off_the_record() const {
    write("data/settings.json", "{\"browser_session_persistence\": false}");
}

QByteArray ThrowawayRoot::read(const QString& relative) const {
    QFile f(at(relative));
    // A missing file and an empty one both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

MessageBoxAnswerer::MessageBoxAnswerer() {
    // A filter on the application object sees the events of all objects in the main thread, so
    // boxes need no registration. Qt drops the filter when this object is destroyed.
    QCoreApplication::instance()->installEventFilter(this);
}

bool MessageBoxAnswerer::eventFilter(QObject* watched, QEvent* event) {
    // A spontaneous Show is the window system's, for a box already shown.
    if (event->type() != QEvent::Show || event->spontaneous()) return false;
    // Every path returns false, so the box still gets its event. A box that is hidden and shown
    // again is not answered twice, as long as no other box came in between.
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (!box || box == handled_) return false;
    handled_ = box;
    // From the event loop: the box is not finished yet (its own show event adds an OK button
    // where it has none), and an answer must not close it from inside its show.
    QTimer::singleShot(0, this, [this, shown = QPointer<QMessageBox>(box)] {
        // The box may be gone by the time the timer fires, and the QPointer is then null. Having
        // this object as context cancels the call if the answerer goes first.
        if (shown) respond(shown);
    });
    return false;
}

void MessageBoxAnswerer::respond(QMessageBox* box) {
    if (!box->isVisible()) return;
    // Recorded before answering, because the answer may close or even destroy the box.
    Seen seen{box->windowTitle(), box->text(), box->informativeText(), box->icon(), {}, {}};
    for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
    if (box->defaultButton()) seen.default_button = box->defaultButton()->text();
    seen_.push_back(seen);
    // With no answer queued, Return is pressed, as a user accepting the default would do.
    Answer answer = key(Qt::Key_Return);
    if (!answers_.empty()) {
        // Taken off the queue before it runs: an answer may bring up another box, which must then
        // get the next answer and not this one again.
        answer = std::move(answers_.front());
        answers_.pop_front();
    }
    answer(box);
}

MessageBoxAnswerer::Answer MessageBoxAnswerer::press(const QString& label) {
    return [label](QMessageBox* box) {
        // The label must match the whole text, mnemonic included: a button "&Yes" is not found by
        // "Yes". Without a match the box stays open.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == label) return b->click();
    };
}

MessageBoxAnswerer::Answer MessageBoxAnswerer::key(Qt::Key k) {
    return [k](QMessageBox* box) { QTest::keyClick(box, k); };
}

MessageBoxAnswerer::Answer MessageBoxAnswerer::close_window() {
    // Acts like the window's close button, which QMessageBox ignores when it has no button to
    // stand for Escape.
    return [](QMessageBox* box) { box->close(); };
}

// Puts a script ahead of the real xdg-open on PATH. It appends its first argument as a line to
// "opened" and exits with the given status; a status of 3, for example, also prints an error to
// stderr first.
FakeXdgOpen::FakeXdgOpen(int status) : path_before_(qgetenv("PATH")) {
    QFile script(dir_.filePath("xdg-open"));
    if (script.open(QIODevice::WriteOnly))
        script.write(
            "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + dir_.filePath("opened").toUtf8() + "'\n" +
            (status == 0 ? QByteArray()
                         : "echo \"xdg-open: no method available for opening '$1'\" >&2\n") +
            "exit " + QByteArray::number(status) + "\n");
    // Closing flushes the script to disk, and Linux refuses to execute a file that is still open
    // for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", dir_.path().toUtf8() + ":" + path_before_);
}

FakeXdgOpen::~FakeXdgOpen() {
    // Restores the PATH found at construction, so nested instances must end in reverse order.
    qputenv("PATH", path_before_);
}

QStringList FakeXdgOpen::opened() const {
    QFile file(dir_.filePath("opened"));
    // No file means the script never ran, so nothing was opened. Skipping empty parts drops the
    // piece after the last newline.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

std::unique_ptr<ovelle::OvelleWindow> open_window(bool wait_for_the_rest) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Clears the sheet an earlier window left on the shared application. The new one can be loaded
    // only after construction, when current_theme is known.
    app->setStyleSheet(QString());
    auto window = std::make_unique<ovelle::OvelleWindow>(app);
    const QString text = ovelle::load_stylesheet(window->current_theme);
    if (!text.isEmpty()) app->setStyleSheet(text);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get(), 10000)) qWarning("window not exposed");
    // The tray icon, the settings page and the unused view follow the first page.
    if (wait_for_the_rest &&
        !QTest::qWaitFor([&] { return window->construction_finished(); }, 10000))
        qWarning("window construction not finished");
    return window;
}

void close_window(std::unique_ptr<ovelle::OvelleWindow>& window) {
    // Lets cleanup() run after a test that closed the window itself or never opened one.
    if (!window) return;
    window->exit_application();
    window.reset();
    // Objects given to deleteLater() would otherwise wait for the event loop; this deletes them
    // now, and the short wait below lets remaining events run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(50);
}

QString session_panel(const ovelle::OvelleWindow& window) {
    return QStringList{window.settings_page->session_status->text(),
                       window.settings_page->session_path->text(),
                       window.settings_page->session_toggle->text(),
                       window.settings_page->session_toggle->property("sessionState").toString()}
        .join('\n');
}

QPrintDialog* open_print_dialog(QWebEnginePage* page) {
    // The timer lets the script return its value before the print dialog opens, so run_js() gets
    // its answer first.
    run_js(page, "setTimeout(() => window.print(), 0); true");
    QPrintDialog* dialog = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if ((dialog = qobject_cast<QPrintDialog*>(w)) && dialog->isVisible()) return true;
            return false;
        },
        10000);
    // The loop may leave a hidden dialog in the pointer, so it counts only when the wait
    // succeeded.
    return shown ? dialog : nullptr;
}

bool accept_as_pdf(QPrintDialog* dialog, const QString& path, int from, int to) {
    // The fields are found by the object names inside Qt's own Unix print dialog. When one is
    // missing the result is false and the dialog stays open for the caller.
    auto* file_name = dialog->findChild<QLineEdit*>("filename");
    if (!file_name) return false;
    file_name->setText(path);
    // A from of 0 leaves the page range alone; 2 and 3 print pages two to three.
    if (from != 0) {
        auto* range = dialog->findChild<QRadioButton*>("printRange");
        auto* first = dialog->findChild<QSpinBox*>("from");
        auto* last = dialog->findChild<QSpinBox*>("to");
        if (!range || !first || !last) return false;
        range->setChecked(true);
        first->setValue(from);
        last->setValue(to);
    }
    dialog->accept();
    return true;
}

// Makes the asynchronous call blocking by running the event loop, so timers and other events are
// handled meanwhile. The result is the script's last expression, which is why several scripts here
// end in "true". After a timeout it is an invalid QVariant, which reads as false or as an empty
// list.
QVariant run_js(QWebEnginePage* page, const QString& script) {
    // Shared with the callback: an answer that comes after the wait gave up must not write
    // into a caller that has returned.
    struct Answer {
        QVariant result;
        bool done = false;
    };
    const auto answer = std::make_shared<Answer>();
    page->runJavaScript(script, [answer](const QVariant& v) {
        answer->result = v;
        answer->done = true;
    });
    if (!QTest::qWaitFor([&] { return answer->done; }, 10000))
        qWarning("script did not finish: %s", qPrintable(script));
    return answer->result;
}

void sign_in(QWebEngineView* view, const StandInWebUi& webui, const QString& name) {
    // Counted before the form is sent, so an earlier load under the same name cannot pass for this
    // one: from 3 loads, the wait needs at least 4.
    const int before = webui.loads();
    if (!QTest::qWaitFor(
            [&] { return run_js(view->page(), "!!document.getElementById('login')").toBool(); },
            10000))
        qWarning("no sign-in form in %s", qPrintable(view->url().toString()));
    // The name goes between single quotes unescaped, so it must hold neither a quote nor a
    // backslash.
    run_js(view->page(), QStringLiteral("document.getElementById('name').value = '%1';"
                                        "document.getElementById('login').submit(); true")
                             .arg(name));
    if (!QTest::qWaitFor(
            [&] {
                return webui.loads() > before &&
                       webui.last_load().signed_in_as == name.toStdString();
            },
            15000))
        qWarning("the stand-in never saw %s signed in", qPrintable(name));
}

QWebEngineView* WindowTestCase::open_window_at(const std::string& path) {
    window = open_window();
    window->raise();
    window->activateWindow();
    QWebEngineView* view = window->active_browser();
    // Connected before the address is set, so the end of a fast load cannot be missed.
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    view->setUrl(QUrl(QString::fromStdString(webui->url(path))));
    if (!loaded.wait(15000)) qWarning("%s not loaded", path.c_str());
    return view;
}

QPoint on_screen(QWebEngineView* view, const QString& selector, int x, int y) {
    // The corner is relative to the visible part of the page, in CSS pixels, which match the
    // view's own at zoom 1. A corner at 40.6, 100 with x 5 and y 10 gives 45, 110 in the view,
    // then mapped to the screen. The selector sits in single quotes, so attribute values in it
    // need double ones.
    const QVariantList corner =
        run_js(view->page(),
               QStringLiteral("(() => { const b = document.querySelector('%1')"
                              ".getBoundingClientRect(); return [b.left, b.top]; })()")
                   .arg(selector))
            .toList();
    // A selector that matches nothing makes the script throw, and the caller gets a null point.
    if (corner.size() != 2) return {};
    return view->mapToGlobal(QPoint(int(corner[0].toDouble()) + x, int(corner[1].toDouble()) + y));
}

QMenu* open_popup_menu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QList<QAction*> named_actions(QMenu* menu, const char* name) {
    QList<QAction*> found;
    // Looks at the menu's direct actions, not inside submenus.
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String(name)) found << action;
    return found;
}

QMenu* right_click_until_checked(QWebEngineView* view, const QString& selector, int x, int y,
                                 bool suggestions) {
    QMenu* menu = nullptr;
    const bool seen = QTest::qWaitFor(
        [&] {
            // Closes the menu of the round before, so that the popup found below belongs to the
            // new click.
            if ((menu = open_popup_menu())) {
                menu->close();
                QTest::qWait(50);
            }
            const QPoint at = on_screen(view, selector, x, y);
            // Button 3 is the right button in X. A null point means the element was not found, and
            // the next round tries again.
            if (at.isNull() || !click_on_screen(at.x(), at.y(), 3)) return false;
            if (!QTest::qWaitFor([&] { return (menu = open_popup_menu()) != nullptr; }, 5000))
                return false;
            // Accepts the menu when it agrees with the request: two suggestions with true passes
            // (false != true), none with false passes (true != false), and the other two cases
            // click again.
            return named_actions(menu, "SpellingSuggestion").isEmpty() != suggestions;
        },
        20000);
    if (!seen) qWarning("the menu never showed what the spell checker found");
    // A failed round may leave a menu in the pointer, so it is returned only on success.
    return seen ? menu : nullptr;
}

void WindowTestCase::add_session_rows(const char* off_the_record_row) {
    // Meant to be called from a test's _data function; the test then runs once per row and fetches
    // "persistent".
    QTest::addColumn<bool>("persistent");
    QTest::newRow("persistent session") << true;
    QTest::newRow(off_the_record_row) << false;
}

void WindowTestCase::hold_back_the_deferred_steps() {
    ovelle::OvelleWindow::set_finish_delay(LONG_FINISH_DELAY);
    webui->set_page_delay(LONG_FINISH_DELAY + std::chrono::milliseconds(3000));
}

void WindowTestCase::initTestCase() {
    if (stand_in_ != StandIn::none)
        webui = std::make_unique<StandInWebUi>(8080, stand_in_ == StandIn::answering);
    set_up_all();
}

void WindowTestCase::init() {
    // The root comes first, so set_up() and any window opened later already find it in place.
    root = std::make_unique<ThrowawayRoot>();
    boxes = std::make_unique<MessageBoxAnswerer>();
    set_up();
}

void WindowTestCase::cleanup() {
    // The window goes while its root still exists and the answerer can still deal with a box that
    // closing brings up.
    close_window(window);
    tear_down();
    if (webui) webui->set_page_delay(std::chrono::milliseconds(0));
    ovelle::OvelleWindow::set_finish_delay(ovelle::OvelleWindow::FINISH_DELAY);
    if (stand_in_ == StandIn::silent) webui->stop();
    boxes.reset();
    root.reset();
}

QWidget* balloon() {
    // QBalloonTip is a private Qt class, so it is recognised by name and not by a cast.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QBalloonTip") && w->isVisible()) return w;
    return nullptr;
}

QStringList balloon_texts() {
    QStringList texts;
    // No balloon gives an empty list; labels without text, such as one that shows an icon, are
    // left out.
    if (QWidget* b = balloon())
        for (QLabel* label : b->findChildren<QLabel*>())
            if (!label->text().isEmpty()) texts << label->text();
    return texts;
}

}  // namespace testing_support
