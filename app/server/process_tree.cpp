#include "app/server/process_tree.h"

#include <QDir>
#include <QFile>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace ovelle {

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
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    // The state and the parent follow the command's closing parenthesis.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) return true;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 2 || fields[0] != "Z") return false;
    if (fields[1].toInt() == ::getpid()) (void)::waitpid(pid, nullptr, WNOHANG);  // adopted
    return true;
}

}  // namespace ovelle
