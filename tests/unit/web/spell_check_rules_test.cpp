// The dictionaries the system's languages choose, and those a folder holds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cctype>
#include <string>

#include "app/web/spell_check.h"

namespace {

using namespace ovelle;

// Checks which spell-check dictionaries are picked for a list of system languages, and which
// dictionary names a folder yields. Each Choice row gives the languages, the installed names and
// the expected pick, and runs as its own test case. The folder test works on real files in a
// temporary directory. Lists are compared with their order, so a right set in the wrong order
// fails.
struct Choice {
    const char* name;
    QStringList ui_languages;
    QStringList installed;
    QStringList chosen;
};

void PrintTo(const Choice& c, std::ostream* os) {
    *os << c.name;
}

class SpellCheckLanguages : public ::testing::TestWithParam<Choice> {};

TEST_P(SpellCheckLanguages, FollowTheSystemWithEnglishAsTheFallback) {
    EXPECT_EQ(spell_check_languages_for(GetParam().ui_languages, GetParam().installed),
              GetParam().chosen);
}

// The bare "de" row expects de-AT, the first German entry here, so reordering this list can change
// what the rows should expect.
const QStringList SOME = {"de-AT", "de-DE", "en-GB", "en-US", "fr-FR"};

INSTANTIATE_TEST_SUITE_P(
    Locales, SpellCheckLanguages,
    ::testing::Values(
        Choice{"German, Germany", {"de-DE", "de"}, SOME, {"de-DE"}},
        Choice{"German alone takes the first German", {"de"}, SOME, {"de-AT"}},
        Choice{"a region without its dictionary", {"fr-CA", "fr"}, SOME, {"fr-FR"}},
        Choice{"two languages in order", {"fr-FR", "en-GB", "en"}, SOME, {"fr-FR", "en-GB"}},
        Choice{"underscores as in LANG", {"en_GB"}, SOME, {"en-GB"}},
        Choice{"case does not matter", {"EN-us"}, SOME, {"en-US"}},
        Choice{"C locale", {"C"}, SOME, {"en-US"}},
        Choice{"no dictionary for the language", {"ja-JP", "ja"}, SOME, {"en-US"}},
        Choice{"no English either", {"ja-JP"}, {"de-DE"}, {}},
        Choice{"nothing installed", {"en-US"}, {}, {}}),
    [](const ::testing::TestParamInfo<Choice>& row) {
        std::string name = row.param.name;
        // GoogleTest takes only ASCII letters, digits and underscores here, and names must stay
        // unique after the replacement: "C locale" becomes "C_locale".
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(InstalledDictionaries, AreTheFolderBdicFilesByName) {
    QTemporaryDir folder;
    for (const char* name : {"en-US.bdic", "de-DE.bdic", "notes.txt", "en_US.dic"}) {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // en-US is created first but expected second, so the result is sorted.
    EXPECT_EQ(installed_dictionaries(folder.path()), (QStringList{"de-DE", "en-US"}));
    EXPECT_EQ(installed_dictionaries(QDir(folder.path()).filePath("none")), QStringList());
    EXPECT_EQ(installed_dictionaries(QString()), QStringList());
}

}  // namespace
