#include "base/safe_file.h"

#include "support/capturing_sink.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

using urdal::test::CapturingSink;
using urdal::test::TempDir;

size_t entryCount(const std::filesystem::path& directory) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory))
        ++count;
    return count;
}

TEST(SafeFileTest, CreatesAndReplacesKeepingPermissions) {
    TempDir dir;
    const std::string path = (dir.path() / "data.xml").string();
    ASSERT_TRUE(VwWriteFileSafely(path, "first"));
    EXPECT_EQ(dir.read("data.xml"), "first");
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(VwWriteFileSafely(path, "second"));
    EXPECT_EQ(dir.read("data.xml"), "second");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(entryCount(dir.path()), 1u);
}

TEST(SafeFileTest, WritesBinaryAndEmptyContentWhole) {
    TempDir dir;
    const std::string path = (dir.path() / "data.bin").string();
    const std::string binary("a\0b\nc", 5);
    ASSERT_TRUE(VwWriteFileSafely(path, binary));
    EXPECT_EQ(dir.read("data.bin"), binary);
    ASSERT_TRUE(VwWriteFileSafely(path, ""));
    EXPECT_EQ(dir.read("data.bin"), "");
}

TEST(SafeFileTest, FailureIsReportedAndLeavesNoTrace) {
    TempDir dir;
    CapturingSink sink;
    EXPECT_FALSE(VwWriteFileSafely((dir.path() / "missing" / "data.xml").string(), "x"));
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_NE(sink.errors[0].find("missing/data.xml"), std::string::npos);

    // A directory in the way is refused before anything is written.
    std::filesystem::create_directory(dir.path() / "taken");
    EXPECT_FALSE(VwWriteFileSafely((dir.path() / "taken").string(), "x"));
    EXPECT_EQ(sink.errors.size(), 2u);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "taken"));
    EXPECT_EQ(entryCount(dir.path()), 1u);
}

// A writer that stops part way (an exception while the content is made)
// leaves the old file and no new one; pieces written in turn make the file.
TEST(SafeFileTest, AWriterThatEndsWithoutCommittingLeavesTheOldFile) {
    TempDir dir;
    const std::string path = (dir.path() / "data.xml").string();
    ASSERT_TRUE(VwWriteFileSafely(path, "old"));
    {
        VwSafeFileWriter file(path);
        ASSERT_TRUE(file.isGood());
        EXPECT_TRUE(file.write("new, but"));
        EXPECT_EQ(entryCount(dir.path()), 2u);
    }
    EXPECT_EQ(dir.read("data.xml"), "old");
    EXPECT_EQ(entryCount(dir.path()), 1u);

    VwSafeFileWriter file(path);
    EXPECT_TRUE(file.write("new, ") && file.write("") && file.write("in pieces"));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(dir.read("data.xml"), "new, in pieces");
    EXPECT_FALSE(file.isGood());
    EXPECT_FALSE(file.write("after"));
    EXPECT_EQ(entryCount(dir.path()), 1u);
}

TEST(SafeFileTest, APipeIsNeverReplaced) {
    TempDir dir;
    CapturingSink sink;
    const std::filesystem::path pipe = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(VwWriteFileSafely(pipe.string(), "x"));
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_EQ(entryCount(dir.path()), 1u);
    EXPECT_EQ(sink.errors.size(), 1u);
}

}  // namespace
