/*
 * Checks tools/readme_commands.sh, which the tests expect to run each "$ " command in a README's
 * sh blocks and compare what it prints with the lines shown under it. checkReadme writes the given
 * text as README.md in a temporary folder and runs the script on that file with bash. The first
 * test feeds small READMEs case by case and judges the exit status and report. The second runs one
 * README twice to see that a folder a command makes under /tmp is gone after each run.
 */
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

using urdal::test::ProgramResult;
using urdal::test::runProgram;
using urdal::test::TempDir;

// Runs tools/readme_commands.sh on a README of the given text.
ProgramResult checkReadme(const std::string& readme) {
    TempDir dir;
    // The README's path is the script's only argument, after the script itself.
    const std::string path = dir.write("README.md", readme).string();
    return runProgram("/bin/bash", {urdal::test::sourcePath("tools/readme_commands.sh"), path});
}

TEST(ReadmeCommandsTest, EachPromptedCommandMustPrintTheLinesShownUnderIt) {
    const struct {
        const char* name;
        const char* readme;
        int status;
        const char* said;
    } kCases[] = {
        {"matching output", "```sh\n$ printf 'a\\nb\\n'\na\nb\n```\n", 0, "1 of 1 commands of"},
        {"output without a final line feed", "```sh\n$ printf a\na\n```\n", 0,
         "1 of 1 commands of"},
        {"other output", "```sh\n$ echo two\none\n```\n", 1, "FAILED: echo two"},
        {"a missing line", "```sh\n$ echo one\none\ntwo\n```\n", 1, "FAILED: echo one"},
        {"a failing command", "```sh\n$ echo one; exit 3\none\n```\n", 1,
         "FAILED: echo one; exit 3 (exit status 3)"},
        {"the second of two commands", "```sh\n$ echo one\none\n$ echo two\none\n```\n", 1,
         "1 of 2 commands of"},
        {"prompts outside shell blocks", "$ false\n```cmake\n$ false\n```\n```sh\n$ true\n```\n", 0,
         "1 of 1 commands of"},
        {"no prompt at all", "```sh\n./run.sh\n```\n", 1, "FAILED: no command after"},
    };
    // Each case gives a README, the exit status expected and a fragment standard output must hold.
    // For example, "other output" expects status 1 and "FAILED: echo two", since echo prints "two"
    // where the README shows "one".
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const ProgramResult result = checkReadme(c.readme);
        EXPECT_EQ(result.status, c.status) << result.out << result.err;
        EXPECT_NE(result.out.find(c.said), std::string::npos) << result.out;
    }
}

// Commands that write in the temporary folder write in a fresh one of each
// run, which goes away after: a second run, or another user's, finds nothing
// left there.
TEST(ReadmeCommandsTest, CommandsWriteInAFreshTemporaryFolderThatIsRemovedAfter) {
    // The process id keeps the name apart from that of another run of the suite at the same time.
    const std::string folder = "/tmp/urdal-readme-check-" + std::to_string(getpid());
    const std::string readme =
        "```sh\n$ mkdir " + folder + " && echo made " + folder + "\nmade " + folder + "\n```\n";
    // mkdir without -p fails on a folder that already exists, so status 0 on the second run also
    // shows the first left nothing at this path.
    for (const char* run : {"first run", "second run"}) {
        SCOPED_TRACE(run);
        const ProgramResult result = checkReadme(readme);
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        EXPECT_NE(result.out.find("1 of 1 commands of"), std::string::npos) << result.out;
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
    // Removes the folder if a run did leave it, so that one failure does not spill into the next
    // run of the suite.
    std::filesystem::remove(folder);
}

}  // namespace
