/*
 * Starts a child process in a session of its own, gathers its output and kills its whole group
 * when the time is up. The constructor does all the starting; after that the object lives on
 * signals. end() and the timer only kill, and the result still comes by way of _ended, while a
 * failed start comes through _error. Both paths meet in _finish, which reports `outcome_` once and
 * has the object deleted.
 */
#include "app/server/bounded_command.h"

#include "app/server/process_tree.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace ovelle {

BoundedCommand::BoundedCommand(const QString& program, const QStringList& arguments,
                               const QProcessEnvironment& environment, int bound_ms,
                               QObject* parent)
    : QObject(parent) {
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardInputFile(QProcess::nullDevice());
    // Taken before the fork, for the child to compare with its parent.
    const pid_t ovelle = ::getpid();
    // A group of its own, so that the bound reaches what the program started (docker's own
    // helpers), and never outliving Ovelle.
    process_.setChildProcessModifier([ovelle] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If Ovelle died before prctl took effect, the death signal would not come any more; a
        // changed parent shows that.
        if (::getppid() != ovelle) ::_exit(127);
    });
    bound_.setSingleShot(true);
    bound_.setTimerType(Qt::PreciseTimer);
    connect(&bound_, &QTimer::timeout, this, &BoundedCommand::_bound_passed);
    connect(&process_, &QProcess::readyRead, this, [this] {
        const QByteArray bytes = process_.readAll();
        // Past the limit left() adds nothing, but the pipe is still emptied, so a talkative
        // program does not block on it.
        outcome_.output += bytes.left(MAX_OUTPUT - outcome_.output.size());
    });
    connect(&process_, &QProcess::finished, this, &BoundedCommand::_ended);
    connect(&process_, &QProcess::errorOccurred, this, &BoundedCommand::_error);
    process_.start(program, arguments);
    group_ = process_.processId();
    note_own_child(group_);
    if (group_ > 0) {
        outcome_.started = true;
        bound_.start(bound_ms);
    }
}

void BoundedCommand::end() {
    if (!running()) return;
    bound_.stop();
    _end_group();
}

void BoundedCommand::_bound_passed() {
    // Set before the kill, so that the outcome counts as timed out when _ended reports it.
    outcome_.timed_out = true;
    _end_group();
}

void BoundedCommand::_end_group() {
    // A negative number means the group, whose id is the child's pid thanks to setsid. Zero must
    // not get through: kill(0) would hit Ovelle's own group.
    if (group_ > 0) ::kill(-static_cast<pid_t>(group_), SIGKILL);
}

void BoundedCommand::_ended(int code, QProcess::ExitStatus status) {
    bound_.stop();
    outcome_.output += process_.readAll().left(MAX_OUTPUT - outcome_.output.size());
    outcome_.normal_exit = status == QProcess::NormalExit;
    outcome_.exit_code = code;
    forget_own_child(group_);
    _end_group();  // what it left behind in its group, ours to reap once it ended
    QTimer::singleShot(100, [] { reap_adopted_children(); });
    QTimer::singleShot(1000, [] { reap_adopted_children(); });
    _finish();
}

void BoundedCommand::_error(QProcess::ProcessError error) {
    // Other errors, such as a crash, are followed by QProcess::finished and reported there.
    if (error != QProcess::FailedToStart) return;
    outcome_.started = false;
    outcome_.error = process_.errorString();
    bound_.stop();
    // Reported from the event loop: the caller has connected to finished() by then.
    QTimer::singleShot(0, this, &BoundedCommand::_finish);
}

void BoundedCommand::_finish() {
    if (finished_) return;
    finished_ = true;
    emit finished(outcome_);
    deleteLater();
}

}  // namespace ovelle
