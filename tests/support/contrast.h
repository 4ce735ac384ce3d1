// Colour contrast as WCAG 2 measures it, for the pixel checks on grabs of the window, and the
// shipped themes those checks run in.
#pragma once

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace testing_support {

inline double luminance(QRgb rgb) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

inline double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The shipped themes, relative to assets/css, in order.
inline QStringList shipped_themes() {
    const QDir css(QStringLiteral(OVELLE_SOURCE_ASSETS "/css"));
    QDirIterator it(css.path(), {"*.qss"}, QDir::Files, QDirIterator::Subdirectories);
    QStringList themes;
    while (it.hasNext()) themes << css.relativeFilePath(it.next());
    themes.sort();
    return themes;
}

}  // namespace testing_support
