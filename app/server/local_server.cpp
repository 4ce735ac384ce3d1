#include "app/server/local_server.h"

#include <QDateTime>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "app/server/local_address.h"
#include "app/server/server_exchange.h"
#include "app/server/web_ui_finder.h"
#include "app/storage/paths.h"
#include "app/storage/server_address.h"

namespace ovelle {

namespace {

// A later start of Open WebUI takes seconds: asked often then, the page follows within a tenth
// of a second. A first start takes minutes, asked twice a second after the first ten seconds,
// each a loopback request.
constexpr int FAST_POLL_INTERVAL_MS = 100;
constexpr qint64 FAST_POLLING_MS = 10000;
constexpr int POLL_INTERVAL_MS = 500;
// A unit's or a container's stop command; docker stop itself waits 10 s before it kills.
constexpr int STOP_COMMAND_TIMEOUT_MS = 20000;
constexpr int KILL_WAIT_MS = 2000;
// A line longer than this is shown and kept cut.
constexpr int MAX_LINE_LENGTH = 500;

}  // namespace

LocalServer::LocalServer(const ServerAddress& address, QProcessEnvironment environment,
                         QObject* parent)
    : QObject(parent), address_(address), environment_(std::move(environment)) {
    poll_.setSingleShot(true);
    connect(&poll_, &QTimer::timeout, this, [this] { _ask(&LocalServer::_polled); });
    tick_.setInterval(1000);
    connect(&tick_, &QTimer::timeout, this, &LocalServer::progress);
}

LocalServer::~LocalServer() {
    _drop_question();
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->disconnect(this);
        const pid_t group = static_cast<pid_t>(process_->processId());
        if (group > 0) ::kill(-group, SIGKILL);
        process_->waitForFinished(KILL_WAIT_MS);
    }
}

void LocalServer::set_command(const QString& command) {
    if (command == command_) return;
    command_ = command;
    looked_ = false;
}

void LocalServer::find_method() {
    method_ = find_launch_method(command_, environment_);
    looked_ = true;
}

bool LocalServer::can_start() const {
    return method_ && is_local_address(address_.url());
}

qint64 LocalServer::elapsed_ms() const {
    return since_start_.isValid() ? since_start_.elapsed() : 0;
}

QString LocalServer::log_path() const {
    return paths().DATA_DIR + QStringLiteral("/logs/open-webui.log");
}

void LocalServer::_set_state(State state) {
    if (state == State::starting) {
        tick_.start();
    } else {
        tick_.stop();
    }
    if (state_ == state) return;
    state_ = state;
    emit state_changed(state);
}

void LocalServer::start() {
    if (state_ == State::checking || state_ == State::starting || state_ == State::ready) return;
    if (!is_local_address(address_.url())) return;
    if (!looked_) find_method();
    failure_.clear();
    started_at_ = address_.url();
    _set_state(State::checking);
    _ask(&LocalServer::_checked);
}

void LocalServer::_ask(void (LocalServer::*answered)(int, bool)) {
    if (asked_) return;
    asked_ = ask_web_ui_config(started_at_, this);
    connect(asked_, &ServerExchange::finished, this, [this, answered](const ServerAnswer& answer) {
        asked_ = nullptr;
        const int status = answer.answered() ? answer.status : 0;
        (this->*answered)(status, web_ui_answer(started_at_, answer).has_value());
    });
}

void LocalServer::_drop_question() {
    if (asked_) asked_->abort();
    asked_ = nullptr;
}

void LocalServer::_checked(int status, bool web_ui) {
    if (state_ != State::checking) return;
    if (web_ui) {
        started_here_ = false;  // found running: never ours to stop
        _set_state(State::ready);
    } else if (status != 0) {
        failure_ = tr("Port %1 is in use by a server that is not Open WebUI.")
                       .arg(started_at_.port(default_port(started_at_)));
        _set_state(State::port_taken);
    } else if (!method_) {
        _set_state(State::idle);
    } else {
        _launch();
    }
}

void LocalServer::_polled(int, bool web_ui) {
    if (state_ != State::starting) return;
    if (web_ui) {
        _set_state(State::ready);
    } else {
        _poll_later();
    }
}

void LocalServer::_launch() {
    last_lines_.clear();
    partial_line_.clear();
    log_ = std::make_unique<RotatingLog>(log_path());
    delete process_;
    process_ = new QProcess(this);
    process_->setProcessEnvironment(environment_);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardInputFile(QProcess::nullDevice());
    const pid_t parent = ::getpid();
    // A group of its own, so that a stop reaches what the server starts, and the parent-death
    // signal, so that it never outlives a crashed or killed Ovelle.
    process_->setChildProcessModifier([parent] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);  // the parent died before the line above
    });
    connect(process_, &QProcess::readyReadStandardOutput, this, &LocalServer::_read_output);
    connect(process_, &QProcess::finished, this, &LocalServer::_process_finished);
    connect(process_, &QProcess::errorOccurred, this, &LocalServer::_process_error);
    const QStringList arguments = method_->start_arguments(started_at_);
    _log(QStringLiteral("--- %1 %2\n")
             .arg(QDateTime::currentDateTime().toString(Qt::ISODate),
                  method_->description(started_at_))
             .toUtf8());
    started_here_ = true;
    since_start_.start();
    _set_state(State::starting);
    process_->start(method_->program, arguments);
    _poll_later();
}

void LocalServer::_poll_later() {
    poll_.start(elapsed_ms() < FAST_POLLING_MS ? FAST_POLL_INTERVAL_MS : POLL_INTERVAL_MS);
}

void LocalServer::_read_output() {
    const QByteArray bytes = process_->readAllStandardOutput();
    _log(bytes);
    partial_line_ += bytes;
    bool changed = false;
    for (qsizetype end; (end = partial_line_.indexOf('\n')) >= 0;) {
        const QString line =
            QString::fromUtf8(partial_line_.left(end)).trimmed().left(MAX_LINE_LENGTH);
        partial_line_.remove(0, end + 1);
        if (line.isEmpty()) continue;
        last_lines_ << line;
        if (last_lines_.size() > LAST_LINE_COUNT) last_lines_.removeFirst();
        changed = true;
    }
    if (partial_line_.size() > MAX_LINE_LENGTH * 4) partial_line_.clear();
    if (changed) emit progress();
}

void LocalServer::_process_finished(int code, QProcess::ExitStatus status) {
    _read_output();
    if (!partial_line_.trimmed().isEmpty()) {
        last_lines_ << QString::fromUtf8(partial_line_).trimmed().left(MAX_LINE_LENGTH);
        partial_line_.clear();
    }
    const bool signalled = status == QProcess::CrashExit;
    _log((signalled ? QStringLiteral("--- was ended by a signal\n")
                    : QStringLiteral("--- ended with exit status %1\n").arg(code))
             .toUtf8());
    if (method_ && !method_->is_process()) {
        // systemctl or docker is done: the server runs on, or it said why not.
        if (!signalled && code == 0) return;
        const QString command = method_->description(started_at_);
        _fail(signalled ? tr("%1 was ended by a signal.").arg(command)
                        : tr("%1 ended with exit status %2.").arg(command, QString::number(code)));
        return;
    }
    if (state_ == State::starting) {
        _fail(signalled ? tr("Open WebUI was ended by a signal before it answered.")
                        : tr("Open WebUI ended with exit status %1 before it answered.").arg(code));
    } else if (state_ == State::ready && started_here_) {
        started_here_ = false;  // it ended by itself: nothing of ours runs now
        _set_state(State::idle);
    }
}

void LocalServer::_process_error(QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    _fail(tr("%1 could not be started: %2")
              .arg(method_ ? method_->program : QString(), process_->errorString()));
}

void LocalServer::_fail(const QString& why) {
    poll_.stop();
    _drop_question();
    failure_ = why;
    started_here_ = false;
    _set_state(State::failed);
}

void LocalServer::_log(const QByteArray& bytes) {
    if (log_) (void)log_->append(bytes);  // a log that cannot be written loses lines, no more
}

void LocalServer::stop() {
    poll_.stop();
    _drop_question();
    if (!started_here_ || !method_) return;
    started_here_ = false;
    if (method_->is_process()) {
        if (process_ && process_->state() != QProcess::NotRunning) {
            process_->disconnect(this);
            const pid_t group = static_cast<pid_t>(process_->processId());
            ::kill(-group, SIGTERM);
            if (!process_->waitForFinished(stop_bound_ms_)) {
                ::kill(-group, SIGKILL);
                process_->waitForFinished(KILL_WAIT_MS);
            }
            ::kill(-group, SIGKILL);  // whatever of the group outlived its leader
            _read_output();
        }
    } else {
        QProcess command;
        command.setProcessEnvironment(environment_);
        command.setStandardInputFile(QProcess::nullDevice());
        command.setProcessChannelMode(QProcess::MergedChannels);
        command.start(method_->program, method_->stop_arguments());
        if (!command.waitForFinished(STOP_COMMAND_TIMEOUT_MS)) command.kill();
        _log(command.readAll());
    }
    _set_state(State::idle);
}

}  // namespace ovelle
