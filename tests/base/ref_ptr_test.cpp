/*
 * Tests for VwRefPtr, a reference-counted holder. Counted adds one to a caller's int when it is
 * destroyed, so each test can check how many deletions took place. The tests copy, assign, release
 * and destroy holders, and check that the object is deleted exactly once, only after its last
 * holder is gone.
 */
#include "base/ref_ptr.h"

#include <gtest/gtest.h>

namespace {

// The destructor is virtual so that deleting a Derived through a Counted pointer still runs this
// count.
struct Counted {
    explicit Counted(int& deletions) : deletions(deletions) {}
    virtual ~Counted() { ++deletions; }
    int& deletions;
};

struct Derived : Counted {
    using Counted::Counted;
};

TEST(RefPtrTest, LastOfThreeHoldersDeletesTheObjectOnce) {
    int deletions = 0;
    // Holders are kept in unique_ptr so the test can destroy them in a chosen order.
    auto first = std::make_unique<VwRefPtr<Counted>>(new Derived(deletions));
    auto second = std::make_unique<VwRefPtr<Counted>>();
    auto third = std::make_unique<VwRefPtr<Counted>>();
    *second = *first;
    *third = *first;
    Counted* object = first->get();
    EXPECT_EQ(second->get(), object);
    first.reset();
    second.reset();
    EXPECT_EQ(deletions, 0);
    // The object is still reachable through the last holder's operator->.
    EXPECT_EQ((*third)->deletions, 0);
    third.reset();
    EXPECT_EQ(deletions, 1);
}

TEST(RefPtrTest, CopiesShareAndCount) {
    int deletions = 0;
    {
        VwRefPtr<Counted> original(new Counted(deletions));
        {
            VwRefPtr<Counted> copy(original);
            VwRefPtr<Counted> another = copy;
            EXPECT_EQ(another.get(), original.get());
        }
        EXPECT_EQ(deletions, 0);
    }
    EXPECT_EQ(deletions, 1);
}

TEST(RefPtrTest, AssigningWithinOneBlockChangesNothing) {
    int deletions = 0;
    {
        VwRefPtr<Counted> a(new Counted(deletions));
        VwRefPtr<Counted> b = a;
        // Assigning between holders of one object, and to itself, changes no count.
        a = b;
        a = a;
        // release drops only b's share; a still keeps the object, which is deleted once at the end
        // of the block.
        b.release();
        EXPECT_EQ(deletions, 0);
        EXPECT_NE(a.get(), nullptr);
    }
    EXPECT_EQ(deletions, 1);
}

TEST(RefPtrTest, AssignmentReleasesThePreviousObject) {
    int deletions = 0;
    VwRefPtr<Counted> a(new Counted(deletions));
    VwRefPtr<Counted> b(new Counted(deletions));
    a = b;
    // a was the sole holder of its first object, which is deleted now; b's object is then shared
    // by a and b.
    EXPECT_EQ(deletions, 1);
    a = VwRefPtr<Counted>();
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(deletions, 1);
}

TEST(RefPtrTest, ReleasedHolderIsNotCountedOffAgain) {
    int deletions = 0;
    {
        VwRefPtr<Counted> keeper(new Counted(deletions));
        {
            VwRefPtr<Counted> other = keeper;
            other.release();
            EXPECT_EQ(other.get(), nullptr);
        }  // destroying the released holder must not count it off twice
        EXPECT_EQ(deletions, 0);
    }
    EXPECT_EQ(deletions, 1);
}

TEST(RefPtrTest, NullAndEmptyHolders) {
    // Null and default holders can be copied and released without effect.
    VwRefPtr<Counted> fromNull(nullptr);
    VwRefPtr<Counted> copy = fromNull;
    EXPECT_EQ(fromNull.get(), nullptr);
    EXPECT_EQ(copy.operator->(), nullptr);
    VwRefPtr<Counted> empty;
    EXPECT_EQ(empty.get(), nullptr);
    empty.release();
}

}  // namespace
