#include "app/settings_file.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/paths.h"

namespace ovelle {

namespace {
std::string default_theme_setting() {
    return relative_to_root(paths().DEFAULT_THEME).toStdString();
}

QString system_reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes `text` into the save file's temporary file, flushes and syncs it, then commits.
// Returns the reason of the first failure, or nothing once the file is in place.
QString write_and_sync(QSaveFile& file, const std::string& text) {
    // Unbuffered, so that a failed write shows here and is not lost in a later flush, which
    // QSaveFile::commit does not check.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
    // A short write is followed by another, which then tells the system's reason.
    for (std::size_t done = 0; done < text.size();) {
        const qint64 written =
            file.write(text.data() + done, static_cast<qint64>(text.size() - done));
        if (written <= 0) return file.errorString();
        done += static_cast<std::size_t>(written);
    }
    if (!file.flush()) return file.errorString();
    if (::fsync(file.handle()) != 0) return system_reason(errno);
    if (!file.commit()) return file.errorString();
    return {};
}

// Makes the rename itself durable. The new file is already in place, so a failure here is
// not reported: there is nothing left to cancel.
void sync_directory(const QString& directory) {
    const int fd =
        ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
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
    QSaveFile file(paths().SETTINGS_FILE);
    const QString problem = write_and_sync(file, text);
    if (!problem.isEmpty()) {
        file.cancelWriting();  // the old file stays as it was
        throw SettingsSaveError("Cannot write " + paths().SETTINGS_FILE.toStdString() + ": " +
                                problem.toStdString());
    }
    sync_directory(paths().DATA_DIR);
}

}  // namespace ovelle
