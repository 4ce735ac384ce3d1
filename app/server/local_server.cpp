#include "app/server/local_server.h"

#include <QDateTime>
#include <QUuid>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "app/server/local_address.h"
#include "app/server/process_tree.h"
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
constexpr int KILL_WAIT_MS = 2000;
constexpr int REAP_INTERVAL_MS = 5000;
// How often a stop looks whether everything ended.
constexpr int STOP_CHECK_INTERVAL_MS = 50;
// A line longer than this is shown and kept cut.
constexpr int MAX_LINE_LENGTH = 500;

bool reorders_text(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString line_for_display(const QString& line) {
    QString shown;
    shown.reserve(line.size());
    for (const char32_t c : line.toUcs4()) {
        if (c == u'\t') {
            shown += u' ';
        } else if (QChar::category(c) != QChar::Other_Control && !reorders_text(c)) {
            shown += QString::fromUcs4(&c, 1);
        }
    }
    return shown;
}

LocalServer::LocalServer(const ServerAddress& address, QProcessEnvironment environment,
                         QObject* parent)
    : QObject(parent),
      address_(address),
      environment_(std::move(environment)),
      finder_(environment_),
      family_mark_("OVELLE_SERVER_RUN=" +
                   QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1()) {
    // A worker that leaves the server's group and loses its parent is still found below us.
    become_child_subreaper();
    poll_.setSingleShot(true);
    connect(&poll_, &QTimer::timeout, this, [this] { _ask(&LocalServer::_polled); });
    tick_.setInterval(1000);
    connect(&tick_, &QTimer::timeout, this, &LocalServer::progress);
    // What the server's processes leave behind when they end is reaped now and then.
    reap_.setInterval(REAP_INTERVAL_MS);
    connect(&reap_, &QTimer::timeout, this, [] { reap_adopted_children(); });
    connect(&finder_, &LaunchFinder::finished, this, &LocalServer::_search_ended);
    stop_check_.setInterval(STOP_CHECK_INTERVAL_MS);
    connect(&stop_check_, &QTimer::timeout, this, &LocalServer::_check_stopped);
    stop_bound_.setSingleShot(true);
    stop_bound_.setTimerType(Qt::PreciseTimer);  // the server gets all of its time, no less
    connect(&stop_bound_, &QTimer::timeout, this, &LocalServer::_kill_family);
    kill_bound_.setSingleShot(true);
    connect(&kill_bound_, &QTimer::timeout, this, &LocalServer::_stopped);
}

LocalServer::~LocalServer() {
    _drop_question();
    if (stop_command_) stop_command_->disconnect(this);
    const QList<pid_t> family = _server_family() + family_;
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->disconnect(this);
        const pid_t group = static_cast<pid_t>(process_->processId());
        if (group > 0) ::kill(-group, SIGKILL);
        // Only at teardown, after the event loop: Exit stops the server without waiting. A
        // killed group ends at once; the bounded wait reaps it, where QProcess's own destructor
        // would wait up to 30 s.
        process_->waitForFinished(KILL_WAIT_MS);
    }
    for (const pid_t pid : family) ::kill(pid, SIGKILL);
}

void LocalServer::set_command(const QString& command) {
    if (command == command_) return;
    command_ = command;
    // Looked for again at once once someone has looked; until then the first look does it.
    if (looked_ || searching()) find_method();
}

void LocalServer::find_method(LaunchFinder::Depth depth) {
    finder_.find(command_, depth);
}

void LocalServer::_search_ended() {
    looked_ = true;
    emit method_changed();
    if (!launch_when_found_) return;
    launch_when_found_ = false;
    if (state_ != State::checking) return;
    if (method()) {
        _launch();
    } else {
        _set_state(State::idle);
    }
}

bool LocalServer::can_start() const {
    return method() && is_local_address(address_.url());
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
    const bool running_here = started_here_ && (state == State::starting || state == State::ready);
    if (running_here != reap_.isActive()) {
        if (running_here) {
            reap_.start();
        } else {
            reap_.stop();
            reap_adopted_children();
        }
    }
    if (state_ == state) return;
    state_ = state;
    emit state_changed(state);
}

void LocalServer::start() {
    if (state_ == State::checking || state_ == State::starting || state_ == State::ready ||
        state_ == State::stopping)
        return;
    if (!is_local_address(address_.url())) return;
    if (!looked_ && !searching()) find_method();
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
    } else if (searching()) {
        launch_when_found_ = true;  // what the search finds is what the page offers
    } else if (!method()) {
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
    started_method_ = method();
    last_lines_.clear();
    partial_line_.clear();
    log_ = std::make_unique<RotatingLog>(log_path());
    delete process_;
    process_ = new QProcess(this);
    QProcessEnvironment environment = environment_;
    const qsizetype equals = family_mark_.indexOf('=');
    environment.insert(QString::fromLatin1(family_mark_.left(equals)),
                       QString::fromLatin1(family_mark_.mid(equals + 1)));
    process_->setProcessEnvironment(environment);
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
    const QStringList arguments = started_method_->start_arguments(started_at_);
    _log(QStringLiteral("--- %1 %2\n")
             .arg(QDateTime::currentDateTime().toString(Qt::ISODate),
                  started_method_->description(started_at_))
             .toUtf8());
    started_here_ = true;
    since_start_.start();
    _set_state(State::starting);
    process_->start(started_method_->program, arguments);
    server_pid_ = process_->processId();
    note_own_child(server_pid_);
    if (state_ == State::starting) _poll_later();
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
        const QString line = line_for_display(QString::fromUtf8(partial_line_.left(end)))
                                 .trimmed()
                                 .left(MAX_LINE_LENGTH);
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
    forget_own_child(server_pid_);
    _read_output();
    if (const QString rest =
            line_for_display(QString::fromUtf8(partial_line_)).trimmed().left(MAX_LINE_LENGTH);
        !rest.isEmpty())
        last_lines_ << rest;
    partial_line_.clear();
    const bool signalled = status == QProcess::CrashExit;
    _log((signalled ? QStringLiteral("--- was ended by a signal\n")
                    : QStringLiteral("--- ended with exit status %1\n").arg(code))
             .toUtf8());
    if (state_ == State::stopping) return;  // the stop looks after the rest
    if (started_method_ && !started_method_->is_process()) {
        // systemctl or docker is done: the server runs on, or it said why not.
        if (!signalled && code == 0) return;
        const QString command = started_method_->description(started_at_);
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
    if (started_method_ && started_method_->kind == LaunchMethod::Kind::command) {
        _fail(tr("The command “%1” could not be started: %2. Change it in Settings → Server.")
                  .arg(command_, process_->errorString()));
        return;
    }
    _fail(
        tr("%1 could not be started: %2")
            .arg(started_method_ ? started_method_->program : QString(), process_->errorString()));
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

bool LocalServer::stop() {
    poll_.stop();
    _drop_question();
    launch_when_found_ = false;
    if (state_ == State::stopping) return true;
    if (state_ == State::checking) _set_state(State::idle);
    if (!started_here_ || !started_method_) return false;
    started_here_ = false;
    _set_state(State::stopping);
    _log(QStringLiteral("--- stopped by Ovelle\n").toUtf8());
    if (started_method_->is_process()) {
        family_ = _server_family();
        if (process_ && process_->state() != QProcess::NotRunning)
            ::kill(-static_cast<pid_t>(server_pid_), SIGTERM);
        _signal_family(SIGTERM);
        stop_bound_.start(stop_bound_ms_);
        stop_check_.start();
        _check_stopped();
        return state_ == State::stopping;
    }
    // A start command still running (docker start) is ended first, with its group.
    if (process_ && process_->state() != QProcess::NotRunning)
        ::kill(-static_cast<pid_t>(server_pid_), SIGKILL);
    stop_command_ = new BoundedCommand(started_method_->program, started_method_->stop_arguments(),
                                       environment_, STOP_COMMAND_BOUND_MS, this);
    connect(stop_command_, &BoundedCommand::finished, this,
            [this](const BoundedCommand::Outcome& outcome) {
                _log(outcome.output);
                if (outcome.timed_out)
                    _log(QStringLiteral("--- the stop command was ended after %1 s\n")
                             .arg(STOP_COMMAND_BOUND_MS / 1000)
                             .toUtf8());
                _stopped();
            });
    return true;
}

QList<pid_t> LocalServer::_server_family() const {
    QList<pid_t> family;
    const pid_t server = static_cast<pid_t>(server_pid_);
    if (server > 0 && process_ && process_->state() != QProcess::NotRunning)
        family = descendant_processes(server);
    // Those whose parent ended came to us; the mark in their environment tells them apart.
    for (const pid_t child : child_processes(::getpid())) {
        if (child == server || family.contains(child) ||
            !has_environment_entry(child, family_mark_))
            continue;
        family << child;
        for (const pid_t below : descendant_processes(child))
            if (!family.contains(below)) family << below;
    }
    return family;
}

void LocalServer::_signal_family(int signal) {
    for (const pid_t pid : family_) ::kill(pid, signal);
}

void LocalServer::_check_stopped() {
    for (const pid_t pid : _server_family())
        if (!family_.contains(pid)) {
            family_ << pid;
            // Started after the stop began: it gets what the others got.
            ::kill(pid, kill_bound_.isActive() ? SIGKILL : SIGTERM);
        }
    family_.removeIf([](pid_t pid) { return process_gone(pid); });
    const bool server_running = process_ && process_->state() != QProcess::NotRunning;
    if (!server_running && family_.isEmpty()) _stopped();
}

void LocalServer::_kill_family() {
    if (process_ && process_->state() != QProcess::NotRunning)
        ::kill(-static_cast<pid_t>(server_pid_), SIGKILL);
    family_ += _server_family();
    _signal_family(SIGKILL);
    kill_bound_.start(KILL_WAIT_MS);
}

void LocalServer::_stopped() {
    if (state_ != State::stopping) return;
    stop_check_.stop();
    stop_bound_.stop();
    kill_bound_.stop();
    if (process_ && process_->state() == QProcess::NotRunning) _read_output();
    family_.clear();
    _set_state(State::idle);
    emit stopped();
}

}  // namespace ovelle
