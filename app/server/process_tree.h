// The processes below a process, read from /proc: what a started server left running, also
// once it left the server's process group or lost its parent.
#pragma once

#include <QByteArray>
#include <QList>

#include <sys/types.h>

namespace ovelle {

// Makes this process the one that orphaned descendants are re-parented to (instead of init),
// so that a worker whose parent ended is still found below Ovelle. Once per process.
void become_child_subreaper();

// The direct children of `pid` (of all its threads).
QList<pid_t> child_processes(pid_t pid);
// Every process below `pid`, children before their own children.
QList<pid_t> descendant_processes(pid_t pid);
// Whether `pid` was started with `entry` ("NAME=VALUE") in its environment, as inherited.
bool has_environment_entry(pid_t pid, const QByteArray& entry);
// Whether `pid` is gone: no such process, or a zombie, which it reaps when it is this
// process's child.
bool process_gone(pid_t pid);

}  // namespace ovelle
