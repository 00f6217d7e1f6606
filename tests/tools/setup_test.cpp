/*
 * Tests tools/setup.sh against a PATH of stubs, so no package is really installed.
 * SetupScriptTest::run builds that PATH in a temporary folder. There dpkg-query always fails, so
 * every package reads as missing, and id prints the chosen user id. apt-get logs its arguments and
 * DEBIAN_FRONTEND, failing for packages that match, and sudo, when present, logs itself and runs
 * the command with only PATH kept. calls() returns that log, and each test calls run once before
 * checking status, messages and log.
 */
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using urdal::test::ProgramResult;
using urdal::test::runProgram;
using urdal::test::TempDir;

// Runs tools/setup.sh as a user with the given id, on a machine where every
// package is missing and where `sudo` exists or not. The commands it calls are
// stubs that note their arguments in "calls.log"; the stub sudo, like sudo
// itself, hands the command a cleaned environment.
class SetupScriptTest : public ::testing::Test {
  protected:
    // apt-get fails for the packages that `failing` matches.
    ProgramResult run(const std::string& userId, bool withSudo, const std::string& argument,
                      const std::string& failing = "no package") {
        // This folder is the whole PATH, so the script finds only the stubs and the tools linked
        // in here.
        const fs::path stubs = dir_.path() / "bin";
        fs::create_directories(stubs);
        // Real grep, env and cat are linked from /usr/bin; any other command the script runs must
        // be stubbed here or it is not found.
        for (const char* tool : {"grep", "env", "cat"}) {
            fs::create_symlink(fs::path("/usr/bin") / tool, stubs / tool);
        }
        const std::string log = (dir_.path() / "calls.log").string();
        stub("dpkg-query", "exit 1");
        stub("id", "echo " + userId);
        // The stub's last line is its exit status: apt-get fails when its arguments contain
        // `failing`, and the default "no package" matches no package name. An unset
        // DEBIAN_FRONTEND is logged as "frontend=", so the log shows whether the setting arrived.
        stub("apt-get", "echo \"apt-get $* frontend=${DEBIAN_FRONTEND:-}\" >> " + log +
                            "\n[[ \"$*\" != *\"" + failing + "\"* ]]");
        if (withSudo) {
            // env -i drops everything but PATH, so DEBIAN_FRONTEND reaches apt-get only if the
            // script puts it on the sudo command line itself.
            stub("sudo",
                 "echo \"sudo $*\" >> " + log + "\nexec /usr/bin/env -i PATH=\"$PATH\" \"$@\"");
        }
        // env replaces PATH for bash and the script; an empty argument passes no argument at all.
        std::vector<std::string> args = {"PATH=" + stubs.string(), "/bin/bash",
                                         urdal::test::sourcePath("tools/setup.sh")};
        if (!argument.empty()) args.push_back(argument);
        return runProgram("/usr/bin/env", args);
    }

    std::string calls() const {
        // No log file means no stub was called, which reads as an empty log.
        return fs::exists(dir_.path() / "calls.log") ? dir_.read("calls.log") : "";
    }

  private:
    void stub(const std::string& name, const std::string& body) const {
        const fs::path path = dir_.write("bin/" + name, "#!/bin/bash\n" + body + "\n");
        fs::permissions(path, fs::perms::owner_all);
    }

    TempDir dir_;
};

// A non-root user without sudo can install nothing, so exit 1, the full list of missing packages
// and an install hint are expected, with no stub called.
TEST_F(SetupScriptTest, WithoutRootOrSudoItSaysWhatIsMissingAndHowToInstallIt) {
    const ProgramResult result = run("1000", false, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(
                  "setup: missing packages: cmake g++ make pkg-config libxerces-c-dev "
                  "libxalan-c-dev googletest libgtest-dev libcairo2-dev libgoogle-perftools-dev "
                  "valgrind acl\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("apt-get install -y cmake"), std::string::npos) << result.err;
    EXPECT_EQ(calls(), "");
}

// "frontend=noninteractive" in apt-get's line proves the setting got through the stub sudo's
// cleaned environment.
TEST_F(SetupScriptTest, ThroughSudoTheFrontendSettingReachesApt) {
    const ProgramResult result = run("1000", true, "");
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string log = calls();
    EXPECT_NE(log.find("sudo apt-get update\n"), std::string::npos) << log;
    EXPECT_NE(
        log.find("apt-get install -y cmake g++ make pkg-config libxerces-c-dev "
                 "libxalan-c-dev googletest libgtest-dev libcairo2-dev libgoogle-perftools-dev "
                 "valgrind acl "
                 "frontend=noninteractive\n"),
        std::string::npos)
        << log;
    // Then the browser of the web export's test, apart.
    EXPECT_NE(log.find("apt-get install -y chromium chromium-driver frontend=noninteractive\n"),
              std::string::npos)
        << log;
    EXPECT_NE(result.err.find("setup: installing "), std::string::npos);
    EXPECT_EQ(result.out, "");
}

// Only the chromium install fails here; the script must still exit 0 and warn that the browser
// test will be skipped.
TEST_F(SetupScriptTest, ABrowserThatCannotBeInstalledOnlySkipsItsTest) {
    const ProgramResult result = run("1000", true, "", "chromium");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("setup: could not install chromium chromium-driver; the browser "
                              "test will be skipped\n"),
              std::string::npos)
        << result.err;
}

// User id 0 is root, so sudo must not be called; the "converter" argument asks only for the build
// packages, without test tools.
TEST_F(SetupScriptTest, TheConverterAloneNeedsNoTestPackages) {
    const ProgramResult result = run("0", false, "converter");
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string log = calls();
    EXPECT_EQ(log.find("sudo"), std::string::npos);
    EXPECT_NE(log.find("apt-get install -y cmake g++ make pkg-config libxerces-c-dev "
                       "libxalan-c-dev frontend=noninteractive\n"),
              std::string::npos)
        << log;
}

}  // namespace
