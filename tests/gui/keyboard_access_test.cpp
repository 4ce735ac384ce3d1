// The window with the keyboard alone and through a screen reader's eyes: real X keys round the
// settings page, Enter on buttons, Escape in the open theme list, the focus after Clear and
// Reset, and the names that QAccessible gives each stop.
#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>

#include <algorithm>

#include "app/window/settings/quick_ask_key_panel.h"
#include "app/window/settings/server_list_panel.h"
#include "app/window/settings/server_panel.h"
#include "app/window/settings/spell_check_panel.h"
#include "support/window_harness.h"
#include "support/x_input.h"

using namespace testing_support;

namespace {

QString accessible_name(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// What labels the widget for a screen reader: the widgets that name it as their buddy.
QStringList labelled_by(QWidget* widget) {
    QStringList labels;
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget))
        for (const auto& [other, relation] : face->relations(QAccessible::Label))
            labels << other->text(QAccessible::Name);
    return labels;
}

// What a screen reader takes for the focused object: Qt's focus child of the window, and below
// it whatever inner part reports itself focused (a composite widget's own editor). Null when
// nothing reports the focus.
QAccessibleInterface* focused_object(QWidget* window) {
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window);
    QAccessibleInterface* at = top;
    for (int depth = 0; at && depth < 30; ++depth) {
        QAccessibleInterface* next = at->focusChild();
        if (next == at) next = nullptr;
        for (int i = 0; !next && i < at->childCount(); ++i)
            if (QAccessibleInterface* child = at->child(i); child && child->state().focused)
                next = child;
        if (!next) break;
        at = next;
    }
    return at == top ? nullptr : at;
}

// Where a widget sits, for a failure's message.
QString described(QWidget* widget) {
    QStringList names;
    for (QWidget* w = widget; w; w = w->parentWidget())
        names.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                : w->objectName());
    return names.join(" > ");
}

}  // namespace

class KeyboardAccessTest : public WindowTestCase {
    Q_OBJECT

    // The settings page in a window small enough that the page has to scroll.
    void open_settings_page() {
        window = open_window();
        window->resize(900, 600);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get(), 5000));
        QVERIFY(press("ctrl+comma"));
        QTRY_COMPARE(window->pages->currentWidget(), window->settings_page);
        QTRY_VERIFY(window->settings_page->isVisible());
    }

    bool press(const std::string& key) {
        return press_keys({key}, std::to_string(window->winId()), 30);
    }

    // Presses `key` until `target` has the focus; false when it never comes.
    bool move_focus_to(QWidget* target, const std::string& key = "Tab") {
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i) {
            QWidget* before = QApplication::focusWidget();
            press(key);
            if (!QTest::qWaitFor([&] { return QApplication::focusWidget() != before; }, 3000))
                break;
        }
        return QApplication::focusWidget() == target;
    }

    // Fully inside the part of the settings page that shows, when it is on the page.
    bool in_view(QWidget* w) {
        auto* scroll = window->settings_page->findChild<QScrollArea*>("SettingsScrollArea");
        if (!scroll->widget()->isAncestorOf(w)) return w->isVisible();
        const QRect shown = scroll->viewport()->rect();
        const QRect at(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        return shown.contains(at);
    }

private slots:
    void tab_goes_round_the_page_in_order_and_every_stop_is_named_and_seen_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("Tab") << "Tab";
        QTest::newRow("Shift+Tab") << "shift+Tab";
    }
    void tab_goes_round_the_page_in_order_and_every_stop_is_named_and_seen() {
        QFETCH(QString, key);
        open_settings_page();
        ovelle::SettingsPage* page = window->settings_page;
        const QList<QWidget*> order = {
            window->refresh_button, window->settings_button, window->exit_button, page->back_button,
            // With one server saved, it can be renamed, not chosen or removed.
            page->server_list_panel->list, page->server_list_panel->rename_button,
            page->server_list_panel->name_field, page->server_list_panel->address_field,
            page->server_list_panel->add_button, page->server_panel->address_field,
            page->server_panel->apply_button, page->server_panel->default_button,
            page->server_panel->start_with_ovelle, page->server_panel->stop_on_exit,
            page->server_panel->start_command_field, page->theme_combo, page->start_at_login,
            page->quick_ask_key_panel->enabled_switch, page->quick_ask_key_panel->key_edit,
            page->quick_ask_key_panel->selection_switch,
            page->spell_check_panel->spell_check_switch, page->spell_check_panel->languages,
            page->session_toggle, page->clear_browser_data_button, page->reset_data_button,
            page->check_updates_button,
            page->project_button,  // Install Update is off
        };
        QList<QWidget*> seen;
        for (int i = 0; i < order.size() + 1; ++i) {
            QWidget* before = QApplication::focusWidget();
            QVERIFY(press(key.toStdString()));
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() != before, 3000);
            QWidget* now = QApplication::focusWidget();
            QVERIFY2(!accessible_name(now).isEmpty(), qPrintable(now->objectName()));
            QTRY_VERIFY2(in_view(now), qPrintable(accessible_name(now)));
            seen << now;
        }
        // Once round, in order from wherever the focus started.
        const bool forward = key == "Tab";
        QList<QWidget*> lap = seen.mid(seen.size() - order.size());
        if (!forward) std::reverse(lap.begin(), lap.end());
        const qsizetype first = order.indexOf(lap.first());
        QList<QWidget*> rotated = order.mid(first) + order.mid(0, first);
        QCOMPARE(lap, rotated);
    }

    // Every stop that Tab reaches on the settings page, found by walking the window's focus
    // chain (so a new control is covered), gives a screen reader a focused object with a name.
    void every_stop_in_the_focus_chain_is_a_named_focused_object() {
        open_settings_page();
        QList<QWidget*> stops;
        QWidget* start = window->settings_page->back_button;
        QWidget* w = start;
        do {
            // What Tab stops on: a visible, enabled widget that takes Tab and is its own
            // focus (a focus proxy hands it on).
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
                !w->focusProxy() && window->settings_page->isAncestorOf(w))
                stops << w;
            w = w->nextInFocusChain();
        } while (w && w != start);
        QVERIFY(stops.contains(window->settings_page->back_button));
        QVERIFY(stops.contains(window->settings_page->quick_ask_key_panel->key_edit));
        QVERIFY(stops.size() >= 17);  // Back, the Server panel's six, the theme, ...
        for (QWidget* stop : stops) {
            stop->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY2(stop->hasFocus(), qPrintable(described(stop)));
            QAccessibleInterface* focused = focused_object(window.get());
            QVERIFY2(focused, qPrintable("no focused object at " + described(stop)));
            QVERIFY2(!focused->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable("an unnamed " + QString::number(focused->role(), 16) + " at " +
                                described(stop)));
            QVERIFY2(focused->state().focused, qPrintable(described(stop)));
        }
        // The key chooser's editor also says what to do there.
        QKeySequenceEdit* key_edit = window->settings_page->quick_ask_key_panel->key_edit;
        key_edit->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(key_edit->hasFocus());
        QAccessibleInterface* editor = focused_object(window.get());
        QVERIFY(editor);
        QCOMPARE(editor->text(QAccessible::Name), QStringLiteral("Key for Ask Open WebUI"));
        QCOMPARE(editor->text(QAccessible::Description), QStringLiteral("Press shortcut"));
    }

    void enter_presses_the_focused_button_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("key");
        QTest::newRow("Back, Return") << "BackButton"
                                      << "Return";
        QTest::newRow("Back, keypad Enter") << "BackButton"
                                            << "KP_Enter";
        QTest::newRow("Open Project, Return") << "ProjectCardButton"
                                              << "Return";
        QTest::newRow("Exit in the nav bar, Return") << "ExitButton"
                                                     << "Return";
        QTest::newRow("Server panel's Apply, Return") << "Apply"
                                                      << "Return";
        QTest::newRow("Server panel's Use Default, keypad Enter") << "Use Default"
                                                                  << "KP_Enter";
    }
    void enter_presses_the_focused_button() {
        QFETCH(QString, button);
        QFETCH(QString, key);
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        open_settings_page();
        QPushButton* target = window->findChild<QPushButton*>(button);
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (!target && b->text() == button) target = b;  // buttons that share a theme name
        QVERIFY(target);
        QVERIFY(move_focus_to(target));
        QVERIFY(press(key.toStdString()));
        if (button == "BackButton")
            QTRY_COMPARE(window->pages->currentWidget(), window->browser_page);
        else if (button == "ProjectCardButton")
            QTRY_COMPARE(catcher.opened.size(), 1);
        else if (button == "Apply")  // nothing typed: the field's message says what is missing
            QTRY_COMPARE(window->settings_page->server_panel->message->text(),
                         QStringLiteral("Enter an address, for example http://127.0.0.1:3000/."));
        else if (button == "Use Default")
            QTRY_COMPARE(window->settings_page->server_panel->message->text(),
                         QStringLiteral("Ovelle now shows Open WebUI at its default address."));
        else
            QTRY_VERIFY(window->_force_exit);
        QDesktopServices::unsetUrlHandler("https");
    }

    // Space opens the theme list and Escape closes only the list: the page stays, the box keeps
    // the focus. Escape once more is Back.
    void escape_in_the_open_theme_list_closes_only_the_list() {
        open_settings_page();
        QComboBox* box = window->settings_page->theme_combo;
        box->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QVERIFY(press("space"));
        QTRY_VERIFY(box->view()->isVisible());
        QVERIFY(press_keys({"Escape"}));  // to the list, which holds the keyboard
        QTRY_VERIFY(!box->view()->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(window->pages->currentWidget(), window->settings_page);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QVERIFY(press("Escape"));
        QTRY_COMPARE(window->pages->currentWidget(), window->browser_page);
    }

    // The button pressed has the focus again once the outcome's box is gone, although it was
    // disabled while the action ran.
    void the_focus_comes_back_to_the_button_after_clear_and_reset_data() {
        QTest::addColumn<QString>("confirm");
        QTest::newRow("Clear Data") << "Clear Data";
        QTest::newRow("Reset To Default") << "Reset To Default";
    }
    void the_focus_comes_back_to_the_button_after_clear_and_reset() {
        QFETCH(QString, confirm);
        open_settings_page();
        ovelle::SettingsPage* page = window->settings_page;
        QPushButton* button =
            confirm == "Clear Data" ? page->clear_browser_data_button : page->reset_data_button;
        button->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), button);
        boxes->then(MessageBoxAnswerer::press(confirm));  // the outcome's box gets Enter
        QVERIFY(press("space"));
        QTRY_COMPARE(boxes->seen().size(), std::size_t(2));
        QTRY_VERIFY(QApplication::activeWindow() == window.get());
        QTRY_COMPARE(QApplication::focusWidget(), button);
        QCOMPARE(window->pages->currentWidget(), window->settings_page);
    }

    void the_selector_and_the_toggle_say_what_they_are_for_data() { add_session_rows(); }
    void the_selector_and_the_toggle_say_what_they_are_for() {
        QFETCH(bool, persistent);
        if (!persistent) root->choose_off_the_record();
        window = open_window();
        ovelle::SettingsPage* page = window->settings_page;
        QCOMPARE(labelled_by(page->theme_combo), QStringList{QStringLiteral("Theme")});
        QCOMPARE(accessible_name(page->session_toggle),
                 persistent ? QStringLiteral("Disable persistent session storage")
                            : QStringLiteral("Enable persistent session storage"));
        page->session_toggle->click();  // the name follows the state
        QTRY_COMPARE(accessible_name(page->session_toggle),
                     persistent ? QStringLiteral("Enable persistent session storage")
                                : QStringLiteral("Disable persistent session storage"));
        auto* scroll = page->findChild<QScrollArea*>("SettingsScrollArea");
        QCOMPARE(scroll->focusPolicy(), Qt::NoFocus);
    }
};

OVELLE_WINDOW_TEST_MAIN(KeyboardAccessTest)
#include "keyboard_access_test.moc"
