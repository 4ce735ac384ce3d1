// A local file or folder opened in the desktop's program for it, with a word when that fails.
#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace ovelle {

// Opens `path` through xdg-open without waiting for it, and calls `failed` (in `context`) with
// a message that names the path and the reason when xdg-open is missing or ends with a failure,
// as it does where no program is set for the file ("no method available").
// QDesktopServices only starts xdg-open and never hears how it ended.
void open_local_path(const QString& path, QObject* context,
                     std::function<void(const QString& message)> failed);

// The same, with the failure told in a warning box over `parent` (none: over no window).
void open_local_path_or_warn(const QString& path, QWidget* parent);

}  // namespace ovelle
