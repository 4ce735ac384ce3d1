// Which catalogue the user's languages choose, and when the C locale keeps today's texts.
#include <gtest/gtest.h>

#include "app/translations.h"

namespace {

// The user's languages in order of preference, and the catalogue they must lead to.
struct LanguageCase {
    QStringList ui_languages;
    const char* chosen;
};

void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.ui_languages.join(QLatin1Char(',')).toStdString();
}

class TranslationLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(TranslationLanguageTest, TheFirstLanguageWithACatalogueUnlessEnglishComesFirst) {
    const LanguageCase& c = GetParam();
    // The available catalogues are passed in, so these rows test the rule alone and stay valid
    // when the program ships more languages.
    EXPECT_EQ(ovelle::translation_language(c.ui_languages, {"de", "fr"}).toStdString(), c.chosen);
}

// The list is walked in order and the region is ignored, so "de-AT" finds "de". For es-ES, fr-FR,
// de, Spanish has no catalogue and is skipped, and French is taken before German is reached. For
// es-ES, en, de, English ends the walk, so German is not chosen although it has a catalogue.
INSTANTIATE_TEST_SUITE_P(
    Languages, TranslationLanguageTest,
    ::testing::Values(LanguageCase{{"de-DE"}, "de"}, LanguageCase{{"de-AT", "de"}, "de"},
                      LanguageCase{{"fr-CA", "en-US"}, "fr"},
                      LanguageCase{{"es-ES", "fr-FR", "de"}, "fr"},
                      LanguageCase{{"en-US", "de-DE"}, ""}, LanguageCase{{"en-GB"}, ""},
                      LanguageCase{{"es-ES", "en", "de"}, ""}, LanguageCase{{"C"}, ""},
                      LanguageCase{{"ja-JP"}, ""}, LanguageCase{{}, ""}));

struct LocaleCase {
    std::vector<std::pair<const char*, const char*>> env;
    bool c_locale;
};

class MessageLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(MessageLocaleTest, TheFirstOfLcAllLcMessagesAndLangDecides) {
    // Starts with no variables, so the locale of the machine running the tests has no influence.
    QProcessEnvironment env;
    for (const auto& [name, value] : GetParam().env) env.insert(name, value);
    EXPECT_EQ(ovelle::messages_in_c_locale(env), GetParam().c_locale);
}

// LC_ALL=C beats a German LANG, and LC_MESSAGES=C beats a French one. No variable at all counts as
// the C locale, as do POSIX and C.UTF-8, and LANGUAGE=de does not change that.
INSTANTIATE_TEST_SUITE_P(
    Environments, MessageLocaleTest,
    ::testing::Values(LocaleCase{{}, true}, LocaleCase{{{"LANG", "C"}}, true},
                      LocaleCase{{{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, true},
                      LocaleCase{{{"LANG", "POSIX"}}, true},
                      LocaleCase{{{"LANG", "de_DE.UTF-8"}}, false},
                      LocaleCase{{{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}}, true},
                      LocaleCase{{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "C"}},
                                 false},
                      LocaleCase{{{"LC_MESSAGES", "C"}, {"LANG", "fr_FR.UTF-8"}}, true}));

TEST(ShippedTranslations, GermanAndFrenchAreBuiltIn) {
    // Sorted because the order of the catalogues does not matter here, only which ones there are.
    QStringList shipped = ovelle::shipped_translations();
    shipped.sort();
    EXPECT_EQ(shipped, (QStringList{"de", "fr"}));
}

}  // namespace
