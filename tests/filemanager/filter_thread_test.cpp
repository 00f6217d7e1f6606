#include "filemanager/filter.h"

#include "filter_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace urdal::test {
namespace {

using FilterThreadTest = FilterFixture;

// The update and notification threads evaluate the same trees at once: trees
// are read-only, and each thread has its own buffers.
TEST_F(FilterThreadTest, OneTreeIsEvaluatedFromSeveralThreadsAtOnce) {
    LogCapture log;
    const KyxFilter filter(
        "$Name like r* and $Content contains hello or $Type = photo xor status [like-cs D*");
    const std::string expected = results(filter);
    ASSERT_EQ(expected, "1111");
    std::vector<std::string> seen(4);
    std::vector<std::thread> threads;
    for (std::string& result : seen) {
        threads.emplace_back([&] {
            for (int round = 0; round < 50; ++round) result = results(filter);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::string& result : seen) EXPECT_EQ(result, expected);
}

}  // namespace
}  // namespace urdal::test
