/*
 * Reads and edits the spell check entries of a settings mapping, leaving the saving to the caller.
 */
#include "app/storage/spell_check_setting.h"

#include <string>
#include <vector>

namespace ovelle {

bool spell_check_setting(const SettingsMapping& settings) {
    const json::Value* value = settings.find(SPELL_CHECK_KEY);
    return value == nullptr || value->truthy();
}

std::optional<QStringList> stored_spell_check_languages(const SettingsMapping& settings) {
    const json::Value* value = settings.find(SPELL_CHECK_LANGUAGES_KEY);
    // Nothing is returned for a missing entry or a non-array, but an empty array gives an empty
    // list, which keeps "none chosen" apart from "follow the locale".
    if (!value || value->type() != json::Value::Type::Array) return std::nullopt;
    QStringList languages;
    for (const json::Value& item : value->as_array()) {
        if (!item.is_string()) continue;
        const QString language = QString::fromStdString(item.as_string());
        // Unusable items are skipped without rejecting the rest: ["en", 5, "", "en"] gives just
        // "en".
        if (!language.isEmpty() && !languages.contains(language)) languages << language;
    }
    return languages;
}

void set_spell_check(SettingsMapping& settings, bool on) {
    set_switch(settings, SPELL_CHECK_KEY, on, true);
}

void set_spell_check_languages(SettingsMapping& settings,
                               const std::optional<QStringList>& languages) {
    if (!languages) {
        settings.remove(SPELL_CHECK_LANGUAGES_KEY);
        return;
    }
    // An empty list is stored too, not removed, since removal would mean following the locale.
    std::vector<json::Value> items;
    for (const QString& language : *languages) items.emplace_back(language.toStdString());
    settings.set(SPELL_CHECK_LANGUAGES_KEY, json::Value(std::move(items)));
}

}  // namespace ovelle
