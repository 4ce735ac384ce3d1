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

// A program's arguments and environment (this process's, with some variables set) in the
// form posix_spawn takes; the texts live as long as this object.
class SpawnArguments {
public:
    SpawnArguments(const std::vector<std::string>& argv,
                   const std::map<std::string, std::string>& extra_env);
    char* const* argv() const { return argv_.data(); }
    char* const* envp() const { return envp_.data(); }

private:
    std::vector<std::string> args_, env_;
    std::vector<char*> argv_, envp_;
};

ProcessResult run_process(const std::vector<std::string>& argv,
                          const std::map<std::string, std::string>& extra_env = {});

// HOME and the XDG folders of a program of the test's own, made below `dir` (`dir`/HOME, ...;
// the runtime folder 0700, as the desktop makes it), as variables for its environment.
std::map<std::string, std::string> private_user_folders(const std::string& dir);

}  // namespace testing_support
