// The local Open WebUI that Ovelle can start: found, started, watched and stopped here, with
// one owner per window (the views' waiting pages share it), so that nothing starts twice.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

#include "app/server/bounded_command.h"
#include "app/server/launch_method.h"
#include "app/server/rotating_log.h"
#include "app/server/server_exchange.h"
#include "app/storage/local_server_setup.h"

namespace ovelle {

class ServerAddress;

class LocalServer : public QObject {
    Q_OBJECT

public:
    enum class State {
        idle,        // nothing started (or it was stopped)
        checking,    // asking the address whether something answers already
        starting,    // started here; waiting for /api/config to answer as Open WebUI
        ready,       // Open WebUI answers (started here, or found running)
        failed,      // the start ended before Open WebUI answered
        port_taken,  // something that is not Open WebUI answers on the port
        stopping,    // what was started here is being ended
    };

    // `address` must outlive this object. The environment is the one the start commands and
    // the server get (PATH and HOME among it).
    explicit LocalServer(const ServerAddress& address,
                         QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
                         QObject* parent = nullptr);
    // A process still running ends with this object (and, by its parent-death signal, with a
    // crashed Ovelle too), with everything it started.
    ~LocalServer() override;

    // The user's own command line (empty: none), looked for first from now on. It is split at
    // spaces, double quotes grouping words, and never given to a shell. A changed command is
    // looked for at once, once a search has run.
    void set_command(const QString& command);
    const QString& command() const { return command_; }
    // Looks for a way to start Open WebUI again (LaunchFinder); method_changed() follows.
    void find_method(LaunchFinder::Depth depth = LaunchFinder::Depth::everything);
    // Whether a search ended, whether one is under way, and what the last one found.
    bool looked() const { return looked_; }
    bool searching() const { return finder_.searching(); }
    const LaunchSearch& search() const { return finder_.result(); }
    const std::optional<LaunchMethod>& method() const { return finder_.result().method; }
    // Something can be started for the address in force.
    bool can_start() const;
    // What runs now, or ran last: the method it was started with.
    const std::optional<LaunchMethod>& started_method() const { return started_method_; }

    State state() const { return state_; }
    // Whether this object started what runs now; a server found running is never stopped.
    bool started_here() const { return started_here_; }
    qint64 elapsed_ms() const;
    // The address of the last start or check.
    const QUrl& ready_at() const { return started_at_; }
    // The server's last lines of output, oldest first.
    const QStringList& last_lines() const { return last_lines_; }
    // Why the start failed (exit status, or the port in use), in words for the user.
    const QString& failure() const { return failure_; }
    QString log_path() const;

    // Starts the server unless it runs, a start is under way, the address is elsewhere or
    // something answers there already (Open WebUI: ready; anything else: port_taken).
    void start();
    // Stops what this object started, without waiting: a process gets SIGTERM, with its group
    // and every process it started (found below Ovelle, a child subreaper, also when they left
    // the group), then SIGKILL after the bound; a unit or a container its stop command, within
    // its bound. A check or a search under way is dropped. True when a stop is under way:
    // stopped() follows.
    bool stop();
    bool stopping() const { return state_ == State::stopping; }

    // How long a process group gets after SIGTERM. Tests shorten it.
    void set_stop_bound_ms(int ms) { stop_bound_ms_ = ms; }
    static constexpr int DEFAULT_STOP_BOUND_MS = 5000;
    static constexpr int LAST_LINE_COUNT = 12;
    static constexpr int STOP_COMMAND_BOUND_MS = 20000;

signals:
    void state_changed(ovelle::LocalServer::State state);
    // Each second while starting, and at each new line of output.
    void progress();
    // A search ended: method() and search() may have changed.
    void method_changed();
    // A stop ended: nothing of what was started here runs any more (or the bounds passed).
    void stopped();

private:
    void _set_state(State state);
    void _ask(void (LocalServer::*answered)(int, bool));
    void _drop_question();
    void _checked(int status, bool web_ui);
    void _polled(int status, bool web_ui);
    void _launch();
    void _poll_later();
    void _read_output();
    void _process_finished(int code, QProcess::ExitStatus status);
    void _process_error(QProcess::ProcessError error);
    void _fail(const QString& why);
    void _log(const QByteArray& bytes);
    void _search_ended();
    // The processes the server started, wherever they are now (not the server itself).
    QList<pid_t> _server_family() const;
    void _signal_family(int signal);
    void _check_stopped();
    void _kill_family();
    void _stopped();

    const ServerAddress& address_;
    QProcessEnvironment environment_;
    QString command_;
    LaunchFinder finder_;
    std::optional<LaunchMethod> started_method_;
    bool looked_ = false;
    bool launch_when_found_ = false;  // a start waits for the search under way
    // In the server's environment, inherited by what it starts: how its descendants are
    // known once their parent is gone.
    QByteArray family_mark_;
    QList<pid_t> family_;  // what a stop waits for
    qint64 server_pid_ = 0;
    QTimer stop_check_;
    QTimer reap_;
    QTimer stop_bound_;
    QTimer kill_bound_;
    QPointer<BoundedCommand> stop_command_;
    State state_ = State::idle;
    bool started_here_ = false;
    QUrl started_at_;  // the address the start was for
    QProcess* process_ = nullptr;
    QPointer<ServerExchange> asked_;  // the question to /api/config under way
    QTimer poll_;
    QTimer tick_;
    QElapsedTimer since_start_;
    QStringList last_lines_;
    QByteArray partial_line_;
    QString failure_;
    std::unique_ptr<RotatingLog> log_;  // opened at each start, under the data folder of then
    int stop_bound_ms_ = DEFAULT_STOP_BOUND_MS;
};

// A line of the server's output as the page shows it: control characters and the marks that
// reorder text (bidi overrides, embeddings, isolates) dropped, tabs made spaces.
QString line_for_display(const QString& line);

}  // namespace ovelle
