// The desktop's autostart entry that starts Ovelle at login: written, read back and removed,
// only ever a file that Ovelle wrote itself.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace ovelle {

// $XDG_CONFIG_HOME/autostart/<application id>.desktop (~/.config when unset).
QString autostart_entry_path();

enum class AutostartEntry {
    absent,
    ovelles,  // written by Ovelle: it carries the marker key
    foreign,  // a file of the same name that someone else wrote
};
AutostartEntry autostart_entry_state(const QString& path);

// The entry's text: `program` by absolute path, started with --hidden.
QByteArray autostart_entry_text(const QString& program);

// Writes the entry for `program`, the folder included. A foreign file of that name is left as
// it is, and that is a failure too. Returns what failed and why, or nothing.
[[nodiscard]] std::optional<QString> write_autostart_entry(const QString& path,
                                                           const QString& program);
// Removes the entry when Ovelle wrote it; leaves any other file alone.
[[nodiscard]] std::optional<QString> remove_autostart_entry(const QString& path);

}  // namespace ovelle
