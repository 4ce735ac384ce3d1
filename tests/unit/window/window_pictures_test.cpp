// The window's pictures, decoded without a window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "app/storage/paths.h"
#include "app/window/window_pictures.h"

namespace {

using namespace ovelle;

QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        set_install_root(dir.path());
    }
    QTemporaryDir dir;
};

// A one-bit palette picture is scaled with its true colours, as a 32-bit picture.
TEST_F(Pictures, OneBitPalettePicturesKeepTheirColours) {
    const QRgb red = qRgb(220, 40, 40), blue = qRgb(40, 40, 220);
    // Large enough that both pictures are scaled down by more than half, where a one-bit
    // picture scaled as it is loses its colours.
    QImage mono(1024, 1024, QImage::Format_Mono);
    mono.setColorTable({red, blue});
    mono.fill(0);
    for (int y = 0; y < 1024; ++y)
        for (int x = 512; x < 1024; ++x) mono.setPixel(x, y, 1);
    QDir().mkpath(paths().IMAGES_DIR);
    for (const QString& path : {paths().APP_ICON, paths().PROJECT_OGIMAGE})
        ASSERT_TRUE(mono.save(path, "PNG"));
    const QByteArray header = read_file(paths().APP_ICON).left(26);
    ASSERT_EQ(header.at(24), 1) << "bit depth";
    ASSERT_EQ(header.at(25), 3) << "colour type: palette";

    const WindowPictures pictures = load_window_pictures();
    for (const QImage* picture : {&pictures.brand_icon, &pictures.project_card}) {
        ASSERT_FALSE(picture->isNull());
        const int y = picture->height() / 2;
        EXPECT_EQ(picture->pixel(picture->width() / 8, y), red);
        EXPECT_EQ(picture->pixel(picture->width() * 7 / 8, y), blue);
    }
}

}  // namespace
