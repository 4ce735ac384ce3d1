// The folder that Qt WebEngine 6.4 makes for a named profile at its default place, under the
// user's data directory, before the program can give the profile its own paths.
#pragma once

#include <QString>
#include <QStringList>

namespace ovelle {

class DefaultProfileFolder {
public:
    // Call before the profile is constructed: notes which of the folders above the profile's
    // already exist, so that only the ones the engine makes now are removed later.
    explicit DefaultProfileFolder(const QString& storage_name);

    // Removes the profile's folder there, then those of its parents that the engine made
    // and that are empty. Nothing else is touched.
    void remove() const;

    const QString& path() const { return path_; }

private:
    QString path_;
    QStringList made_parents_;  // innermost first
};

}  // namespace ovelle
