// How a local Open WebUI can be started: its settings, the ways of starting it that this
// machine offers, and the log of its output. Qt Core only; the running server is LocalServer's
// (app/server/local_server.h).
#pragma once

#include <QString>
#include <QUrl>

#include "app/storage/settings_mapping.h"

namespace ovelle {

inline constexpr const char* START_WEBUI_KEY = "start_webui_with_ovelle";  // default false
inline constexpr const char* STOP_WEBUI_KEY = "stop_webui_on_exit";        // default true
inline constexpr const char* WEBUI_COMMAND_KEY = "webui_start_command";    // default none

bool start_webui_with_ovelle(const SettingsMapping& settings);
bool stop_webui_on_exit(const SettingsMapping& settings);
// The user's own command line, or an empty text.
QString webui_start_command(const SettingsMapping& settings);
// Sets `key` to `value`, or removes it when `value` is the key's default, so that a file of
// default settings stays as it was.
void set_webui_switch(SettingsMapping& settings, const char* key, bool value);
// Stores the user's command, or removes the key for an empty one.
void set_webui_start_command(SettingsMapping& settings, const QString& command);

// Whether `address` is on this machine: only there is there anything to start.
bool is_local_address(const QUrl& address);

}  // namespace ovelle
