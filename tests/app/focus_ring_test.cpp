// The focus ring of every shipped theme, measured on grabs of a real window: on each control
// that takes the focus, the ring stands out at 3:1 or more from the control's own fill and
// from what surrounds it.
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>

#include "app/window/find_bar.h"
#include "window_harness.h"

using namespace testing_support;

namespace {

// Relative luminance from 0 for black to 1 for white. The sRGB channels are made linear before
// they are weighted, as the stored values do not grow in step with light.
double luminance(QRgb rgb) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

class FocusRingTest : public WindowTestCase {
    Q_OBJECT

private slots:
    // Qt Test finds this slot by its _data suffix and runs the test of the same name once for each
    // row added here.
    void every_focused_control_shows_a_ring_that_stands_out_data() {
        QTest::addColumn<QString>("theme");
        const QDir css(QStringLiteral(OVELLE_SOURCE_ASSETS "/css"));
        QDirIterator it(css.path(), {"*.qss"}, QDir::Files, QDirIterator::Subdirectories);
        QStringList themes;
        while (it.hasNext()) themes << css.relativeFilePath(it.next());
        // A directory is listed in no set order; sorting keeps the rows in the same order from run
        // to run.
        themes.sort();
        for (const QString& theme : themes) QTest::newRow(qPrintable(theme)) << theme;
    }
    void every_focused_control_shows_a_ring_that_stands_out() {
        QFETCH(QString, theme);
        window = open_window();
        // The stylesheet is set on the whole application, so each row replaces the theme of the
        // row before.
        qApp->setStyleSheet(ovelle::load_stylesheet(root->at("assets/css/" + theme)));
        window->show();
        window->activateWindow();
        // A widget reports focus only while its window is active, so the checks below depend on
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(window.get(), 5000));
        window->open_find_bar();
        QLineEdit* find_field = window->find_bar->findChild<QLineEdit*>("FindField");
        QVERIFY(find_field);
        ovelle::SettingsPage* page = window->settings_page;
        // The order counts: the controls before back_button are checked with the settings page not
        // yet opened by this test, and those from back_button on after the loop has opened it.
        const QList<QWidget*> controls = {
            find_field,
            window->refresh_button,
            window->settings_button,
            window->exit_button,
            page->back_button,
            page->theme_combo,
            page->session_toggle,
            page->clear_browser_data_button,
            page->reset_data_button,
            page->check_updates_button,
            page->project_button,
        };
        for (QWidget* control : controls) {
            if (control == page->back_button) window->open_settings();
            // The Tab reason makes this keyboard focus, unlike a focus gained by a click.
            control->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(control->hasFocus());
            QTest::qWait(50);  // the restyle and the scroll into view
            const QImage shot = window->grab().toImage();
            // The control's place in window coordinates, since the grab covers the whole window.
            // They match image pixels at a device pixel ratio of 1.
            const QRect at(control->mapTo(window.get(), QPoint(0, 0)), control->size());
            const int mid_y = at.center().y(), mid_x = at.center().x();
            // Left edge and top edge, each: ring, the fill inside it, the surface outside.
            const struct {
                QPoint ring, fill, around;
            } edges[] = {
                {{at.left() + 1, mid_y}, {at.left() + 4, mid_y}, {at.left() - 2, mid_y}},
                {{mid_x, at.top() + 1}, {mid_x, at.top() + 4}, {mid_x, at.top() - 2}},
            };
            // For a control whose left edge is at 100, the ring is read at 101, the fill at 104
            // and the surroundings at 98. A ring must therefore cover the second pixel and end
            // before the fifth.
            for (const auto& e : edges) {
                const QRgb ring = shot.pixel(e.ring), fill = shot.pixel(e.fill),
                           around = shot.pixel(e.around);
                const QString what = QStringLiteral("%1 %2: ring %3, fill %4, around %5")
                                         .arg(theme, control->objectName(), QColor(ring).name(),
                                              QColor(fill).name(), QColor(around).name());
                QVERIFY2(contrast(ring, fill) >= 3.0, qPrintable(what));
                QVERIFY2(contrast(ring, around) >= 3.0, qPrintable(what));
            }
            // On request, one picture per theme is kept, in the folder the variable names. Slashes
            // in the theme's path become dashes, so that no subfolders are needed.
            if (control == page->session_toggle && qEnvironmentVariableIsSet("OVELLE_FOCUS_SHOTS"))
                shot.save(qEnvironmentVariable("OVELLE_FOCUS_SHOTS") + "/" +
                          QString(theme).replace('/', '-').replace(".qss", ".png"));
        }
    }
};

OVELLE_WINDOW_TEST_MAIN(FocusRingTest)
#include "focus_ring_test.moc"
