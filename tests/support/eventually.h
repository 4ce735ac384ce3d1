// Waiting for something another process does, for tests without an event loop to spin.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testing_support {

// Asks `condition` every `poll_ms` until it holds or `timeout_ms` have passed; true when it
// held, a last time at the deadline included.
inline bool eventually(const std::function<bool()>& condition, int timeout_ms = 15000,
                       int poll_ms = 100) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(poll_ms));
    }
    return condition();
}

}  // namespace testing_support
