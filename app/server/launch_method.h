// The ways of starting Open WebUI that this machine offers.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace ovelle {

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

}  // namespace ovelle
