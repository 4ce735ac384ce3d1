// How a local Open WebUI can be started: its settings, the ways of starting it that this
// machine offers, and the log of its output. Qt Core only; the running server is LocalServer's
// (app/web/local_server.h).
#pragma once

#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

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

// Whether `address` is on this machine: only there is there anything to start.
bool is_local_address(const QUrl& address);

struct LaunchMethod {
    enum class Kind { executable, unit, docker, podman, command };
    Kind kind = Kind::executable;
    QString program;        // the executable, systemctl, docker or podman (absolute)
    QStringList arguments;  // the command's own; an executable gets serve and the address after
    // What the waiting page names: the command line as it will run.
    QString description(const QUrl& address) const;
    // The program's arguments to start the server at `address`.
    QStringList start_arguments(const QUrl& address) const;
    // The program's arguments to stop a unit or container; empty for a process.
    QStringList stop_arguments() const;
    bool is_process() const { return kind == Kind::executable || kind == Kind::command; }
};

// The way to start Open WebUI here, looked for in this order: the user's own command (split
// like a shell would split it, but never given to one), an `open-webui` executable on PATH or
// in ~/.local/bin, a systemd user unit open-webui.service, a docker or podman container named
// open-webui. Asks systemctl, docker and podman themselves (each within a short bound), never
// the network. Nothing when there is no way.
std::optional<LaunchMethod> find_launch_method(const QString& own_command,
                                               const QProcessEnvironment& environment);

// An append-only log that never grows past `max_bytes`: when a write would take it further,
// the file moves to `<path>.1` (replacing the one before) and a new one starts. At most twice
// `max_bytes` on the disk.
class RotatingLog {
public:
    static constexpr qint64 DEFAULT_MAX_BYTES = 2 * 1024 * 1024;
    explicit RotatingLog(QString path, qint64 max_bytes = DEFAULT_MAX_BYTES);

    const QString& path() const { return path_; }
    // Appends `bytes`; what could not be written and why, or nothing.
    [[nodiscard]] std::optional<QString> append(const QByteArray& bytes);

private:
    [[nodiscard]] std::optional<QString> _open();

    QString path_;
    qint64 max_bytes_;
    QFile file_;
};

}  // namespace ovelle
