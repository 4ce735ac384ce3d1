// Starting Ovelle at login: the desktop's autostart entry, written and removed on the user's
// word. What the folder holds is the truth, not what was last asked of it: the user or the
// desktop's own settings may have changed the file since.
#pragma once

#include <QString>

#include <optional>

namespace ovelle {

class StartAtLogin {
public:
    // `program` is what the entry starts: this executable, by absolute path.
    explicit StartAtLogin(QString program);

    // Ovelle's own entry is in the autostart folder.
    bool enabled() const;
    // Writes or removes the entry; on failure the message for the user, naming what failed.
    [[nodiscard]] std::optional<QString> set_enabled(bool on) const;

private:
    QString program_;
};

}  // namespace ovelle
