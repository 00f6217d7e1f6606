/*
 * Checks the scoped trace guard, which writes an entry line on construction and an exit line on
 * destruction to vwout and moves a depth counter shared by all threads. The fixture sends vwout
 * into a string and records the starting depth, so that each test measures depth relative to it
 * and must end at it. The lines helper checks and strips each line's timestamp, leaving the
 * indented call tree for comparison.
 */
#include "base/trace_scope.h"

#include "base/output_stream.h"

#include <gtest/gtest.h>

#include <barrier>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

class TraceScopeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Resets the streams so that the following setStream takes effect for this test alone.
        VwIoTerminate();
        vwout().setStream(&trace_);
        vwout().activate();
        startDepth_ = VwTraceDepth().get();
    }
    void TearDown() override {
        EXPECT_EQ(VwTraceDepth().get(), startDepth_);
        VwIoTerminate();
    }

    // The trace lines with their timestamps checked and cut off.
    std::vector<std::string> lines() const {
        // "YYYY.MM.DD HH:MM:SS.0000" is 24 characters, with the fraction always written as 0000.
        static const std::regex timestamp(R"(\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d\.0000)");
        std::vector<std::string> result;
        std::istringstream in(trace_.str());
        for (std::string line; std::getline(in, line);) {
            EXPECT_TRUE(std::regex_match(line.substr(0, 24), timestamp)) << line;
            result.push_back(line.substr(24));
        }
        return result;
    }

    std::ostringstream trace_;
    int startDepth_ = 0;
};

TEST_F(TraceScopeTest, NestedScopesWriteAnIndentedCallTree) {
    {
        VwTraceScope outer("outer", "src/a.cpp", 12, 10);
        VwTraceScope inner("\"inner\"", "src/b.cpp", 34, 100);
        EXPECT_EQ(VwTraceDepth().get(), startDepth_ + 2);
    }
    // Each level adds one blank of indentation; an entry line carries the file and line and ends
    // in two blanks, while an exit line carries only the name, quotes kept.
    const std::vector<std::string> expected = {
        " > outer() [src/a.cpp,12]  ",
        "  > \"inner\"() [src/b.cpp,34]  ",
        "  < \"inner\"()",
        " < outer()",
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(TraceScopeTest, IndentationStopsAtThirtyBlanks) {
    // A locally made depth object moves the shared counter, as the indentation of the scope below
    // shows.
    VwTraceDepth depth;
    for (int i = 0; i < 39; ++i) ++depth;
    { VwTraceScope scope("deep", "f.cpp", 1, 10); }
    for (int i = 0; i < 39; ++i) --depth;
    // 39 extra levels plus the scope's own would indent 40, but the indentation stops at 30
    // blanks.
    const std::vector<std::string> expected = {std::string(30, ' ') + "> deep() [f.cpp,1]  ",
                                               std::string(30, ' ') + "< deep()"};
    EXPECT_EQ(lines(), expected);
}

TEST_F(TraceScopeTest, InactiveOutputWritesNothingButTheDepthStillMoves) {
    vwout().deactivate();
    {
        VwTraceScope scope("quiet", "f.cpp", 1, 10);
        EXPECT_EQ(VwTraceDepth().get(), startDepth_ + 1);
    }
    EXPECT_EQ(trace_.str(), "");
}

TEST_F(TraceScopeTest, AnExceptionClosesTheScope) {
    try {
        // Unwinding runs the destructor, which writes the exit line.
        VwTraceScope scope("thrower", "f.cpp", 1, 10);
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    const std::vector<std::string> expected = {" > thrower() [f.cpp,1]  ", " < thrower()"};
    EXPECT_EQ(lines(), expected);
}

TEST_F(TraceScopeTest, ScopesOnSeveralThreadsKeepTheDepthExact) {
    // Round after round, every thread holds two nested scopes open at the same
    // time, with the trace written: the counter counts them all, and every
    // line reaches the trace whole.
    constexpr int kThreads = 8;
    constexpr int kRounds = 50;
    // Each barrier counts the workers plus the main thread, so the main thread reads the depth
    // only while every worker holds both scopes open.
    std::barrier allOpen(kThreads + 1);
    std::barrier mayClose(kThreads + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                VwTraceScope outer("worker", "f.cpp", 1, 10);
                VwTraceScope inner("step", "f.cpp", 2, 10);
                allOpen.arrive_and_wait();
                mayClose.arrive_and_wait();
            }
        });
    }
    for (int round = 0; round < kRounds; ++round) {
        allOpen.arrive_and_wait();
        // 8 threads with 2 open scopes each gives 16 levels above the start.
        EXPECT_EQ(VwTraceDepth().get(), startDepth_ + 2 * kThreads) << "round " << round;
        mayClose.arrive_and_wait();
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(VwTraceDepth().get(), startDepth_);
    const std::regex wholeLine(
        R"( +(> worker\(\) \[f\.cpp,1\]  |> step\(\) \[f\.cpp,2\]  |< step\(\)|< worker\(\)))");
    const std::vector<std::string> written = lines();
    // 4 lines per thread per round: 4 * 8 * 50 = 1600.
    EXPECT_EQ(written.size(), 4u * kThreads * kRounds);
    for (const std::string& line : written) EXPECT_TRUE(std::regex_match(line, wholeLine)) << line;
}

}  // namespace
