// The theme catalogue: finding, naming and reading the QSS files below assets/css.
#pragma once

#include <QString>
#include <QStringList>

namespace json {
class Value;
}

namespace ovelle {

// The file's text as UTF-8, or the empty text when it cannot be read or is not UTF-8. A
// relative url() in it names a file beside the theme (Qt would look in the working directory),
// so a theme's pictures travel with it; absolute paths and resources stay as they are.
QString load_stylesheet(const QString& path);

// Every regular *.qss file below CSS_DIR (hidden ones included, linked folders not entered),
// sorted by the lower-cased relative path; then those below USER_CSS_DIR, in the same order.
QStringList discover_themes();

// What the `theme` setting holds for a theme: its path relative to ROOT for one below ROOT
// (the shipped themes), the absolute path of any other (a user's own).
QString theme_setting_text(const QString& path);

// "ocean/deep_sea.qss" is listed as "Ocean / Deep Sea".
QString theme_display_name(const QString& path);

// Two theme paths name the same theme: equal after removing repeated separators and "."
// components; case counts, ".." is compared as written and links are not followed.
bool same_theme_path(const QString& a, const QString& b);
// The form in which same_theme_path compares (slash-separated).
QString tidy_theme_path(const QString& path);

// The theme a stored `theme` setting stands for: a non-blank text naming an existing regular
// file with a .qss extension (any case), joined to ROOT; otherwise DEFAULT_THEME.
QString theme_path_from_setting(const json::Value* value);

}  // namespace ovelle
