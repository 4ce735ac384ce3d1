// The key from anywhere on X11, with real key presses from the X server (xdotool) on the
// suite's Xvfb, and another X client of the suite's own (ovelle-test-key-grabber) that wants
// the same key: the key opens the quick-ask window, a key held elsewhere is reported and left
// alone, and the switch, a new key, Reset To Default and Exit each let go of the old grab.
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include <memory>

#include "app/window/quick_ask_key.h"
#include "app/window/settings/quick_ask_key_panel.h"
#include "support/window_harness.h"
#include "support/x_input.h"

using namespace testing_support;
using Status = ovelle::GlobalKeyState::Status;

namespace {

// The other client: says "grabbed" or "taken", then "pressed" for each press it gets.
class Grabber {
public:
    explicit Grabber(const QStringList& key) {
        process_.start(QStringLiteral(OVELLE_KEY_GRABBER), key);
        process_.waitForStarted(5000);
    }
    ~Grabber() {
        process_.closeWriteChannel();  // it ends when its stdin does
        if (!process_.waitForFinished(5000)) process_.kill();
    }
    QStringList said() {
        output_ += QString::fromUtf8(process_.readAllStandardOutput());
        return output_.split('\n', Qt::SkipEmptyParts);
    }
    // The first word: whether it got the key; empty when it said nothing in time.
    QString outcome() {
        if (!QTest::qWaitFor([this] { return !said().isEmpty(); }, 5000)) return {};
        return said().value(0);
    }

private:
    QProcess process_;
    QString output_;
};

// Another X client owning the primary selection with `text` (xclip, in the foreground).
class Selection {
public:
    explicit Selection(const QByteArray& text) {
        process_.start(QStringLiteral("xclip"),
                       {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                        QStringLiteral("primary"), QStringLiteral("-i")});
        started_ = process_.waitForStarted(5000);
        process_.write(text);
        process_.closeWriteChannel();
    }
    ~Selection() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
    }
    bool ready() const { return started_; }

private:
    QProcess process_;
    bool started_ = false;
};

const QStringList SPACE = {"0x20", "ctrl", "alt"};
const QStringList K = {"0x6b", "ctrl", "alt"};
const QStringList J = {"0x6a", "ctrl", "alt"};

}  // namespace

class GlobalKeyTest : public WindowTestCase {
    Q_OBJECT

    ovelle::QuickAskKeyPanel* panel() { return window->settings_page->quick_ask_key_panel; }
    Status status() { return window->quick_ask_key()->state().status; }

    void press(const char* keys) { QVERIFY(press_keys({keys}, {}, 30)); }

    bool quick_ask_shown() { return window->quick_ask() && window->quick_ask()->isVisible(); }

    void choose_key(const char* key) {
        panel()->key_edit->setKeySequence(QKeySequence(QString::fromLatin1(key)));
        emit panel()->key_edit->editingFinished();
    }

    // The key opens the window on the pointer's screen, in front, with the keys in its field.
    void expect_the_key_opens_the_window(const char* keys, bool type = false) {
        press(keys);
        QTRY_VERIFY_WITH_TIMEOUT(quick_ask_shown(), 5000);
        ovelle::QuickAskWindow* ask = window->quick_ask();
        QCOMPARE(ask->screen(), QGuiApplication::screenAt(QCursor::pos()));
        QTRY_VERIFY_WITH_TIMEOUT(ask->isActiveWindow() && ask->field->hasFocus(), 5000);
        if (type) {
            QVERIFY(press_keys({"h", "e", "l", "l", "o"}, {}, 30));
            QTRY_COMPARE(ask->field->text(), QStringLiteral("hello"));
            ask->field->clear();
        }
        press("Escape");
        QTRY_VERIFY(!quick_ask_shown());
    }

private slots:
    void the_key_opens_the_window_and_each_change_lets_go() {
        window = open_window();
        QCOMPARE(panel()->enabled_switch->isChecked(), false);
        QCOMPARE(panel()->key_edit->keySequence(), QKeySequence(QStringLiteral("Ctrl+Alt+Space")));
        QCOMPARE(panel()->status->text(), QStringLiteral("The key is off."));
        {
            Grabber free_key(SPACE);  // nothing holds it while the switch is off
            QCOMPARE(free_key.outcome(), QStringLiteral("grabbed"));
        }

        panel()->enabled_switch->click();
        QTRY_COMPARE(status(), Status::active);
        QCOMPARE(panel()->status->text(),
                 QStringLiteral("Active: Ctrl+Alt+Space opens Ask Open WebUI from anywhere."));
        QVERIFY(root->read("data/settings.json").contains("\"quick_ask_key_enabled\": true"));
        {
            Grabber held(SPACE);
            QCOMPARE(held.outcome(), QStringLiteral("taken"));
        }
        // NumLock and CapsLock change the modifiers a press carries: each is grabbed too.
        expect_the_key_opens_the_window("ctrl+alt+space", true);
        for (const char* lock : {"Num_Lock", "Caps_Lock"}) {
            press(lock);
            expect_the_key_opens_the_window("ctrl+alt+space");
            press(lock);
        }

        // Chosen with real keys in the key chooser, which ends its recording a second later.
        window->open_settings();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get(), 5000));
        panel()->key_edit->setFocus();
        QTRY_VERIFY(panel()->key_edit->hasFocus());
        press("ctrl+alt+k");
        QTRY_COMPARE_WITH_TIMEOUT(
            panel()->status->text(),
            QStringLiteral("Active: Ctrl+Alt+K opens Ask Open WebUI from anywhere."), 5000);
        QVERIFY(root->read("data/settings.json").contains("\"quick_ask_key\": \"Ctrl+Alt+K\""));
        {
            Grabber old_key(SPACE);
            QCOMPARE(old_key.outcome(), QStringLiteral("grabbed"));
        }
        expect_the_key_opens_the_window("ctrl+alt+k");

        panel()->enabled_switch->click();
        QTRY_COMPARE(status(), Status::off);
        QCOMPARE(panel()->status->text(), QStringLiteral("The key is off."));
        QVERIFY(!root->read("data/settings.json").contains("quick_ask_key_enabled"));
        {
            Grabber released(K);
            QCOMPARE(released.outcome(), QStringLiteral("grabbed"));
            press("ctrl+alt+k");
            QTRY_VERIFY_WITH_TIMEOUT(released.said().contains(QStringLiteral("pressed")), 5000);
            QVERIFY(!quick_ask_shown());
        }

        panel()->enabled_switch->click();
        QTRY_COMPARE(status(), Status::active);
        close_window(window);  // Exit
        Grabber after_exit(K);
        QCOMPARE(after_exit.outcome(), QStringLiteral("grabbed"));
    }

    void a_key_held_elsewhere_is_reported_and_left_to_it_data() {
        QTest::addColumn<bool>("stored");
        QTest::newRow("stored at start") << true;
        QTest::newRow("switched on in the settings") << false;
    }
    void a_key_held_elsewhere_is_reported_and_left_to_it() {
        QFETCH(bool, stored);
        Grabber first(J);
        QCOMPARE(first.outcome(), QStringLiteral("grabbed"));
        if (stored)
            root->write("data/settings.json",
                        R"({"quick_ask_key_enabled": true, "quick_ask_key": "Ctrl+Alt+J"})");
        window = open_window();
        if (!stored) {
            choose_key("Ctrl+Alt+J");
            panel()->enabled_switch->click();
        }
        QTRY_COMPARE(status(), Status::taken);
        QCOMPARE(panel()->status->text(),
                 QStringLiteral("Not active: another program already holds Ctrl+Alt+J. Choose "
                                "another key."));
        // At start one notice says so, through the notices' path (here the tray's balloon);
        // a switch turned on later has the settings page's line only.
        const QStringList notice = {
            "Key Held by Another Program",
            "Ctrl+Alt+J does not open Ask Open WebUI: another program holds it. Choose another "
            "key in Settings, under Ask From Anywhere."};
        if (stored) {
            QTRY_COMPARE_WITH_TIMEOUT(balloon_texts(), notice, 10000);
            balloon()->hide();
            panel()->enabled_switch->click();
            QTRY_COMPARE(status(), Status::off);
            panel()->enabled_switch->click();
            QTRY_COMPARE(status(), Status::taken);
        }
        QTest::qWait(500);
        QCOMPARE(balloon(), nullptr);
        QVERIFY(panel()->enabled_switch->isChecked());
        press("ctrl+alt+j");
        QTRY_VERIFY_WITH_TIMEOUT(first.said().contains(QStringLiteral("pressed")), 5000);
        QVERIFY(!quick_ask_shown());
    }

    // Text selected in another X client comes along, quoted; past the bound it is cut, and
    // with the setting off the field starts empty.
    void the_selection_comes_along() {
        if (QStandardPaths::findExecutable("xclip").isEmpty())
            QSKIP("xclip is not installed (scripts/packages-test.txt)");
        root->write("data/settings.json", R"({"quick_ask_key_enabled": true})");
        window = open_window();
        QTRY_COMPARE(status(), Status::active);
        window->open_settings();
        QVERIFY(panel()->selection_switch->isChecked());

        const auto ask_with = [&](const QByteArray& selected) -> QString {
            Selection selection(selected);
            if (!selection.ready()) return QStringLiteral("(xclip did not start)");
            // Ovelle notes the moment the other client takes the selection.
            QTest::qWait(300);
            press("ctrl+alt+space");
            if (!QTest::qWaitFor([&] { return quick_ask_shown(); }, 5000))
                return QStringLiteral("(no window)");
            const QString text = window->quick_ask()->field->text();
            window->quick_ask()->hide();
            return text;
        };

        const QString quoted = ask_with("Die Katze\n sitzt  auf der Matte.");
        QCOMPARE(quoted, QLocale().quoteString(QStringLiteral("Die Katze sitzt auf der Matte.")) +
                             QLatin1Char(' '));
        QVERIFY(!quoted.startsWith(QLatin1Char('D')));

        QByteArray long_text;
        for (int i = 0; long_text.size() < 6000; ++i)
            long_text += "wort" + QByteArray::number(i) + " ";
        const QString cut = ask_with(long_text);
        const QString inner = cut.mid(1, cut.size() - 3);
        QVERIFY2(inner.size() <= 4000 && inner.size() > 3980,
                 qPrintable(QString::number(inner.size())));
        QVERIFY(inner.endsWith(QStringLiteral("…")));
        QVERIFY(QString::fromUtf8(long_text).startsWith(inner.chopped(1) + QLatin1Char(' ')));

        panel()->selection_switch->toggle();  // as assistive technology's Toggle does
        QVERIFY(root->read("data/settings.json").contains("\"quick_ask_selection\": false"));
        QCOMPARE(ask_with("not wanted"), QString());
        panel()->selection_switch->toggle();
        QVERIFY(!root->read("data/settings.json").contains("quick_ask_selection"));
        // The clipboard proper is never read.
        QGuiApplication::clipboard()->setText(QStringLiteral("clipboard text"));
        QTest::qWait(200);
        QCOMPARE(ask_with("from the selection"),
                 QLocale().quoteString(QStringLiteral("from the selection")) + QLatin1Char(' '));
    }

    void reset_to_default_lets_go() {
        root->write("data/settings.json",
                    R"({"quick_ask_key_enabled": true, "quick_ask_key": "Ctrl+Alt+K"})");
        window = open_window();
        QTRY_COMPARE(status(), Status::active);
        window->open_settings();
        boxes->then(MessageBoxAnswerer::press("Reset To Default"));
        window->reset_all_data();
        QCOMPARE(status(), Status::off);
        QVERIFY(!panel()->enabled_switch->isChecked());
        QCOMPARE(panel()->key_edit->keySequence(), QKeySequence(QStringLiteral("Ctrl+Alt+Space")));
        QCOMPARE(panel()->status->text(), QStringLiteral("The key is off."));
        Grabber released(K);
        QCOMPARE(released.outcome(), QStringLiteral("grabbed"));
    }

    void a_key_without_a_modifier_is_not_held() {
        window = open_window();
        choose_key("K");
        panel()->enabled_switch->click();
        QTRY_COMPARE(status(), Status::unusable);
        QCOMPARE(panel()->status->text(),
                 QStringLiteral("Not active: K cannot be held from anywhere. Choose a key with "
                                "Ctrl, Alt or Meta, or a function key."));
        Grabber free_key({"0x6b"});
        QCOMPARE(free_key.outcome(), QStringLiteral("grabbed"));
    }

    // Any key that is on but cannot be held is told at start, with the settings page's reason.
    void a_key_that_cannot_be_held_at_start_is_told() {
        root->write("data/settings.json",
                    R"({"quick_ask_key_enabled": true, "quick_ask_key": "K"})");
        window = open_window();
        QTRY_COMPARE(status(), Status::unusable);
        QTRY_COMPARE_WITH_TIMEOUT(
            balloon_texts(),
            (QStringList{"Key Not Active",
                         "Not active: K cannot be held from anywhere. Choose a key with Ctrl, "
                         "Alt or Meta, or a function key."}),
            10000);
    }
};

OVELLE_WINDOW_TEST_MAIN(GlobalKeyTest)
#include "global_key_test.moc"
