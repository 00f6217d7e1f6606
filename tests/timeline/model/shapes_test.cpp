/*
 * Checks the shape collection's nearest-shape search against squared distances and a radius, the
 * int thrown on empty results or on missing objects, and how points are projected through a
 * coordinate transform.
 */
#include "timeline/model/shapes.h"

#include "timeline/model/object.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ShapesTest, NearestShapeStrictlyWithinTheRadius) {
    ZuvObject a(1, ZuvUIdent(1, 1, ZUV_EVENT)), b(2, ZuvUIdent(1, 2, ZUV_EVENT)),
        c(3, ZuvUIdent(1, 3, ZUV_EVENT));
    ZuvShapeCollection shapes;
    // An empty collection throws an int instead of returning a shape.
    EXPECT_THROW(shapes.findNearest(GISPoint(0, 0), 5), int);
    shapes.addPoint(ZuvPointShape(&a, GISPoint(2, 0)));   // squared distance 4
    shapes.addPoint(ZuvPointShape(&b, GISPoint(0, -1)));  // 1
    shapes.addPoint(ZuvPointShape(&c, GISPoint(1, 0)));   // 1, a tie
    // With radius 2, b and c tie at squared distance 1, and b, which was added first, is the one
    // expected.
    EXPECT_EQ(shapes.findNearest(GISPoint(0, 0), 2).getOId(), ZuvUIdent(1, 2, ZUV_EVENT));
    // Radius 1 leaves out squared distance 1, so a match must lie strictly inside the radius.
    EXPECT_THROW(shapes.findNearest(GISPoint(0, 0), 1), int);
    // With radius 0, even a shape exactly on the point is not found.
    EXPECT_THROW(shapes.findNearest(GISPoint(1, 0), 0), int);
    EXPECT_EQ(shapes.findNearest(GISPoint(2, 0), 0.5).getObject(), &a);
}

TEST(ShapesTest, SegmentsAndShapesWithoutObject) {
    const ZuvSegmentShape segment(GISSegment(GISPoint(0, 0), GISPoint(5, 5)));
    EXPECT_EQ(segment.squaredDistance(GISPoint(100, 100)), 0);
    EXPECT_THROW(segment.getObject(), int);
    EXPECT_THROW(ZuvPointShape().getOId(), int);
    ZuvShapeCollection shapes;
    shapes.addPoint(ZuvPointShape());
    shapes.clear();
    EXPECT_TRUE(shapes.getPoints().empty());
}

TEST(ShapesTest, ProjectThroughATransform) {
    struct HalveAndTruncate : ZuvCoordinateTransform {
        int transformX(double x) const override { return static_cast<int>(x / 2); }
        int transformY(double y) const override { return static_cast<int>(y / 2); }
    };
    ZuvShapeCollection shapes;
    shapes.addPoint(ZuvPointShape(nullptr, GISPoint(3.7, 5.2)));
    shapes.project(HalveAndTruncate());
    // 3.7 / 2 = 1.85 truncates to 1, and 5.2 / 2 = 2.6 truncates to 2.
    EXPECT_EQ(shapes.getPoints()[0].getPoint(), GISPoint(1.0, 2.0));
}

}  // namespace
