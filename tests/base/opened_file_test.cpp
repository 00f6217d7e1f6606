/*
 * Tests an opened-file reader and its stream buffer against real files in temporary folders. A
 * seeded random mix of reads, byte steps, peeks, position queries and seeks is checked against the
 * same content held in memory. A read made to fail partway ends the stream for good. Writes to the
 * file after opening make reads fail with the changed-file message, while renames and removals
 * over its name leave it readable. Opening a FIFO and a missing path is checked for what each
 * reports.
 */
#include "base/opened_file.h"

#include "support/run_program.h"
#include "support/watched_calls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <istream>
#include <iterator>
#include <random>
#include <string>

#include <sys/stat.h>

namespace {

using urdal::test::TempDir;

// Each draw from the generator is cut to its low byte, so a fixed seed always gives the same
// content.
std::string randomBytes(std::mt19937_64& random, std::size_t size) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// Reads, peeks, single bytes, position queries and seeks, in a seeded random
// order, over a file several buffers long: each gives what the same steps
// give over the file's bytes in memory.
TEST(OpenedFileTest, AStreamOfTheFileGivesItsBytesWhereverItSeeks) {
    for (const std::uint64_t seed : {1, 2, 3}) {
        std::cout << "seed " << seed << "\n";
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937_64 random(seed);
        const std::string content = randomBytes(random, 300'000);
        const TempDir folder;
        VwOpenedFile file(folder.write("bytes", content).string());
        ASSERT_TRUE(file.isOpen());
        VwOpenedFileBuffer buffer(file);
        std::istream stream(&buffer);
        std::size_t at = 0;
        // Draws a number from 0 to bound - 1, so below(5) picks one of the five kinds of step.
        const auto below = [&random](std::size_t bound) { return random() % bound; };
        for (int step = 0; step < 300; ++step) {
            // A read past the end sets eof and fail; clearing first lets the next step run on the
            // stream.
            stream.clear();
            const std::size_t left = content.size() - at;
            switch (below(5)) {
                case 0: {
                    std::string read(below(150'000), '\0');
                    stream.read(read.data(), static_cast<std::streamsize>(read.size()));
                    const auto count = static_cast<std::size_t>(stream.gcount());
                    // A read stops at the file's end, so asking for 150,000 bytes with 40 left
                    // gives a count of 40.
                    ASSERT_EQ(count, std::min(read.size(), left));
                    ASSERT_TRUE(read.substr(0, count) == content.substr(at, count))
                        << "read " << count << " at " << at << ", step " << step;
                    at += count;
                    break;
                }
                case 1: {
                    // Byte by byte, through the buffer.
                    const std::size_t count = std::min<std::size_t>(below(100'000), left);
                    std::string read;
                    std::istreambuf_iterator<char> byte(stream);
                    for (; read.size() < count; ++byte) read += *byte;
                    ASSERT_TRUE(read == content.substr(at, count))
                        << "bytes " << count << " at " << at << ", step " << step;
                    at += count;
                    break;
                }
                case 2:
                    // peek gives the byte as an unsigned value, so a byte 0xFF reads as 255 and
                    // stays distinct from eof.
                    ASSERT_EQ(stream.peek(), left == 0 ? std::char_traits<char>::eof()
                                                       : static_cast<unsigned char>(content[at]));
                    break;
                case 3:
                    ASSERT_EQ(static_cast<std::size_t>(stream.tellg()), at);
                    break;
                default:
                    // The bound includes the size itself, so seeking exactly to the end is drawn
                    // too and must leave the stream good.
                    at = below(content.size() + 1);
                    stream.seekg(static_cast<std::streamoff>(at));
                    ASSERT_TRUE(stream.good());
                    break;
            }
        }
        EXPECT_EQ(file.failure(), "");
        // Seeking relative to the end is answered with -1, the failed position.
        EXPECT_EQ(buffer.pubseekoff(0, std::ios::end, std::ios::in), std::streampos(-1));
    }
}

// A read that fails ends the stream where it failed, and keeps saying so:
// the reader at the end tells it from the file's end.
TEST(OpenedFileTest, AFailedReadEndsTheStreamAndIsKept) {
    const TempDir folder;
    const std::string path = folder.write("bytes", std::string(300'000, 'x')).string();
    VwOpenedFile file(path);
    VwOpenedFileBuffer buffer(file);
    std::istream stream(&buffer);
    // The checks below show that at least the first 100,000 bytes read through before the injected
    // EIO ends the stream.
    const urdal::test::FailingReads failing(path, 100'000, EIO);
    std::string all{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    EXPECT_GT(failing.failed(), 0);
    EXPECT_GE(all.size(), 100'000u);
    EXPECT_LT(all.size(), 300'000u);
    EXPECT_EQ(file.failure(), std::strerror(EIO));
    stream.clear();
    // Even after clearing and seeking back to the start no byte comes, so the failure stays
    // recorded rather than being taken for the file's end.
    stream.seekg(0);
    EXPECT_EQ(stream.get(), std::char_traits<char>::eof());
}

// A file is known by its descriptor: what another program does to its name
// is no change of the file opened, which stays the file read, and its
// identity; what it writes into the file is one, which the next read sees:
// it gives no byte, nor does any read after it.
TEST(OpenedFileTest, AWriteChangesTheFileAndARenameOverItsNameDoesNot) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
        bool changes;
    };
    const Case kCases[] = {
        {"nothing", [](const std::string&) {}, false},
        {"appended to",
         [](const std::string& path) { std::ofstream(path, std::ios::app) << "more"; }, true},
        {"written in place, of the same size",
         [](const std::string& path) {
             std::fstream(path, std::ios::in | std::ios::out).write("other", 5);
         },
         true},
        {"truncated", [](const std::string& path) { std::filesystem::resize_file(path, 0); }, true},
        {"replaced by a rename",
         [](const std::string& path) {
             std::ofstream(path + ".new") << "another file";
             std::filesystem::rename(path + ".new", path);
         },
         false},
        {"removed", [](const std::string& path) { std::filesystem::remove(path); }, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const TempDir folder;
        // The content is 11 bytes, the size checked once the file is opened.
        const std::string path = folder.write("file", "the content").string();
        // Long ago, so that a write is seen whatever the clock's steps.
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        VwOpenedFile file(path);
        ASSERT_TRUE(file.isOpen());
        EXPECT_TRUE(file.isRegular());
        EXPECT_EQ(file.size(), 11);
        // The identity is taken through the path before the change; after a rename or removal it
        // still equals the opened file's identity.
        const VwFileIdentity opened = VwFileIdentity::of(path);
        c.change(path);
        // Appending, writing in place and truncating count as changes; replacing the name by a
        // rename or removing it do not.
        EXPECT_EQ(file.hasChanged(), c.changes);
        EXPECT_EQ(file.identity(), opened);
        std::string read(20, '\0');
        // Reading twice shows that a change, once seen, keeps every later read failing.
        for (int again = 0; again < 2; ++again) {
            // A read of up to 20 bytes at offset 0 gives all 11 bytes when the file is unchanged.
            const ssize_t count = file.read(0, read.data(), read.size());
            if (c.changes) {
                EXPECT_EQ(count, -1);
                EXPECT_EQ(file.failure(), kVwFileChangedWhileRead);
            } else {
                EXPECT_EQ(read.substr(0, static_cast<std::size_t>(count)), "the content");
                EXPECT_EQ(file.failure(), "");
            }
        }
    }
}

TEST(OpenedFileTest, OpensAFifoWithoutWaitingAndTellsWhyAFileCannotBeOpened) {
    const TempDir folder;
    const std::string fifo = (folder.path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO with no writer still reports open here, so the open did not wait for a writer; it is
    // not a regular file.
    const VwOpenedFile opened(fifo);
    EXPECT_TRUE(opened.isOpen());
    EXPECT_FALSE(opened.isRegular());
    const VwOpenedFile missing((folder.path() / "missing").string());
    EXPECT_FALSE(missing.isOpen());
    // The failure text is the system message for the error the open got.
    EXPECT_EQ(missing.failure(), std::strerror(ENOENT));
}

}  // namespace
