#pragma once

#include <chrono>

// The benchmark programs' one clock: wall time in milliseconds since a start.
using BenchClock = std::chrono::steady_clock;

inline double millisecondsSince(BenchClock::time_point start) {
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}
