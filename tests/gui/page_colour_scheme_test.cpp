// The page's prefers-color-scheme follows the theme in force at start: the engine reads it once,
// so each theme is tried in a process of its own (this binary started again for it).
#include <QComboBox>
#include <QLabel>
#include <QProcess>

#include "app/web/page_colour_scheme.h"
#include "support/window_harness.h"

using namespace testing_support;

namespace {

constexpr const char* THEME_VARIABLE = "OVELLE_SCHEME_TEST_THEME";
constexpr const char* OUTPUT_VARIABLE = "OVELLE_SCHEME_TEST_OUTPUT";

const QString DARK_QUERY = QStringLiteral("matchMedia('(prefers-color-scheme: dark)').matches");

}  // namespace

// In the process started for one theme: the window with that theme, the page's answer
// written where the first process reads it.
class OneTheme : public WindowTestCase {
    Q_OBJECT

private slots:
    void page_is_told_the_theme_scheme() {
        const QString theme = qEnvironmentVariable(THEME_VARIABLE);
        root->write("data/settings.json", "{\"theme\": \"assets/css/" + theme.toUtf8() + "\"}");
        window = open_window();
        QTRY_VERIFY_WITH_TIMEOUT(webui->loads() >= 1, 20000);
        const QVariant dark = run_js(window->active_browser()->page(), DARK_QUERY);
        QVERIFY(dark.isValid());
        QFile output(qEnvironmentVariable(OUTPUT_VARIABLE));
        QVERIFY(output.open(QIODevice::WriteOnly));
        output.write(dark.toBool() ? "dark" : "light");

        // A theme of the other kind changes the page at the next start, and the panel says so;
        // back to one of the kind in force, nothing is pending.
        window->open_settings();
        QLabel* note = window->settings_page->theme_note;
        QVERIFY(note->isHidden());
        QComboBox* combo = window->settings_page->theme_combo;
        const QString other = dark.toBool() ? "light.qss" : "default.qss";
        combo->setCurrentIndex(combo->findData(ovelle::paths().CSS_DIR + "/" + other));
        QVERIFY(window->current_theme.endsWith(other));
        QVERIFY(!note->isHidden());
        QCOMPARE(
            note->text(),
            QStringLiteral("Web pages take this theme's light or dark colours at the next start."));
        combo->setCurrentIndex(combo->findData(ovelle::paths().CSS_DIR + "/" + theme));
        QVERIFY(note->isHidden());
    }
};

class PageColourSchemeTest : public QObject {
    Q_OBJECT

private slots:
    void page_scheme_follows_the_theme_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("Default") << "default.qss"
                                 << "dark";
        QTest::newRow("High Contrast") << "high-contrast.qss"
                                       << "dark";
        QTest::newRow("Midnight / Aurora") << "child-themes/midnight/aurora.qss"
                                           << "dark";
        QTest::newRow("Light") << "light.qss"
                               << "light";
    }
    void page_scheme_follows_the_theme() {
        QFETCH(QString, theme);
        QFETCH(QString, scheme);
        QTemporaryDir dir;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(THEME_VARIABLE, theme);
        env.insert(OUTPUT_VARIABLE, dir.filePath("scheme"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitCode(), 0);
        QFile answer(dir.filePath("scheme"));
        QVERIFY(answer.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(answer.readAll()), scheme);
    }

    // The rule by the window colour: the themes' own, and the colours either side of the
    // point where light and dark text contrast alike.
    void colour_scheme_by_luminance_data() {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<bool>("dark");
        QTest::newRow("black") << QColor("#000000") << true;
        QTest::newRow("Default") << QColor("#0f1117") << true;
        QTest::newRow("mid grey #757575") << QColor("#757575") << true;
        QTest::newRow("mid grey #767676") << QColor("#767676") << false;
        QTest::newRow("Light") << QColor("#f4f5f8") << false;
        QTest::newRow("white") << QColor("#ffffff") << false;
    }
    void colour_scheme_by_luminance() {
        QFETCH(QColor, window);
        QFETCH(bool, dark);
        QCOMPARE(ovelle::colour_scheme_for(window) == ovelle::PageColourScheme::dark, dark);
    }
};

int main(int argc, char** argv) {
    testing_support::TestApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(THEME_VARIABLE)) {
        OneTheme test;
        return QTest::qExec(&test);
    }
    PageColourSchemeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "page_colour_scheme_test.moc"
