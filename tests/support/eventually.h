#pragma once

#include <chrono>
#include <thread>

namespace urdal::test {

// Waits, within a bound, for a condition that another thread makes true,
// asking again after each pause.
template <typename Condition>
bool eventually(Condition condition,
                std::chrono::steady_clock::duration bound = std::chrono::seconds(10),
                std::chrono::steady_clock::duration pause = std::chrono::milliseconds(1)) {
    for (auto deadline = std::chrono::steady_clock::now() + bound;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(pause)) {
        if (condition()) return true;
    }
    return condition();
}

}  // namespace urdal::test
