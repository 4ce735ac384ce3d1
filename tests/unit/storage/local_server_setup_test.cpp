// The local Open WebUI's settings: the switches' keys stay out of a file of defaults.
#include <gtest/gtest.h>

#include "app/storage/local_server_setup.h"
#include "json/json.h"

namespace {

using namespace ovelle;

TEST(LocalServerSettings, DefaultsAreNotWritten) {
    SettingsMapping settings = default_settings_mapping("assets/css/default.qss");
    const std::string before = json::write(json::Value(settings));
    EXPECT_FALSE(start_webui_with_ovelle(settings));
    EXPECT_TRUE(stop_webui_on_exit(settings));
    set_webui_switch(settings, START_WEBUI_KEY, false);
    set_webui_switch(settings, STOP_WEBUI_KEY, true);
    set_webui_start_command(settings, "  ");
    EXPECT_EQ(json::write(json::Value(settings)), before);

    set_webui_switch(settings, START_WEBUI_KEY, true);
    set_webui_switch(settings, STOP_WEBUI_KEY, false);
    set_webui_start_command(settings, " uvx open-webui serve ");
    EXPECT_TRUE(start_webui_with_ovelle(settings));
    EXPECT_FALSE(stop_webui_on_exit(settings));
    EXPECT_EQ(webui_start_command(settings), "uvx open-webui serve");

    set_webui_switch(settings, START_WEBUI_KEY, false);
    set_webui_switch(settings, STOP_WEBUI_KEY, true);
    set_webui_start_command(settings, QString());
    EXPECT_EQ(json::write(json::Value(settings)), before);
}

}  // namespace
