/*
 * Tests ZuvApplication::getManifold and getManifold2, which gather the GIS positions of a location
 * and of locations tied to it by aggregation into a GISManifold and a bounding box. The fixture
 * builds four locations in one fixture database and an aggregation tree among them; each location
 * has one aggregated GIS position reference. The tests count manifold entries under a box filter,
 * check how a lone point is widened, and check which idents are ignored. They also check that
 * loops are walked once and what getManifold2 picks inside the location's bounds.
 */
#include "gis/manifold.h"
#include "gis/node_label.h"
#include "support/capturing_sink.h"
#include "timeline/model/application.h"
#include "timeline/model/logical_location.h"
#include "timeline/support/fixture_database.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using urdal::test::FixtureDatabase;

// A region at (2.1, 2.1) aggregating a town at (2, 2) and a far place at
// (50, 50); the town aggregates a quarter at (2, 2) too.
class ApplicationManifoldTest : public testing::Test {
  protected:
    ApplicationManifoldTest() {
        region = &place(L"Region", GISPoint(2.1, 2.1));
        town = &place(L"Town", GISPoint(2, 2));
        far = &place(L"Far", GISPoint(50, 50));
        quarter = &place(L"Quarter", GISPoint(2, 2));
        fixture.aggregate(region->getOId(), town->getOId());
        fixture.aggregate(region->getOId(), far->getOId());
        fixture.aggregate(town->getOId(), quarter->getOId());
    }

    // Creates a location with lid 0 in its requested ident and names it in language 0. It gives
    // the location a position through an aggregated GIS reference. The dynamic_cast throws
    // std::bad_cast if the created object is not a ZuvLogicalLocation.
    ZuvLogicalLocation& place(const std::wstring& name, const GISPoint& point) {
        ZuvDatabaseInstance& database = fixture.database();
        ZuvObject* created = database.createObject(ZuvUIdent(fixture.dbid(), 0, ZUV_LOCATION));
        created->setName(0, name);
        auto& location = dynamic_cast<ZuvLogicalLocation&>(*created);
        ZuvReference position(fixture.uri(), ZUV_REF_GIS, location.createPosition(point), ZUV_AGG);
        database.addReference(location.getLocalOId(), position, false);
        return location;
    }
    static size_t size(const GISManifold& manifold) { return manifold.getEntries().size(); }

    ZuvApplication& application = *ZuvApplication::getInstance(0);
    FixtureDatabase fixture{"places"};
    ZuvLogicalLocation* region = nullptr;
    ZuvLogicalLocation* town = nullptr;
    ZuvLogicalLocation* far = nullptr;
    ZuvLogicalLocation* quarter = nullptr;
};

TEST_F(ApplicationManifoldTest, ALocationAndTheLocationsBelowIt) {
    GISBoundingBox everywhere;
    GISManifold manifold;
    // With a default-constructed box nothing is filtered out: region, town, far place and quarter
    // give four entries.
    application.getManifold(region->getOId(), everywhere, manifold, false, false);
    EXPECT_EQ(size(manifold), 4u);
    manifold.clear();
    // The (0,0)-(10,10) box leaves out only the far place at (50, 50), so three remain.
    GISBoundingBox nearby(GISPoint(0, 0), GISPoint(10, 10));
    application.getManifold(region->getOId(), nearby, manifold, false, false);
    EXPECT_EQ(size(manifold), 3u);
}

TEST_F(ApplicationManifoldTest, ASinglePointIsWidenedBeforeTheParentIsSearched) {
    GISBoundingBox box;
    GISManifold manifold;
    manifold.addObject(new GISNodeLabel(GISPoint(9, 9), 0), true);
    // With the last argument set, the town's lone point (2, 2) becomes a box widened by 0.2 each
    // way, 1.8 to 2.2, before its parent, the region, is searched.
    application.getManifold(town->getOId(), box, manifold, false, true);
    ASSERT_TRUE(box.isValid());
    EXPECT_DOUBLE_EQ(box.getMin().getX(), 1.8);
    EXPECT_DOUBLE_EQ(box.getMin().getY(), 1.8);
    EXPECT_DOUBLE_EQ(box.getMax().getX(), 2.2);
    EXPECT_DOUBLE_EQ(box.getMax().getY(), 2.2);
    // Emptied, then filled from the region down: region, town and quarter.
    EXPECT_EQ(size(manifold), 3u);
}

TEST_F(ApplicationManifoldTest, OnlyLocationsOfOpenDatabasesAreSearched) {
    struct Case {
        const char* name;
        ZuvUIdent ident;
    };
    // Database 0 and an event ident are both expected to leave the manifold as it was when the
    // fourth argument is false. When it is true they empty the manifold and leave the box invalid.
    const Case cases[] = {
        {"database 0", ZuvUIdent(0, region->getOId().getLid(), ZUV_LOCATION)},
        {"an event", ZuvUIdent(fixture.dbid(), 1, ZUV_EVENT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool rec : {false, true}) {
            GISBoundingBox box;
            GISManifold manifold;
            manifold.addObject(new GISNodeLabel(GISPoint(9, 9), 0), true);
            application.getManifold(c.ident, box, manifold, false, rec);
            EXPECT_EQ(size(manifold), 1u);
            application.getManifold(c.ident, box, manifold, true, rec);
            EXPECT_EQ(size(manifold), 0u);
            EXPECT_FALSE(box.isValid());
        }
    }
    urdal::test::CapturingSink sink;
    GISBoundingBox box;
    GISManifold manifold;
    // The fixture's dbid plus 7 names a database the fixture never opened: getManifold throws an
    // int, and the capturing sink records one error.
    EXPECT_THROW(application.getManifold(ZuvUIdent(fixture.dbid() + 7, 1, ZUV_LOCATION), box,
                                         manifold, false, false),
                 int);
    EXPECT_EQ(sink.errors.size(), 1u);
}

TEST_F(ApplicationManifoldTest, LocationsThatReferenceEachOtherAreSearchedOnce) {
    // The quarter aggregates the region back: parents and children loop.
    fixture.aggregate(quarter->getOId(), region->getOId());
    GISBoundingBox everywhere;
    GISManifold manifold;
    application.getManifold(town->getOId(), everywhere, manifold, false, false);
    EXPECT_EQ(size(manifold), 4u);
    GISBoundingBox box;
    application.getManifold(town->getOId(), box, manifold, true, true);
    EXPECT_TRUE(box.isValid());
    EXPECT_GE(size(manifold), 1u);
}

TEST_F(ApplicationManifoldTest, EveryOtherLocationInsideTheLocationsBounds) {
    GISBoundingBox box;
    GISManifold manifold;
    // The box starts from the region's own point (2.1, 2.1) widened by 0.2 to 1.9..2.3, and
    // getManifold2 then collects what lies inside it.
    application.getManifold2(region->getOId(), box, manifold, true);
    EXPECT_DOUBLE_EQ(box.getMin().getX(), 1.9);
    EXPECT_DOUBLE_EQ(box.getMax().getX(), 2.3);
    // The region's own, then the town and the quarter; the far place is out.
    EXPECT_EQ(size(manifold), 3u);
}

}  // namespace
