#include "app/window_pictures.h"

#include <QFileInfo>

#include "app/paths.h"

namespace ovelle {

namespace {

QImage load_scaled(const QString& path, int width, int height, Qt::AspectRatioMode mode) {
    if (!QFileInfo::exists(path)) return {};
    QImage image(path);
    if (image.isNull()) return {};
    // Scaled in 32 bits: Qt scales a one-bit palette picture as one bit, and a large one
    // scaled down loses its colours.
    const QImage full = image.convertToFormat(
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return full.scaled(width, height, mode, Qt::SmoothTransformation);
}

}  // namespace

WindowPictures load_window_pictures() {
    return {load_scaled(paths().APP_ICON, 42, 42, Qt::KeepAspectRatio),
            load_scaled(paths().PROJECT_OGIMAGE, 340, 220, Qt::KeepAspectRatioByExpanding)};
}

}  // namespace ovelle
