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
// Whether `pid` is gone: no such process, or a zombie, which it reaps when it is an adopted
// child of this process.
bool process_gone(pid_t pid);

// As a subreaper, this process is the parent of what its children left behind, and reaps it.
// Its own children are reaped by their owners: QProcess (which notes them here while they run)
// and the web engine (its helper processes).
void note_own_child(qint64 pid);
void forget_own_child(qint64 pid);
// Reaps the adopted children that have ended. Returns how many still run.
int reap_adopted_children();

}  // namespace ovelle
