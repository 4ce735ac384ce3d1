// The programs the bench starts and what it reads of them from /proc, beside what the tests'
// helpers have: a whole process group started and ended, one process's own PSS, CPU times.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// A program measured: its command for one run, given the profile directory of the run, and the
// environment set for this program only.
struct Program {
    std::string name;
    std::function<std::vector<std::string>(const std::string& dir)> command;
    std::map<std::string, std::string> env = {};
};

// Copies ovelle, its assets and its spelling dictionaries from `root` into `dir`; the path of
// the copied program.
std::string copy_installation(const std::string& root, const std::string& dir);

// HOME and the XDG directories below `dir` (made here), with `extra` over them.
std::map<std::string, std::string> home_below(const std::string& dir,
                                              const std::map<std::string, std::string>& extra);

// Starts a program in a process group of its own, so that its whole tree can be ended; its
// output goes nowhere. -1 when it could not start.
pid_t spawn_group(const std::vector<std::string>& argv,
                  const std::map<std::string, std::string>& extra_env);

// Ends the group that spawn_group started: SIGTERM, SIGKILL after five seconds, then half a
// second for the machine to settle.
void end_group(pid_t pid);

// Pss and Pss_Anon of one process, in MiB.
std::pair<double, double> process_pss_mib(pid_t pid);

// The CPU time a process's main thread has used so far, in milliseconds (the scheduler's
// nanosecond count, unlike the tick-rounded figures of /proc/PID/stat); 0 when unreadable.
double main_thread_cpu_ms(pid_t pid);

// CPU time used so far by a process tree and by its root alone, in seconds.
std::pair<double, double> tree_cpu_seconds(pid_t root);

}  // namespace bench
