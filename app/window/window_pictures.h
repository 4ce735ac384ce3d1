// The window's pictures, decoded and scaled off the GUI thread while the web engine starts.
#pragma once

#include <QImage>

namespace ovelle {

struct WindowPictures {
    QImage app_icon;      // APP_ICON at its own size, 32 bits; null when missing or not a picture
    QImage brand_icon;    // APP_ICON fitted into 42 x 42, or null likewise
    QImage project_card;  // PROJECT_OGIMAGE covering 340 x 220, or null likewise
};

// Uses QImage only, so it may run on any thread.
WindowPictures load_window_pictures();

}  // namespace ovelle
