// The settings mapping on the shared vectors: a file's text loaded into the defaults and saved
// again gives the exact text, and the session setting it holds.
#include <gtest/gtest.h>

#include "app/storage/settings_mapping.h"
#include "json/json.h"
#include "support/vectors.h"

namespace {

TEST(SettingsVectors, LoadingIntoDefaultsAndSavingGivesTheExactText) {
    const auto cases = testing_support::load_vectors("settings.json");
    for (const auto& c : cases.as_array()) {
        const auto& o = c.as_object();
        const std::string file = testing_support::from_hex(o.find("file_hex")->as_string());
        const auto settings = ovelle::settings_from_file_text(file, "assets/css/default.qss");
        EXPECT_EQ(json::write(json::Value(settings)), o.find("saved")->as_string())
            << "file: " << o.find("file_hex")->as_string();
        EXPECT_EQ(ovelle::session_setting(settings), o.find("session")->as_bool());
    }
}

}  // namespace
