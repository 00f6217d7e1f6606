#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>

namespace urdal::test {

// Random draws that a printed seed replays on every platform: the engine's
// output is fixed by the standard, but its distributions are not, so every
// draw here is our own arithmetic on the engine's numbers. The remainder of
// a 64-bit number is off from a fair draw by less than count / 2^64, which
// no test can see.
class Draw {
  public:
    explicit Draw(uint64_t seed) : engine_(seed) {}

    // 0 to count - 1; count is positive.
    int below(int count) { return static_cast<int>(engine_() % static_cast<uint64_t>(count)); }
    int between(int first, int last) { return first + below(last - first + 1); }
    bool chance(int percent) { return below(100) < percent; }
    // One of the items, which are not empty.
    template <typename Items>
    const auto& pick(const Items& items) {
        return items[static_cast<size_t>(below(static_cast<int>(std::size(items))))];
    }

  private:
    std::mt19937_64 engine_;
};

}  // namespace urdal::test
