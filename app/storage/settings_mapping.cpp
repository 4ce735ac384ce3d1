/*
 * Builds the default mapping, merges file text over it, and holds the rules for reading and
 * storing on/off entries.
 */
#include "app/storage/settings_mapping.h"

namespace ovelle {

SettingsMapping default_settings_mapping(const std::string& default_theme) {
    SettingsMapping settings;
    settings.set(SESSION_KEY, true);
    settings.set(THEME_KEY, default_theme);
    return settings;
}

SettingsMapping settings_from_file_text(std::string_view text, const std::string& default_theme) {
    SettingsMapping settings = default_settings_mapping(default_theme);
    const json::ParseResult parsed = json::parse(text);
    if (!parsed.ok() || !parsed.value.is_object()) return settings;
    // The file's value wins over a default, and a default the file lacks survives: {"theme": "x"}
    // still gives a true session entry.
    for (const auto& [key, value] : parsed.value.as_object().members()) settings.set(key, value);
    return settings;
}

bool session_setting(const SettingsMapping& settings) {
    const json::Value* value = settings.find(SESSION_KEY);
    return value == nullptr || value->truthy();
}

void set_switch(SettingsMapping& settings, const char* key, bool on, bool default_on) {
    // With default_on true, switching off stores false and switching on removes the key, so
    // readers must take a missing key as the default.
    if (on == default_on)
        settings.remove(key);
    else
        settings.set(key, on);
}

}  // namespace ovelle
