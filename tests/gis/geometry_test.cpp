/*
 * Exercises the GIS value types one behaviour at a time: the order and arithmetic of points, their
 * printed form, angle conversion to degrees, segment length and normalisation, and the bounding
 * box's corners, containment, intersection, growth and enlargement. Table-driven tests pass each
 * row's operands to SCOPED_TRACE, so a failure names its row.
 */
#include "gis/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

TEST(GISPointTest, HalfPlaneOrder) {
    struct Case {
        GISPoint a, b;
        bool less;
    };
    // The order compares x first and, on equal x, puts the larger y first: (0,2) < (0,1) holds
    // while (0,1) < (0,2) does not, and equal points are never less.
    const Case kCases[] = {
        {{1, 5}, {2, 3}, true},  {{0, 2}, {0, 1}, true},   {{0, 1}, {0, 2}, false},
        {{-1, 9}, {1, 0}, true}, {{1, 0}, {-1, 9}, false}, {{-2, 1}, {-1, 2}, true},
        {{3, 3}, {3, 3}, false},
    };
    for (const Case& c : kCases) {
        // The operands print through GISPoint's stream operator, which gives a trace such as
        // "(1,5) < (2,3)".
        std::ostringstream trace;
        trace << c.a << " < " << c.b;
        SCOPED_TRACE(trace.str());
        EXPECT_EQ(c.a < c.b, c.less);
    }
}

TEST(GISPointTest, ArithmeticAndPrinting) {
    const GISPoint a(1, -2);
    const GISPoint b(4, 6);
    EXPECT_EQ(a + b, GISPoint(5, 4));
    EXPECT_EQ(b - a, GISPoint(3, 8));
    // Multiplication is per coordinate: (1*4, -2*6) gives (4,-12).
    EXPECT_EQ(a * b, GISPoint(4, -12));
    EXPECT_EQ(GISAbsDifference(a, b), GISPoint(3, 8));
    EXPECT_EQ(GISMin(a, b), GISPoint(1, -2));
    // GISMax works per coordinate, taking x from the first point and y from the second: (max(5,4),
    // max(0,6)) is (5,6).
    EXPECT_EQ(GISMax(GISPoint(5, 0), b), GISPoint(5, 6));
    GISPoint c = b;
    c /= 2;
    EXPECT_EQ(c, GISPoint(2, 3));
    // Equality compares the coordinates as doubles, so a NaN coordinate makes two otherwise
    // identical points unequal.
    EXPECT_FALSE(GISPoint(NAN, 0) == GISPoint(NAN, 0));

    std::ostringstream out;
    out << GISPoint(1.5, -2) << "|" << GISSegment(GISPoint(0, 0), GISPoint(3, 4));
    EXPECT_EQ(out.str(), "(1.5,-2)|((0,0)(3,4))");
}

// 48 + 30/60 + 36/3600 is 48 + 0.5 + 0.01, so the degrees, minutes and seconds add up to 48.51.
TEST(GISAngleTest, ToDegrees) { EXPECT_DOUBLE_EQ(GISAngle(48, 30, 36).toDegrees(), 48.51); }

TEST(GISSegmentTest, LengthAndUnitDirection) {
    GISSegment segment(GISPoint(0, 0), GISPoint(3, 4));
    EXPECT_EQ(segment.getLength(), 5);
    segment.toUnitDirection();
    EXPECT_EQ(segment.getFirst(), GISPoint(0, 0));
    EXPECT_DOUBLE_EQ(segment.getSecond().getX(), 0.6);
    EXPECT_DOUBLE_EQ(segment.getSecond().getY(), 0.8);

    // The second end becomes the unit direction itself, not a point beside the first: (1,3) -
    // (1,1) is (0,2), which is halved to (0,1).
    GISSegment shifted(GISPoint(1, 1), GISPoint(1, 3));
    shifted.toUnitDirection();
    EXPECT_EQ(shifted.getSecond(), GISPoint(0, 1));

    // A zero-length segment divides by zero, which leaves a non-finite coordinate rather than an
    // error.
    GISSegment degenerate(GISPoint(2, 2), GISPoint(2, 2));
    degenerate.toUnitDirection();
    EXPECT_FALSE(std::isfinite(degenerate.getSecond().getX()));
}

TEST(GISBoundingBoxTest, CornersContainmentAndIntersection) {
    // The corners are sorted per coordinate, so (3,1) and (1,4) give min (1,1) and max (3,4),
    // width 2 and height 3.
    const GISBoundingBox box(GISPoint(3, 1), GISPoint(1, 4));
    EXPECT_EQ(box.getMin(), GISPoint(1, 1));
    EXPECT_EQ(box.getMax(), GISPoint(3, 4));
    EXPECT_TRUE(box.isValid());
    EXPECT_EQ(box.getWidth(), 2);
    EXPECT_EQ(box.getHeight(), 3);
    // Containment includes the edges: (1,4) is a corner and (2,1) lies on the bottom edge.
    EXPECT_TRUE(box.contains(GISPoint(1, 4)));
    EXPECT_TRUE(box.contains(GISPoint(2, 1)));
    EXPECT_FALSE(box.contains(GISPoint(3.5, 2)));

    // A default box is a single point at the origin that is flagged invalid, and it still reports
    // the origin as contained.
    const GISBoundingBox empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_TRUE(empty.contains(GISPoint(0, 0)));
    EXPECT_TRUE(empty.isPoint());
    EXPECT_TRUE(GISBoundingBox(GISPoint(2, 5), GISPoint(2, 5)).isPoint());

    // Touching counts as intersecting, whether at a corner such as (3,4) or (1,1) or along the
    // edge x = 3; a gap of 0.1 in x or 0.5 in y does not.
    EXPECT_TRUE(box.intersects(GISBoundingBox(GISPoint(3, 4), GISPoint(5, 6))));
    EXPECT_TRUE(box.intersects(GISBoundingBox(GISPoint(0, 0), GISPoint(1, 1))));
    EXPECT_TRUE(box.intersects(GISBoundingBox(GISPoint(3, 0), GISPoint(6, 2))));
    EXPECT_FALSE(box.intersects(GISBoundingBox(GISPoint(3.1, 0), GISPoint(6, 2))));
    EXPECT_FALSE(box.intersects(GISBoundingBox(GISPoint(0, 4.5), GISPoint(2, 9))));
}

TEST(GISBoundingBoxTest, Extend) {
    GISBoundingBox empty;
    // Taking in an invalid box changes nothing. An invalid box that takes in a valid one adopts
    // that box's corners instead of growing from the origin; otherwise its min would stay (0,0).
    empty.extend(GISBoundingBox());
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(empty.getMin(), GISPoint(0, 0));

    const GISBoundingBox far(GISPoint(5, 6), GISPoint(7, 8));
    GISBoundingBox taken;
    taken.extend(far);
    EXPECT_TRUE(taken.isValid());
    EXPECT_EQ(taken.getMin(), GISPoint(5, 6));
    EXPECT_EQ(taken.getMax(), GISPoint(7, 8));

    taken.extend(GISBoundingBox());
    EXPECT_EQ(taken.getMin(), GISPoint(5, 6));

    // The union takes the per-coordinate extremes: min (min(5,-1), min(6,7)) = (-1,6) and max
    // (max(7,6), max(8,10)) = (7,10).
    taken.extend(GISBoundingBox(GISPoint(-1, 7), GISPoint(6, 10)));
    EXPECT_EQ(taken.getMin(), GISPoint(-1, 6));
    EXPECT_EQ(taken.getMax(), GISPoint(7, 10));
}

TEST(GISBoundingBoxTest, EnlargeDoublesAroundTheCentre) {
    // The 2 by 4 box centred on (1,2) becomes 4 by 8 around the same centre, from (1-2, 2-4) to
    // (1+2, 2+4); the default box stays invalid.
    GISBoundingBox box(GISPoint(0, 0), GISPoint(2, 4));
    box.enlarge();
    EXPECT_EQ(box.getMin(), GISPoint(-1, -2));
    EXPECT_EQ(box.getMax(), GISPoint(3, 6));

    GISBoundingBox empty;
    empty.enlarge();
    EXPECT_FALSE(empty.isValid());
}

}  // namespace
