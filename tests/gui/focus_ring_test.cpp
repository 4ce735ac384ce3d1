// The focus ring of every shipped theme, measured on grabs of a real window: on each control
// that takes the focus, the ring stands out at 3:1 or more from the control's own fill and
// from what surrounds it; and the ring of the Back button is on the screen as soon as the
// settings page opens by keyboard.
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>

#include "app/window/find_bar.h"
#include "app/window/off_site_bar.h"
#include "app/window/quick_ask.h"
#include "app/window/settings/quick_ask_key_panel.h"
#include "app/window/settings/server_list_panel.h"
#include "app/window/settings/server_panel.h"
#include "app/window/settings/spell_check_panel.h"
#include "support/contrast.h"
#include "support/window_harness.h"
#include "support/x_input.h"

using namespace testing_support;

namespace {

// What is wrong with the ring of `control` in `shot` (a picture of its window), or nothing.
// Left edge and top edge, each: the ring, the fill inside it and the surface outside.
QString ring_problem(const QImage& shot, QWidget* control, const QString& theme) {
    const QRect at(control->mapTo(control->window(), QPoint(0, 0)), control->size());
    const int mid_y = at.center().y(), mid_x = at.center().x();
    const struct {
        QPoint ring, fill, around;
    } edges[] = {
        {{at.left() + 1, mid_y}, {at.left() + 4, mid_y}, {at.left() - 2, mid_y}},
        {{mid_x, at.top() + 1}, {mid_x, at.top() + 4}, {mid_x, at.top() - 2}},
    };
    for (const auto& e : edges) {
        const QRgb ring = shot.pixel(e.ring), fill = shot.pixel(e.fill),
                   around = shot.pixel(e.around);
        if (contrast(ring, fill) < 3.0 || contrast(ring, around) < 3.0)
            return QStringLiteral("%1 %2: ring %3, fill %4, around %5")
                .arg(theme, control->objectName(), QColor(ring).name(), QColor(fill).name(),
                     QColor(around).name());
    }
    return {};
}

// The window as the X server shows it right after the widget's first paint: the grab runs
// from the event loop once that paint's frame has gone out, before anything else repaints.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(QWidget* widget) : QObject(widget), widget_(widget) {
        widget->installEventFilter(this);
    }
    QImage shot;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !armed_) {
            armed_ = true;
            QTimer::singleShot(0, this, [this] {
                QWidget* window = widget_->window();
                shot = window->screen()->grabWindow(window->winId()).toImage();
            });
        }
        return false;
    }

private:
    QWidget* widget_;
    bool armed_ = false;
};

}  // namespace

class FocusRingTest : public WindowTestCase {
    Q_OBJECT

private slots:
    void every_focused_control_shows_a_ring_that_stands_out_data() {
        QTest::addColumn<QString>("theme");
        for (const QString& theme : shipped_themes()) QTest::newRow(qPrintable(theme)) << theme;
    }
    void every_focused_control_shows_a_ring_that_stands_out() {
        QFETCH(QString, theme);
        window = open_window();
        qApp->setStyleSheet(ovelle::load_stylesheet(root->at("assets/css/" + theme)));
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get(), 5000));
        window->open_find_bar();
        QLineEdit* find_field = window->find_bar->findChild<QLineEdit*>("FindField");
        QVERIFY(find_field);
        window->off_site_bar->show();  // as while the view shows another site
        ovelle::SettingsPage* page = window->settings_page;
        const QList<QWidget*> controls = {
            find_field,
            window->off_site_bar->back_button,
            window->off_site_bar->browser_button,
            window->refresh_button,
            window->settings_button,
            window->exit_button,
            page->back_button,
            page->theme_combo,
            page->session_toggle,
            page->clear_browser_data_button,
            page->reset_data_button,
            page->check_updates_button,
            page->server_list_panel->list,
            page->server_list_panel->rename_button,
            page->server_list_panel->name_field,
            page->server_list_panel->address_field,
            page->server_list_panel->add_button,
            page->server_panel->address_field,
            page->server_panel->apply_button,
            page->server_panel->default_button,
            page->server_panel->start_with_ovelle,
            page->server_panel->stop_on_exit,
            page->server_panel->start_command_field,
            page->start_at_login,
            page->quick_ask_key_panel->enabled_switch,
            page->quick_ask_key_panel->key_edit,
            page->spell_check_panel->spell_check_switch,
            page->spell_check_panel->languages,
            page->project_button,
            nullptr,  // the quick-ask window's field, in a window of its own
        };
        for (QWidget* control : controls) {
            if (control == page->back_button) window->open_settings();
            if (!control) {
                window->show_quick_ask();
                control = window->quick_ask()->field;
                QVERIFY(QTest::qWaitForWindowActive(control->window(), 5000));
            }
            control->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(control->hasFocus());
            QTest::qWait(50);  // the restyle and the scroll into view
            const QImage shot = control->window()->grab().toImage();
            const QString problem = ring_problem(shot, control, theme);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            if (control == page->session_toggle && qEnvironmentVariableIsSet("OVELLE_FOCUS_SHOTS"))
                shot.save(qEnvironmentVariable("OVELLE_FOCUS_SHOTS") + "/" +
                          QString(theme).replace('/', '-').replace(".qss", ".png"));
        }
    }

    void the_back_button_has_the_focus_and_its_ring_when_settings_open_by_keyboard_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("keys");
        for (const QString& theme : shipped_themes())
            QTest::newRow(qPrintable(theme + ", Ctrl+,")) << theme << "ctrl+comma";
        QTest::newRow("default.qss, Settings button, Return") << "default.qss"
                                                              << "Tab Return";
        QTest::newRow("default.qss, Settings button, Space") << "default.qss"
                                                             << "Tab space";
        // The page remembers its last focused control (here the server address field).
        QTest::newRow("default.qss, Ctrl+, after Back by Escape")
            << "default.qss"
            << "ctrl+comma Tab Escape ctrl+comma";
        QTest::newRow("default.qss, Ctrl+, while the page is in front")
            << "default.qss"
            << "ctrl+comma Tab ctrl+comma";
    }
    void the_back_button_has_the_focus_and_its_ring_when_settings_open_by_keyboard() {
        QFETCH(QString, theme);
        QFETCH(QString, keys);
        root->write("data/settings.json",
                    QStringLiteral("{\"theme\": \"assets/css/%1\"}").arg(theme).toUtf8());
        window = open_window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get(), 5000));
        const std::string id = std::to_string(window->winId());
        QStringList presses = keys.split(' ');
        // A keyboard user on the nav bar: Reload has the focus, Tab goes on to Settings.
        if (presses.first() == "Tab") window->refresh_button->setFocus(Qt::TabFocusReason);
        QPushButton* back = window->settings_page->back_button;
        const QString last = presses.takeLast();
        for (const QString& key : presses) {
            QWidget* before = QApplication::focusWidget();
            QVERIFY(press_keys({key.toStdString()}, id));
            QTRY_VERIFY(QApplication::focusWidget() != before);
        }
        // Pressed again while the page is in front, Settings leaves the focus where it was.
        QWidget* kept = window->pages->currentWidget() == window->settings_page
                            ? QApplication::focusWidget()
                            : back;
        const auto* first = new FirstFrame(back);
        QVERIFY(press_keys({last.toStdString()}, id));
        QTRY_COMPARE(window->pages->currentWidget(), window->settings_page);
        QTRY_VERIFY(QApplication::focusWidget() == kept);
        if (kept != back) return;
        // The ring is in the first frame that shows the button, not waiting for a repaint.
        QTRY_VERIFY(!first->shot.isNull());
        const QString problem = ring_problem(first->shot, back, theme);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

OVELLE_WINDOW_TEST_MAIN(FocusRingTest)
#include "focus_ring_test.moc"
