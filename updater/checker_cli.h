// The command-line update checker, callable in-process for tests.
#pragma once

#include <iosfwd>

namespace updater {

// Parses the arguments, checks for an update and prints the report. Returns the exit status:
// 0 for a report, 1 for a failed check, 2 for bad arguments.
int run_update_checker(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace updater
