// What a browser gives the user besides the page: spell check with suggestions in the page's
// right-click menu, the developer tools, printing with Ctrl+P, and popups of Ovelle's own.
// Real X input throughout (xdotool), the real engine and the build's converted dictionaries.
#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "app/web/dev_tools.h"
#include "app/web/popup_window.h"
#include "app/web/spell_check.h"
#include "app/window/settings/spell_check_panel.h"
#include "support/window_harness.h"
#include "support/x_input.h"

using namespace testing_support;

namespace {

// clang-format off
const char* WRITING_PAGE = R"html(<!doctype html><html><head><meta charset='utf-8'>
<title>Trip: plans/2026</title>
<style>body { margin: 0; } textarea { position: absolute; left: 20px; top: 20px; width: 600px;
height: 120px; margin: 0; padding: 4px; border: 1px solid; font: 32px 'DejaVu Sans Mono', monospace; }
#open { position: absolute; left: 20px; top: 200px; font-size: 28px; }</style></head><body>
<textarea id='text' spellcheck='true'>wrte</textarea>
<button id='open' onclick="window.open('/t/small.html', 'small', 'width=420,height=300')">Open</button>
</body></html>)html";
// clang-format on

// Every message Qt and the engine print while it lives.
class Messages {
public:
    Messages() {
        lines_().clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { lines_() << text; });
    }
    ~Messages() { qInstallMessageHandler(previous_); }
    QStringList lines() const { return lines_(); }

private:
    static QStringList& lines_() {
        static QStringList lines;
        return lines;
    }
    QtMessageHandler previous_;
};

}  // namespace

class BrowserToolsTest : public WindowTestCase {
    Q_OBJECT

    std::unique_ptr<FakeXdgOpen> folders_;

    void set_up() override {
        webui->set_page("writing.html", WRITING_PAGE);
        webui->set_page("small.html", "<!doctype html><title>Small Window</title><p>Small</p>");
        folders_ = std::make_unique<FakeXdgOpen>();
    }
    void tear_down() override { folders_.reset(); }

    static std::string winid(QWidget* w) { return std::to_string(w->winId()); }

    // The window with the writing page in its view shown.
    QWebEngineView* open_writing_page(bool persistent) {
        if (!persistent) root->choose_off_the_record();
        return open_window_at("/t/writing.html");
    }

    // Right-clicks the misspelt word until the page's menu shows whether the engine has checked
    // it (`suggestions`); the menu stays open.
    static QMenu* right_click_word(QWebEngineView* view, bool suggestions) {
        return right_click_until_checked(view, "#text", 30, 26, suggestions);
    }

    QString text(QWebEngineView* view) {
        return run_js(view->page(), "document.getElementById('text').value").toString();
    }

private slots:
    void spelling_suggestions_replace_the_word_data() { add_session_rows(); }
    void spelling_suggestions_replace_the_word() {
        QFETCH(bool, persistent);
        QWebEngineView* view = open_writing_page(persistent);
        ovelle::SpellCheck* spell_check = window->sessions()->spell_check();
        QCOMPARE(spell_check->installed(), (QStringList{"de-DE", "en-US", "fr-FR"}));
        QCOMPARE(spell_check->languages(), QStringList{"en-US"});
        QVERIFY(spell_check->started());
        QCOMPARE(view->page()->profile()->isSpellCheckEnabled(), true);
        run_js(view->page(), "document.getElementById('text').focus(); true");

        // The suggestions come first, and the one chosen replaces the word.
        QMenu* menu = right_click_word(view, true);
        QVERIFY(menu);
        const QList<QAction*> suggestions = named_actions(menu, "SpellingSuggestion");
        QVERIFY(!suggestions.isEmpty());
        QCOMPARE(menu->actions().first(), suggestions.first());
        for (QAction* suggestion : suggestions) {  // each once
            qsizetype same = 0;
            for (QAction* action : menu->actions()) same += action->text() == suggestion->text();
            QCOMPARE(same, qsizetype(1));
        }
        QVERIFY(named_actions(menu, "InspectAction").size() == 1);
        const QString chosen = suggestions.first()->text();
        QVERIFY2(chosen != "wrte", qPrintable(chosen));
        QVERIFY(press_keys({"Down", "Return"}));
        QTRY_COMPARE_WITH_TIMEOUT(text(view), chosen, 5000);

        // Off in Settings: no suggestions; the key is written, and goes again when it is back on.
        run_js(view->page(), "document.getElementById('text').value = 'wrte'; true");
        auto* panel = window->settings_page->findChild<ovelle::SpellCheckPanel*>();
        QVERIFY(panel);
        QVERIFY(panel->spell_check_switch->isChecked());
        // Each dictionary of the build by its own name; an English frame checks English only.
        QCOMPARE(panel->languages->count(), 3);
        QCOMPARE(panel->languages->item(0)->text(), QStringLiteral("Deutsch (Deutschland)"));
        QCOMPARE(panel->languages->item(2)->text(), QStringLiteral("Français (France)"));
        QListWidgetItem* english = panel->languages->item(1);
        QCOMPARE(english->data(Qt::UserRole).toString(), QStringLiteral("en-US"));
        QCOMPARE(english->checkState(), Qt::Checked);
        QCOMPARE(panel->languages->item(0)->checkState(), Qt::Unchecked);
        QVERIFY(panel->missing_dictionaries->isHidden());
        panel->spell_check_switch->click();
        QCOMPARE(view->page()->profile()->isSpellCheckEnabled(), false);
        QVERIFY(root->read("data/settings.json").contains("\"spell_check\": false"));
        menu = right_click_word(view, false);
        QVERIFY(menu);
        QVERIFY(named_actions(menu, "SpellingSuggestion").isEmpty());
        menu->close();
        panel->spell_check_switch->click();
        QCOMPARE(view->page()->profile()->isSpellCheckEnabled(), true);
        QCOMPARE(root->read("data/settings.json").contains("spell_check"), false);

        // No language chosen is no check either; all of the system's again drops the key.
        english->setCheckState(Qt::Unchecked);
        QCOMPARE(view->page()->profile()->isSpellCheckEnabled(), false);
        QVERIFY(root->read("data/settings.json").contains("\"spell_check_languages\": []"));
        english->setCheckState(Qt::Checked);
        QCOMPARE(root->read("data/settings.json").contains("spell_check"), false);
        QCOMPARE(view->page()->profile()->isSpellCheckEnabled(), true);
    }

    // Clear makes a new profile: it checks spelling too.
    void a_cleared_profile_checks_spelling() {
        QWebEngineView* view = open_writing_page(true);
        boxes->then(MessageBoxAnswerer::press("Clear Data"));
        window->clear_browser_profile_data();
        view = window->active_browser();
        QVERIFY(view->page()->profile()->isSpellCheckEnabled());
        QCOMPARE(view->page()->profile()->spellCheckLanguages(), QStringList{"en-US"});
    }

    // F12, Ctrl+Shift+I and Inspect in the menu open the page's tools in a window of their
    // own, for the view and for a popup; Clear (of the persistent session), Reset (of the
    // other) and Exit leave nothing of them.
    void developer_tools_data() { add_session_rows(); }
    void developer_tools() {
        QFETCH(bool, persistent);
        const Messages messages;
        QWebEngineView* view = open_writing_page(persistent);
        const auto tools_of = [](QWebEngineView* v) { return ovelle::DevToolsWindow::of(v); };
        const auto shows_tools = [&](QWebEngineView* v) {
            ovelle::DevToolsWindow* tools = tools_of(v);
            return tools && tools->isVisible() &&
                   tools->view()->url().scheme() == QLatin1String("devtools");
        };
        for (const char* key : {"F12", "ctrl+shift+i"}) {
            QVERIFY(press_keys({key}, winid(window.get())));
            QTRY_VERIFY_WITH_TIMEOUT(shows_tools(view), 15000);
            QCOMPARE(tools_of(view)->view()->page()->profile(), view->page()->profile());
            QPointer<ovelle::DevToolsWindow> tools = tools_of(view);
            tools->close();
            QTRY_VERIFY(!tools);
        }
        // "Inspect", the menu's last entry.
        window->activateWindow();
        const QPoint at = on_screen(view, "#open", 10, 10);
        QVERIFY(click_on_screen(at.x(), at.y(), 3));
        QTRY_VERIFY_WITH_TIMEOUT(open_popup_menu(), 5000);
        QMenu* menu = open_popup_menu();
        QCOMPARE(menu->actions().last()->objectName(), QStringLiteral("InspectAction"));
        QVERIFY(press_keys({"Up", "Return"}));
        QTRY_VERIFY_WITH_TIMEOUT(shows_tools(view), 15000);

        // A popup's own.
        const QPoint button = on_screen(view, "#open", 10, 10);
        QVERIFY(click_on_screen(button.x(), button.y()));
        QPointer<ovelle::PopupWindow> popup;
        QTRY_VERIFY_WITH_TIMEOUT(popup = view->findChild<ovelle::PopupWindow*>(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), 5000);
        QVERIFY(QTest::qWaitForWindowExposed(popup, 5000));
        QVERIFY(press_keys({"F12"}, winid(popup)));
        QTRY_VERIFY_WITH_TIMEOUT(shows_tools(popup->view()), 15000);
        QPointer<ovelle::DevToolsWindow> popup_tools = tools_of(popup->view());

        if (persistent) {
            // Clear ends the persistent page, and its tools with it; the popup's go too.
            QPointer<ovelle::DevToolsWindow> tools = tools_of(view);
            boxes->then(MessageBoxAnswerer::press("Clear Data"));
            window->clear_browser_profile_data();
            QTRY_VERIFY(!tools && !popup_tools && !popup);
        } else {
            QPointer<ovelle::DevToolsWindow> tools = tools_of(view);
            boxes->then(MessageBoxAnswerer::press("Reset To Default"));
            window->reset_all_data();
            QTRY_VERIFY(!tools && !popup_tools);
        }
        // The view shown after the action has tools of its own.
        view = window->active_browser();
        window->activateWindow();
        QVERIFY(press_keys({"F12"}, winid(window.get())));
        QTRY_VERIFY_WITH_TIMEOUT(shows_tools(view), 15000);
        close_window(window);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!qobject_cast<ovelle::DevToolsWindow*>(w), qPrintable(w->objectName()));
        for (const QString& line : messages.lines())
            QVERIFY2(!line.contains("Release of profile requested"), qPrintable(line));
    }

    // Ctrl+P opens the print dialog, which offers the page's title as the PDF's name; once
    // written, a notice names the file and shows its folder.
    void ctrl_p_prints_the_page_to_a_pdf_named_after_it_data() {
        QTest::addColumn<bool>("tray");  // without it, the notice is a message box
        QTest::newRow("tray message") << true;
        QTest::newRow("message box") << false;
    }
    void ctrl_p_prints_the_page_to_a_pdf_named_after_it() {
        QFETCH(bool, tray);
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QDir(documents).removeRecursively();
        QVERIFY(QDir().mkpath(documents));
        QWebEngineView* view = open_writing_page(true);
        QVERIFY(window->tray_icon);
        if (!tray) window->tray_icon->hide();
        QVERIFY(press_keys({"ctrl+p"}, winid(window.get())));
        QPrintDialog* dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(dialog = view->findChild<QPrintDialog*>(), 10000);
        QTRY_VERIFY(dialog->isVisible());
        auto* file_name = dialog->findChild<QLineEdit*>("filename");
        QVERIFY(file_name);
        const QString expected = QDir(documents).filePath("Trip: plans2026.pdf");
        QCOMPARE(file_name->text(), expected);
        if (!tray) boxes->then(MessageBoxAnswerer::press("Show in Folder"));
        dialog->accept();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(expected), 15000);
        if (tray) {
            QTRY_COMPARE_WITH_TIMEOUT(balloon_texts(),
                                      (QStringList{"PDF Saved", "Saved " + expected}), 10000);
            QTest::mouseClick(balloon(), Qt::LeftButton, {}, QPoint(20, 20));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(boxes->seen().size(), size_t(1), 10000);
            QCOMPARE(boxes->seen()[0].title, QStringLiteral("PDF Saved"));
            QCOMPARE(boxes->seen()[0].text, "Saved " + expected);
            QCOMPARE(boxes->seen()[0].default_button, QStringLiteral("OK"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(folders_->opened(), QStringList{documents}, 5000);

        // A second print of the same page does not offer to overwrite the first.
        QVERIFY(press_keys({"ctrl+p"}, winid(window.get())));
        QTRY_VERIFY_WITH_TIMEOUT(dialog = view->findChild<QPrintDialog*>(), 10000);
        QCOMPARE(dialog->findChild<QLineEdit*>("filename")->text(),
                 QDir(documents).filePath("Trip: plans2026 (1).pdf"));
        dialog->reject();
    }

    // A popup takes its page's title and opens over the window, not where new windows go.
    void a_popup_takes_its_title_and_opens_over_the_window() {
        QWebEngineView* view = open_writing_page(true);
        window->setGeometry(QRect(60, 40, 1000, 700));
        QTRY_COMPARE(window->geometry().topLeft(), QPoint(60, 40));
        const QPoint button = on_screen(view, "#open", 10, 10);
        QVERIFY(click_on_screen(button.x(), button.y()));
        QPointer<ovelle::PopupWindow> popup;
        QTRY_VERIFY_WITH_TIMEOUT(popup = view->findChild<ovelle::PopupWindow*>(), 10000);
        QVERIFY(QTest::qWaitForWindowExposed(popup, 5000));
        QTRY_COMPARE_WITH_TIMEOUT(popup->windowTitle(), QStringLiteral("Small Window"), 10000);
        QCOMPARE(popup->size(), QSize(420, 300));
        const QPoint off = popup->frameGeometry().center() - window->frameGeometry().center();
        QVERIFY2(off.manhattanLength() < 40,
                 qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
    }
};

OVELLE_WINDOW_TEST_MAIN(BrowserToolsTest)
#include "browser_tools_test.moc"
