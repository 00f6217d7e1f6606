#include "support/replaced_file_access.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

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
// folder, under the name of a file that the example writes or of the folder
// that holds it, is not followed: the example fails, names the link, and
// what the link names stays as it was, with no folder made in it.
TEST(ExamplesFileAccessTest, AnExampleFollowsNoLinkThatAnotherUserPlantedInItsOutputFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a link of another user";
    constexpr uid_t kNobody = 65534;
    for (const ExampleOutput& c : kExampleOutputs) {
        SCOPED_TRACE(std::string(c.example) + " " + c.file);
        TempDir dir;
        const fs::path precious = dir.write("home/precious.txt", "precious");
        const fs::path shared = dir.path() / "shared";
        fs::create_directory(shared);
        ::chmod(shared.c_str(), 01777);
        const fs::path planted = *fs::path(c.file).begin();
        const fs::path link = shared / planted;
        fs::create_symlink(planted == c.file ? precious : dir.path() / "home", link);
        ASSERT_EQ(::lchown(link.c_str(), kNobody, -1), 0);
        const ProgramResult result = runProgram(
            c.example, {sourcePath(std::string("examples/") + c.sample), shared.string()});
        EXPECT_EQ(result.status, 1) << result.out;
        EXPECT_NE(result.err.find("Cannot write through \"" + link.string() + "\": a link"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(dir.read("home/precious.txt"), "precious");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "home"), {}), 1);
    }
}

// The output folder of an example, owned by the user, with a file of the
// case at the place of each of the example's outputs; answers who could read
// them, in the order of kExampleOutputs (empty for other examples' outputs).
std::vector<std::string> prepareOutputs(const fs::path& output, const char* example,
                                        const ReplacedFile& replaced) {
    std::vector<std::string> before;
    for (const ExampleOutput& c : kExampleOutputs) {
        before.emplace_back();
        if (std::string_view(c.example) != example) continue;
        const fs::path file = output / c.file;
        fs::create_directories(file.parent_path());
        for (fs::path folder = file.parent_path(); folder != output.parent_path();
             folder = folder.parent_path()) {
            EXPECT_EQ(::chown(folder.c_str(), kUser.uid, kUser.gid), 0);
        }
        std::ofstream(file) << "old";
        makeReplaced(file, replaced);
        before.back() = readersOf(file);
    }
    return before;
}

// An example run by the writer of the case, under the umask, over files of
// the case at its outputs' places: each file that it puts there keeps who may
// read the one that it replaces, its owner, group, mode and ACL, written into
// where a new file could not keep them.
void expectExampleKeepsAccess(const char* example, const char* sample, mode_t umask,
                              const ReplacedFile& replaced) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const fs::path output = dir.path() / "out";
    const std::vector<std::string> before = prepareOutputs(output, example, replaced);
    const mode_t previous = ::umask(umask);
    const ProgramResult result =
        runProgramAs(*replaced.writer, example,
                     {sourcePath(std::string("examples/") + sample), output.string()});
    ::umask(previous);
    ASSERT_EQ(result.status, 0) << result.err;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i].empty()) continue;
        const fs::path file = output / kExampleOutputs[i].file;
        SCOPED_TRACE(file.string());
        struct stat status {};
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        EXPECT_EQ(readersOf(file), before[i]);
        EXPECT_EQ(status.st_uid, replaced.owner);
        EXPECT_EQ(status.st_gid, replaced.group);
        EXPECT_EQ(status.st_mode & 07777, replaced.mode);
        EXPECT_EQ(aclOf(file), replaced.refusesNobody ? aclRefusingNobody(replaced.mode) : "");
    }
}

void expectExamplesKeepAccess(bool withAcl) {
    const struct {
        const char* example;
        const char* sample;
    } kExamples[] = {{URDAL_OPEN_AND_SAVE, "family.ged"}, {URDAL_SITE_AND_PICTURE, "history.udx"}};
    for (const ReplacedFile& replaced : kReplacedFiles) {
        if (replaced.refusesNobody != withAcl) continue;
        for (const auto& run : kExamples) {
            for (const mode_t umask : {mode_t{022}, mode_t{077}}) {
                SCOPED_TRACE(std::string(run.example) + " under umask " +
                             (umask == 022 ? "022" : "077") + " over " + replaced.name);
                expectExampleKeepsAccess(run.example, run.sample, umask, replaced);
            }
        }
    }
}

TEST(ExamplesFileAccessTest, AnExampleKeepsTheGroupAndTheOwnerOfTheFileItReplaces) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can act as the users and groups of the cases";
    expectExamplesKeepAccess(false);
}

TEST(ExamplesFileAccessTest, AnExampleKeepsTheAccessAclOfTheFileItReplaces) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can act as the users and groups of the cases";
    const TempDir probe;
    if (!takesAcls(probe.path())) GTEST_SKIP() << "the file system refuses access ACLs";
    expectExamplesKeepAccess(true);
}

}  // namespace
}  // namespace urdal::test
