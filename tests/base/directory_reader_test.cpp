/*
 * Tests the Kyx directory reader. A directory is opened by path or by descriptor, its names are
 * read until KyxReadDir stops returning 1, and the handle is closed. The handles come from a fixed
 * table of KyxMaxDirHandles slots, each handle recording its slotIndex. The tests cover failed
 * opens, a full table, reuse of the lowest freed slot, null handles, double closing, use from
 * several threads, and KyxGetCwd. Several tests finish by checking that the next open takes slot
 * 0, which shows that no earlier step kept a slot.
 */
#include "base/directory_reader.h"

#include "support/run_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>
#include <vector>

namespace {

using urdal::test::TempDir;

// A multiset, so a name returned twice shows up twice. For each name, result must point at entry,
// and after the last name it must be null.
std::multiset<std::string> readAll(KyxDirHandle* handle) {
    std::multiset<std::string> names;
    std::string entry;
    std::string* result = nullptr;
    while (KyxReadDir(handle, entry, result) == 1) {
        EXPECT_EQ(result, &entry);
        names.insert(entry);
    }
    EXPECT_EQ(result, nullptr);
    return names;
}

TEST(DirectoryReaderTest, ReadsEveryNameOnceWithTheDotEntries) {
    TempDir dir;
    dir.write("a.txt", "a");
    dir.write("two words", "b");
    std::filesystem::create_directory(dir.path() / "sub");
    KyxDirHandle* handle = KyxOpenDir(dir.path().c_str());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(readAll(handle),
              (std::multiset<std::string>{".", "..", "a.txt", "sub", "two words"}));
    // A second read of the same handle gives nothing: reading does not rewind.
    EXPECT_EQ(readAll(handle), std::multiset<std::string>());
    EXPECT_EQ(KyxCloseDir(handle), 0);
}

// A folder open at a descriptor is read from a description of its own: the
// caller's descriptor stays open and reads every name again.
TEST(DirectoryReaderTest, AFolderOpenAtADescriptorIsReadWithoutTakingIt) {
    TempDir dir;
    dir.write("a.txt", "a");
    const int folder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const std::multiset<std::string> expected{".", "..", "a.txt"};
    for (int pass = 0; pass < 2; ++pass) {
        KyxDirHandle* handle = KyxOpenDirAt(folder);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(readAll(handle), expected);
        KyxCloseDir(handle);
    }
    EXPECT_EQ(close(folder), 0);
    // A descriptor of -1 gives no handle.
    EXPECT_EQ(KyxOpenDirAt(-1), nullptr);
}

TEST(DirectoryReaderTest, WhatIsNotAReadableDirectoryDoesNotOpenNorTakeASlot) {
    TempDir dir;
    std::filesystem::path file = dir.write("file", "x");
    std::filesystem::path fifo = dir.path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path cases[] = {dir.path() / "missing", file, fifo};
    for (const std::filesystem::path& path : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(KyxOpenDir(path.c_str()), nullptr);
    }
    // A null path also gives no handle.
    EXPECT_EQ(KyxOpenDir(nullptr), nullptr);
    KyxDirHandle* handle = KyxOpenDir(dir.path().c_str());
    ASSERT_NE(handle, nullptr);
    // After the failed opens, the first successful one still gets slot 0, so failures take no
    // slot.
    EXPECT_EQ(handle->slotIndex, 0);
    KyxCloseDir(handle);
}

TEST(DirectoryReaderTest, NullHandles) {
    std::string entry;
    std::string* result = &entry;
    // A null handle reads nothing, sets result to null and returns 0; closing it also returns 0.
    EXPECT_EQ(KyxReadDir(nullptr, entry, result), 0);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(KyxCloseDir(nullptr), 0);
}

TEST(DirectoryReaderTest, HundredOpenAtOnceThenFullAndTheLowestFreedSlotIsTakenNext) {
    TempDir dir;
    std::vector<KyxDirHandle*> handles;
    // The table fills in order, handle i taking slot i.
    for (int i = 0; i < KyxMaxDirHandles; ++i) {
        handles.push_back(KyxOpenDir(dir.path().c_str()));
        ASSERT_NE(handles.back(), nullptr);
        EXPECT_EQ(handles.back()->slotIndex, i);
    }
    EXPECT_EQ(KyxOpenDir(dir.path().c_str()), nullptr);
    // A full table refuses both a new open and a bare slot allocation.
    EXPECT_EQ(KyxAllocDirHandle(), nullptr);

    // Slot 70 is freed first, yet the next open takes 42: the lowest free slot wins, not the most
    // recently freed.
    KyxCloseDir(handles[70]);
    KyxCloseDir(handles[42]);
    handles[42] = KyxOpenDir(dir.path().c_str());
    ASSERT_NE(handles[42], nullptr);
    EXPECT_EQ(handles[42]->slotIndex, 42);
    handles[70] = KyxOpenDir(dir.path().c_str());
    ASSERT_NE(handles[70], nullptr);
    EXPECT_EQ(handles[70]->slotIndex, 70);
    // The empty temporary directory holds only the dot entries, so the reused slot carries no
    // names from its earlier use.
    EXPECT_EQ(readAll(handles[70]), (std::multiset<std::string>{".", ".."}));
    for (KyxDirHandle* handle : handles) KyxCloseDir(handle);
}

TEST(DirectoryReaderTest, ClosingTwiceFreesTheSlotOnce) {
    TempDir dir;
    KyxDirHandle* first = KyxOpenDir(dir.path().c_str());
    ASSERT_NE(first, nullptr);
    KyxCloseDir(first);
    KyxDirHandle* second = KyxOpenDir(dir.path().c_str());
    // A freed slot is handed out again as the same handle.
    ASSERT_EQ(second, first);
    // Since first is second, the first close frees that slot and the second close hits a handle
    // already closed. The next open must still get that one slot back exactly once.
    KyxCloseDir(first);
    KyxCloseDir(first);
    EXPECT_EQ(KyxOpenDir(dir.path().c_str()), second);
    KyxCloseDir(second);
}

TEST(DirectoryTableThreadTest, SeveralThreadsOpenReadAndCloseAtOnce) {
    TempDir dir;
    dir.write("only", "x");
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                KyxDirHandle* handle = KyxOpenDir(dir.path().c_str());
                // Each thread counts into its own element, so the threads share no counter.
                // Closing a null handle after a failed open does nothing.
                if (!handle || readAll(handle).size() != 3) ++failures[t];
                KyxCloseDir(handle);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    KyxDirHandle* handle = KyxOpenDir(dir.path().c_str());
    ASSERT_NE(handle, nullptr);
    // After every thread has closed its handles, slot 0 is free again, so no concurrent open or
    // close kept a slot.
    EXPECT_EQ(handle->slotIndex, 0);
    KyxCloseDir(handle);
}

TEST(DirectoryReaderTest, CurrentDirectory) {
    EXPECT_EQ(KyxGetCwd(), std::filesystem::current_path().string());
}

}  // namespace
