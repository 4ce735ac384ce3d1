/*
 * Turns the settings file's bytes into a mapping and back. Loading lays the file's members over
 * the defaults, and a failure to open or read it yields the defaults alone. Saving makes the data
 * directory first, then hands the serialised mapping to replace_file, and returns at the first
 * step that reports a problem.
 */
#include "app/storage/settings_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "app/storage/atomic_file.h"
#include "app/storage/paths.h"
#include "app/storage/tree_removal.h"

namespace ovelle {

namespace {
std::string default_theme_setting() {
    return relative_to_root(paths().DEFAULT_THEME).toStdString();
}
}  // namespace

SettingsMapping default_settings() {
    return default_settings_mapping(default_theme_setting());
}

SettingsMapping load_settings() {
    const std::string default_theme = default_theme_setting();
    QFile file(paths().SETTINGS_FILE);
    if (!file.open(QIODevice::ReadOnly)) return default_settings();
    const QByteArray bytes = file.readAll();
    // A read that fails midway can leave only part of the file in `bytes`, so they are dropped
    // rather than parsed.
    if (file.error() != QFileDevice::NoError) return default_settings();
    return settings_from_file_text(std::string_view(bytes.constData(), bytes.size()),
                                   default_theme);
}

std::optional<QString> save_settings(const SettingsMapping& settings) {
    if (const auto problem = make_directories(paths().DATA_DIR))
        return QCoreApplication::translate("ovelle::SettingsStore",
                                           "Cannot create the data directory %1: %2")
            .arg(paths().DATA_DIR, *problem);
    const std::string text = json::write(json::Value(settings));
    if (const auto problem = replace_file(paths().SETTINGS_FILE, text))
        return QCoreApplication::translate("ovelle::SettingsStore", "Cannot write %1: %2")
            .arg(paths().SETTINGS_FILE, *problem);
    return std::nullopt;
}

}  // namespace ovelle
