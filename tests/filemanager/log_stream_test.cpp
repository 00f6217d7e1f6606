/*
 * Checks that KyxLog writes to standard output until KyxRedirectLog sends it to a file. Each
 * redirection replaces the one before and truncates its file, and KyxRestoreLog brings output
 * back. A second test has four threads write numbered lines into one redirected file. It then
 * reads them back to show that no line was split or mixed with another and that each thread's
 * lines kept their order.
 */
#include "filemanager/log_stream.h"

#include "support/run_program.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using urdal::test::TempDir;

// Standard output, caught while it lives.
class CoutCapture {
  public:
    // Swaps std::cout's buffer for the string stream's and keeps the old one. captured_ is
    // declared before previous_, so it already exists when this initializer takes its buffer.
    CoutCapture() : previous_(std::cout.rdbuf(captured_.rdbuf())) {}
    // Puts the old buffer back before captured_ is destroyed, so std::cout is never left pointing
    // at a freed buffer.
    ~CoutCapture() { std::cout.rdbuf(previous_); }
    std::string text() const { return captured_.str(); }

  private:
    std::ostringstream captured_;
    std::streambuf* previous_;
};

TEST(KyxLogTest, RedirectionGoesToTheLastFileAndBack) {
    TempDir dir;
    const std::string first = (dir.path() / "first.log").string();
    const std::string second = (dir.path() / "second.log").string();
    CoutCapture out;

    KyxRestoreLog();  // Nothing redirected: nothing changes.
    KyxLog() << "to standard output " << 1 << std::endl;
    KyxRedirectLog(first);
    KyxLog() << "one" << std::endl;
    KyxRedirectLog(second);
    KyxLog() << "two" << std::endl;
    KyxRestoreLog();
    KyxLog() << "back" << std::endl;

    // Only the lines written while nothing was redirected reach std::cout. The redirected lines go
    // to their files alone.
    EXPECT_EQ(out.text(), "to standard output 1\nback\n");
    EXPECT_EQ(dir.read("first.log"), "one\n");
    EXPECT_EQ(dir.read("second.log"), "two\n");

    // A new redirection truncates the file.
    KyxRedirectLog(first);
    KyxLog() << "again" << std::endl;
    KyxRestoreLog();
    // Only "again\n" is left, because the earlier "one\n" was cut away when first.log was opened a
    // second time.
    EXPECT_EQ(dir.read("first.log"), "again\n");
}

TEST(KyxLogThreadTest, LinesFromSeveralThreadsStayWhole) {
    TempDir dir;
    KyxRedirectLog((dir.path() / "threads.log").string());
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                KyxLog() << "thread " << t << " line " << i << " end" << std::endl;
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    // Restored only after every writer has joined, so no line can arrive after the file is read.
    KyxRestoreLog();

    std::istringstream lines(dir.read("threads.log"));
    std::vector<int> next(kThreads, 0);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string thread, lineWord, end;
        int t = -1, i = -1;
        // Parses "thread <t> line <i> end". A line cut by another thread's text leaves a last word
        // other than "end" or a t out of range, and the asserts below catch either.
        words >> thread >> t >> lineWord >> i >> end;
        ASSERT_EQ(end, "end") << line;
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        // Each thread's lines must appear in the order written: thread 2's first line must carry i
        // 0, its next i 1, and so on, with next[t] counting up.
        EXPECT_EQ(i, next[static_cast<size_t>(t)]++) << line;
        ++count;
    }
    // 4 × 200 = 800 lines in all, so none was lost or merged.
    EXPECT_EQ(count, kThreads * kLines);
}

}  // namespace
