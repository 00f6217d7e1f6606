#include "base/file_utils.h"

#include "support/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(FileUtilsTest, ValidFileNames) {
    EXPECT_TRUE(VwIsValidFileName("notes"));
    EXPECT_FALSE(VwIsValidFileName(""));
    EXPECT_FALSE(VwIsValidFileName("a.txt"));
    EXPECT_FALSE(VwIsValidFileName("a b"));
    EXPECT_FALSE(VwIsValidFileName("a/b"));
    EXPECT_TRUE(VwIsValidFileName(std::string(30, 'x')));
    EXPECT_FALSE(VwIsValidFileName(std::string(31, 'x')));
}

TEST(FileUtilsTest, ExistenceAndSearch) {
    urdal::test::TempDir folder;
    const std::string path = folder.write("lines.txt", "one\ntwo\nthe needle\nfour\n").string();
    EXPECT_TRUE(VwFileExists(path));
    EXPECT_TRUE(VwFileExists(folder.path().string()));
    EXPECT_FALSE(VwFileExists(path + ".missing"));

    std::pair<long, int> found{0, 0};
    EXPECT_EQ(VwFindInFile("needle", path, found, -1), 12);
    EXPECT_EQ(found.first, 12);
    EXPECT_EQ(found.second, 3);
    found.second = 10;
    EXPECT_EQ(VwFindInFile("four", path, found, 19), 19);
    EXPECT_EQ(found.second, 11);
    EXPECT_EQ(VwFindInFile("absent", path, found, -1), -1);
    EXPECT_EQ(found.first, -1);
    EXPECT_EQ(VwFindInFile("one", path + ".missing", found, -1), -1);
}

// Names of one file, and names of others: a file with the same content, a
// file that is not there.
TEST(FileUtilsTest, SameFileComparesTheFilesNotTheNames) {
    urdal::test::TempDir folder;
    namespace fs = std::filesystem;
    const fs::path file = folder.write("file", "content");
    folder.write("copy", "content");
    fs::create_directory(folder.path() / "sub");
    fs::create_symlink(file, folder.path() / "symbolic");
    fs::create_hard_link(file, folder.path() / "hard");
    const fs::path missing = folder.path() / "missing";
    const struct {
        fs::path other;
        bool same;
    } kCases[] = {
        {file, true},
        {folder.path() / "." / "file", true},
        {folder.path() / "sub" / ".." / "file", true},
        {folder.path() / "symbolic", true},
        {folder.path() / "hard", true},
        {folder.path() / "copy", false},
        {missing, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.other.string());
        EXPECT_EQ(VwIsSameFile(file.string(), c.other.string()), c.same);
        EXPECT_EQ(VwIsSameFile(c.other.string(), file.string()), c.same);
    }
    EXPECT_TRUE(
        VwIsSameFile(missing.string(), (folder.path() / "sub" / ".." / "missing").string()));
    EXPECT_FALSE(VwIsSameFile(missing.string(), (folder.path() / "missing2").string()));
}

}  // namespace
