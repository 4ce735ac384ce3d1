/*
 * Walks /proc to find the children and descendants of a process, and reaps zombies that were
 * handed to this process when their parent ended. A shared set holds the pids of children started
 * directly; those are left for their starter to reap, so a pid is noted right after its start and
 * forgotten once it has finished. The answers are snapshots: processes can start or end between
 * two reads, so a stop has to ask again.
 */
#include "app/server/process_tree.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace ovelle {

namespace {

QSet<pid_t>& own_children() {
    static QSet<pid_t> children;
    return children;
}

// The state letter, the parent and the command name of `pid`, from its stat line.
struct ProcessStat {
    char state = 0;
    pid_t parent = 0;
    QByteArray name;
};

std::optional<ProcessStat> read_stat(pid_t pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray line = file.readAll();
    // The name is in parentheses and may hold anything; the state and parent follow the last
    // closing one.
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open) return std::nullopt;
    // For "7 (a) b) S 1", the last parenthesis gives the name "a) b"; skipping it and the space
    // leaves "S" and "1" as the first two fields.
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 2 || fields[0].isEmpty()) return std::nullopt;
    return ProcessStat{fields[0][0], static_cast<pid_t>(fields[1].toInt()),
                       line.mid(open + 1, close - open - 1)};
}

bool adopted(pid_t pid, const ProcessStat& stat) {
    // The engine's helpers are its own to reap; their name is the helper's, cut to 15 bytes.
    return stat.parent == ::getpid() && !own_children().contains(pid) &&
           !stat.name.startsWith("QtWebEngineProc");
}

}  // namespace

void note_own_child(qint64 pid) {
    if (pid > 0) own_children().insert(static_cast<pid_t>(pid));
}

// A pid left in the set would keep a later adopted process with the same, reused number from being
// reaped.
void forget_own_child(qint64 pid) {
    own_children().remove(static_cast<pid_t>(pid));
}

int reap_adopted_children() {
    int running = 0;
    for (const pid_t child : child_processes(::getpid())) {
        const auto stat = read_stat(child);
        if (!stat || !adopted(child, *stat)) continue;
        // Waits for this one pid, not for any child, so that the exit status QProcess needs is not
        // taken from it.
        if (stat->state == 'Z') {
            (void)::waitpid(child, nullptr, WNOHANG);
        } else {
            ++running;
        }
    }
    return running;
}

void become_child_subreaper() {
    static const bool done = [] {
        (void)::prctl(PR_SET_CHILD_SUBREAPER, 1);
        return true;
    }();
    (void)done;
}

QList<pid_t> child_processes(pid_t pid) {
    QList<pid_t> children;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    // The kernel lists children under the thread that forked them, so each thread's list is read.
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks + u'/' + task + QStringLiteral("/children"));
        if (!file.open(QIODevice::ReadOnly)) continue;  // the thread or process just ended
        for (const QByteArray& word : file.readAll().split(' ')) {
            bool ok = false;
            const int child = word.trimmed().toInt(&ok);
            if (ok && child > 0 && !children.contains(child)) children << child;
        }
    }
    return children;
}

QList<pid_t> descendant_processes(pid_t pid) {
    QList<pid_t> found = child_processes(pid);
    // The list grows while it is walked, so grandchildren and deeper levels get their turn; the
    // duplicate check keeps it finite.
    for (qsizetype i = 0; i < found.size(); ++i)
        for (pid_t child : child_processes(found[i]))
            if (!found.contains(child)) found << child;
    return found;
}

bool has_environment_entry(pid_t pid, const QByteArray& entry) {
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray environment = file.read(1024 * 1024);
    for (const QByteArray& item : environment.split('\0'))
        if (item == entry) return true;
    return false;
}

bool process_gone(pid_t pid) {
    // Signal 0 only tests for existence; a failure other than ESRCH, such as EPERM, still means
    // the process is there.
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    const auto stat = read_stat(pid);
    if (!stat) return true;
    if (stat->state != 'Z') return false;
    if (adopted(pid, *stat)) (void)::waitpid(pid, nullptr, WNOHANG);
    return true;
}

}  // namespace ovelle
