// Replacing a small file in one step, so that it always holds either its old or its new text.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace ovelle {

// Writes `bytes` into a temporary file beside `path`, checking every write, the flush and an
// fsync of the data, then renames it over `path` and syncs the directory. Returns the reason
// of the first failure (a full disk, a missing directory, ...), or nothing once the new file
// is in place; after a failure the old file stays byte for byte.
[[nodiscard]] std::optional<QString> replace_file(const QString& path, QByteArrayView bytes);

}  // namespace ovelle
