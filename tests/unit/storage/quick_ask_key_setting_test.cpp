// The key from anywhere in the settings mapping: what counts as on and as the key, and that
// only values other than the defaults are written.
#include <gtest/gtest.h>

#include "app/storage/quick_ask_key_setting.h"
#include "json/json.h"

namespace {

using namespace ovelle;

// Builds the mapping straight from JSON text, without a file on disk; "default.qss" is the default
// theme handed to the parser.
SettingsMapping from_text(const char* text) {
    return settings_from_file_text(text, "default.qss");
}

// One row: the settings text, and the switch and key that must be read from it.
struct Read {
    const char* file;
    bool on;
    const char* key;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Read.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const Read& r, std::ostream* os) {
    *os << r.file;
}

class StoredQuickAskKey : public ::testing::TestWithParam<Read> {};

TEST_P(StoredQuickAskKey, ReadsAsOnAndKey) {
    const SettingsMapping settings = from_text(GetParam().file);
    EXPECT_EQ(quick_ask_key_enabled(settings), GetParam().on) << GetParam().file;
    EXPECT_EQ(quick_ask_key(settings), QString::fromUtf8(GetParam().key)) << GetParam().file;
}

// Switch and key are read independently: Meta+F9 is returned even while the switch is off. An
// empty or non-text key falls back to Ctrl+Alt+Space.
INSTANTIATE_TEST_SUITE_P(
    Files, StoredQuickAskKey,
    ::testing::Values(Read{"{}", false, "Ctrl+Alt+Space"},
                      Read{R"({"quick_ask_key_enabled": true})", true, "Ctrl+Alt+Space"},
                      Read{R"({"quick_ask_key_enabled": false})", false, "Ctrl+Alt+Space"},
                      // only a real true turns it on
                      Read{R"({"quick_ask_key_enabled": 1})", false, "Ctrl+Alt+Space"},
                      Read{R"({"quick_ask_key_enabled": "true"})", false, "Ctrl+Alt+Space"},
                      Read{R"({"quick_ask_key": "Meta+F9"})", false, "Meta+F9"},
                      Read{R"({"quick_ask_key": ""})", false, "Ctrl+Alt+Space"},
                      Read{R"({"quick_ask_key": 7})", false, "Ctrl+Alt+Space"},
                      Read{R"({"quick_ask_key_enabled": true, "quick_ask_key": "Ctrl+Shift+Ä"})",
                           true, "Ctrl+Shift+Ä"}));

TEST(QuickAskKeySetting, DefaultsLeaveTheMappingAsItWas) {
    const SettingsMapping defaults = default_settings_mapping("default.qss");
    SettingsMapping settings = defaults;
    set_quick_ask_key_enabled(settings, false);
    set_quick_ask_key(settings, QStringLiteral("Ctrl+Alt+Space"));
    // An empty key counts as the default, so it adds nothing either.
    set_quick_ask_key(settings, QString());
    EXPECT_EQ(settings, defaults);
}

TEST(QuickAskKeySetting, OtherValuesAreWrittenAndTakenAwayAgain) {
    const SettingsMapping defaults = default_settings_mapping("default.qss");
    SettingsMapping settings = defaults;
    set_quick_ask_key_enabled(settings, true);
    set_quick_ask_key(settings, QStringLiteral("Meta+F9"));
    EXPECT_TRUE(quick_ask_key_enabled(settings));
    EXPECT_EQ(quick_ask_key(settings), QStringLiteral("Meta+F9"));
    // Exactly two members are added, one for the switch and one for the key.
    EXPECT_EQ(settings.size(), defaults.size() + 2);
    // Going back to the defaults must remove both members, not store the default values; otherwise
    // the comparison with the untouched mapping fails.
    set_quick_ask_key_enabled(settings, false);
    set_quick_ask_key(settings, QStringLiteral("Ctrl+Alt+Space"));
    EXPECT_EQ(settings, defaults);
}

}  // namespace
