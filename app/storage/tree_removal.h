// Removing and retiring directory trees without ever following a symbolic link out of them.
#pragma once

#include <QString>

#include <optional>

namespace ovelle {

// Removes whatever stands at `path`: a link or file is unlinked (a link's target is never
// touched), a directory is emptied depth-first and removed. Every error is ignored, so what
// can be removed is.
void remove_tree(const QString& path);

// Creates the directory and its missing parents; returns the system's reason on failure.
[[nodiscard]] std::optional<QString> make_directories(const QString& path);

// Renames `from` to `to`. A missing source is no error. Returns the reason of a failure.
[[nodiscard]] std::optional<QString> rename_directory(const QString& from, const QString& to);

}  // namespace ovelle
