// The zoom level as the indicator shows it.
#include <gtest/gtest.h>

#include "app/window/zoom.h"

namespace {

using namespace ovelle;

TEST(ZoomText, RoundsToWholePercent) {
    EXPECT_EQ(zoom_percent_text(1.1), QStringLiteral("110 %"));
    EXPECT_EQ(zoom_percent_text(1.0 / 3.0), QStringLiteral("33 %"));
    EXPECT_EQ(zoom_percent_text(2.0 / 3.0), QStringLiteral("67 %"));
    EXPECT_EQ(zoom_percent_text(5.0), QStringLiteral("500 %"));
}

}  // namespace
