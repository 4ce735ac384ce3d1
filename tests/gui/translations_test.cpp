// The frame in German, as the test's environment asks (LANG and LANGUAGE de_DE.UTF-8): a few
// fixed texts of every surface, in one window; the spell check in German; and a walk of every
// window, menu and dialog of the frame that reads what the widgets say and finds no English.
// The other suites run with the C locale and read today's English texts.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTextDocumentFragment>
#include <QTranslator>

#include <algorithm>

#include "app/storage/build_info.h"
#include "app/web/dev_tools.h"
#include "app/web/spell_check.h"
#include "app/web/waiting_page.h"
#include "app/window/off_site_bar.h"
#include "app/window/quick_ask.h"
#include "app/window/settings/server_panel.h"
#include "app/window/settings/spell_check_panel.h"
#include "support/window_harness.h"
#include "support/x_input.h"

using namespace testing_support;

namespace {

// clang-format off
const char* WRITING_PAGE = R"html(<!doctype html><html><head><meta charset='utf-8'>
<title>Reise</title>
<style>body { margin: 0; } textarea { position: absolute; left: 20px; top: 20px; width: 600px;
height: 120px; margin: 0; padding: 4px; border: 1px solid; font: 32px 'DejaVu Sans Mono', monospace; }
</style></head><body><textarea id='text' spellcheck='true' lang='de'>möchtte</textarea>
<button id='open' onclick="window.open('/t/small.html', 'small', 'width=420,height=300')">Auf</button>
</body></html>)html";
// clang-format on

// Sees every text the frame asks to have translated, and keeps those that no catalogue of the
// frame's language translates: shown as they are, they are English. Installed last, so asked
// first; it answers nothing, so the real catalogues still answer.
class UntranslatedTexts : public QTranslator {
public:
    UntranslatedTexts() {
        const QDir qt(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        for (const QString& file :
             {QStringLiteral(":/i18n/ovelle_de.qm"), qt.filePath("qtbase_de.qm"),
              qt.filePath("qtwebengine_de.qm")}) {
            auto catalogue = std::make_unique<QTranslator>();
            if (catalogue->load(file)) catalogues_.push_back(std::move(catalogue));
        }
    }
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        ++asked_;
        if (!source || !*source) return {};
        for (const auto& catalogue : catalogues_)
            if (!catalogue->translate(context, source, disambiguation, n).isEmpty()) return {};
        const QString text = QString::fromUtf8(source);
        if (seen_.contains(text)) return {};
        seen_.insert(text);
        // "%1" and "%n" stand for whatever the frame put there.
        QString pattern = QRegularExpression::escape(text);
        pattern.replace(QRegularExpression(QStringLiteral(R"(\\%(\d|n|L\d))")),
                        QStringLiteral(".*"));
        patterns_ << QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                        QRegularExpression::DotMatchesEverythingOption);
        sources_ << text;
        return {};
    }
    // The source this text was shown from, or nothing.
    QString source_of(const QString& text) const {
        for (qsizetype i = 0; i < patterns_.size(); ++i)
            if (patterns_[i].match(text).hasMatch()) return sources_[i];
        return {};
    }

    int asked() const { return asked_; }
    int untranslated() const { return int(sources_.size()); }

private:
    mutable int asked_ = 0;
    std::vector<std::unique_ptr<QTranslator>> catalogues_;
    mutable QSet<QString> seen_;
    mutable QList<QRegularExpression> patterns_;
    mutable QStringList sources_;
};

// English's small words, which no German sentence has: texts that never passed tr().
const QStringList ENGLISH_WORDS = {
    "the",   "and",   "your", "you",   "with",   "this", "that", "is",   "are",    "not",
    "from",  "for",   "of",   "to",    "be",     "has",  "have", "can",  "cannot", "could",
    "there", "which", "when", "while", "please", "no",   "yes",  "open", "close",  "settings"};

// What the user reads of a widget: its texts, its actions', its items' and its children's.
void read_widget(QWidget* widget, QList<std::pair<QString, QString>>& texts);

void read_action(QAction* action, const QString& where, QList<std::pair<QString, QString>>& texts) {
    if (action->isSeparator()) return;
    texts << std::pair{where + " action", action->text()}
          << std::pair{where + " action tip", action->toolTip() == action->text().remove('&')
                                                  ? QString()
                                                  : action->toolTip()};
    if (QMenu* menu = action->menu()) read_widget(menu, texts);
}

void read_widget(QWidget* widget, QList<std::pair<QString, QString>>& texts) {
    const QString where =
        QStringLiteral("%1 \"%2\"")
            .arg(QLatin1String(widget->metaObject()->className()), widget->objectName());
    if (widget->isWindow()) texts << std::pair{where + " title", widget->windowTitle()};
    texts << std::pair{where + " tip", widget->toolTip()}
          << std::pair{where + " accessible name", widget->accessibleName()}
          << std::pair{where + " accessible description", widget->accessibleDescription()}
          << std::pair{where + " what's this", widget->whatsThis()};
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QString text = label->text();
        if (label->textFormat() != Qt::PlainText && Qt::mightBeRichText(text))
            text = QTextDocumentFragment::fromHtml(text).toPlainText();
        texts << std::pair{where, text};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        texts << std::pair{where, button->text()};
    if (auto* field = qobject_cast<QLineEdit*>(widget))
        texts << std::pair{where + " placeholder", field->placeholderText()};
    if (auto* box = qobject_cast<QComboBox*>(widget))
        for (int i = 0; i < box->count(); ++i)
            texts << std::pair{where + " item", box->itemText(i)};
    if (auto* list = qobject_cast<QListWidget*>(widget))
        for (int i = 0; i < list->count(); ++i)
            texts << std::pair{where + " item", list->item(i)->text()};
    for (QAction* action : widget->actions()) read_action(action, where, texts);
    for (QObject* child : widget->children())
        if (auto* w = qobject_cast<QWidget*>(child)) read_widget(w, texts);
}

}  // namespace

class TranslationsTest : public WindowTestCase {
    Q_OBJECT
public:
    // Silent at first, for the waiting page.
    TranslationsTest() : WindowTestCase(StandIn::silent) {}

private:
    static QString js(QWebEngineView* view, const char* script) {
        return run_js(view->page(), QString::fromLatin1(script)).toString();
    }

    void set_up() override { webui->set_page("writing.html", WRITING_PAGE); }

    QWebEngineView* open_writing_page() {
        webui->start();
        return open_window_at("/t/writing.html");
    }

    // Right-clicks the misspelt word until the page's menu carries suggestions; the menu stays
    // open.
    static QMenu* right_click_word(QWebEngineView* view) {
        return right_click_until_checked(view, "#text", 40, 26, true);
    }

    // The texts that are English: shown as their untranslated source, or with English words
    // once the names are taken out.
    static QStringList english_in(const QList<std::pair<QString, QString>>& texts,
                                  const UntranslatedTexts& untranslated, QStringList names) {
        // The longest first, so that "Open WebUI" goes before "Open".
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return a.size() > b.size(); });
        QStringList found;
        for (const auto& [where, text] : texts) {
            if (text.trimmed().isEmpty()) continue;
            QString words = text;
            for (const QString& name : names)
                if (!name.isEmpty()) words.replace(name, QStringLiteral(" "));
            if (words.trimmed().isEmpty()) continue;  // a name alone
            const QString source = untranslated.source_of(text);
            bool english = !source.isEmpty();
            // Addresses and paths are no words.
            words.replace(QRegularExpression(QStringLiteral(R"(\S*(://|/)\S*)")),
                          QStringLiteral(" "));
            for (const QString& word :
                 words.split(QRegularExpression(QStringLiteral("[^\\p{L}']+")), Qt::SkipEmptyParts))
                english = english || ENGLISH_WORDS.contains(word.toLower());
            if (english) found << QStringLiteral("%1: \"%2\"").arg(where, text);
        }
        found.removeDuplicates();
        return found;
    }

private slots:
    // The checker's dictionaries follow the frame: German first, then English.
    void german_words_get_german_suggestions() {
        QWebEngineView* view = open_writing_page();
        ovelle::SpellCheck* spell_check = window->sessions()->spell_check();
        QCOMPARE(spell_check->languages(), (QStringList{"de-DE", "en-US"}));
        QCOMPARE(spell_check->missing(), QStringList());
        QVERIFY(spell_check->started());
        run_js(view->page(), "document.getElementById('text').focus(); true");
        QMenu* menu = right_click_word(view);
        QVERIFY2(menu, "no suggestions for the misspelt word");
        QStringList suggestions;
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String("SpellingSuggestion"))
                suggestions << action->text();
        QVERIFY2(suggestions.contains(QStringLiteral("möchte")),
                 qPrintable(suggestions.join(", ")));
        QVERIFY(!suggestions.contains(QStringLiteral("machete")));
        menu->close();

        // Each dictionary by its own name; those of the frame ticked.
        auto* panel = window->settings_page->findChild<ovelle::SpellCheckPanel*>();
        QVERIFY(panel);
        QStringList ticked;
        for (int i = 0; i < panel->languages->count(); ++i)
            if (panel->languages->item(i)->checkState() == Qt::Checked)
                ticked << panel->languages->item(i)->text();
        QCOMPARE(ticked,
                 (QStringList{"Deutsch (Deutschland)", "American English (United States)"}));
        QVERIFY(panel->missing_dictionaries->isHidden());

        // A dictionary chosen that is not there is named, not replaced.
        close_window(window);
        root->write("data/settings.json", R"({"spell_check_languages": ["de-CH", "en-US"]})");
        window = open_window();
        panel = window->settings_page->findChild<ovelle::SpellCheckPanel*>();
        QCOMPARE(window->sessions()->spell_check()->languages(), QStringList{"en-US"});
        QVERIFY(!panel->missing_dictionaries->isHidden());
        QCOMPARE(panel->missing_dictionaries->text(),
                 QStringLiteral("Mit Ovelle ist kein Wörterbuch installiert für: Schweizer "
                                "Hochdeutsch (Schweiz). Wörter darin werden nicht geprüft."));
    }

    // Every window, menu and dialog of the frame, read off its widgets.
    void a_walk_of_the_frame_finds_no_english() {
        UntranslatedTexts untranslated;
        QCoreApplication::installTranslator(&untranslated);
        QList<std::pair<QString, QString>> texts;
        QWebEngineView* view = open_writing_page();
        QTRY_VERIFY_WITH_TIMEOUT(window->construction_finished() && window->tray_icon,
                                 DEFERRED_STEPS_TIMEOUT_MS);
        // Each step that shows something new reads the whole frame again.
        const auto read_all = [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) read_widget(top, texts);
        };

        read_all();  // the window, the settings page and its panels, find bar, off-site bar
        window->open_settings();
        window->open_find_bar();
        read_all();
        read_widget(window->tray_icon->contextMenu(), texts);
        window->show_quick_ask();
        read_all();
        window->quick_ask()->hide();

        // The page's menu, the engine's entries with it.
        run_js(view->page(), "document.getElementById('text').focus(); true");
        QMenu* menu = right_click_word(view);
        QVERIFY(menu);
        read_widget(menu, texts);
        menu->close();

        // The confirmations and the permission request, read as they show.
        const auto read_then = [&](const QString& button) {
            boxes->then([&, button](QMessageBox* box) {
                read_widget(box, texts);
                MessageBoxAnswerer::press(button)(box);
            });
        };
        read_then(QStringLiteral("Abbrechen"));
        window->clear_browser_profile_data();
        read_then(QStringLiteral("Abbrechen"));
        window->reset_all_data();
        QTRY_COMPARE(boxes->seen().size(), size_t(2));
        read_then(QStringLiteral("Zulassen"));
        run_js(view->page(), "Notification.requestPermission(); true");
        QTRY_COMPARE_WITH_TIMEOUT(boxes->seen().size(), size_t(3), 10000);

        // The developer tools' window (its page is the engine's own) and the print dialog.
        window->open_dev_tools();
        QTRY_VERIFY_WITH_TIMEOUT(view->findChild<ovelle::DevToolsWindow*>(), 10000);
        read_all();
        view->findChild<ovelle::DevToolsWindow*>()->close();
        QPrintDialog* print = open_print_dialog(view->page());
        QVERIFY(print);
        read_widget(print, texts);
        print->reject();

        QCoreApplication::removeTranslator(&untranslated);
        QVERIFY2(texts.size() > 100, qPrintable(QString::number(texts.size())));
        QVERIFY2(untranslated.asked() > 100, qPrintable(QString::number(untranslated.asked())));
        qInfo("%d texts read; %d texts asked of the catalogues, %d of them without a translation",
              int(texts.size()), untranslated.asked(), untranslated.untranslated());

        // Names stay as they are: the product, Open WebUI, the themes' names from their
        // files, the pages' titles, the dictionaries' own names and the version.
        QStringList names = {
            "Ovelle",     "OVELLE",           "Open WebUI",
            "Open-WebUI", "open-webui serve", "Halcyra",
            "Reise",      "localhost",        QString::fromLatin1(ovelle::build_info::VERSION)};
        auto* theme_combo = window->settings_page->findChild<QComboBox*>("ThemeCombo");
        QVERIFY(theme_combo);
        for (int i = 0; i < theme_combo->count(); ++i) names << theme_combo->itemText(i);
        auto* panel = window->settings_page->findChild<ovelle::SpellCheckPanel*>();
        for (int i = 0; i < panel->languages->count(); ++i)
            names << panel->languages->item(i)->text();
        const QStringList english = english_in(texts, untranslated, names);
        QVERIFY2(english.isEmpty(), qPrintable(english.join('\n')));
    }

    void the_frame_speaks_german() {
        window = open_window();
        QWebEngineView* view = window->sessions()->persistent_browser();

        // The waiting page, while nothing answers: its texts, and its language.
        QTRY_VERIFY_WITH_TIMEOUT(ovelle::ServerWaiter::of(view)->waiting(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(js(view, "document.title"),
                                  QStringLiteral("Warten auf Open WebUI"), 5000);
        QCOMPARE(js(view, "document.documentElement.lang"), QStringLiteral("de"));
        QCOMPARE(js(view, "document.querySelector('p').textContent"),
                 QStringLiteral("Unter http://127.0.0.1:8080/ antwortet noch nichts. Ovelle "
                                "verbindet sich, sobald der Server läuft."));
        QCOMPARE(js(view, "document.querySelector('button').textContent"),
                 QStringLiteral("Jetzt erneut versuchen"));
        webui->start();
        QTRY_COMPARE_WITH_TIMEOUT(js(view, "document.title"), QStringLiteral("Open WebUI"), 15000);

        QTRY_VERIFY_WITH_TIMEOUT(window->tray_icon, DEFERRED_STEPS_TIMEOUT_MS);
        QStringList tray_menu;
        for (const QAction* action : window->tray_icon->contextMenu()->actions())
            if (!action->isSeparator()) tray_menu << action->text();
        ovelle::SettingsPage* page = window->settings_page;
        ovelle::ServerPanel* server = page->server_panel;
        // An address the Server panel refuses: the reason comes from the storage layer.
        server->address_field->setText(QStringLiteral("ftp://127.0.0.1/"));
        server->apply_button->click();

        struct Shown {
            const char* where;
            QString text, german;
        };
        const Shown shown[] = {
            {"nav bar", window->refresh_button->text(), "Neu laden"},
            {"nav bar", window->settings_button->text(), "Einstellungen"},
            {"nav bar", window->exit_button->toolTip(), "Ovelle beenden (Strg+Q)"},
            {"nav bar", window->findChild<QLabel*>(QStringLiteral("AppSubtitle"))->text(),
             QStringLiteral("Virtueller Assistent ") + QLatin1String(ovelle::build_info::VERSION)},
            {"settings page", page->back_button->text(), "Zurück"},
            {"settings page", page->start_at_login->text(), "Ovelle beim Anmelden starten"},
            {"settings page", page->session_status->text(),
             "Dauerhafte Sitzungsspeicherung: aktiviert"},
            {"settings page", page->session_toggle->text(), "Deaktivieren"},
            {"settings page", page->clear_browser_data_button->text(), "Daten löschen"},
            {"settings page", page->update_status->text(),
             "Status: Bereit zur Suche nach Updates."},
            {"server panel", server->apply_button->text(), "Übernehmen"},
            {"server panel", server->message->text(),
             "Nur Adressen mit http:// und https:// werden unterstützt."},
            {"tray menu", tray_menu.join(QLatin1Char('|')),
             "Neuer Chat|Fragen …|Ovelle öffnen|Ovelle beenden"},
            {"find bar",
             window->findChild<QLineEdit*>(QStringLiteral("FindField"))->placeholderText(),
             "Auf der Seite suchen"},
        };
        for (const Shown& s : shown)
            QVERIFY2(s.text == s.german,
                     qPrintable(
                         QStringLiteral("%1: \"%2\", not \"%3\"").arg(s.where, s.text, s.german)));

        // A dialog: Ovelle's texts, and Qt's own Cancel from Qt's catalogue.
        boxes->then(MessageBoxAnswerer::press(QStringLiteral("Abbrechen")));
        window->clear_browser_profile_data();
        QTRY_COMPARE(boxes->seen().size(), size_t(1));
        const auto& box = boxes->seen()[0];
        QCOMPARE(box.title, QStringLiteral("Browserdaten löschen"));
        QCOMPARE(box.informative,
                 QStringLiteral("Dieser Schritt lässt sich nicht rückgängig machen."));
        QStringList buttons = box.buttons;
        std::sort(buttons.begin(), buttons.end());
        QCOMPARE(buttons, (QStringList{"Abbrechen", "Daten löschen"}));

        // The quick-ask window.
        window->show_quick_ask();
        QCOMPARE(window->quick_ask()->windowTitle(), QStringLiteral("Open WebUI fragen"));
        QCOMPARE(window->quick_ask()->field->placeholderText(),
                 QStringLiteral("Open WebUI fragen"));
        window->quick_ask()->hide();

        // The off-site bar, over a page of another site (on the scheme's own port).
        ovelle::OffSiteBar* bar = window->off_site_bar;
        run_js(view->page(), QStringLiteral("location.href = 'http://localhost/'; true"));
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 10000);
        QCOMPARE(bar->text->text(),
                 QStringLiteral("Sie sind auf localhost, außerhalb von Open WebUI."));
        QCOMPARE(bar->back_button->text(), QStringLiteral("Zurück zu Open WebUI"));
        QCOMPARE(bar->browser_button->text(), QStringLiteral("Im Browser öffnen"));
    }
};

OVELLE_WINDOW_TEST_MAIN(TranslationsTest)
#include "translations_test.moc"
