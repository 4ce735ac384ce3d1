#include "app/storage/tree_removal.h"

#include <filesystem>
#include <system_error>

namespace ovelle {
namespace fs = std::filesystem;

namespace {

void remove_below(const fs::path& path) {
    std::error_code error;
    const auto status = fs::symlink_status(path, error);
    if (error) return;
    if (fs::is_directory(status)) {
        fs::directory_iterator it(path, error), end;
        while (!error && it != end) {
            remove_below(it->path());
            it.increment(error);
        }
    }
    fs::remove(path, error);  // unlinks links and files, removes emptied directories
}

}  // namespace

void remove_tree(const QString& path) {
    remove_below(fs::path(path.toStdString()));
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
