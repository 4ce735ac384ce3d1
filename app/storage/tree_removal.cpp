#include "app/storage/tree_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace ovelle {
namespace fs = std::filesystem;

namespace {

constexpr int directory_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

struct Entry {
    std::string name;
    unsigned char type;
};

// The names are read before anything is removed: some file systems skip entries when the
// directory changes under readdir. The listing gets a descriptor of its own, so that closing
// the stream leaves `dir_fd` open and no buffer is held while the walk goes deeper.
std::vector<Entry> list(int dir_fd) {
    std::vector<Entry> entries;
    const int listing = fcntl(dir_fd, F_DUPFD_CLOEXEC, 0);
    if (listing < 0) return entries;
    DIR* stream = fdopendir(listing);
    if (!stream) {
        close(listing);
        return entries;
    }
    while (const dirent* entry = readdir(stream)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        entries.push_back({name, entry->d_type});
    }
    closedir(stream);
    return entries;
}

void remove_inside(int dir_fd);

// Everything goes through descriptors, never through a path: a directory swapped for a link
// after it was listed fails to open with O_NOFOLLOW, and the link is unlinked instead.
void remove_entry(int parent_fd, const char* name, unsigned char type) {
    if (type != DT_DIR && type != DT_UNKNOWN) {
        if (unlinkat(parent_fd, name, 0) == 0 || errno != EISDIR) return;
    }
    const int child = openat(parent_fd, name, directory_flags);
    if (child < 0) {
        if (errno == ELOOP || errno == ENOTDIR) {
            unlinkat(parent_fd, name, 0);
            return;
        }
    } else {
        remove_inside(child);
        close(child);
    }
    unlinkat(parent_fd, name, AT_REMOVEDIR);  // also an empty directory that cannot be read
}

void remove_inside(int dir_fd) {
    for (const Entry& entry : list(dir_fd)) remove_entry(dir_fd, entry.name.c_str(), entry.type);
}

}  // namespace

void remove_tree(const QString& path) {
    QByteArray name = QFile::encodeName(path);
    // A trailing slash would make the system follow a link standing at `path`.
    while (name.size() > 1 && name.endsWith('/')) name.chop(1);
    if (name.isEmpty()) return;
    remove_entry(AT_FDCWD, name.constData(), DT_UNKNOWN);
}

std::optional<QString> make_directories(const QString& path) {
    std::error_code error;
    fs::create_directories(fs::path(path.toStdString()), error);
    if (error) return QString::fromStdString(error.message());
    return std::nullopt;
}

std::optional<QString> rename_directory(const QString& from, const QString& to) {
    std::error_code error;
    fs::rename(fs::path(from.toStdString()), fs::path(to.toStdString()), error);
    if (!error || error == std::errc::no_such_file_or_directory) return std::nullopt;
    return QString::fromStdString(error.message());
}

}  // namespace ovelle
