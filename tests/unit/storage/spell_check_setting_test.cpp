// The spell check keys: read with their defaults, and written only when they differ from them.
#include <gtest/gtest.h>

#include "app/storage/settings_mapping.h"
#include "app/storage/spell_check_setting.h"
#include "json/json.h"

namespace {

using namespace ovelle;

SettingsMapping from(const char* text) {
    return settings_from_file_text(text, "default.qss");
}

struct Read {
    const char* file;
    bool on;
    std::optional<QStringList> languages;
};

class SpellCheckRead : public ::testing::TestWithParam<Read> {};

TEST_P(SpellCheckRead, TakesTheFileOrTheDefaults) {
    const SettingsMapping settings = from(GetParam().file);
    EXPECT_EQ(spell_check_setting(settings), GetParam().on) << GetParam().file;
    EXPECT_EQ(stored_spell_check_languages(settings), GetParam().languages) << GetParam().file;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SpellCheckRead,
    ::testing::Values(Read{"{}", true, std::nullopt},
                      Read{R"({"spell_check": false})", false, std::nullopt},
                      Read{R"({"spell_check": 0})", false, std::nullopt},
                      Read{R"({"spell_check": true})", true, std::nullopt},
                      Read{R"({"spell_check_languages": ["de-DE", "en-US"]})", true,
                           QStringList{"de-DE", "en-US"}},
                      Read{R"({"spell_check_languages": []})", true, QStringList{}},
                      Read{R"({"spell_check_languages": ["fr-FR", 3, "", "fr-FR"]})", true,
                           QStringList{"fr-FR"}},
                      Read{R"({"spell_check_languages": "en-US"})", true, std::nullopt}));

TEST(SpellCheckWrite, TheDefaultsLeaveTheMappingAsItWas) {
    const SettingsMapping original = from(R"({"theme": "x.qss", "zoom_factor": 1.25})");
    SettingsMapping settings = original;
    set_spell_check(settings, false);
    set_spell_check_languages(settings, QStringList{"de-DE"});
    ASSERT_EQ(settings.size(), original.size() + 2);
    EXPECT_EQ(settings.members()[3].first, SPELL_CHECK_KEY);
    EXPECT_EQ(settings.members()[3].second, json::Value(false));
    EXPECT_EQ(settings.members()[4].first, SPELL_CHECK_LANGUAGES_KEY);
    EXPECT_EQ(settings.members()[4].second, json::Value(std::vector<json::Value>{"de-DE"}));
    set_spell_check(settings, true);
    set_spell_check_languages(settings, std::nullopt);
    EXPECT_EQ(settings, original);
    EXPECT_EQ(json::write(json::Value(settings)), json::write(json::Value(original)));
}

}  // namespace
