/*
 * Checks the updater's text handling: comparing versions, trimming, quoting a value for an error
 * message, and building the status report for the terminal. Comparison and trimming take their
 * cases from shared JSON vector files, the rest from tables and strings written here. The tests
 * keep no common state and can run in any order.
 */
#include <gtest/gtest.h>

#include "json/utf8.h"
#include "support/vectors.h"
#include "updater/unicode_text.h"
#include "updater/version.h"

namespace {

using updater::UpdateError;

TEST(Versions, SharedVectors) {
    const auto vectors = testing_support::load_vectors("versions.json");
    for (const auto& c : vectors.as_array()) {
        const auto& o = c.as_object();
        const std::string installed = o.find("installed")->as_string();
        const std::string available = o.find("available")->as_string();
        // A vector holds either a result or an error; without a result the comparison must throw,
        // and the message must match exactly.
        if (const auto* result = o.find("result")) {
            EXPECT_EQ(updater::compare_versions(installed, available),
                      std::stoi(result->integer_text()))
                << installed << " vs " << available;
        } else {
            try {
                updater::compare_versions(installed, available);
                ADD_FAILURE() << "no error for " << installed;
            } catch (const UpdateError& e) {
                EXPECT_EQ(e.what(), o.find("error")->as_string());
            }
        }
    }
}

// Both versions are unusable here, so the message tells which one was read first.
TEST(Versions, InstalledIsReadBeforeAvailable) {
    try {
        updater::compare_versions("x", "");
        FAIL();
    } catch (const UpdateError& e) {
        EXPECT_STREQ(e.what(), "Unsupported version format: 'x'");
    }
}

TEST(Trimming, SharedVectors) {
    const auto vectors = testing_support::load_vectors("trim_whitespace.json").as_object();
    const std::string whitespace = vectors.find("whitespace")->as_string();
    const std::string kept = vectors.find("not_whitespace")->as_string();
    EXPECT_EQ(updater::trim(whitespace + "2.1" + whitespace), "2.1");
    EXPECT_EQ(updater::trim(whitespace), "");
    std::size_t pos = 0;
    // The loop ends because next() moves pos past one code point each time. Each character is
    // tested alone between plain spaces, so a single one wrongly trimmed is named in the failure.
    while (pos < kept.size()) {
        std::string one;
        json::utf8::append(one, json::utf8::next(kept, pos));
        EXPECT_EQ(updater::trim(" " + one + " "), one);
    }
    EXPECT_EQ(updater::trim(" a \t b\n"), "a \t b");
}

TEST(QuotedForm, EscapesByCategory) {
    const std::pair<std::string, std::string> cases[] = {
        {"2.x", "'2.x'"},
        {"2'1", "\"2'1\""},
        {"a'b\"c", "'a\\'b\"c'"},
        {"back\\slash", "'back\\\\slash'"},
        {"t\tn\nr\r", "'t\\tn\\nr\\r'"},
        {"\x01\x7f", "'\\x01\\x7f'"},
        {"\xC2\xA0", "'\\xa0'"},                // no-break space: Zs
        {"\xC2\xAD", "'\\xad'"},                // soft hyphen: Cf
        {"\xE2\x80\x8B", "'\\u200b'"},          // zero-width space: Cf
        {"\xE2\x80\xA8", "'\\u2028'"},          // line separator
        {"\xF3\xA0\x80\x81", "'\\U000e0001'"},  // language tag: Cf
        {"\xC3\xA9\xE6\x97\xA5", "'\xC3\xA9\xE6\x97\xA5'"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(updater::quoted(text), shown) << text;
}

TEST(Report, LinesAndOptionalParts) {
    // Built through parse_update_info, so the report gets what a real manifest would give. Date
    // and notes must be present but may be empty.
    const auto info = [](const std::string& date, const std::string& notes) {
        json::Object o;
        o.set("app", "Ovelle");
        o.set("version", "2.1.0");
        o.set("release_date", date);
        o.set("download", "https://example.invalid/x");
        o.set("sha256", "");
        o.set("notes", notes);
        return updater::parse_update_info(o);
    };
    // An empty date and empty notes leave out their headings as well, and no newline ends the
    // report.
    EXPECT_EQ(
        updater::format_update_status("2.0.1", updater::UpdateStatus::update_available,
                                      info("", "")),
        "Installed Version: 2.0.1\nLatest Version:    2.1.0\nStatus:            Update available.");
    // The installed version is printed untrimmed, which is why two spaces follow its colon.
    EXPECT_EQ(updater::format_update_status(" 3 ", updater::UpdateStatus::development_version,
                                            info("2026-12-01", "one\ntwo")),
              "Installed Version:  3 \nLatest Version:    2.1.0\n"
              "Status:            Installed version is newer than published release.\n"
              "Release Date:      2026-12-01\n\nRelease Notes:\none\ntwo");
    EXPECT_EQ(updater::format_update_status("2.1", updater::UpdateStatus::up_to_date, info("", "")),
              "Installed Version: 2.1\nLatest Version:    2.1.0\nStatus:            Ovelle is up "
              "to date.");
}

// Bytes that are no UTF-8 reach the terminal too (the installed version comes from the
// command line): a lone 0x80..0x9F is a C1 control to an 8-bit terminal.
TEST(TerminalText, ControlsEscapedEverythingElseKept) {
    // Tab and newline stay because the report needs them, while a carriage return is escaped. A
    // backslash already in the text is not doubled, so the typed characters \x1b come out
    // unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"a\tb\nc", "a\tb\nc"},
        {"\r\x1b\x7f\x01", "\\r\\x1b\\x7f\\x01"},
        {"\xc2\x80\xc2\x9f\xc2\xa0", "\\x80\\x9f\xc2\xa0"},  // U+0080, U+009F; U+00A0 kept
        {"\x9b[2J", "\\x9b[2J"},
        {"\xe2\x9b[2J", "\xe2\\x9b[2J"},  // a cut sequence: its lone 0x9B is escaped
        {"\xe9t\xc3\xa9 \xef\xbf\xbd \\x1b", "\xe9t\xc3\xa9 \xef\xbf\xbd \\x1b"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(updater::escape_controls(text), shown) << text;
}

}  // namespace
