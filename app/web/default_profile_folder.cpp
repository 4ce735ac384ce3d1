#include "app/web/default_profile_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/storage/tree_removal.h"

namespace ovelle {

DefaultProfileFolder::DefaultProfileFolder(const QString& storage_name) {
    // The engine's own rule: the application's data location, or ~/.<application name>.
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + "/." + QCoreApplication::applicationName();
    path_ = QDir::cleanPath(base + "/QtWebEngine/" + storage_name);

    // The parents that mkpath would create, up to the first that exists.
    QString parent = QFileInfo(path_).path();
    while (!QFileInfo::exists(parent) && parent != QFileInfo(parent).path()) {
        made_parents_ << parent;
        parent = QFileInfo(parent).path();
    }
}

void DefaultProfileFolder::remove() const {
    remove_tree(path_);
    for (const QString& parent : made_parents_)
        if (!QDir().rmdir(parent)) break;  // not empty: something else lives there
}

}  // namespace ovelle
