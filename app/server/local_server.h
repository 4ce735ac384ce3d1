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
    };

    // `address` must outlive this object. The environment is the one the start commands and
    // the server get (PATH and HOME among it).
    explicit LocalServer(const ServerAddress& address,
                         QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
                         QObject* parent = nullptr);
    // A process still running ends with this object (and, by its parent-death signal, with a
    // crashed Ovelle too).
    ~LocalServer() override;

    // The user's own command line (empty: none), looked for first from now on. It is split at
    // spaces, double quotes grouping words, and never given to a shell.
    void set_command(const QString& command);
    // Looks for a way to start Open WebUI again.
    void find_method();
    // Whether find_method ran, and what it found.
    bool looked() const { return looked_; }
    const std::optional<LaunchMethod>& method() const { return method_; }
    // Something can be started for the address in force.
    bool can_start() const;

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
    // Stops what this object started: a process group gets SIGTERM, then SIGKILL after the
    // bound; a unit or a container its stop command. Waits, within bounds.
    void stop();

    // How long a process group gets after SIGTERM. Tests shorten it.
    void set_stop_bound_ms(int ms) { stop_bound_ms_ = ms; }
    static constexpr int DEFAULT_STOP_BOUND_MS = 5000;
    static constexpr int LAST_LINE_COUNT = 12;

signals:
    void state_changed(ovelle::LocalServer::State state);
    // Each second while starting, and at each new line of output.
    void progress();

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

    const ServerAddress& address_;
    QProcessEnvironment environment_;
    QString command_;
    std::optional<LaunchMethod> method_;
    bool looked_ = false;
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

}  // namespace ovelle
