// The local Open WebUI's settings: whether it starts with Ovelle, whether it stops at Exit, and
// the user's own command. The ways of starting it and the running server are in app/server/.
#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "app/storage/settings_mapping.h"

namespace ovelle {

inline constexpr const char* START_WEBUI_KEY = "start_webui_with_ovelle";  // default false
inline constexpr const char* STOP_WEBUI_KEY = "stop_webui_on_exit";        // default true
inline constexpr const char* WEBUI_COMMAND_KEY = "webui_start_command";    // default none

bool start_webui_with_ovelle(const SettingsMapping& settings);
bool stop_webui_on_exit(const SettingsMapping& settings);
// The user's own command line, or an empty text.
QString webui_start_command(const SettingsMapping& settings);
// Sets `key` to `value`, or removes it when `value` is the key's default, so that a file of
// default settings stays as it was.
void set_webui_switch(SettingsMapping& settings, const char* key, bool value);
// Stores the user's command, or removes the key for an empty one.
void set_webui_start_command(SettingsMapping& settings, const QString& command);

class SettingsStore;

// The one writer of the three keys: the Server panel's switches and command go through here,
// and whoever follows them (the panel, the local server's command) hears `changed`.
class LocalServerSetup : public QObject {
    Q_OBJECT

public:
    explicit LocalServerSetup(SettingsStore& store, QObject* parent = nullptr);

    bool start_with_ovelle() const;
    bool stop_on_exit() const;
    QString start_command() const;

    // Saved first; on failure the reason, and nothing changes.
    [[nodiscard]] std::optional<QString> set_start_with_ovelle(bool on);
    [[nodiscard]] std::optional<QString> set_stop_on_exit(bool on);
    // An empty command (or blanks) takes the key away.
    [[nodiscard]] std::optional<QString> set_start_command(const QString& command);

signals:
    // One of the three keys came, went or changed (here or by Reset To Default).
    void changed();

private:
    SettingsStore& store_;
};

}  // namespace ovelle
