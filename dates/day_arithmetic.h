#pragma once

#include <cstdint>

// Calendar arithmetic over the whole range of days needs divisions that round
// toward minus infinity: truncation would shift every date before the epoch
// of a formula by one period.

constexpr int64_t ZuvFloorDiv(int64_t value, int64_t divisor) {
    return value / divisor - (value % divisor != 0 && (value < 0) != (divisor < 0));
}

// The remainder that goes with ZuvFloorDiv: it has the sign of the divisor.
constexpr int64_t ZuvFloorMod(int64_t value, int64_t divisor) {
    return value - ZuvFloorDiv(value, divisor) * divisor;
}
