#include "app/storage/settings_file.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

#include "app/storage/atomic_file.h"
#include "app/storage/paths.h"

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
    if (file.error() != QFileDevice::NoError) return default_settings();
    return settings_from_file_text(std::string_view(bytes.constData(), bytes.size()),
                                   default_theme);
}

void save_settings(const SettingsMapping& settings) {
    std::error_code error;
    std::filesystem::create_directories(paths().DATA_DIR.toStdString(), error);
    if (error)
        throw SettingsSaveError("Cannot create the data directory " +
                                paths().DATA_DIR.toStdString() + ": " + error.message());

    const std::string text = json::write(json::Value(settings));
    const QString problem = replace_file(paths().SETTINGS_FILE, text);
    if (!problem.isEmpty())
        throw SettingsSaveError("Cannot write " + paths().SETTINGS_FILE.toStdString() + ": " +
                                problem.toStdString());
}

}  // namespace ovelle
