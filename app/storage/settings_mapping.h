// The settings mapping and its two defaults, independent of where the file lives.
#pragma once

#include <string>
#include <string_view>

#include "json/json.h"

namespace ovelle {

using SettingsMapping = json::Object;

inline constexpr const char* SESSION_KEY = "browser_session_persistence";
inline constexpr const char* THEME_KEY = "theme";

// browser_session_persistence true, then theme, in this order.
SettingsMapping default_settings_mapping(const std::string& default_theme);

// The defaults with the members of a settings file merged in, in the file's order. Any text
// that is not a JSON object (or not JSON, or not UTF-8) leaves the defaults as they are.
SettingsMapping settings_from_file_text(std::string_view text, const std::string& default_theme);

// The session setting: a missing entry counts as true, any other value by its truth.
bool session_setting(const SettingsMapping& settings);

// Stores the switch `key`, or removes it when `on` is its default, so that a file written
// before the switch existed, or with it left as it was, stays as it is.
void set_switch(SettingsMapping& settings, const char* key, bool on, bool default_on);

}  // namespace ovelle
