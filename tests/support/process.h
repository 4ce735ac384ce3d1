// Runs a program as a child process and collects its exit status and both output streams.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
    int exit_status = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

ProcessResult run_process(const std::vector<std::string>& argv,
                          const std::map<std::string, std::string>& extra_env = {});

}  // namespace testing_support
