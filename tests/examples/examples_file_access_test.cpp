#include "support/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace urdal::test {
namespace {

namespace fs = std::filesystem;

struct ExampleOutput {
    const char* example;
    const char* sample;  // of examples/
    const char* file;    // a file that it writes into its output folder
};

const ExampleOutput kExampleOutputs[] = {
    {URDAL_OPEN_AND_SAVE, "family.ged", "family.udx"},
    {URDAL_OPEN_AND_SAVE, "family.ged", "family.ged"},
    {URDAL_SITE_AND_PICTURE, "history.udx", "events.png"},
    {URDAL_SITE_AND_PICTURE, "history.udx", "web/common/commonstyle.css"},
    {URDAL_SITE_AND_PICTURE, "history.udx", "web/en/header.html"},
};

// Under a umask that lets only the user read, every file that an example
// writes is the user's alone, as its folders are.
TEST(ExamplesFileAccessTest, WhatAnExampleWritesUnderUmask077OnlyTheUserMayRead) {
    for (const ExampleOutput& c : kExampleOutputs) {
        SCOPED_TRACE(std::string(c.example) + " " + c.file);
        TempDir dir;
        const fs::path output = dir.path() / "u" / "out";
        const mode_t previous = ::umask(077);
        const ProgramResult result = runProgram(
            c.example, {sourcePath(std::string("examples/") + c.sample), output.string()});
        ::umask(previous);
        ASSERT_EQ(result.status, 0) << result.err;
        struct stat status {};
        ASSERT_EQ(::stat((output / c.file).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0600u);
    }
}

// A link that another user planted in a shared folder given as the output
// folder, under the name of a file that the example writes, is not followed:
// the example fails, names the link, and the file that the link names stays.
TEST(ExamplesFileAccessTest, AnExampleFollowsNoLinkThatAnotherUserPlantedInItsOutputFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a link of another user";
    constexpr uid_t kNobody = 65534;
    for (const ExampleOutput& c : kExampleOutputs) {
        if (fs::path(c.file).has_parent_path()) continue;
        SCOPED_TRACE(std::string(c.example) + " " + c.file);
        TempDir dir;
        const fs::path precious = dir.write("home/precious.txt", "precious");
        const fs::path shared = dir.path() / "shared";
        fs::create_directory(shared);
        ::chmod(shared.c_str(), 01777);
        const fs::path link = shared / c.file;
        fs::create_symlink(precious, link);
        ASSERT_EQ(::lchown(link.c_str(), kNobody, -1), 0);
        const ProgramResult result = runProgram(
            c.example, {sourcePath(std::string("examples/") + c.sample), shared.string()});
        EXPECT_EQ(result.status, 1) << result.out;
        EXPECT_NE(result.err.find("Cannot write through \"" + link.string() + "\": a link"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(dir.read("home/precious.txt"), "precious");
    }
}

}  // namespace
}  // namespace urdal::test
