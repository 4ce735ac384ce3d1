/*
 * Adds up the memory of a process and its descendants from /proc. A first pass over all processes
 * maps each parent to its children; a second walks down from the root through that map and sums
 * the fields of each smaps_rollup. The tree is as the first pass saw it, so processes started
 * later are not counted.
 */
#include "process_memory.h"

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

TreeMemory tree_memory(pid_t root) {
    std::map<pid_t, std::vector<pid_t>> children;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            char* end;
            const long pid = std::strtol(entry->d_name, &end, 10);
            // Only names that are numbers throughout are processes; "self" or "meminfo" is passed
            // over.
            if (*end != '\0' || pid <= 0) continue;
            std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
            std::string text((std::istreambuf_iterator<char>(stat)),
                             std::istreambuf_iterator<char>());
            // The command name stands in parentheses and may itself hold spaces or ")", so the
            // fields are counted from the last one: "42 (a) b) S 7" leaves "S 7", parent 7.
            const auto close = text.rfind(')');
            // A process that ends while it is read leaves a cut-off line.
            if (close == std::string::npos || close + 2 > text.size()) continue;
            std::istringstream fields(text.substr(close + 2));
            std::string state;
            pid_t parent = 0;
            fields >> state >> parent;
            children[parent].push_back(static_cast<pid_t>(pid));
        }
        closedir(proc);
    }
    TreeMemory total;
    std::vector<pid_t> pending{root};
    while (!pending.empty()) {
        const pid_t pid = pending.back();
        pending.pop_back();
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        // A process whose rollup cannot be opened adds nothing, yet its recorded children are
        // still visited.
        if (rollup) ++total.processes;
        for (std::string line; std::getline(rollup, line);) {
            const auto field = [&](const char* name) {
                // The colon keeps "Pss" from matching "Pss_Anon:". From "Pss:   120 kB" strtol
                // skips the spaces and stops after 120; other lines give 0.
                const std::string prefix = std::string(name) + ":";
                return line.rfind(prefix, 0) == 0
                           ? std::strtol(line.c_str() + prefix.size(), nullptr, 10)
                           : 0L;
            };
            total.pss += field("Pss");
            total.pss_anon_shmem += field("Pss_Anon") + field("Pss_Shmem");
        }
        for (pid_t child : children[pid]) pending.push_back(child);
    }
    return total;
}

}  // namespace testing_support
