/*
 * Tests for a chain of line strings. Drawing joins the strings end to end, reversing a string when
 * its last point meets the current end, and reports a polygon when the joined outline closes or a
 * polyline when it stays open. The fixture adds each string to the chain with ownership and
 * collects what a recording visitor is called with. Other tests cover point collection, spread
 * points put into a container, and cloning.
 */
#include "gis/chain.h"

#include "recording_visitor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace {

// A chain that owns its line strings, each given by its points.
class ChainFixture : public ::testing::Test {
  protected:
    // Ownership goes to the chain, so the fixture keeps no pointer and never deletes the string
    // itself.
    void add(std::initializer_list<GISPoint> points) {
        auto* line = new GISLineString;
        for (const GISPoint& point : points) line->addPoint(point);
        chain.addObject(line, true);
    }

    std::vector<std::string> drawn() {
        RecordingVisitor visitor;
        chain.accept(&visitor, 9, 0);
        return visitor.calls;
    }

    GISChain chain;
};

// Trace: (0,0)(1,0) ends at (1,0). The second string's last point is (1,0), so it is drawn
// reversed as (1,0)(1,1). The third starts at the new end (1,1) and is kept. The outline returns
// to (0,0), so it is a polygon on layer 4. Joint points are repeated, not merged.
TEST_F(ChainFixture, ReversesOnlyStringsWhoseLastPointMeetsTheEnd) {
    add({{0, 0}, {1, 0}});
    add({{1, 1}, {1, 0}});
    add({{1, 1}, {0, 0}});
    chain.setLayer(4);
    EXPECT_EQ(drawn(), std::vector<std::string>{"polygon 4 (0,0)(1,0)(1,0)(1,1)(1,1)(0,0)"});
}

TEST_F(ChainFixture, OpenOutlineIsAPolyline) {
    add({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(drawn(), std::vector<std::string>{"polyline (0,0)(1,0)(1,1)"});
    EXPECT_FALSE(chain.isClosed());
    EXPECT_EQ(chain.getFirstPoint(), GISPoint(0, 0));
    EXPECT_EQ(chain.getLastPoint(), GISPoint(1, 1));
}

// Without setLayer the polygon reports layer -1.
TEST_F(ChainFixture, ClosedSingleStringIsAPolygon) {
    add({{0, 0}, {1, 0}, {0, 0}});
    EXPECT_EQ(drawn(), std::vector<std::string>{"polygon -1 (0,0)(1,0)(0,0)"});
    EXPECT_TRUE(chain.isClosed());
}

// A chain with no points counts as closed. An empty string draws nothing but leaves the end at the
// origin. So (2,2)(0,0), whose last point is that origin, is reversed to (0,0)(2,2).
TEST_F(ChainFixture, EmptyStringsDrawNothingButMoveTheEndToTheOrigin) {
    EXPECT_TRUE(drawn().empty());
    EXPECT_TRUE(chain.isClosed());
    add({});
    EXPECT_TRUE(drawn().empty());
    add({{2, 2}, {0, 0}});
    EXPECT_EQ(drawn(), std::vector<std::string>{"polyline (0,0)(2,2)"});
}

// The loop's last point meets the end (1,0), so it is reversed. Its points read the same either
// way, so the drawn order is unchanged.
TEST_F(ChainFixture, LoopMeetingTheEndIsReversed) {
    add({{0, 0}, {1, 0}});
    add({{1, 0}, {2, 2}, {1, 0}});
    EXPECT_EQ(drawn(), std::vector<std::string>{"polyline (0,0)(1,0)(1,0)(2,2)(1,0)"});
}

// The seeded (7,7) is gone, so true replaces the list. Unlike drawing, collecting keeps each
// string's stored order: (1,1)(1,0) is not reversed.
TEST_F(ChainFixture, CollectsPointsInChainOrder) {
    add({{0, 0}, {1, 0}});
    add({{1, 1}, {1, 0}});
    GISPointList points{GISPoint(7, 7)};
    chain.collectPoints(points, true);
    EXPECT_EQ(points, (GISPointList{{0, 0}, {1, 0}, {1, 1}, {1, 0}}));
}

// The chain's points are (0,0),(1,0),(4,0). Zero or negative passes keep only the first point, and
// later passes may repeat (4,0). Each call adds exactly one owned line string to the target.
TEST_F(ChainFixture, SpreadPoints) {
    add({{0, 0}, {1, 0}});
    add({{4, 0}});
    struct Case {
        int passes;
        GISPointList chosen;
    };
    const Case kCases[] = {
        {0, {{0, 0}}},
        {-3, {{0, 0}}},
        {1, {{0, 0}, {4, 0}}},
        {2, {{0, 0}, {4, 0}, {4, 0}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.passes);
        GISContainer target;
        chain.addSpreadPoints(c.passes, target);
        ASSERT_EQ(target.getCount(), 1);
        EXPECT_TRUE(target.getEntries().front().isOwned());
        const auto& spread =
            dynamic_cast<const GISLineString&>(*target.getEntries().front().getObject());
        EXPECT_EQ(spread.getPointList(), c.chosen);
    }
}

// Even with no points the target gets one string, which is empty.
TEST_F(ChainFixture, SpreadPointsOfAnEmptyChainAddAnEmptyString) {
    GISContainer target;
    chain.addSpreadPoints(3, target);
    ASSERT_EQ(target.getCount(), 1);
    EXPECT_TRUE(dynamic_cast<const GISLineString&>(*target.getEntries().front().getObject())
                    .getPointList()
                    .empty());
}

// The clone refers to the same strings without owning them, so it must not outlive this chain. The
// label is not carried over.
TEST_F(ChainFixture, CloneRefersToTheSameStrings) {
    add({{0, 0}, {1, 0}});
    std::unique_ptr<GISObject> clone(chain.clone());
    EXPECT_EQ(clone->getKind(), GIS_CHAIN);
    const auto& copy = dynamic_cast<const GISChain&>(*clone);
    EXPECT_FALSE(copy.getEntries().front().isOwned());
    EXPECT_EQ(copy.getEntries().front().getObject(), chain.getEntries().front().getObject());
    EXPECT_EQ(copy.getLabel(), L"");
}

}  // namespace
