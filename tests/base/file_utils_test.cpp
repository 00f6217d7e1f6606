#include "base/file_utils.h"

#include "support/run_program.h"

#include <gtest/gtest.h>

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

}  // namespace
