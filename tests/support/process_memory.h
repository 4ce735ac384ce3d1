// Memory of a process and everything it started, read from /proc.
#pragma once

#include <sys/types.h>

namespace testing_support {

// Sums over `root` and all its descendants, in KiB.
struct TreeMemory {
    long pss = 0;
    // The part that only the processes' own allocations make: anonymous memory and shared
    // memory. Mapped files are left out, since the kernel drops and rereads their pages as the
    // machine's other work asks for memory.
    long pss_anon_shmem = 0;
    int processes = 0;
};
TreeMemory tree_memory(pid_t root);

// Proportional set size of `root` and all its descendants, in KiB.
inline long tree_pss_kib(pid_t root) {
    return tree_memory(root).pss;
}

}  // namespace testing_support
