/*
 * Holds the settings in memory, writes edits to disk and signals the keys that differ. set wraps
 * one assignment as an edit for change, which applies it, saves, and only then emits. A failed
 * save restores the earlier mapping without a signal.
 */
#include "app/storage/settings_store.h"

#include <set>
#include <string>
#include <utility>

#include "app/storage/settings_file.h"

namespace ovelle {

SettingsStore::SettingsStore(SettingsMapping mapping, QObject* parent)
    : QObject(parent), mapping_(std::move(mapping)) {}

std::optional<QString> SettingsStore::change(const std::function<void(SettingsMapping&)>& edit) {
    SettingsMapping before = mapping_;
    edit(mapping_);
    if (mapping_ == before) return std::nullopt;
    if (auto problem = save_settings(mapping_)) {
        mapping_ = std::move(before);
        return problem;
    }
    _tell_changes(before);
    return std::nullopt;
}

std::optional<QString> SettingsStore::set(const char* key, json::Value value) {
    return change([&](SettingsMapping& mapping) { mapping.set(key, std::move(value)); });
}

void SettingsStore::reset_to_defaults() {
    const SettingsMapping before = std::exchange(mapping_, default_settings());
    _tell_changes(before);
}

std::optional<QString> SettingsStore::save() const {
    return save_settings(mapping_);
}

void SettingsStore::_tell_changes(const SettingsMapping& before) {
    // Keys are gathered from both mappings, so a removed key is noticed as well as an added one,
    // and a key present in both is emitted at most once.
    std::set<std::string> keys;
    for (const auto& [key, value] : before.members()) keys.insert(key);
    for (const auto& [key, value] : mapping_.members()) keys.insert(key);
    for (const std::string& key : keys) {
        const json::Value* old_value = before.find(key);
        const json::Value* new_value = mapping_.find(key);
        // With a null on either side the pointers themselves are compared, so a key found in only
        // one mapping counts as changed.
        const bool same =
            old_value && new_value ? *old_value == *new_value : old_value == new_value;
        if (!same) emit changed(QString::fromStdString(key));
    }
}

}  // namespace ovelle
