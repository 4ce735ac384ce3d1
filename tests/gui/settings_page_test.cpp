// The settings page, the theme selector and the session toggle, in a real window.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDirIterator>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QWebEngineProfile>

#include <algorithm>
#include <functional>
#include <map>

#include "app/storage/autostart_entry.h"
#include "app/storage/build_info.h"
#include "app/storage/local_server_setup.h"
#include "app/storage/quick_ask_key_setting.h"
#include "app/storage/server_list.h"
#include "app/storage/spell_check_setting.h"
#include "app/web/spell_check.h"
#include "app/window/primary_selection.h"
#include "app/window/quick_ask_key.h"
#include "app/window/settings/quick_ask_key_panel.h"
#include "json/json.h"
#include "support/window_harness.h"

using namespace testing_support;
using ovelle::OvelleWindow;

namespace {

// The website panel's card names the release series and the organisation.
const QString CARD_TITLE = QStringLiteral("Ovelle %1 AI Assistant | %2")
                               .arg(QLatin1String(ovelle::build_info::SERIES),
                                    QLatin1String(ovelle::build_info::ORGANIZATION));

}  // namespace

// The cases work on a temporary tree under root, with its own assets and data, and prepare files
// there before open_window() reads them. They then use the widgets of settings_page and check up
// to four places: the widget itself, the settings in memory, data/settings.json byte for byte, and
// the effect, such as the application's style sheet or the view shown. Message boxes are answered
// and recorded by boxes, so a case can also require that none came up.
class SettingsPageTest : public WindowTestCase {
    Q_OBJECT

    // The theme's text as it is put in force (its pictures named beside it).
    QString theme_text(const QString& relative) {
        // Loaded with the application's own function, so that the result can be compared with
        // qApp->styleSheet(); the raw file may differ from it.
        return ovelle::load_stylesheet(root->at("assets/css/" + relative));
    }
    // Entries carry the theme's full path, with native separators, as their data. A theme that is
    // not listed gives -1.
    int combo_index_of(const QString& relative) {
        return window->settings_page->theme_combo->findData(
            QDir::toNativeSeparators(ovelle::paths().CSS_DIR + "/" + relative));
    }
    // Returns the first label with exactly this text, or null, so callers have to check the result
    // before using it.
    QLabel* label_with_text(const QString& text) const {
        for (QLabel* l : window->settings_page->findChildren<QLabel*>())
            if (l->text() == text) return l;
        return nullptr;
    }

    // The colour of most of a widget's own pixels, those that no child of it covers.
    static QRgb own_colour(QWidget* widget) {
        // Grabbing a widget paints its children too, so their areas are cut out before the pixels
        // are counted. What remains is background and the widget's own text, of which the
        // background is taken to be the larger part.
        const QImage image = widget->grab().toImage();
        QRegion own(widget->rect());
        // Direct children are enough, since a deeper one is clipped to its parent and so lies
        // inside an area already removed.
        for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible()) own -= child->geometry();
        // The alpha byte is set to opaque for each pixel, so equal colours are counted together
        // and the winner can be compared with a plain QColor.
        std::map<QRgb, int> counts;
        for (const QRect& r : own)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    ++counts[image.pixel(x, y) | 0xff000000];
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](auto& a, auto& b) { return a.second < b.second; });
        // A widget that its children cover completely has no pixels of its own to count and gives
        // 0.
        return most == counts.end() ? 0 : most->first;
    }

private slots:
    void page_has_its_widgets_names_and_texts() {
        window = open_window();
        QWidget* page = window->settings_page;
        QCOMPARE(page->objectName(), QStringLiteral("SettingsPage"));
        // The panels' titles from the top of the page down.
        auto* scroll = page->findChild<QScrollArea*>("SettingsScrollArea");
        // Follows the layout, so the order of the panels is tested and not just their presence.
        // Spacers have no widget and are passed over; each panel must have a title label, as its
        // text is read without a check.
        QStringList titles;
        QLayout* panels = scroll->widget()->layout();
        for (int i = 0; i < panels->count(); ++i)
            if (QWidget* panel = panels->itemAt(i)->widget())
                titles << panel->findChild<QLabel*>("SettingsSectionTitle")->text();
        QCOMPARE(titles, (QStringList{"Server", "Theme", "Start At Login", "Ask From Anywhere",
                                      "Spell Check", "Browser Session", "Reset To Default",
                                      "Software Update", "Ovelle Website & Documentation"}));
        ovelle::QuickAskKeyPanel* key_panel = window->settings_page->quick_ask_key_panel;
        QCOMPARE(key_panel->enabled_switch->text(),
                 QStringLiteral("Open Ask Open WebUI with a key"));
        QCOMPARE(key_panel->enabled_switch->objectName(), QStringLiteral("QuickAskKeySwitch"));
        // Nothing is stored at this point, so these are the defaults: the key is off, yet its
        // combination is already filled in.
        QVERIFY(!key_panel->enabled_switch->isChecked());
        QCOMPARE(key_panel->key_edit->objectName(), QStringLiteral("QuickAskKeyEdit"));
        QCOMPARE(key_panel->key_edit->keySequence(),
                 QKeySequence(QStringLiteral("Ctrl+Alt+Space")));
        QCOMPARE(key_panel->status->text(), QStringLiteral("The key is off."));
        QCOMPARE(scroll->frameShape(), QFrame::NoFrame);
        QCOMPARE(scroll->widget()->objectName(), QStringLiteral("SettingsContent"));
        QCOMPARE(page->findChild<QPushButton*>("BackButton")->text(), QStringLiteral("Back"));
        QCOMPARE(page->findChild<QLabel*>("SettingsTitle")->text(), QStringLiteral("Settings"));

        QCOMPARE(window->settings_page->session_status->text(),
                 QStringLiteral("Persistent session storage: Enabled"));
        QCOMPARE(window->settings_page->session_toggle->text(), QStringLiteral("Disable"));
        // The themes select on this property, so its value is tested apart from the button's text.
        QCOMPARE(window->settings_page->session_toggle->property("sessionState").toString(),
                 QStringLiteral("enabled"));
        QCOMPARE(window->settings_page->session_path->text(),
                 "Profile: " + ovelle::paths().WEB_PROFILE_DIR);
        QCOMPARE(window->settings_page->session_path->textInteractionFlags(),
                 Qt::TextSelectableByMouse);
        QVERIFY(window->settings_page->session_path->wordWrap());
        QCOMPARE(window->settings_page->update_installed_version->text(),
                 QStringLiteral("Installed Version: %1").arg(ovelle::build_info::VERSION));
        QCOMPARE(window->settings_page->update_notes->textInteractionFlags(),
                 Qt::TextSelectableByMouse);
        for (QLabel* l :
             {window->settings_page->update_latest_version,
              window->settings_page->update_release_date, window->settings_page->update_status,
              window->settings_page->update_notes})
            QCOMPARE(l->textFormat(), Qt::PlainText);  // text from the network is never markup
        // A label whose text comes from the application itself keeps Qt's default format, in
        // contrast to the four above.
        QCOMPARE(window->settings_page->session_status->textFormat(), Qt::AutoText);
        // No check for updates has run yet, so there is nothing to install.
        QVERIFY(!window->settings_page->install_update_button->isEnabled());
        QVERIFY(window->settings_page->check_updates_button->isEnabled());

        auto* media = page->findChild<QFrame*>("ProjectCardMedia");
        // The picture cases further down rely on this size: a wider image is cut to 340 columns,
        // and a missing one must leave the box this large.
        QCOMPARE(media->size(), QSize(340, 220));
        QCOMPARE(page->findChild<QPushButton*>("ProjectCardButton")->text(),
                 QStringLiteral("Open Project  \u2192"));
        QCOMPARE(page->findChild<QLabel*>("ProjectCardTitle")->text(), CARD_TITLE);
        QCOMPARE(page->findChild<QLabel*>("ProjectCardEyebrow")->text(),
                 QLatin1String(ovelle::build_info::ORGANIZATION));
    }

    void building_applies_and_saves_nothing() {
        // Only nested themes, neither the current nor the default among them.
        QDir(root->at("assets/css")).removeRecursively();
        // The two colours tell later which theme was applied. The entries are sorted, and folder
        // and file name become "Alpha / A", so index 0 is the file that was written second.
        root->write("assets/css/zeta/b.qss", "QWidget { color: rgb(1, 1, 1); }");
        root->write("assets/css/alpha/a.qss", "QWidget { color: rgb(2, 2, 2); }");
        window = open_window();
        window->open_settings();
        QCOMPARE(window->settings_page->theme_combo->count(), 2);
        QCOMPARE(window->settings_page->theme_combo->currentIndex(), 0);
        QCOMPARE(window->settings_page->theme_combo->currentText(), QStringLiteral("Alpha / A"));
        QVERIFY(qApp->styleSheet().isEmpty());  // shown, not applied
        // Filling the box selects an entry by program. If that counted as a choice, merely opening
        // the page would apply a theme and create this file.
        QVERIFY(!QFileInfo::exists(ovelle::paths().SETTINGS_FILE));
        window->settings_page->theme_combo->setCurrentIndex(1);  // picking another entry applies it
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QWidget { color: rgb(1, 1, 1); }"));
    }

    void picking_a_theme_applies_remembers_and_saves_it() {
        // Written before the window opens, so that the empty theme is among the entries read at
        // the start.
        root->write("assets/css/empty.qss", "");
        window = open_window();
        const QString default_text = qApp->styleSheet();
        QCOMPARE(default_text, theme_text("default.qss"));
        QCOMPARE(window->settings_page->theme_combo->currentIndex(), combo_index_of("default.qss"));

        // Setting the index from code sends the same change signal as a pick by the user, so this
        // goes through the real path.
        window->settings_page->theme_combo->setCurrentIndex(
            combo_index_of("child-themes/midnight/aurora.qss"));
        QCOMPARE(qApp->styleSheet(), theme_text("child-themes/midnight/aurora.qss"));
        // The two paths may be spelled differently, for instance in their separators, so they are
        // not compared as strings.
        QVERIFY(ovelle::same_theme_path(
            window->current_theme, ovelle::paths().CSS_DIR + "/child-themes/midnight/aurora.qss"));
        // The whole file is compared. The theme is stored relative to the application's folder,
        // and the session key is written with its default although nobody has touched it.
        QCOMPARE(root->read("data/settings.json"),
                 "{\n  \"browser_session_persistence\": true,\n  \"theme\": "
                 "\"assets/css/child-themes/midnight/aurora.qss\"\n}\n");

        const QByteArray saved = root->read("data/settings.json");
        // A theme without content is refused: the style sheet and the file keep the earlier theme.
        // The box itself may go on showing the refused entry until open_settings() fills it again.
        window->settings_page->theme_combo->setCurrentIndex(combo_index_of("empty.qss"));
        QCOMPARE(qApp->styleSheet(), theme_text("child-themes/midnight/aurora.qss"));
        QCOMPARE(root->read("data/settings.json"), saved);
        window->open_settings();  // the refill selects the theme in force again
        QCOMPARE(window->settings_page->theme_combo->currentIndex(),
                 combo_index_of("child-themes/midnight/aurora.qss"));
    }

    void deleted_current_theme_then_settings_selects_the_default() {
        window = open_window();
        window->settings_page->theme_combo->setCurrentIndex(combo_index_of("light.qss"));
        const QString light = qApp->styleSheet();
        // The file disappears after its theme was applied. The style sheet is held in memory, so
        // the window keeps its look.
        QFile::remove(root->at("assets/css/light.qss"));
        window->open_settings();
        QCOMPARE(window->pages->currentWidget(), window->settings_page);
        // The current theme is no longer in the list, so the box falls back to the default entry.
        // That is a selection for show: the next line requires that the light theme stays in
        // force.
        QCOMPARE(window->settings_page->theme_combo->currentIndex(), combo_index_of("default.qss"));
        QCOMPARE(qApp->styleSheet(), light);
        window->open_settings();  // pressed again while shown: refreshed, page stays
        QCOMPARE(window->pages->currentWidget(), window->settings_page);
    }

    void theme_added_on_disk_shows_after_reload_and_settings() {
        window = open_window();
        window->open_settings();
        const QString before = qApp->styleSheet();
        const int current = window->settings_page->theme_combo->currentIndex();
        root->write("assets/css/Aardvark.qss", "QWidget { color: rgb(9, 9, 9); }");
        window->refresh_page();
        QVERIFY(window->settings_page->theme_combo->findText("Aardvark") >= 0);
        // "Aardvark" sorts ahead of the current theme and moves it down by one. Keeping the old
        // index would silently select a different theme, so the selection has to follow the theme
        // and not the position.
        QCOMPARE(window->settings_page->theme_combo->currentIndex(), current + 1);
        QCOMPARE(qApp->styleSheet(), before);
        // A refresh while the settings are shown fills the list again but does not lead back to
        // the browser page.
        QCOMPARE(window->pages->currentWidget(), window->settings_page);
        root->write("assets/css/zz/new.qss", "*{}");
        window->open_settings();
        QVERIFY(window->settings_page->theme_combo->findText("Zz / New") >= 0);
    }

    void stored_capital_qss_theme_is_applied_but_not_listed() {
        // The theme can be reached through the stored path alone: its suffix in capitals keeps it
        // out of the list. The window has to apply it all the same, while the box shows the
        // default entry.
        root->write("assets/css/custom/Bright.QSS", "QWidget#NavBar { background: rgb(7, 7, 7); }");
        root->write("data/settings.json", "{\"theme\": \"assets/css/custom/Bright.QSS\"}");
        window = open_window();
        QCOMPARE(qApp->styleSheet(),
                 QStringLiteral("QWidget#NavBar { background: rgb(7, 7, 7); }"));
        QCOMPARE(window->settings_page->theme_combo->currentIndex(), combo_index_of("default.qss"));
        QCOMPARE(window->settings_page->theme_combo->findText("Bright"), -1);
    }

    void toggle_switches_views_and_carries_the_address() {
        window = open_window();
        // The first load has to be through before another address is set; otherwise it could still
        // replace that address.
        QTRY_VERIFY_WITH_TIMEOUT(webui->loads() > 0, 15000);
        // Query and fragment are both part of the address, so a switch that carried over only the
        // path would be noticed.
        const QUrl deep("http://127.0.0.1:8080/?room=7#latest");
        window->sessions()->persistent_browser()->setUrl(deep);
        window->open_settings();

        window->settings_page->session_toggle->click();
        QCOMPARE(window->active_browser(), window->sessions()->private_browser());
        QCOMPARE(window->sessions()->private_browser()->url(), deep);
        QCOMPARE(window->sessions()->persistent_browser()->url(),
                 deep);  // the view left keeps its page
        QCOMPARE(window->settings_page->session_status->text(),
                 QStringLiteral("Persistent session storage: Disabled"));
        QCOMPARE(window->settings_page->session_toggle->text(), QStringLiteral("Enable"));
        QCOMPARE(window->settings_page->session_toggle->property("sessionState").toString(),
                 QStringLiteral("disabled"));
        QCOMPARE(window->settings_page->session_path->text(),
                 QStringLiteral("Profile: Off-the-record / memory only"));
        // The toggle saves the theme in force along with the session key, though no theme was
        // picked.
        QCOMPARE(root->read("data/settings.json"),
                 "{\n  \"browser_session_persistence\": false,\n  \"theme\": "
                 "\"assets/css/default.qss\"\n}\n");
        QCOMPARE(window->pages->currentWidget(), window->settings_page);

        // Now the way back. The persistent view still has the room=7 address, so finding room=9
        // there afterwards proves that the address was carried over and not just left standing.
        const QUrl other("http://127.0.0.1:8080/?room=9");
        window->sessions()->private_browser()->setUrl(other);
        window->settings_page->session_toggle->click();
        QCOMPARE(window->active_browser(), window->sessions()->persistent_browser());
        QCOMPARE(window->sessions()->persistent_browser()->url(), other);
        QCOMPARE(window->settings_page->session_toggle->property("sessionState").toString(),
                 QStringLiteral("enabled"));
        QVERIFY(root->read("data/settings.json").contains("\"browser_session_persistence\": true"));
    }

    void toggle_from_a_stored_text_stores_a_boolean() {
        // The value is the text "false", not a boolean. It does not switch persistence off, as the
        // button's "Disable" shows, and the toggle then stores a real false.
        root->write("data/settings.json",
                    "{\"browser_session_persistence\": \"false\", \"keep\": [1]}");
        window = open_window();
        QCOMPARE(window->settings_page->session_toggle->text(), QStringLiteral("Disable"));
        window->toggle_browser_session_persistence();
        // The key that the application does not know is kept, with its value, after the known
        // ones. It is laid out in the same indented form as the rest of the file.
        QCOMPARE(root->read("data/settings.json"),
                 "{\n  \"browser_session_persistence\": false,\n  \"theme\": "
                 "\"assets/css/default.qss\",\n"
                 "  \"keep\": [\n    1\n  ]\n}\n");
    }

    void session_state_rule_restyles_the_button_at_once() {
        root->write("assets/css/default.qss",
                    "QPushButton#SessionToggleButton[sessionState=\"enabled\"] { background: "
                    "rgb(0, 160, 0); border: none; }\n"
                    "QPushButton#SessionToggleButton[sessionState=\"disabled\"] { background: "
                    "rgb(200, 0, 0); border: none; }\n");
        window = open_window();
        window->open_settings();
        QTest::qWait(100);
        // Samples a point four pixels from the left edge at half height, where the button's
        // background shows, clear of the centred text.
        const auto centre = [&] {
            const QImage shot = window->settings_page->session_toggle->grab().toImage();
            return QColor(shot.pixel(4, shot.height() / 2));
        };
        QCOMPARE(centre().green(), 160);
        // Qt does not apply property selectors again by itself when a dynamic property changes.
        // The button has to be polished anew after sessionState is set, or it would keep the green
        // of the enabled state.
        window->settings_page->session_toggle->click();
        QTest::qWait(50);
        const QColor disabled = centre();
        QVERIFY2(disabled.red() > 150 && disabled.green() < 40, qPrintable(disabled.name()));
    }

    // A rule for a name that several widgets share styles each of them, and no widget of a
    // name of its own.
    void shared_names_style_every_widget_that_carries_them() {
        // Each rule has its own red value in steps of ten, with green and blue at zero, so the
        // colour read from a widget tells which rule has styled it.
        root->write("assets/css/default.qss",
                    "QFrame#SettingsPanel { background: rgb(10, 0, 0); }\n"
                    "QLabel#SettingsSectionTitle { background: rgb(20, 0, 0); }\n"
                    "QLabel#SettingsHelp { background: rgb(30, 0, 0); }\n"
                    "QLabel#SessionStatus { background: rgb(40, 0, 0); }\n"
                    "QLabel#SettingsPath { background: rgb(50, 0, 0); }\n"
                    "QPushButton#ResetDataButton { background: rgb(60, 0, 0); border: none; }\n"
                    "QWidget#ProjectCardBody { background: rgb(70, 0, 0); }\n");
        window = open_window();
        window->open_settings();
        QTest::qWait(100);
        // The panel of a section is found as the parent of its title label, so the titles must
        // stay direct children of their panels.
        QList<QWidget*> titles, panels;
        for (const char* text : {"Theme", "Browser Session", "Reset To Default", "Software Update",
                                 "Ovelle Website & Documentation"}) {
            QLabel* title = label_with_text(text);
            QVERIFY2(title, text);
            titles << title;
            panels << title->parentWidget();
        }
        QLabel* card_title = label_with_text(CARD_TITLE);
        QVERIFY(card_title);
        // Each row pairs a red value with the widgets that must carry it. Three of the names are
        // shared across sections, as with the reset and update buttons under 60.
        const std::pair<int, QList<QWidget*>> rules[] = {
            {10, panels},
            {20, titles},
            {30,
             {label_with_text("Themes are detected automatically from assets/css, including "
                              "nested child-theme folders."),
              window->settings_page->update_notes}},
            {40,
             {window->settings_page->session_status,
              window->settings_page->update_installed_version,
              window->settings_page->update_status}},
            {50,
             {window->settings_page->session_path, window->settings_page->update_latest_version,
              window->settings_page->update_release_date}},
            {60,
             {window->settings_page->reset_data_button, window->settings_page->check_updates_button,
              window->settings_page->install_update_button}},
            {70, {card_title->parentWidget(), card_title->parentWidget()->parentWidget()}},
        };
        for (const auto& [red, widgets] : rules)
            for (QWidget* widget : widgets) {
                QVERIFY(widget);
                // Compares with the exact colour, so a widget that misses its rule, or that gets
                // another row's rule, fails.
                QCOMPARE(QColor(own_colour(widget)), QColor(red, 0, 0));
            }
        for (QWidget* other :
             {static_cast<QWidget*>(window->settings_page->clear_browser_data_button),
              static_cast<QWidget*>(window->settings_page->session_toggle),
              static_cast<QWidget*>(window->settings_page->theme_combo)}) {
            // A colour with some green or blue, or with a red that is no multiple of ten, cannot
            // come from the rules above. Pure black would fail here as well, since 0 % 10 is 0.
            const QColor colour(own_colour(other));
            QVERIFY2(colour.green() || colour.blue() || colour.red() % 10,
                     qPrintable(colour.name()));
        }
    }

    // Every #Name in a shipped theme names a widget of a real window, of the type the selector
    // gives, wherever it sits in the window's widget tree and whether it is shown or not.
    void every_theme_names_widgets_of_the_window_data() {
        QTest::addColumn<QString>("theme");
        const QDir css(QStringLiteral(OVELLE_SOURCE_ASSETS "/css"));
        QDirIterator it(css.path(), {"*.qss"}, QDir::Files, QDirIterator::Subdirectories);
        QStringList themes;
        while (it.hasNext()) themes << it.next();
        // A directory iterator promises no order, so the themes are sorted to give the rows a
        // fixed one. They come from the source tree and not from the temporary copy, which other
        // cases change.
        themes.sort();
        for (const QString& theme : themes)
            QTest::newRow(qPrintable(css.relativeFilePath(theme))) << theme;
    }
    void every_theme_names_widgets_of_the_window() {
        QFETCH(QString, theme);
        window = open_window();
        // A second server saved: the nav bar's Servers button exists only then.
        QVERIFY(!window->server_list()->add("Work", QUrl("http://127.0.0.1:8181/")));
        // findChildren() leaves out the window itself, and the tray menu and quick-ask window are
        // added separately, so that names used for them in a theme are found too.
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets << window.get();
        if (QMenu* menu = window->tray_icon->contextMenu())
            widgets << menu << menu->findChildren<QWidget*>();
        window->show_quick_ask();  // a window of its own, made at its first use
        widgets << window->quick_ask() << window->quick_ask()->findChildren<QWidget*>();
        window->quick_ask()->hide();
        // Several widgets may carry the same name, and a plain hash would keep just the last of
        // them.
        QMultiHash<QString, QWidget*> named;
        for (QWidget* w : widgets)
            if (!w->objectName().isEmpty()) named.insert(w->objectName(), w);

        QFile file(theme);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString selectors = QString::fromUtf8(file.readAll());
        // The match is non-greedy and crosses line ends: each comment is removed by itself, and
        // the selectors between two comments stay.
        selectors.remove(
            QRegularExpression(R"(/\*.*?\*/)", QRegularExpression::DotMatchesEverythingOption));
        // A newline takes the place of each block so that the selectors on its two sides do not
        // run together into one word.
        selectors.replace(QRegularExpression(R"(\{[^}]*\})"), "\n");  // colours are #hex in there
        int ids = 0;
        // The first group is the type, which may be a star or missing, and the second is the name.
        // "QFrame#SettingsPanel" gives QFrame and SettingsPanel; "#SettingsPanel" gives an empty
        // type.
        for (const QRegularExpressionMatch& m :
             QRegularExpression(R"(([A-Za-z][\w-]*|\*)?#([A-Za-z_][\w-]*))")
                 .globalMatch(selectors)) {
            ++ids;
            const QString type = m.captured(1), name = m.captured(2);
            const QList<QWidget*> carriers = named.values(name);
            QVERIFY2(!carriers.isEmpty(), qPrintable("#" + name + " names no widget"));
            // Without a type, or with a star, the selector fits a widget of any class, so having
            // found the name is enough.
            if (type.isEmpty() || type == "*") continue;
            // Style sheets write the :: of a namespace as --, while inherits() expects the C++
            // form. A type ovelle--SettingsPage is thus looked up as ovelle::SettingsPage.
            const QByteArray class_name = QString(type).replace("--", "::").toLatin1();
            // One carrier of the right class is enough, since other widgets with the same name may
            // be of another type.
            QVERIFY2(std::any_of(carriers.begin(), carriers.end(),
                                 [&](QWidget* w) { return w->inherits(class_name); }),
                     qPrintable(type + "#" + name + ": no widget of that class has that name"));
        }
        // Had the patterns found nothing, the loop would have checked nothing and the case would
        // pass for any file.
        QVERIFY2(ids > 0, "no #Name found: the theme was not read");
    }

    void page_never_scrolls_sideways() {
        window = open_window();
        window->resize(900, 600);
        window->open_settings();
        QTest::qWait(200);
        auto* scroll = window->settings_page->findChild<QScrollArea*>("SettingsScrollArea");
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        QVERIFY(scroll->widget()->width() <= scroll->viewport()->width());
        // The content must be taller than the view, so that the vertical scroll bar is really
        // taking up width when the sideways fit is judged.
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    }

    void wide_picture_shows_its_middle_columns() {
        // Each column has its own colour, so the shown columns can be told apart.
        QImage picture(1200, 630, QImage::Format_RGB32);
        // Red rises from 0 in the first column to 255 in the last and blue falls the same way;
        // column 600, for example, has a red of 127. A pixel's red thus tells which column it came
        // from.
        for (int x = 0; x < 1200; ++x)
            for (int y = 0; y < 630; ++y)
                picture.setPixel(x, y, qRgb(x * 255 / 1199, 40, 255 - x * 255 / 1199));
        QVERIFY(picture.save(root->at("assets/images/site-card.png")));
        QFile::remove(root->at("assets/css/default.qss"));
        window = open_window();
        auto* image = window->settings_page->findChild<QLabel*>("ProjectCardImage");
        // The picture is scaled to the height of the box: 1200 * 220 / 630 is about 419 columns,
        // wider than the 340 that fit.
        QCOMPARE(image->pixmap().size(), QSize(419, 220));
        window->open_settings();
        QTest::qWait(100);
        const QImage shown = image->grab().toImage();
        const QImage scaled = image->pixmap().toImage();
        // (419 - 340) / 2 is 39 in whole numbers, so the box shows columns 39 to 378 of the scaled
        // picture. The left edge, the middle and the right edge are compared.
        const int offset = (419 - 340) / 2;
        for (int x : {0, 170, 339})
            QVERIFY(qAbs(qRed(shown.pixel(x, 110)) - qRed(scaled.pixel(x + offset, 110))) <= 2);
    }

    void missing_picture_keeps_an_empty_box() {
        QFile::remove(root->at("assets/images/site-card.png"));
        window = open_window();
        auto* image = window->settings_page->findChild<QLabel*>("ProjectCardImage");
        QVERIFY(image->pixmap().isNull());
        // The box has to keep its size without a picture, or the card around it would change its
        // shape.
        QCOMPARE(image->size(), QSize(340, 220));
    }

    void failed_save_during_toggle_changes_nothing_and_warns() {
        window = open_window();
        // A folder with something in it now stands where the settings file belongs. It can neither
        // be opened for writing nor be replaced by a rename, so saving fails even for a user with
        // all rights.
        QDir().mkpath(ovelle::paths().SETTINGS_FILE + "/blocker");
        QWebEngineView* shown = window->active_browser();
        window->toggle_browser_session_persistence();
        QCOMPARE(boxes->seen().size(), size_t(1));
        QCOMPARE(boxes->seen()[0].icon, QMessageBox::Warning);
        QVERIFY(boxes->seen()[0].text.contains(ovelle::paths().SETTINGS_FILE));
        QCOMPARE(window->active_browser(), shown);
        QVERIFY(ovelle::session_setting(window->settings));
        // The value in memory has to be true again too. If it had stayed changed, the next
        // successful save of some other setting would store the toggle that was reported as
        // failed.
        QVERIFY(*window->settings.find(ovelle::SESSION_KEY) == json::Value(true));
        QCOMPARE(window->settings_page->session_toggle->text(), QStringLiteral("Disable"));
    }

    // The switch follows the autostart folder at each opening, whoever changed it; a failed
    // write says why and the switch goes back.
    void start_at_login_switch_writes_and_removes_the_entry() {
        window = open_window();
        const QString entry = ovelle::autostart_entry_path();
        QCheckBox* toggle = window->settings_page->start_at_login;
        window->open_settings();
        QCOMPARE(toggle->text(), QStringLiteral("Start Ovelle when I log in"));
        QVERIFY(!toggle->isChecked());
        // A check box reacts to clicks on its indicator and text, not on the empty space to the
        // right. The centre of a wide one may miss both, so the click goes near the left edge.
        const QPoint box(8, toggle->height() / 2);
        QTest::mouseClick(toggle, Qt::LeftButton, {}, box);
        QVERIFY(toggle->isChecked());
        QCOMPARE(ovelle::autostart_entry_state(entry), ovelle::AutostartEntry::ovelles);
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The newlines on both sides make this a match of the whole line: the running program's
        // own path, followed by --hidden and nothing else.
        QVERIFY(file.readAll().contains(
            "\nExec=" + QCoreApplication::applicationFilePath().toUtf8() + " --hidden\n"));
        file.close();

        QFile::remove(entry);  // behind Ovelle's back
        window->open_webui();
        // Leaving the page and opening it again makes the switch read the folder anew, so it must
        // notice that the entry is gone.
        window->open_settings();
        QVERIFY(!toggle->isChecked());
        // Two clicks, on and off: the first writes the entry again after its removal from outside,
        // the second removes it, and neither may bring up a message.
        QTest::mouseClick(toggle, Qt::LeftButton, {}, box);
        QTest::mouseClick(toggle, Qt::LeftButton, {}, box);
        QVERIFY(!toggle->isChecked());
        QVERIFY(!QFileInfo::exists(entry));
        QCOMPARE(boxes->seen().size(), size_t(0));

        const QString folder = QFileInfo(entry).absolutePath();
        QDir(folder).removeRecursively();
        QFile blocker(folder);  // a file where the folder belongs: root cannot write there either
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::mouseClick(toggle, Qt::LeftButton, {}, box);
        QCOMPARE(boxes->seen().size(), size_t(1));
        QCOMPARE(boxes->seen()[0].title, QStringLiteral("Start At Login"));
        QVERIFY2(boxes->seen()[0].text.contains(folder), qPrintable(boxes->seen()[0].text));
        // The click has turned the switch on before the write fails, so it must be set back to
        // match the folder, which has no entry.
        QVERIFY(!toggle->isChecked());
        // The blocking file is taken away again, so that the autostart folder can be made
        // afterwards.
        QFile::remove(folder);
    }

    // Every check box of the page, whatever changes it: the accessibility Toggle action (what a
    // screen reader's press does), Space and a click each store the same value and have the
    // same effect, and toggling back restores both.
    void every_switch_answers_every_way_of_using_it_data() {
        QTest::addColumn<QString>("way");
        for (const char* way : {"Toggle action", "Space", "click"}) QTest::newRow(way) << way;
    }
    void every_switch_answers_every_way_of_using_it() {
        QFETCH(QString, way);
        window = open_window();
        window->open_settings();
        ovelle::SettingsPage* page = window->settings_page;
        // Gives a setting as the running window holds it, written as JSON, so that true and "true"
        // stay different. A key that is not there reads "none", which is distinct from a stored
        // false.
        const auto stored = [this](const char* key) {
            const json::Value* value = window->settings.find(key);
            return value ? QString::fromStdString(json::write(*value)) : QStringLiteral("none");
        };
        // Gives the same setting as the file has it: the text from the quoted key up to the end of
        // its line. This works because the file is written with one key per line.
        const auto in_file = [this](const char* key) {
            const QByteArray file = root->read("data/settings.json");
            const qsizetype at = file.indexOf('"' + QByteArray(key) + '"');
            return at < 0 ? QStringLiteral("none")
                          : QString::fromUtf8(file.mid(at, file.indexOf('\n', at) - at));
        };
        // What each switch stores, and what it does.
        const std::map<QString, std::function<QString()>> effects = {
            {"StartWebUiSwitch",
             [&] { return stored(ovelle::START_WEBUI_KEY) + in_file(ovelle::START_WEBUI_KEY); }},
            {"StopWebUiSwitch",
             [&] { return stored(ovelle::STOP_WEBUI_KEY) + in_file(ovelle::STOP_WEBUI_KEY); }},
            {"StartAtLoginSwitch",
             [&] {
                 // This switch has no key in the settings; its state is whether the autostart
                 // entry exists and whose it is.
                 return QString::number(
                     int(ovelle::autostart_entry_state(ovelle::autostart_entry_path())));
             }},
            {"QuickAskKeySwitch",
             [&] {
                 // Memory, file and the live key handler are joined into one string, so a single
                 // comparison covers all three.
                 return stored(ovelle::QUICK_ASK_KEY_ON_KEY) +
                        in_file(ovelle::QUICK_ASK_KEY_ON_KEY) +
                        QString::number(window->quick_ask_key()->enabled());
             }},
            {"QuickAskSelectionSwitch",
             [&] {
                 return stored(ovelle::QUICK_ASK_SELECTION_KEY) +
                        in_file(ovelle::QUICK_ASK_SELECTION_KEY) +
                        QString::number(window->primary_selection()->enabled());
             }},
            {"SpellCheckSwitch",
             [&] {
                 // Asks the spell checker and also the web profile of the view shown, since the
                 // setting has an effect for the user only once it reaches the profile.
                 return stored(ovelle::SPELL_CHECK_KEY) + in_file(ovelle::SPELL_CHECK_KEY) +
                        QString::number(window->sessions()->spell_check()->enabled()) +
                        QString::number(
                            window->active_browser()->page()->profile()->isSpellCheckEnabled());
             }},
        };
        // A box added to the page without a row here fails.
        QStringList switches;
        for (QCheckBox* box : page->findChildren<QCheckBox*>()) switches << box->objectName();
        switches.sort();
        QStringList rows;
        // The map is ordered by name, so its keys come out in the same order as the sorted list
        // from the page and the two can be compared directly.
        for (const auto& [name, effect] : effects) rows << name;
        QCOMPARE(switches, rows);

        const auto use = [&](QCheckBox* box) {
            // The page is taller than the window, so the switch is scrolled into view before it
            // gets a click or a key.
            page->findChild<QScrollArea*>("SettingsScrollArea")->ensureWidgetVisible(box);
            if (way == "Toggle action") {
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
                QVERIFY(face && face->actionInterface());
                QVERIFY(face->actionInterface()->actionNames().contains(
                    QAccessibleActionInterface::toggleAction()));
                face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            } else if (way == "Space") {
                box->setFocus(Qt::TabFocusReason);
                QTest::keyClick(box, Qt::Key_Space);
            } else {
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            }
        };
        for (const auto& [name, effect] : effects) {
            auto* box = page->findChild<QCheckBox*>(name);
            const bool was = box->isChecked();
            const QString before = effect();
            use(box);
            // Polled, so that a way of toggling that takes effect through the event loop passes as
            // well as one that acts at once.
            QTRY_COMPARE(box->isChecked(), !was);
            const QString after = effect();
            // The box changing its look is not enough: at least one of the stored or live parts
            // has to change with it.
            QVERIFY2(after != before, qPrintable(name + ": " + before));
            // Each way (one row each, in order) stores and does what the first did.
            static std::map<QString, QString> after_first_way;
            // The map is static, so it outlives the row. The first way used stores its result
            // under the switch's name; for later rows emplace() adds nothing and returns that
            // entry, with which the new result is compared.
            const auto [first, recorded] = after_first_way.emplace(name, after);
            if (!recorded) QCOMPARE(after, first->second);
            use(box);
            QTRY_COMPARE(box->isChecked(), was);
            QCOMPARE(effect(), before);
            // The same on the next opening: the page shows what was stored.
            window->open_webui();
            window->open_settings();
            // The same box object is used across the reopening, so the page must refresh its
            // switches and not build new ones.
            QCOMPARE(box->isChecked(), was);
            QCOMPARE(boxes->seen().size(), size_t(0));
        }
    }

    // A switch whose change cannot be saved shows its old state again, however it was used.
    void a_refused_switch_shows_its_old_state_data() {
        // Shares the rows of the case above, so a way added there is tried on refused changes too.
        every_switch_answers_every_way_of_using_it_data();
    }
    void a_refused_switch_shows_its_old_state() {
        QFETCH(QString, way);
        window = open_window();
        window->open_settings();
        ovelle::SettingsPage* page = window->settings_page;
        // The path may hold a folder, a file or nothing at this point, so both kinds are cleared
        // before the folder is made. Its child keeps it from being empty, which makes every later
        // save fail.
        QDir(root->at("data/settings.json")).removeRecursively();
        QFile::remove(root->at("data/settings.json"));
        QVERIFY(QDir().mkpath(root->at("data/settings.json/in-the-way")));
        // The switch for starting at login is left out because it writes an autostart entry and
        // not the settings file, so this obstacle does not stop it.
        for (const char* name : {"StartWebUiSwitch", "StopWebUiSwitch", "QuickAskKeySwitch",
                                 "QuickAskSelectionSwitch", "SpellCheckSwitch"}) {
            auto* box = page->findChild<QCheckBox*>(name);
            const bool was = box->isChecked();
            // The boxes pile up over the loop, so each switch is held to exactly one more warning
            // than there was before it.
            const size_t warned = boxes->seen().size();
            page->findChild<QScrollArea*>("SettingsScrollArea")->ensureWidgetVisible(box);
            if (way == "Toggle action") {
                QAccessible::queryAccessibleInterface(box)->actionInterface()->doAction(
                    QAccessibleActionInterface::toggleAction());
            } else if (way == "Space") {
                box->setFocus(Qt::TabFocusReason);
                QTest::keyClick(box, Qt::Key_Space);
            } else {
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            }
            QTRY_COMPARE(boxes->seen().size(), warned + 1);
            QCOMPARE(boxes->seen().back().title, QStringLiteral("Settings Not Saved"));
            QCOMPARE(box->isChecked(), was);
        }
    }

    void project_card_opens_the_website() {
        UrlCatcher catcher;
        // Addresses with this scheme go to the catcher from here on, so the click is recorded and
        // no browser is started.
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        window = open_window();
        window->open_settings();
        window->settings_page->findChild<QPushButton*>("ProjectCardButton")->click();
        // The catcher is a local object, so the handler is taken out as soon as the click is done;
        // Qt must not be left with a receiver that no longer exists.
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(ovelle::PROJECT_URL)});
        // Opening the website leaves the settings page where it is; it takes the Back button to
        // return to the browser page.
        QCOMPARE(window->pages->currentWidget(), window->settings_page);
        window->settings_page->findChild<QPushButton*>("BackButton")->click();
        QCOMPARE(window->pages->currentWidget(), window->browser_page);
    }
};

OVELLE_WINDOW_TEST_MAIN(SettingsPageTest)
#include "settings_page_test.moc"
