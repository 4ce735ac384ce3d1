#include "app/window/window_pictures.h"

#include <QFileInfo>

#include "app/storage/paths.h"

namespace ovelle {

namespace {

// In 32 bits: Qt scales a one-bit palette picture as one bit, and a large one scaled down
// loses its colours.
QImage load_32_bit(const QString& path) {
    if (!QFileInfo::exists(path)) return {};
    const QImage image(path);
    if (image.isNull()) return {};
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

QImage scaled(const QImage& image, int width, int height, Qt::AspectRatioMode mode) {
    return image.isNull() ? image : image.scaled(width, height, mode, Qt::SmoothTransformation);
}

}  // namespace

WindowPictures load_window_pictures() {
    WindowPictures pictures;
    pictures.app_icon = load_32_bit(paths().APP_ICON);
    pictures.brand_icon = scaled(pictures.app_icon, 42, 42, Qt::KeepAspectRatio);
    pictures.project_card =
        scaled(load_32_bit(paths().PROJECT_OGIMAGE), 340, 220, Qt::KeepAspectRatioByExpanding);
    return pictures;
}

}  // namespace ovelle
