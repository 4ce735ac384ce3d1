// Reading and writing data/settings.json.
#pragma once

#include <QString>

#include <optional>

#include "app/storage/settings_mapping.h"

namespace ovelle {

// The two defaults: browser_session_persistence true, then theme naming DEFAULT_THEME.
SettingsMapping default_settings();

// The defaults with the settings file merged in. Never fails: a missing, unreadable or
// malformed file gives the defaults and is left as it is.
SettingsMapping load_settings();

// Writes the whole mapping. The file is replaced atomically, so it always holds either the
// old or the new mapping, even when the program dies mid-write. A failure gives its message,
// which names the file or directory and the system's reason.
[[nodiscard]] std::optional<QString> save_settings(const SettingsMapping& settings);

}  // namespace ovelle
