// The address of the Open WebUI server: what counts as one, and which one the settings put in
// force.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

#include "app/storage/settings_mapping.h"

namespace ovelle {

inline constexpr const char* WEBUI_URL_KEY = "webui_url";

// Why `text` is not a server address (http or https, a host, optionally a port and a path),
// in words for the user; nothing when it is one.
[[nodiscard]] std::optional<QString> server_address_problem(const QString& text);

// The address `text` names, with a root path when it gives none. Empty for a text that
// server_address_problem refuses.
QUrl parse_server_address(const QString& text);

// The address the settings put in force: a valid stored webui_url, or WEBUI_URL.
QUrl server_address(const SettingsMapping& settings);

// Stores `address` under webui_url, or removes the key when it is the default, so that a
// file of default settings stays as it was.
void set_server_address(SettingsMapping& settings, const QUrl& address);

// Plain http to a host other than this machine: what is typed there crosses the network
// unencrypted.
bool is_unencrypted_remote(const QUrl& address);

}  // namespace ovelle
