/*
 * Tests for KyxCreateProcess, which takes a null-terminated argument list, a blocking flag and a
 * log file path that receives the program's output. A fixture routes vwout and vwerr to strings so
 * the tests can check the launcher's messages. The tests check that arguments reach the program
 * unchanged and that the program is found on the PATH or by its full path. They also check that
 * failed launches report an error, and that a non-blocking launch returns early while the child is
 * still reaped.
 */
#include "base/process_launcher.h"

#include "base/output_stream.h"
#include "support/run_program.h"

#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using urdal::test::TempDir;

// Puts the three streams on strings, active, for the test's lifetime.
class LaunchTest : public ::testing::Test {
  protected:
    // Terminating first lets every test start from a fresh init, whatever state an earlier test
    // left behind.
    void SetUp() override {
        VwIoTerminate();
        // Standard streams, vwerr apart from vwout, both then put on strings.
        VwIoInit(true, false, "", "", "", false);
        vwout().setStream(&out_);
        vwerr().setStream(&err_);
        vwout().activate();
        vwerr().activate();
    }
    void TearDown() override { VwIoTerminate(); }

    // argv is taken by value so that adding the terminating nullptr leaves the caller's list
    // unchanged.
    bool launch(std::vector<const char*> argv, bool blocking) {
        argv.push_back(nullptr);
        return KyxCreateProcess(argv.data(), blocking, log_.string());
    }
    std::string log() const { return dir_.read("launch.log"); }

    TempDir dir_;
    // Members are initialized in declaration order, so dir_ exists before its path is read here.
    std::filesystem::path log_ = dir_.path() / "launch.log";
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(LaunchTest, ArgumentsReachTheProgramUnchangedAndItsOutputTheLogFile) {
    // "sh" becomes $0 for the -c script, and printf writes each later argument on its own line.
    // The log therefore shows every argument exactly, including the empty one and the shell
    // metacharacters.
    ASSERT_TRUE(launch({"/bin/sh", "-c", "printf '%s\\n' \"$@\"", "sh", "two words", "$HOME",
                        "a;b|c&&d", "\"quoted\"", "*", "", "it's"},
                       true));
    EXPECT_EQ(log(), "two words\n$HOME\na;b|c&&d\n\"quoted\"\n*\n\nit's\n");
    EXPECT_NE(out_.str().find("blocking=\"true\" \n"), std::string::npos);
    EXPECT_NE(out_.str().find("Creating process: \"\"/bin/sh\" -c printf '%s\\n' \"$@\" sh two "
                              "words $HOME a;b|c&&d \"quoted\" *  it's \"\n"),
              std::string::npos)
        << out_.str();
    EXPECT_TRUE(std::regex_search(out_.str(), std::regex("Launched with PID [0-9]+\n")));
    EXPECT_EQ(err_.str(), "");
}

TEST_F(LaunchTest, AQuotedProgramNameIsSearchedOnThePathWithoutItsQuotes) {
    // The format has no newline, so the log holds exactly "x y|z".
    ASSERT_TRUE(launch({"\"printf\"", "%s|%s", "x y", "z"}, true));
    EXPECT_EQ(log(), "x y|z");
    EXPECT_TRUE(std::regex_search(out_.str(), std::regex("Creating process: \"\"/[^\"]*/printf\" "
                                                         "%s\\|%s x y z \"")))
        << out_.str();
}

TEST_F(LaunchTest, AProgramGivenByPathSeesItsFullName) {
    // The space in the script name checks that the full path reaches the program as $0 in one
    // piece.
    std::filesystem::path script = dir_.write("tell name", "#!/bin/sh\necho \"$0\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    ASSERT_TRUE(launch({script.c_str()}, true));
    EXPECT_EQ(log(), script.string() + "\n");
}

TEST_F(LaunchTest, AProgramThatCannotBeStartedFails) {
    std::filesystem::path plain = dir_.write("not executable", "#!/bin/sh\n");
    // Four programs that cannot start: one not on the PATH, one without execute permission, a
    // quoted empty name and an empty name.
    const std::string programs[] = {"no-such-program-anywhere", plain.string(), "\"\"", ""};
    for (const std::string& program : programs) {
        SCOPED_TRACE(program);
        err_.str("");
        EXPECT_FALSE(launch({program.c_str(), "arg"}, true));
        EXPECT_NE(err_.str().find("Failed launching process " + program + ".\n"), std::string::npos)
            << err_.str();
    }
    // No failed launch creates the log file.
    EXPECT_FALSE(std::filesystem::exists(log_));
    std::vector<const char*> none{nullptr};
    // A list holding only the terminator, or a null list, fails without launching anything.
    EXPECT_FALSE(KyxCreateProcess(none.data(), false, ""));
    EXPECT_FALSE(KyxCreateProcess(nullptr, false, ""));
}

TEST_F(LaunchTest, ABlockingLaunchReturnsOnlyAfterTheProgramEnded) {
    ASSERT_TRUE(launch({"/bin/sh", "-c", "sleep 0.3; echo done"}, true));
    // The log is read right after the call returns, so it already holds the output of the
    // 0.3-second script.
    EXPECT_EQ(log(), "done\n");
}

// The program's process no longer exists once somebody has reaped it; the test
// itself never waits for it.
bool isReaped(pid_t pid) { return kill(pid, 0) == -1 && errno == ESRCH; }

TEST_F(LaunchTest, ALaunchThatDoesNotBlockReturnsAtOnceAndTheProgramIsReaped) {
    auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(launch({"/bin/sh", "-c", "sleep 0.5"}, false));
    // The 400 ms bound lies below the child's 0.5-second sleep.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 400ms);
    EXPECT_FALSE(std::filesystem::exists(log_));
    std::smatch match;
    const std::string out = out_.str();
    ASSERT_TRUE(std::regex_search(out, match, std::regex("Launched with PID ([0-9]+)")));
    pid_t pid = std::stoi(match[1]);
    EXPECT_FALSE(isReaped(pid));
    bool reaped = false;
    // Polls at 10 ms intervals, up to 1000 times, for about ten seconds in all.
    for (int i = 0; i < 1000 && !reaped; ++i) {
        std::this_thread::sleep_for(10ms);
        reaped = isReaped(pid);
    }
    EXPECT_TRUE(reaped);
}

}  // namespace
