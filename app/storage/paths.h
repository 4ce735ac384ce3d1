// Where Ovelle keeps its files, and its fixed names, version and addresses.
#pragma once

#include <QString>

#include "app/storage/build_info.h"

namespace ovelle {

inline const QString APP_VERSION = QString::fromLatin1(build_info::VERSION);
inline const QString APP_NAME = QStringLiteral("Ovelle Virtual Assistant ") + APP_VERSION;
inline const QString APP_ID = QString::fromLatin1(build_info::APP_ID);
inline const QString ORGANIZATION_NAME = QString::fromLatin1(build_info::ORGANIZATION);
inline const QString WEBUI_URL = QStringLiteral("http://127.0.0.1:8080/");
inline const QString PROJECT_URL = QStringLiteral("https://ovelle.halcyra.software/");

// Every path is absolute, in the platform's notation, without a trailing separator.
struct InstallPaths {
    QString ROOT;
    QString ASSETS;
    QString CSS_DIR;
    QString IMAGES_DIR;
    QString DEFAULT_THEME;
    QString APP_ICON;
    QString PROJECT_OGIMAGE;
    // ROOT/data where ROOT can be written; otherwise the user's own $XDG_DATA_HOME/ovelle/data.
    QString DATA_DIR;
    // Beside DATA_DIR: where Reset moves it while it is removed.
    QString RETIRED_DATA_DIR;
    QString SETTINGS_FILE;
    QString TRUSTED_CERTIFICATES_FILE;
    QString WEB_PROFILE_DIR;
    QString WEB_STORAGE_DIR;
    QString WEB_CACHE_DIR;
    // The main window's size, place and state, as Qt saves them.
    QString WINDOW_GEOMETRY_FILE;
    // Themes the user adds, listed after the shipped ones: $XDG_DATA_HOME/ovelle/css.
    QString USER_CSS_DIR;
};

// Fixes ROOT (made absolute, links resolved), every path below it, and where the data folder
// is: ROOT/data when ROOT (or an existing ROOT/data) can be written, else the user's data
// folder under $XDG_DATA_HOME, made private (0700) when it is made; when neither can be
// written, ROOT/data, which the window then reports. The program calls it once at start-up
// with its executable's directory; tests call it with a throwaway root.
void set_install_root(const QString& root);
const InstallPaths& paths();

// `path` relative to ROOT, in the platform's notation.
QString relative_to_root(const QString& path);

}  // namespace ovelle
