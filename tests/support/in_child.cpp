/*
 * Forks, runs the body in the child and carries its text back through a pipe, with the exit status
 * telling whether the text was written whole.
 */
#include "support/in_child.h"

#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

std::string in_child(const std::function<std::string()>& body) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        close(pipe_fds[0]);
        const std::string report = body();
        const ssize_t written =
            write(pipe_fds[1], report.data(), report.size());  // a pipe takes this at once
        // _exit skips the exit handlers and stdio buffers that the child inherited from the test
        // process.
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    // read reports the end only when no write end is left open; with this one open the loop below
    // would never finish.
    close(pipe_fds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    close(pipe_fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (the child process failed)";
    return report;
}

}  // namespace testing_support
