// A program started in the background, for tests that act on it while it runs.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& extra_env = {},
                 const std::string& output_file = "/dev/null");
    ~ChildProcess();  // kills it if it still runs

    // The exit status once it has exited within the time, -1 for a signal, nothing if it runs on.
    std::optional<int> wait_for_exit(int timeout_ms);
    bool running();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace testing_support
