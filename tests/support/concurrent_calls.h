#pragma once

#include <barrier>
#include <thread>
#include <vector>

namespace urdal::test {

// Calls `ask` on several threads let go at the same moment, so that first uses
// meet; answers what each call returned, in thread order.
template <class Ask>
auto askFromThreads(Ask ask, int threadCount = 8) {
    using Answer = decltype(ask(0));
    // One whole object a thread: the bits of a vector<bool> share their words.
    struct Slot {
        Answer answer{};
    };
    std::vector<Slot> slots(threadCount);
    std::barrier start(threadCount);
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index) {
        threads.emplace_back([&, index] {
            start.arrive_and_wait();
            slots[index].answer = ask(index);
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::vector<Answer> answers;
    for (const Slot& slot : slots) answers.push_back(slot.answer);
    return answers;
}

}  // namespace urdal::test
