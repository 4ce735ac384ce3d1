// The key that opens "Ask Open WebUI" from anywhere on the desktop: whether it is on, and which
// key, as text in QKeySequence's portable form. Both entries are written only when they differ
// from the defaults, so a file of default settings stays as it was.
#pragma once

#include <QString>

#include "app/storage/settings_mapping.h"

namespace ovelle {

inline constexpr const char* QUICK_ASK_KEY_ON_KEY = "quick_ask_key_enabled";
inline constexpr const char* QUICK_ASK_KEY_KEY = "quick_ask_key";
// Whether the key brings the text selected elsewhere along; on by default.
inline constexpr const char* QUICK_ASK_SELECTION_KEY = "quick_ask_selection";
// Free on the usual desktops: GNOME, KDE Plasma, Xfce and openbox bind nothing to it.
inline constexpr const char* DEFAULT_QUICK_ASK_KEY = "Ctrl+Alt+Space";

// Off unless the entry is true.
bool quick_ask_key_enabled(const SettingsMapping& settings);
// The stored key, or the default when the entry is missing, empty or not text.
QString quick_ask_key(const SettingsMapping& settings);

// On unless the entry is false.
bool quick_ask_selection_enabled(const SettingsMapping& settings);

void set_quick_ask_key_enabled(SettingsMapping& settings, bool on);
void set_quick_ask_selection_enabled(SettingsMapping& settings, bool on);
// An empty key means the default.
void set_quick_ask_key(SettingsMapping& settings, const QString& key);

}  // namespace ovelle
