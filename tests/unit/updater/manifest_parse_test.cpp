/*
 * Checks how the JSON text of a manifest becomes update information: a text is parsed into a JSON
 * object, passed to updater::parse_update_info, and judged by the exact error message or by the
 * stored fields. Several of the rejected manifests have two faults, so the message also shows
 * which check runs first.
 */
#include <gtest/gtest.h>

#include "json/json.h"
#include "updater/manifest_client.h"

namespace {

// A text that is not JSON is recorded as a test failure here, so it can't pass for a rejected
// manifest. EXPECT is used because ASSERT can't stand in a function that returns a value.
json::Object manifest_from(const std::string& text) {
    auto parsed = json::parse(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.value.as_object();
}

constexpr const char* GOOD_TAIL =
    R"("release_date": "", "download": "d", "sha256": "", "notes": ""})";

// Missing fields are named together, then types are checked, then contents: an empty app beside a
// numeric notes reports notes, while an empty app beside version "bad" reports the app. Keys are
// case-sensitive.
TEST(ManifestValidation, FailuresInTheirFixedOrder) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({"version": "2", "release_date": "", "download": "d", "sha256": ""})",
         "Update manifest is missing required field(s): app, notes"},
        {"{}",
         "Update manifest is missing required field(s): app, version, release_date, download, "
         "sha256, notes"},
        {std::string(R"({"app": "A", "version": 2.1, )") + GOOD_TAIL,
         "Manifest field 'version' must be a string."},
        {std::string(R"({"app": null, "version": "2", )") + GOOD_TAIL,
         "Manifest field 'app' must be a string."},
        {R"({"app": "", "version": "2", "release_date": "", "download": "d", "sha256": "", "notes": 5})",
         "Manifest field 'notes' must be a string."},
        {std::string(R"({"app": "", "version": "bad", )") + GOOD_TAIL,
         "Manifest app name is empty."},
        {R"({"app": "A", "version": "bad", "release_date": "", "download": "", "sha256": "", "notes": ""})",
         "Unsupported version format: 'bad'"},
        {std::string(R"({"app": "A", "version": "   ", )") + GOOD_TAIL,
         "Manifest version is empty."},
        {std::string(R"({"app": "A", "version": " 2.1-beta ", )") + GOOD_TAIL,
         "Unsupported version format: '2.1-beta'"},
        {R"({"app": "A", "version": "2", "release_date": "", "download": " ", "sha256": "", "notes": ""})",
         "Manifest download URL is empty."},
        {std::string(R"({"app": "A", "Version": "2", "version": [], )") + GOOD_TAIL,
         "Manifest field 'version' must be a string."},
    };
    for (const auto& [text, message] : cases) {
        try {
            updater::parse_update_info(manifest_from(text));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const updater::UpdateError& e) {
            EXPECT_EQ(e.what(), message) << text;
        }
    }
}

// Of the two version keys the later one counts, giving "2.1". Trimming drops the final newline of
// the notes but keeps the inner one.
TEST(ManifestValidation, StoresTrimmedTextsAndIgnoresExtras) {
    const auto info = updater::parse_update_info(manifest_from(
        R"({"app": " Ovelle ", "version": "1", "version": " 2.1 ", "release_date": " 2026-12-01 ",
            "download": "d", "sha256": "not a digest", "notes": "line one\nline two\n",
            "size": 12, "changelog": "https://x"})"));
    EXPECT_EQ(info.app(), "Ovelle");
    EXPECT_EQ(info.version(), "2.1");
    EXPECT_EQ(info.release_date(), "2026-12-01");
    EXPECT_EQ(info.sha256(), "not a digest");
    EXPECT_EQ(info.notes(), "line one\nline two");
}

}  // namespace
