/*
 * Tests for ZuvDatabaseName, a handle that stores each distinct text once. Equal texts give
 * handles whose get() returns the same address. The stored text does not depend on the caller's
 * string buffer. Addresses already given out stay put as more names are added. The default handle
 * is the empty text. Threads naming the same text at the same time end up with a single stored
 * copy.
 */
#include "timeline/model/database_name.h"

#include "support/concurrent_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using urdal::test::askFromThreads;

TEST(DatabaseNameTest, EqualTextsShareOneHandleThatOutlivesTheCallersText) {
    // Longer than any short-string buffer: the text lives on the heap.
    std::string text = "/home/someone/timelines/a rather long database name.udx";
    const ZuvDatabaseName first(text);
    const ZuvDatabaseName second{std::string(text)};
    EXPECT_EQ(first, second);
    EXPECT_EQ(&first.get(), &second.get());
    // Overwriting in place with the same length changes the caller's heap buffer. If the name
    // pointed into that buffer, the next check would see the x's.
    text.assign(text.size(), 'x');
    EXPECT_EQ(first.get(), "/home/someone/timelines/a rather long database name.udx");
    EXPECT_FALSE(first == ZuvDatabaseName(text));
    // Many more names do not move those already given out.
    const std::string* kept = &first.get();
    // Each temporary handle is dropped at once, but its text is stored, so the store grows by 5000
    // entries while the first address must hold.
    for (int index = 0; index < 5000; ++index) ZuvDatabaseName(text + std::to_string(index));
    EXPECT_EQ(&ZuvDatabaseName("/home/someone/timelines/a rather long database name.udx").get(),
              kept);
}

TEST(DatabaseNameTest, HandlesBeyondTheFirstBlockOfNamesGiveTheirTexts) {
    std::vector<ZuvDatabaseName> names;
    for (int index = 0; index < 70000; ++index) {
        names.emplace_back("block-name-" + std::to_string(index));
    }
    // Checks the first and last handles and those on both sides of 65536, each against a freshly
    // made handle of the same text.
    for (const int index : {0, 65534, 65535, 65536, 69999}) {
        SCOPED_TRACE(index);
        const std::string text = "block-name-" + std::to_string(index);
        EXPECT_EQ(names[index].get(), text);
        EXPECT_EQ(names[index], ZuvDatabaseName(text));
    }
}

TEST(DatabaseNameTest, TheEmptyTextIsTheDefaultName) {
    const ZuvDatabaseName none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none, ZuvDatabaseName(std::string()));
    EXPECT_FALSE(none == ZuvDatabaseName("a"));
    EXPECT_FALSE(ZuvDatabaseName("a").empty());
}

TEST(DatabaseNameThreadTest, ThreadsNamingTheSameTextAtOnceGetOneHandle) {
    // Even and odd indices name two different texts. Each call answers with the address of its
    // stored copy, indexed by the thread's index.
    const auto answers = askFromThreads([](int index) {
        return &ZuvDatabaseName("thread-name-" + std::to_string(index % 2)).get();
    });
    for (int index = 0; index < 8; ++index) {
        SCOPED_TRACE(index);
        // Every index shares the address of the first call that named the same text (index 0 or
        // 1).
        EXPECT_EQ(answers[index], answers[index % 2]);
    }
    EXPECT_NE(answers[0], answers[1]);
}

}  // namespace
