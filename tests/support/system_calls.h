#pragma once

#include <functional>
#include <vector>

namespace urdal::test {

// What an action asked of the system, each call by its number, in the order
// made: the action runs in a child process that this one traces. Calls that
// only manage memory (the allocator's, which a sanitizer multiplies) are
// left out, as are those of the child's start and end around the action.
struct TracedCalls {
    // False where the system lets no process trace another (a sandbox).
    bool traced = false;
    // What the action answered.
    bool answered = false;
    std::vector<long> calls;
};

TracedCalls traceSystemCalls(const std::function<bool()>& action);

}  // namespace urdal::test
