#include "app/storage/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ovelle {
namespace {

// Shared without a lock, so the root should be set before other threads read it. References
// returned by paths() see a later change of root.
InstallPaths g_paths;

QString join(const QString& base, const QString& relative) {
    return QDir::toNativeSeparators(QDir::cleanPath(base + QLatin1Char('/') + relative));
}

bool can_write_in(const QString& dir) {
    return ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
}

// $XDG_DATA_HOME/ovelle, or nothing when the user has no data folder at all.
QString user_folder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base.isEmpty() ? QString() : QDir::cleanPath(base + QStringLiteral("/ovelle"));
}

// A folder only its user can enter: made 0700, or put back to 0700 when it is there.
bool make_private_directory(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) == 0) return true;
    struct stat info {};
    if (errno != EEXIST || ::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid())
        return false;
    return ((info.st_mode & 07777) == 0700 || ::chmod(name.constData(), 0700) == 0) &&
           can_write_in(path);
}

// ROOT/data wherever it can be kept there: a build, a per-user install, an unpacked archive.
// A system-wide ROOT cannot be written, and then each user keeps their own below their data
// folder. A "data" that is not a folder stays the one in force, so that saving says what is
// in the way.
QString choose_data_dir(const QString& root) {
    const QString in_root = root + QStringLiteral("/data");
    const QFileInfo existing(in_root);
    if (existing.exists() || existing.isSymLink()) {
        if (!existing.isDir() || can_write_in(in_root)) return in_root;
    } else if (!QFileInfo::exists(root) || can_write_in(root)) {
        return in_root;
    }
    const QString user = user_folder();
    if (user.isEmpty() || !QDir().mkpath(QFileInfo(user).absolutePath()) ||
        !make_private_directory(user) || !make_private_directory(user + QStringLiteral("/data")))
        return in_root;  // neither can be written: the window says so
    return user + QStringLiteral("/data");
}

}  // namespace

void set_install_root(const QString& root) {
    const QFileInfo info(root);
    QString resolved = info.canonicalFilePath();  // empty when it does not exist yet
    if (resolved.isEmpty()) resolved = info.absoluteFilePath();
    const QString r = QDir::cleanPath(resolved);

    g_paths.ROOT = QDir::toNativeSeparators(r);
    g_paths.ASSETS = join(r, "assets");
    g_paths.CSS_DIR = join(r, "assets/css");
    g_paths.IMAGES_DIR = join(r, "assets/images");
    g_paths.DEFAULT_THEME = join(r, "assets/css/default.qss");
    g_paths.APP_ICON = join(r, "assets/images/app_icon.png");
    g_paths.PROJECT_OGIMAGE = join(r, "assets/images/site-card.png");
    const QString data = choose_data_dir(r);
    g_paths.DATA_DIR = join(data, ".");
    g_paths.RETIRED_DATA_DIR = join(data, "../data.old");
    g_paths.SETTINGS_FILE = join(data, "settings.json");
    g_paths.TRUSTED_CERTIFICATES_FILE = join(data, "trusted_certificates.json");
    g_paths.WEB_PROFILE_DIR = join(data, "web_profile");
    g_paths.WEB_STORAGE_DIR = join(data, "web_profile/storage");
    g_paths.WEB_CACHE_DIR = join(data, "web_profile/cache");
    g_paths.WINDOW_GEOMETRY_FILE = join(data, "window_geometry");
    const QString user = user_folder();
    g_paths.USER_CSS_DIR = user.isEmpty() ? QString() : join(user, "css");
}

const InstallPaths& paths() {
    return g_paths;
}

// With ROOT /opt/ovelle, /opt/ovelle/data/settings.json gives data/settings.json; a path outside
// the root starts with "..".
QString relative_to_root(const QString& path) {
    return QDir::toNativeSeparators(QDir(QDir::fromNativeSeparators(g_paths.ROOT))
                                        .relativeFilePath(QDir::fromNativeSeparators(path)));
}

}  // namespace ovelle
