#pragma once

#include <chrono>
#include <thread>

namespace urdal::test {

// Waits, within a bound, for a condition that another thread makes true.
template <typename Condition>
bool eventually(Condition condition) {
    using namespace std::chrono_literals;
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(1ms)) {
        if (condition()) return true;
    }
    return condition();
}

}  // namespace urdal::test
