// A chosen key as the desktop's protocols name it: X11's keysym and the portal's trigger text,
// and the keys that cannot be held from anywhere.
#include <gtest/gtest.h>

#include <QKeySequence>

#include "app/window/global_key.h"

namespace {

using namespace ovelle;

struct Named {
    const char* key;  // QKeySequence's portable text
    unsigned keysym;
    const char* trigger;  // empty: not a key to hold
};

void PrintTo(const Named& n, std::ostream* os) {
    *os << n.key;
}

class GlobalKeyNames : public ::testing::TestWithParam<Named> {};

TEST_P(GlobalKeyNames, AreTheKeysymAndTheTrigger) {
    const Named& n = GetParam();
    const auto chord = key_chord(QKeySequence::fromString(QString::fromLatin1(n.key)));
    if (!*n.trigger) {
        EXPECT_FALSE(chord) << n.key;
        return;
    }
    ASSERT_TRUE(chord) << n.key;
    EXPECT_EQ(chord->keysym, n.keysym);
    EXPECT_EQ(portal_trigger(*chord).toStdString(), n.trigger);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GlobalKeyNames,
    ::testing::Values(
        Named{"Ctrl+Alt+Space", 0x20, "CTRL+ALT+space"}, Named{"Ctrl+Alt+K", 0x6b, "CTRL+ALT+k"},
        Named{"Meta+Shift+A", 0x61, "SHIFT+LOGO+a"}, Named{"Ctrl+Alt+Z", 0x7a, "CTRL+ALT+z"},
        Named{"Ctrl+Alt+0", 0x30, "CTRL+ALT+0"}, Named{"Ctrl+Alt+~", 0x7e, "CTRL+ALT+asciitilde"},
        Named{"Ctrl+Alt+[", 0x5b, "CTRL+ALT+bracketleft"}, Named{"Alt+`", 0x60, "ALT+grave"},
        Named{"Ctrl+/", 0x2f, "CTRL+slash"}, Named{"Ctrl+Alt+Return", 0xff0d, "CTRL+ALT+Return"},
        Named{"Ctrl+Alt+PgDown", 0xff56, "CTRL+ALT+Next"},
        // function keys need no modifier
        Named{"F9", 0xffc6, "F9"}, Named{"Shift+F12", 0xffc9, "SHIFT+F12"},
        Named{"Pause", 0xff13, "Pause"},
        // a plain or shifted key would be lost to every other program
        Named{"K", 0, ""}, Named{"Shift+K", 0, ""}, Named{"Space", 0, ""},
        // no keysym of ours
        Named{"Ctrl+Alt+Ä", 0, ""}, Named{"", 0, ""}));

}  // namespace
