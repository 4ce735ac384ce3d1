// Whether pages are told prefers-color-scheme: dark or light. Qt WebEngine 6.4 takes it from
// Chromium's native theme, which follows neither Qt's palette nor the desktop's settings
// portal; --force-dark-mode makes it dark, and it is read once, when the engine starts. So the
// scheme of the theme in force at start holds until the next start.
#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace ovelle {

enum class PageColourScheme { light, dark };

// Dark when the window colour is darker than the point at which light text on it and dark
// text on it contrast alike (a relative luminance of about 0.18).
PageColourScheme colour_scheme_for(const QColor& window);

// The engine tells pages `scheme`: before the engine has started, the first call decides for
// the whole run (a --force-dark-mode the user gave keeps pages dark). Later calls change
// nothing.
void use_page_colour_scheme(PageColourScheme scheme);
// The scheme pages are told, once decided.
std::optional<PageColourScheme> page_colour_scheme_in_force();

}  // namespace ovelle
