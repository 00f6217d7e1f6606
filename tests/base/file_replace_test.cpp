/*
 * Tests VwReplaceFileContent, which writes a whole string to a path. Binary content with a NUL
 * byte and empty content must be written exactly, and a call that fails must return false. In
 * every case the folder must hold no file beside the target.
 */
#include "base/file_replace.h"

#include "support/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(FileReplaceTest, WritesNewAndReplacesOldFilesWhole) {
    urdal::test::TempDir dir;
    const std::string path = (dir.path() / "data.bin").string();
    // Built with an explicit length, since a literal would end at the NUL byte.
    const std::string binary("a\0b\nc", 5);
    ASSERT_TRUE(VwReplaceFileContent(path, binary));
    EXPECT_EQ(dir.read("data.bin"), binary);
    ASSERT_TRUE(VwReplaceFileContent(path, ""));
    EXPECT_EQ(dir.read("data.bin"), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FileReplaceTest, FailsWithoutTouchingAnything) {
    urdal::test::TempDir dir;
    EXPECT_FALSE(VwReplaceFileContent((dir.path() / "missing/data").string(), "x"));
    std::filesystem::create_directory(dir.path() / "folder");
    EXPECT_FALSE(VwReplaceFileContent((dir.path() / "folder").string(), "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
