// Running a piece of a test in a child process of its own.
#pragma once

#include <functional>
#include <string>

namespace testing_support {

// Runs `body` in a child process, so that it may change its mounts, limits or privileges, and
// returns what the body reported: nothing for success, "skip: ..." when not allowed here.
std::string in_child(const std::function<std::string()>& body);

}  // namespace testing_support

#define EXPECT_CHILD_REPORT_EMPTY(report)                           \
    do {                                                            \
        const std::string r = (report);                             \
        if (r.rfind("skip: ", 0) == 0) GTEST_SKIP() << r.substr(6); \
        EXPECT_EQ(r, "");                                           \
    } while (false)
