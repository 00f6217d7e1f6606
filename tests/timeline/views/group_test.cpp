/*
 * Tests point arithmetic and rectangles, then a group of child elements placed at positions: its
 * extent, adding, moving and removing children by pointer, deleting only the children it owns, hit
 * testing, translation and area visits. Probe elements write what is done to them into a shared
 * log of strings, so each test checks both the group's positions and the calls that reached the
 * children.
 */
#include "timeline/views/group.h"

#include "timeline/views/probe_element.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using urdal::test::GHitRecorder;
using urdal::test::GProbeElement;
using Log = std::vector<std::string>;

TEST(GeometryTest, PointArithmeticAndEmptyRectangle) {
    GPoint point(7, -7);
    // 7 * 1.5 = 10.5 and -10.5 come out as 10 and -10, towards zero.
    point.scale(1.5);
    EXPECT_EQ(point, GPoint(10, -10));
    point.negate();
    EXPECT_EQ(point, GPoint(-10, 10));
    point.x() += 3;
    EXPECT_EQ(point + GPoint(1, 1) - GPoint(4, 0), GPoint(-10, 11));
    GPoint far(1000, 1000);
    // 1000 * 1e12 is far beyond int; the expected result is 1000000000 on each axis.
    far.scale(1e12);
    EXPECT_EQ(far, GPoint(1000000000, 1000000000));
    EXPECT_TRUE(GRect().isEmpty());
    // A rectangle whose corners meet still counts as non-empty; only the default one is empty.
    EXPECT_FALSE(GRect(GPoint(3, 3), GPoint(3, 3)).isEmpty());
}

TEST(GroupTest, ExtentHoldsTheOriginAndEveryChild) {
    struct Child {
        GPoint position, topLeft, bottomRight;
    };
    struct Case {
        const char* name;
        std::vector<Child> children;
        GPoint topLeft, bottomRight, extent;
    };
    // The extent holds the origin and each child's box shifted by its position. In the negative
    // case, (2,3) + (-7,-8) = (-5,-5) and (2,3) + (1,1) = (3,4), so the extent is (8,9).
    const Case cases[] = {
        {"empty", {}, {0, 0}, {0, 0}, {0, 0}},
        {"one box", {{{10, 10}, {0, 0}, {5, 5}}}, {0, 0}, {15, 15}, {15, 15}},
        {"base extent", {{{10, 10}, {0, 0}, {0, 0}}}, {0, 0}, {10, 10}, {10, 10}},
        {"negative", {{{2, 3}, {-7, -8}, {1, 1}}}, {-5, -5}, {3, 4}, {8, 9}},
        {"two",
         {{{0, 20}, {0, 0}, {4, 4}}, {{30, 0}, {-2, 0}, {2, 2}}},
         {0, 0},
         {32, 24},
         {32, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        GGroup group;
        for (const Child& child : c.children) {
            group.addChild(new GProbeElement("c", log, child.topLeft, child.bottomRight),
                           child.position, true);
        }
        // Starting both corners at 99 shows that getExtent overwrites them rather than widening
        // them.
        GPoint topLeft(99, 99);
        GPoint bottomRight(99, 99);
        EXPECT_EQ(group.getExtent(topLeft, bottomRight), c.extent);
        EXPECT_EQ(topLeft, c.topLeft);
        EXPECT_EQ(bottomRight, c.bottomRight);
    }
}

TEST(GroupTest, SameElementTwiceIsRemovedAndMovedFirstEntryFirst) {
    Log log;
    GProbeElement probe("p", log);
    GGroup group;
    // The probe lives on the stack, so the group is not given ownership; adding it twice makes two
    // entries.
    group.addChild(&probe, GPoint(1, 1), false);
    group.addChild(&probe, GPoint(2, 2), false);
    // Only the first entry of the element moves, and the later removeChild takes only the first
    // entry as well.
    group.moveChild(&probe, GPoint(5, 5));
    ASSERT_EQ(group.getChildren().size(), 2u);
    EXPECT_EQ(group.getChildren()[0].position, GPoint(5, 5));
    EXPECT_EQ(group.getChildren()[1].position, GPoint(2, 2));
    group.removeChild(&probe);
    ASSERT_EQ(group.getChildren().size(), 1u);
    EXPECT_EQ(group.getChildren()[0].position, GPoint(2, 2));

    GProbeElement stranger("s", log);
    group.removeChild(&stranger);
    // Removing or moving an element the group does not hold leaves the children as they were.
    group.moveChild(&stranger, GPoint(9, 9));
    EXPECT_EQ(group.getChildren().size(), 1u);
}

TEST(GroupTest, OwnedChildrenAreDeletedAndOthersLeftAlive) {
    Log log;
    GProbeElement borrowed("borrowed", log);
    {
        GGroup group;
        auto* owned = new GProbeElement("owned", log);
        group.addChild(owned, GPoint(), true);
        group.addChild(&borrowed, GPoint(), false);
        group.addChild(new GProbeElement("last", log), GPoint(), true);
        // Removing an owned child deletes it at once, while the borrowed one is only dropped; an
        // owned child still held is deleted when the group is destroyed.
        group.removeChild(owned);
        group.removeChild(&borrowed);
        EXPECT_EQ(log, Log{"owned deleted"});
    }
    EXPECT_EQ(log, (Log{"owned deleted", "last deleted"}));
}

TEST(GroupTest, HitTestIsRelativeAndTheFirstChildWins) {
    Log log;
    GGroup group;
    group.addChild(new GProbeElement("first", log, {}, {10, 10}), GPoint(5, 5), true);
    group.addChild(new GProbeElement("second", log, {}, {10, 10}), GPoint(8, 8), true);
    struct Case {
        GPoint point;
        bool hit;
        const char* who;
    };
    // Each probe covers (0,0) to (10,10), with its right and bottom edges outside. (14,14) lies in
    // both probes and goes to the first child. (15,15) is (10,10) for the first and (7,7) for the
    // second. (18,18) misses both. The code 7 reaches the listener unchanged.
    const Case cases[] = {
        {{5, 5}, true, "first code 7"},
        {{14, 14}, true, "first code 7"},
        {{15, 15}, true, "second code 7"},
        {{17, 17}, true, "second code 7"},
        {{18, 18}, false, ""},
        {{4, 9}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GProbeElement::text(c.point));
        GHitRecorder listener;
        EXPECT_EQ(group.hitTest(c.point, 7, listener), c.hit);
        EXPECT_EQ(listener.hits, c.hit ? std::vector<std::string>{c.who} : Log{});
    }
}

TEST(GroupTest, TranslateMovesNestedChildrenTwice) {
    Log log;
    GGroup outer;
    auto* inner = new GGroup;
    auto* deep = new GProbeElement("deep", log);
    inner->addChild(deep, GPoint(1, 1), true);
    outer.addChild(inner, GPoint(10, 0), true);
    outer.addChild(new GProbeElement("leaf", log), GPoint(0, 10), true);

    // Translating shifts each child position and also calls translate on each child, so the inner
    // group shifts its own child too: (1,1) becomes (4,5).
    outer.translate(GPoint(3, 4));
    EXPECT_EQ(outer.getChildren()[0].position, GPoint(13, 4));
    EXPECT_EQ(outer.getChildren()[1].position, GPoint(3, 14));
    EXPECT_EQ(inner->getChildren()[0].position, GPoint(4, 5));
    EXPECT_EQ(log, (Log{"deep translate (3,4)", "leaf translate (3,4)"}));

    GPoint position;
    ASSERT_TRUE(outer.findPosition(deep, position));
    // findPosition adds positions down the nesting: (13,4) + (4,5) = (17,9).
    EXPECT_EQ(position, GPoint(17, 9));
    ASSERT_TRUE(outer.findPosition(inner, position));
    EXPECT_EQ(position, GPoint(13, 4));
    // A group does not find itself among its children.
    EXPECT_FALSE(inner->findPosition(inner, position));
}

TEST(GroupTest, AreasAreVisitedOneLevelDeeperAtAbsoluteOffsets) {
    class NoVisitor : public GAreaVisitor {
        void area(int, const GPoint&, const GPoint&, const ZuvUIdent&, const std::wstring&,
                  const std::wstring&) override {}
    } visitor;
    Log log;
    GGroup outer;
    auto* inner = new GGroup;
    inner->addChild(new GProbeElement("deep", log), GPoint(1, 2), true);
    outer.addChild(inner, GPoint(10, 20), true);
    outer.addChild(new GProbeElement("leaf", log), GPoint(3, 3), true);
    // Children report depth 1 directly under the group and depth 2 one level down, at offsets
    // added to (100,100): (100,100) + (10,20) + (1,2) = (111,122).
    outer.visitAreas(0, GPoint(100, 100), visitor);
    EXPECT_EQ(log, (Log{"deep area 2 (111,122)", "leaf area 1 (103,103)"}));
}

}  // namespace
