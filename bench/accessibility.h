// What the page's accessibility costs: ovelle with the engine's Linux accessibility on and
// off (the user's own variable, which the program keeps), without a session bus (the suite's
// and the bench's machines) and on private buses whose accessibility bus reports an
// assistive technology running or not. Start-up rounds as in the main table, then streaming.
#pragma once

#include <string>

#include "options.h"

namespace testing_support {
class StandInWebUi;
}

namespace bench {

// Measures and prints the rows; the process's exit status.
int accessibility_cost(const BenchOptions& options, const std::string& base,
                       testing_support::StandInWebUi& webui);

}  // namespace bench
