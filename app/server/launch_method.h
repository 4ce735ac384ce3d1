// The ways of starting Open WebUI that this machine offers.
#pragma once

#include <QObject>
#include <QPointer>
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

// What a search for a way to start found.
struct LaunchSearch {
    std::optional<LaunchMethod> method;
    // Why the user's own command cannot start, for "The command “X” could not be started:
    // REASON."; empty when there is no such command or it can start.
    QString command_problem;
    // The programs asked that did not answer within their bound (docker, podman, systemctl).
    QStringList unanswered;
};

// The user's own command (split like a shell would split it, but never given to one) with its
// program looked up, or why it cannot start. Looks only at files.
LaunchSearch resolve_user_command(const QString& own_command,
                                  const QProcessEnvironment& environment);
// An `open-webui` executable on PATH or in ~/.local/bin.
std::optional<LaunchMethod> find_executable(const QProcessEnvironment& environment);

class BoundedCommand;

// Looks for the way to start Open WebUI here, in this order: the user's own command, an
// `open-webui` executable, a systemd user unit open-webui.service, a docker or podman container
// named open-webui. The first two are files and are looked at at once; for the others
// systemctl, docker and podman are asked, side by side, each within QUESTION_BOUND_MS, and
// nothing waits for them: finished() tells the outcome. Never the network.
class LaunchFinder : public QObject {
    Q_OBJECT

public:
    enum class Depth {
        files,       // the command and the executable only (cheap enough for a timer)
        everything,  // the unit and the containers too; a unit or container found by an
                     // earlier search stays found for a files-only search
    };
    static constexpr int QUESTION_BOUND_MS = 5000;

    explicit LaunchFinder(QProcessEnvironment environment, QObject* parent = nullptr);
    ~LaunchFinder() override;

    // Starts a search; one under way is given up. A search that needs no program ends before
    // this returns.
    void find(const QString& own_command, Depth depth);
    bool searching() const { return pending_ > 0; }
    // The outcome of the last search that ended.
    const LaunchSearch& result() const { return result_; }

signals:
    void finished();

private:
    void _ask(const QString& name, const QStringList& question, LaunchMethod::Kind kind);
    void _answered(LaunchMethod::Kind kind, const QString& name, bool yes, bool timed_out);
    void _decide();
    void _give_up();

    QProcessEnvironment environment_;
    LaunchSearch result_;
    std::optional<LaunchMethod> asked_method_;  // the unit or container of the last full search
    // The answers of the search under way, by kind: yes, no, or not yet.
    std::vector<std::pair<LaunchMethod, std::optional<bool>>> answers_;
    QStringList unanswered_;
    QList<QPointer<BoundedCommand>> questions_;
    int pending_ = 0;
};

}  // namespace ovelle
