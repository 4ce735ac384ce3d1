// What every shipped theme draws, measured on grabs of a real window at 3:1 or more (non-text
// contrast), one row per theme: the open theme list's marked row, at the start and after Down
// and under the pointer, and the list sized to its entries; the tick of a ticked box; the
// drop-down arrow; the rings of the red buttons against their unfocused look, all round; and
// the Server panel's error against the panel and the normal text.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include <map>

#include "app/window/settings/server_panel.h"
#include "support/contrast.h"
#include "support/window_harness.h"

using namespace testing_support;

namespace {

QRect rect_in_window(QWidget* widget, const QRect& rect) {
    return rect.translated(widget->mapTo(widget->window(), QPoint(0, 0)));
}

// The mark inside `area` of `shot`: the colour that fills most of it, and how many pixels stand
// out from that fill at 3:1 or more.
struct Mark {
    QRgb fill = 0;
    int standing_out = 0;
    double best = 1.0;
};
Mark mark_in(const QImage& shot, const QRect& area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[shot.pixel(x, y)];
    Mark mark;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most) most = count, mark.fill = colour;
    for (const auto& [colour, count] : counts) {
        const double c = contrast(colour, mark.fill);
        mark.best = std::max(mark.best, c);
        if (c >= 3.0) mark.standing_out += count;
    }
    return mark;
}

// The share of the ring of `at` (window coordinates) that differs from the unfocused look at
// 3:1 or more: along each ray from the centre to a pixel of the outline, the outermost pixels
// (where a ring and its rounded corners lie) are compared, focused against unfocused.
double ring_against_unfocused(const QImage& unfocused, const QImage& focused, const QRect& at) {
    const QPointF centre = QRectF(at).center();
    QList<QPoint> outline;
    for (int x = at.left(); x <= at.right(); ++x)
        outline << QPoint(x, at.top()) << QPoint(x, at.bottom());
    for (int y = at.top() + 1; y < at.bottom(); ++y)
        outline << QPoint(at.left(), y) << QPoint(at.right(), y);
    int passing = 0;
    for (const QPoint& edge : outline) {
        const QPointF towards = centre - QPointF(edge);
        const QPointF step = towards / std::max(std::abs(towards.x()), std::abs(towards.y()));
        double best = 1.0;
        for (int k = 0; k < 12; ++k) {
            const QPoint p = (QPointF(edge) + step * k).toPoint();
            best = std::max(best, contrast(focused.pixel(p), unfocused.pixel(p)));
        }
        if (best >= 3.0) ++passing;
    }
    return double(passing) / double(outline.size());
}

}  // namespace

class ThemeReadabilityTest : public WindowTestCase {
    Q_OBJECT

    QImage shot() { return window->grab().toImage(); }

    // Scrolled into view as the focus would scroll it, so that focusing it moves nothing.
    void into_view(QWidget* widget) {
        window->settings_page->findChild<QScrollArea*>("SettingsScrollArea")
            ->ensureWidgetVisible(widget);
        QTest::qWait(50);
    }

    // The pointer away from every control, so that no hover changes what is measured.
    void pointer_away() {
        QCursor::setPos(window->mapToGlobal(QPoint(window->width() - 4, window->height() - 4)));
        QTest::qWait(50);  // the leave and the restyle
    }

    void check_the_open_list(const QString& theme) {
        QComboBox* box = window->settings_page->theme_combo;
        box->setFocus(Qt::TabFocusReason);
        box->showPopup();
        QAbstractItemView* view = box->view();
        QTRY_VERIFY(view->isVisible());
        QTest::qWait(50);  // its first paint
        QCOMPARE(view->model()->rowCount(), shipped_themes().size());
        // Sized to its entries: every row shows whole, without a scroll bar.
        QVERIFY2(!view->verticalScrollBar()->isVisible(), qPrintable(theme));
        const int rows = view->model()->rowCount();
        for (int row = 0; row < rows; ++row)
            QVERIFY2(
                view->viewport()->rect().contains(view->visualRect(view->model()->index(row, 0))),
                qPrintable(QStringLiteral("%1: row %2 cut").arg(theme).arg(row)));
        const auto marked = [&](int row, const char* how) {
            QTRY_COMPARE(view->currentIndex().row(), row);
            QTest::qWait(50);
            const QImage list = view->viewport()->grab().toImage();
            const QRect at = view->visualRect(view->model()->index(row, 0));
            const int other = row == 0 ? 1 : 0;
            const QRect unmarked = view->visualRect(view->model()->index(other, 0));
            // The row's fill beside its text, against an unmarked row's.
            const QRgb fill = list.pixel(at.left() + 3, at.center().y());
            const QRgb plain = list.pixel(unmarked.left() + 3, unmarked.center().y());
            const double c = contrast(fill, plain);
            QVERIFY2(c >= 3.0,
                     qPrintable(QStringLiteral("%1, %2 row: %3 against %4, %5:1")
                                    .arg(theme, how, QColor(fill).name(), QColor(plain).name())
                                    .arg(c, 0, 'f', 2)));
        };
        const int current = box->currentIndex();
        marked(current, "current");
        const int below = (current + 1) % rows;
        if (below == 0)
            QTest::keyClick(view, Qt::Key_Home);
        else
            QTest::keyClick(view, Qt::Key_Down);
        marked(below, "keyboard");
        const int pointed = (below + 2) % rows;
        const QRect target = view->visualRect(view->model()->index(pointed, 0));
        QCursor::setPos(view->viewport()->mapToGlobal(target.center()));
        marked(pointed, "pointer");
        box->hidePopup();
        QTRY_VERIFY(!view->isVisible());
    }

    void check_the_tick(const QString& theme) {
        QCheckBox* box = window->settings_page->start_at_login;
        window->settings_page->show_start_at_login(true);  // shown only: no autostart entry
        box->clearFocus();
        into_view(box);
        pointer_away();
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = rect_in_window(
            box, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box));
        const QImage picture = shot();
        const Mark tick = mark_in(picture, indicator.adjusted(3, 3, -3, -3));
        QVERIFY2(tick.standing_out >= 8,
                 qPrintable(QStringLiteral("%1: tick on %2 reaches %3:1 (%4 pixels at 3:1)")
                                .arg(theme, QColor(tick.fill).name())
                                .arg(tick.best, 0, 'f', 2)
                                .arg(tick.standing_out)));
        // The ticked box against the panel round it.
        const QRgb panel = picture.pixel(indicator.left() - 3, indicator.center().y());
        QVERIFY2(contrast(tick.fill, panel) >= 3.0,
                 qPrintable(QStringLiteral("%1: box %2 on %3")
                                .arg(theme, QColor(tick.fill).name(), QColor(panel).name())));
        window->settings_page->show_start_at_login(false);
    }

    void check_the_arrow(const QString& theme) {
        QComboBox* box = window->settings_page->theme_combo;
        box->clearFocus();
        pointer_away();
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = false;
        option.subControls = QStyle::SC_All;
        const QRect arrow =
            rect_in_window(box, box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxArrow, box));
        QVERIFY2(!arrow.isEmpty(), qPrintable(theme));
        const Mark mark = mark_in(
            shot(), arrow.intersected(rect_in_window(box, box->rect()).adjusted(3, 3, -3, -3)));
        QVERIFY2(mark.standing_out >= 8,
                 qPrintable(QStringLiteral("%1: arrow on %2 reaches %3:1 (%4 pixels at 3:1)")
                                .arg(theme, QColor(mark.fill).name())
                                .arg(mark.best, 0, 'f', 2)
                                .arg(mark.standing_out)));
    }

    void check_the_red_rings(const QString& theme) {
        for (QPushButton* button :
             {window->settings_page->clear_browser_data_button, window->exit_button}) {
            window->settings_page->back_button->setFocus(Qt::TabFocusReason);
            if (button != window->exit_button) into_view(button);
            pointer_away();
            const QImage unfocused = shot();
            button->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(button->hasFocus());
            QTest::qWait(50);  // the restyle
            const double share =
                ring_against_unfocused(unfocused, shot(), rect_in_window(button, button->rect()));
            QVERIFY2(share == 1.0, qPrintable(QStringLiteral("%1 %2: %3 % of the ring at 3:1")
                                                  .arg(theme, button->objectName())
                                                  .arg(share * 100, 0, 'f', 1)));
        }
    }

    void check_the_error(const QString& theme) {
        ovelle::ServerPanel* panel = window->settings_page->server_panel;
        QCOMPARE(panel->address_field->placeholderText(),
                 QStringLiteral("For example: http://127.0.0.1:3000/"));
        panel->address_field->setText(QStringLiteral("ftp://127.0.0.1:3000/"));
        panel->apply();
        QLabel* message = panel->message;
        QTRY_VERIFY(message->isVisible());
        QCOMPARE(message->property("messageKind").toString(), QStringLiteral("error"));
        QVERIFY(message->accessibleName().startsWith(QStringLiteral("Error: ")));
        window->settings_page->back_button->setFocus(Qt::TabFocusReason);
        into_view(message);
        const QImage picture = shot();
        const QRect at = rect_in_window(message, message->rect());
        const QRgb panel_fill = picture.pixel(at.right() - 2, at.center().y());
        // The bar at the message's left edge, and its text.
        const QRgb bar = picture.pixel(at.left() + 1, at.center().y());
        const Mark text = mark_in(picture, at.adjusted(6, 0, 0, 0));
        QRgb error_colour = text.fill;
        double best = 1.0;
        for (int y = at.top(); y <= at.bottom(); ++y)
            for (int x = at.left() + 6; x < at.right(); ++x)
                if (contrast(picture.pixel(x, y), panel_fill) > best)
                    best = contrast(picture.pixel(x, y), panel_fill),
                    error_colour = picture.pixel(x, y);
        QLabel* normal = window->settings_page->session_status;
        const QRgb normal_colour = normal->palette().color(QPalette::WindowText).rgb();
        const QString seen = QStringLiteral("%1: bar %2, text %3, normal text %4, panel %5")
                                 .arg(theme, QColor(bar).name(), QColor(error_colour).name(),
                                      QColor(normal_colour).name(), QColor(panel_fill).name());
        QVERIFY2(contrast(bar, panel_fill) >= 3.0, qPrintable(seen));
        QVERIFY2(best >= 4.5, qPrintable(seen));  // text, so the text's own measure
        QVERIFY2(QColor(error_colour).hue() != QColor(normal_colour).hue() ||
                     contrast(error_colour, normal_colour) >= 3.0,
                 qPrintable(seen));
        // Typing again takes the message away; a success is not an error.
        panel->address_field->setText(QStringLiteral("http://127.0.0.1:3000/"));
        QVERIFY(!message->isVisible());
        panel->use_default();
        QTRY_VERIFY(message->isVisible());
        QCOMPARE(message->property("messageKind").toString(), QStringLiteral("success"));
        QCOMPARE(message->accessibleName(), message->text());
    }

private slots:
    void every_theme_draws_its_marks_at_3_to_1_data() {
        QTest::addColumn<QString>("theme");
        for (const QString& theme : shipped_themes()) QTest::newRow(qPrintable(theme)) << theme;
    }
    void every_theme_draws_its_marks_at_3_to_1() {
        QFETCH(QString, theme);
        root->write("data/settings.json",
                    QStringLiteral("{\"theme\": \"assets/css/%1\"}").arg(theme).toUtf8());
        window = open_window();
        window->resize(1280, 900);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get(), 5000));
        window->open_settings();
        QTRY_VERIFY(window->settings_page->isVisible());
        check_the_open_list(theme);
        if (QTest::currentTestFailed()) return;
        check_the_tick(theme);
        if (QTest::currentTestFailed()) return;
        check_the_arrow(theme);
        if (QTest::currentTestFailed()) return;
        check_the_error(theme);
        if (QTest::currentTestFailed()) return;
        check_the_red_rings(theme);
    }
};

OVELLE_WINDOW_TEST_MAIN(ThemeReadabilityTest)
#include "theme_readability_test.moc"
