// On a screen scaled by 2 (QT_SCALE_FACTOR=2, as on a 4K laptop), the themes' marks are drawn
// from their 2x pictures: a ticked box's tick has the edges of the 2x picture, not the blurred
// or blocky ones of the 1x picture scaled up.
#include <QCheckBox>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

#include "support/window_harness.h"

using namespace testing_support;

namespace {

// How soft a mark's edges are: the pixels part way between the fill and the mark's colour,
// for each pixel's worth of the mark. A picture with twice the pixels each way has half the
// share of its edge in part-covered pixels.
double edge_share(const QImage& image, const QRect& area, QColor fill, QColor ink) {
    const double span[3] = {ink.redF() - fill.redF(), ink.greenF() - fill.greenF(),
                            ink.blueF() - fill.blueF()};
    const double length = span[0] * span[0] + span[1] * span[1] + span[2] * span[2];
    double covered = 0;
    int partial = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const double along =
                ((c.redF() - fill.redF()) * span[0] + (c.greenF() - fill.greenF()) * span[1] +
                 (c.blueF() - fill.blueF()) * span[2]) /
                length;
            const double t = std::clamp(along, 0.0, 1.0);
            covered += t;
            if (t > 0.15 && t < 0.85) ++partial;
        }
    }
    return covered > 0 ? partial / covered : 1.0;
}

// The picture at `path`, drawn at twice its size the way `mode` scales, over `fill`.
QImage over(const QString& path, QColor fill, int scale, Qt::TransformationMode mode) {
    QImage mark(path);
    mark = mark.scaled(mark.size() * scale, Qt::IgnoreAspectRatio, mode);
    QImage image(mark.size(), QImage::Format_ARGB32);
    image.fill(fill);
    QPainter painter(&image);
    painter.drawImage(0, 0, mark);
    return image;
}

}  // namespace

class HidpiMarksTest : public WindowTestCase {
    Q_OBJECT

private slots:
    void tick_is_drawn_from_the_2x_picture() {
        // The Default theme: the tick in white on the accent fill, inside a 2-pixel border.
        const QColor fill("#5b7cfa"), ink("#ffffff");
        const QString controls = ovelle::paths().CSS_DIR + "/controls/";
        const QImage sharp =
            over(controls + "default-check@2x.png", fill, 1, Qt::FastTransformation);
        const QImage blurred =
            over(controls + "default-check.png", fill, 2, Qt::SmoothTransformation);
        const QImage blocky = over(controls + "default-check.png", fill, 2, Qt::FastTransformation);
        const double of_2x = edge_share(sharp, sharp.rect(), fill, ink);
        const double of_1x = std::min(edge_share(blurred, blurred.rect(), fill, ink),
                                      edge_share(blocky, blocky.rect(), fill, ink));
        window = open_window();
        QCOMPARE(window->devicePixelRatioF(), 2.0);
        window->open_settings();
        QTRY_VERIFY(window->settings_page->isVisible());
        QCheckBox* box = window->settings_page->start_at_login;
        window->settings_page->show_start_at_login(true);
        box->clearFocus();
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QImage shot = box->grab().toImage();
        QCOMPARE(shot.devicePixelRatio(), 2.0);
        const QRect inside(indicator.topLeft() * 2 + QPoint(4, 4),
                           indicator.size() * 2 - QSize(8, 8));
        const double drawn = edge_share(shot, inside, fill, ink);

        QVERIFY2(of_2x < of_1x, qPrintable(QStringLiteral("2x %1, 1x %2").arg(of_2x).arg(of_1x)));
        QVERIFY2(drawn < (of_2x + of_1x) / 2,
                 qPrintable(QStringLiteral("drawn %1, 2x picture %2, 1x scaled up %3")
                                .arg(drawn)
                                .arg(of_2x)
                                .arg(of_1x)));
    }
};

OVELLE_WINDOW_TEST_MAIN(HidpiMarksTest)
#include "hidpi_marks_test.moc"
