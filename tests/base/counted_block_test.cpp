#include "base/counted_block.h"

#include "support/concurrent_calls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A block that counts its deletions, so that a test sees each block go once.
struct TextBlock : VwCountedBlock {
    TextBlock(std::string text, std::atomic<int>& deletions)
        : text(std::move(text)), deletions(deletions) {}
    ~TextBlock() { ++deletions; }

    std::string text;
    std::atomic<int>& deletions;
};

using Holder = VwBlockHolder<TextBlock>;

// A change as the blocks' users make it: in place when the holder is alone,
// in a block of its own otherwise.
void setText(Holder& holder, const std::string& text) {
    if (TextBlock* own = holder.exclusive()) {
        own->text = text;
        return;
    }
    holder = Holder(new TextBlock(text, holder->deletions));
}

TEST(CountedBlockTest, CopiesShareTheBlockUntilOneOfThemChangesIt) {
    std::atomic<int> deletions = 0;
    Holder first(new TextBlock("first", deletions));
    Holder second = first;
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(first.exclusive(), nullptr);

    setText(second, "second");
    ASSERT_NE(second.get(), first.get());
    EXPECT_EQ(first->text, "first");
    EXPECT_EQ(second->text, "second");
    const TextBlock* own = second.get();
    setText(second, "changed");
    EXPECT_EQ(second.get(), own);
    EXPECT_EQ(second->text, "changed");
    EXPECT_EQ(deletions, 0);

    Holder third = std::move(second);
    EXPECT_FALSE(second);
    EXPECT_EQ(second.exclusive(), nullptr);
    EXPECT_EQ(third.get(), own);
    const Holder& same = third;
    third = same;
    EXPECT_EQ(third.get(), own);
    third = first;
    EXPECT_EQ(deletions, 1);
    first.reset();
    EXPECT_FALSE(first);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(third.exclusive(), third.get());
    third.reset();
    EXPECT_EQ(deletions, 2);
}

// Every thread reads the block through a holder of its own and lets go,
// while one holder waits to be alone and then changes the block in place, or
// the last holder deletes it. Under ThreadSanitizer an ordering too weak
// shows as a race between a reader and the change or the deletion.
TEST(CountedBlockThreadTest, HoldersLetGoOnOtherThreadsBeforeTheBlockChangesOrGoes) {
    constexpr int kThreads = 8;
    std::atomic<int> deletions = 0;
    Holder changed(new TextBlock("shared", deletions));
    std::vector<Holder> readers(kThreads, changed);
    const std::vector<std::size_t> lengths = urdal::test::askFromThreads(
        [&](int index) {
            if (index == 0) {
                readers[0].reset();
                TextBlock* own = nullptr;
                while ((own = changed.exclusive()) == nullptr) std::this_thread::yield();
                own->text = "changed in place";
                return own->text.size();
            }
            const std::size_t length = readers[index]->text.size();
            readers[index].reset();
            return length;
        },
        kThreads);
    ASSERT_EQ(lengths.size(), static_cast<std::size_t>(kThreads));
    EXPECT_EQ(lengths[0], std::string("changed in place").size());
    for (int index = 1; index < kThreads; ++index) EXPECT_EQ(lengths[index], 6u);
    EXPECT_EQ(deletions, 0);

    Holder dropped(new TextBlock("dropped", deletions));
    std::vector<Holder> lastHolders(kThreads, dropped);
    dropped.reset();
    urdal::test::askFromThreads(
        [&](int index) {
            const std::size_t length = lastHolders[index]->text.size();
            lastHolders[index].reset();
            return length;
        },
        kThreads);
    EXPECT_EQ(deletions, 1);
    changed.reset();
    EXPECT_EQ(deletions, 2);
}

}  // namespace
