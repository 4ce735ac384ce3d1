// The frame in German, as the test's environment asks (LANG and LANGUAGE de_DE.UTF-8): a few
// fixed texts of every surface, in one window. The other suites run with the C locale and
// read today's English texts.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>

#include <algorithm>

#include "app/storage/build_info.h"
#include "app/web/waiting_page.h"
#include "app/window/off_site_bar.h"
#include "app/window/quick_ask.h"
#include "app/window/settings/server_panel.h"
#include "support/window_harness.h"

using namespace testing_support;

class TranslationsTest : public WindowTestCase {
    Q_OBJECT
public:
    // Silent at first, for the waiting page.
    TranslationsTest() : WindowTestCase(StandIn::silent) {}

private:
    static QString js(QWebEngineView* view, const char* script) {
        return run_js(view->page(), QString::fromLatin1(script)).toString();
    }

private slots:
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
