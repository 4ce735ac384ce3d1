/*
 * Reads and writes three entries of a settings mapping, leaving the file itself to the caller. The
 * readers test an entry's type before taking its value, so a missing entry, or one of the wrong
 * type, gives the default instead of an error.
 */
#include "app/storage/quick_ask_key_setting.h"

#include <string>
#include <utility>

namespace ovelle {

bool quick_ask_key_enabled(const SettingsMapping& settings) {
    const json::Value* value = settings.find(QUICK_ASK_KEY_ON_KEY);
    return value && value->type() == json::Value::Type::Boolean && value->as_bool();
}

QString quick_ask_key(const SettingsMapping& settings) {
    const json::Value* value = settings.find(QUICK_ASK_KEY_KEY);
    if (!value || value->type() != json::Value::Type::String || value->as_string().empty())
        return QString::fromLatin1(DEFAULT_QUICK_ASK_KEY);
    return QString::fromStdString(value->as_string());
}

bool quick_ask_selection_enabled(const SettingsMapping& settings) {
    const json::Value* value = settings.find(QUICK_ASK_SELECTION_KEY);
    return !value || value->type() != json::Value::Type::Boolean || value->as_bool();
}

void set_quick_ask_selection_enabled(SettingsMapping& settings, bool on) {
    set_switch(settings, QUICK_ASK_SELECTION_KEY, on, true);
}

void set_quick_ask_key_enabled(SettingsMapping& settings, bool on) {
    set_switch(settings, QUICK_ASK_KEY_ON_KEY, on, false);
}

void set_quick_ask_key(SettingsMapping& settings, const QString& key) {
    // Both cases remove the entry, after which quick_ask_key finds nothing stored and gives the
    // default again.
    if (key.isEmpty() || key == QLatin1String(DEFAULT_QUICK_ASK_KEY))
        settings.remove(QUICK_ASK_KEY_KEY);
    else
        settings.set(QUICK_ASK_KEY_KEY, key.toStdString());
}

}  // namespace ovelle
