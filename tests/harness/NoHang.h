#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>

namespace zz::test {

// Runs body on a thread of its own and fails the test when it has not returned within a
// minute, that is, when it blocked; unblock then releases it (opens the other end of a FIFO,
// say), so the test ends either way.
inline void ReturnsWithoutBlocking(const std::function<void()>& body, const std::function<void()>& unblock) {
    std::future<void> done = std::async(std::launch::async, body);
    if (done.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        ADD_FAILURE() << "blocked";
        unblock();
    }
    done.get();
}

} // namespace zz::test
