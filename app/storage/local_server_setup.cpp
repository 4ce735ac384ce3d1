/*
 * Reads and edits the local Open WebUI's three settings. The free functions work on a bare mapping
 * and decide what a missing or mistyped value means; the class applies them to the store's mapping
 * and keeps no copy. Its setters hand the store an edit and return the store's result. They emit
 * nothing themselves: listeners hear of a change through the store's own signal, filtered by key.
 */
#include "app/storage/local_server_setup.h"

#include "app/storage/settings_store.h"

namespace ovelle {

namespace {

bool switch_value(const SettingsMapping& settings, const char* key, bool fallback) {
    const json::Value* value = settings.find(key);
    return value == nullptr ? fallback : value->truthy();
}

// Has to agree with the fallbacks in the two getters below: a switch equal to its default is
// removed, so a differing fallback would read it back reversed.
bool default_of(const char* key) {
    return QLatin1String(key) == QLatin1String(STOP_WEBUI_KEY);
}

}  // namespace

bool start_webui_with_ovelle(const SettingsMapping& settings) {
    return switch_value(settings, START_WEBUI_KEY, false);
}

bool stop_webui_on_exit(const SettingsMapping& settings) {
    return switch_value(settings, STOP_WEBUI_KEY, true);
}

QString webui_start_command(const SettingsMapping& settings) {
    // A value that is not a string counts as no command.
    const json::Value* value = settings.find(WEBUI_COMMAND_KEY);
    return value && value->is_string() ? QString::fromStdString(value->as_string()).trimmed()
                                       : QString();
}

void set_webui_switch(SettingsMapping& settings, const char* key, bool value) {
    set_switch(settings, key, value, default_of(key));
}

void set_webui_start_command(SettingsMapping& settings, const QString& command) {
    if (command.trimmed().isEmpty()) {
        settings.remove(WEBUI_COMMAND_KEY);
    } else {
        settings.set(WEBUI_COMMAND_KEY, command.trimmed().toStdString());
    }
}

// The store is kept by reference, so it has to outlive this object.
LocalServerSetup::LocalServerSetup(SettingsStore& store, QObject* parent)
    : QObject(parent), store_(store) {
    connect(&store_, &SettingsStore::changed, this, [this](const QString& key) {
        for (const char* own : {START_WEBUI_KEY, STOP_WEBUI_KEY, WEBUI_COMMAND_KEY})
            if (key == QLatin1String(own)) {
                emit changed();
                return;
            }
    });
}

bool LocalServerSetup::start_with_ovelle() const {
    return start_webui_with_ovelle(store_.mapping());
}

bool LocalServerSetup::stop_on_exit() const {
    return stop_webui_on_exit(store_.mapping());
}

QString LocalServerSetup::start_command() const {
    return webui_start_command(store_.mapping());
}

std::optional<QString> LocalServerSetup::set_start_with_ovelle(bool on) {
    return store_.change([on](SettingsMapping& m) { set_webui_switch(m, START_WEBUI_KEY, on); });
}

std::optional<QString> LocalServerSetup::set_stop_on_exit(bool on) {
    return store_.change([on](SettingsMapping& m) { set_webui_switch(m, STOP_WEBUI_KEY, on); });
}

std::optional<QString> LocalServerSetup::set_start_command(const QString& command) {
    // The command is captured by reference, so the edit has to run before this call returns.
    return store_.change([&command](SettingsMapping& m) { set_webui_start_command(m, command); });
}

}  // namespace ovelle
