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

// One row of the table below; the order of the fields is the order of the values in each
// Choice{...}. The name also becomes part of the test's name.
struct Choice {
    const char* name;
    QStringList ui_languages;
    QStringList installed;
    QStringList chosen;
};

// GoogleTest finds this by its argument's type and prints the row's name in place of its raw
// bytes.
void PrintTo(const Choice& c, std::ostream* os) {
    *os << c.name;
}

class SpellCheckLanguages : public ::testing::TestWithParam<Choice> {};

// A row shows each step of the choice: "en_GB" matches en-GB, fr-CA without a dictionary falls to
// fr-FR, and ja-JP with none at all falls to en-US. Where that is not installed either, the list
// stays empty.
TEST_P(SpellCheckLanguages, FollowTheSystemWithEnglishAsTheFallback) {
    EXPECT_EQ(spell_check_languages_for(GetParam().ui_languages, GetParam().installed),
              GetParam().chosen);
}

// The order counts: "de" alone takes the first German entry, which is de-AT here.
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
        // GoogleTest allows only letters, digits and underscores in these names, so "C locale"
        // becomes "C_locale". Names that differ only in other characters would collide. The cast
        // is needed because isalnum is undefined for negative values.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// Separates the language of the interface from those of the system: the first chooses the
// language, the second its region. The field missing lists wanted dictionaries that are not
// installed.
struct FrameChoice {
    const char* name;
    QString interface;
    QStringList ui_languages;
    QStringList installed;
    QStringList languages;
    QStringList missing;
};

void PrintTo(const FrameChoice& c, std::ostream* os) {
    *os << c.name;
}

class FrameDictionaries : public ::testing::TestWithParam<FrameChoice> {};

// With the interface in "de" and the system in de-AT, SHIPPED gives de-DE for want of de-AT, and
// en-US is added. With en-US alone installed, a de-CH system still gets en-US, and de-CH is
// reported as missing.
TEST_P(FrameDictionaries, FollowTheInterfaceAndNameWhatIsMissing) {
    const DefaultDictionaries chosen = default_spell_check_languages(
        GetParam().interface, GetParam().ui_languages, GetParam().installed);
    EXPECT_EQ(chosen.languages, GetParam().languages);
    EXPECT_EQ(chosen.missing, GetParam().missing);
}

// Holds one region for each language, so the rows with another region have to fall back; SOME
// serves the rows where the region's own dictionary exists.
const QStringList SHIPPED = {"de-DE", "en-US", "fr-FR"};

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameDictionaries,
    ::testing::Values(
        FrameChoice{"German frame", "de", {"de-DE", "de"}, SHIPPED, {"de-DE", "en-US"}, {}},
        FrameChoice{
            "Austrian German takes Germany's", "de", {"de-AT"}, SHIPPED, {"de-DE", "en-US"}, {}},
        FrameChoice{
            "Austria's own when there is one", "de", {"de-AT"}, SOME, {"de-AT", "en-US"}, {}},
        FrameChoice{"French frame, Canadian system",
                    "fr",
                    {"fr-CA", "en-CA"},
                    SHIPPED,
                    {"fr-FR", "en-US"},
                    {}},
        FrameChoice{"English frame over a French system", "en", {"fr-FR"}, SHIPPED, {"en-US"}, {}},
        FrameChoice{"English frame, British system", "en", {"en-GB"}, SOME, {"en-GB"}, {}},
        FrameChoice{"no catalogue means English", "", {"ja-JP"}, SHIPPED, {"en-US"}, {}},
        FrameChoice{"German missing is named, not replaced",
                    "de",
                    {"de-CH"},
                    {"en-US"},
                    {"en-US"},
                    {"de-CH"}},
        FrameChoice{"a language alone names its home region",
                    "fr",
                    {"fr"},
                    {"en-US"},
                    {"en-US"},
                    {"fr-FR"}},
        FrameChoice{"nothing installed", "de", {"de-DE"}, {}, {}, {"de-DE", "en-US"}}),
    [](const ::testing::TestParamInfo<FrameChoice>& row) {
        std::string name = row.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(InstalledDictionaries, AreTheFolderBdicFilesByName) {
    QTemporaryDir folder;
    // The last two names have the wrong ending and must be left out. The files stay empty, since
    // their names are all that is looked at.
    for (const char* name : {"en-US.bdic", "de-DE.bdic", "notes.txt", "en_US.dic"}) {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Expected in alphabetical order, although en-US was created first.
    EXPECT_EQ(installed_dictionaries(folder.path()), (QStringList{"de-DE", "en-US"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_EQ(installed_dictionaries(QDir(folder.path()).filePath("none")), QStringList());
    // An empty path must not be taken for the current directory, which is what QDir makes of it.
    EXPECT_EQ(installed_dictionaries(QString()), QStringList());
}

}  // namespace
