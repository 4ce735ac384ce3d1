// Memory of a process and everything it started, read from /proc.
#pragma once

#include <sys/types.h>

namespace testing_support {

// Proportional set size of `root` and all its descendants, in KiB.
long tree_pss_kib(pid_t root);

}  // namespace testing_support
