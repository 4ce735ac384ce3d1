#include "app/storage/paths.h"

#include <QDir>
#include <QFileInfo>

namespace ovelle {
namespace {

InstallPaths g_paths;

QString join(const QString& base, const QString& relative) {
    return QDir::toNativeSeparators(QDir::cleanPath(base + QLatin1Char('/') + relative));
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
    g_paths.DATA_DIR = join(r, "data");
    g_paths.SETTINGS_FILE = join(r, "data/settings.json");
    g_paths.TRUSTED_CERTIFICATES_FILE = join(r, "data/trusted_certificates.json");
    g_paths.WEB_PROFILE_DIR = join(r, "data/web_profile");
    g_paths.WEB_STORAGE_DIR = join(r, "data/web_profile/storage");
    g_paths.WEB_CACHE_DIR = join(r, "data/web_profile/cache");
}

const InstallPaths& paths() {
    return g_paths;
}

QString relative_to_root(const QString& path) {
    return QDir::toNativeSeparators(QDir(QDir::fromNativeSeparators(g_paths.ROOT))
                                        .relativeFilePath(QDir::fromNativeSeparators(path)));
}

}  // namespace ovelle
