// The spell check settings: the switch and the languages chosen. Both keys are written only
// when they differ from the default, so a file of default settings stays as it was.
#pragma once

#include <QStringList>

#include <optional>

#include "app/storage/settings_mapping.h"

namespace ovelle {

inline constexpr const char* SPELL_CHECK_KEY = "spell_check";
inline constexpr const char* SPELL_CHECK_LANGUAGES_KEY = "spell_check_languages";

// On unless the mapping holds a false value under spell_check.
bool spell_check_setting(const SettingsMapping& settings);

// The languages chosen (an array of texts under spell_check_languages, in the user's order),
// or nothing when they follow the system's locale.
std::optional<QStringList> stored_spell_check_languages(const SettingsMapping& settings);

// Edits for SettingsStore::change: each takes its key away when the value is the default.
void set_spell_check(SettingsMapping& settings, bool on);
void set_spell_check_languages(SettingsMapping& settings,
                               const std::optional<QStringList>& languages);

}  // namespace ovelle
