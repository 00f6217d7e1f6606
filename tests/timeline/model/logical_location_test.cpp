/*
 * Exercises logical locations in a fixture database: geographic labels built up the aggregation
 * hierarchy, feature types kept as properties, gathering of referenced GIS manifolds, position
 * manifolds, point shapes, and the store that numbers, owns and replaces locations. The
 * LocationTest fixture creates locations through the database, tags them with text properties and
 * links them to manifolds by GIS references that name the fixture's URI. A location is placed in
 * two steps: createPosition builds a manifold and returns its key, and only a reference to that
 * key gives the location a position.
 */
#include "timeline/model/location_database.h"

#include "base/output_stream.h"
#include "gis/geometry.h"
#include "gis/node_label.h"
#include "support/log_capture.h"
#include "timeline/model/shapes.h"
#include "timeline/support/fixture_database.h"

#include <gtest/gtest.h>

namespace {

using urdal::test::FixtureDatabase;
using urdal::test::LogCapture;

// Locations of one database, with the GIS references and the properties
// that give them their geography.
class LocationTest : public testing::Test {
  protected:
    ZuvDatabaseInstance& database() { return fixture.database(); }
    GISDbInstance& gis() { return database().getGis(); }

    // Lid 0 lets the database number the new object. A reference dynamic_cast throws std::bad_cast
    // if the object built for ZUV_LOCATION is not a ZuvLogicalLocation, which fails the test.
    ZuvLogicalLocation& place(const std::wstring& name) {
        ZuvObject* created = database().createObject(ZuvUIdent(fixture.dbid(), 0, ZUV_LOCATION));
        created->setName(0, name);
        return dynamic_cast<ZuvLogicalLocation&>(*created);
    }
    void setText(ZuvObject& object, const std::string& name, const std::string& text) {
        // Text properties such as "geoloc" and "geoloc.label" are what getGeoLabel reads to decide
        // whether a location is marked out and how it is labelled.
        object.getProperties().set(name, ZuvPropertyValue(VwValue(text), false, true, false), true);
    }
    void refer(const ZuvObject& location, int manifold, const std::string& dbname) {
        // The manifold key goes into the reference. Its database name decides whether getManifold
        // follows it, since one naming another database adds nothing.
        ZuvReference reference(dbname, ZUV_REF_GIS, manifold, ZUV_AGG);
        database().addReference(location.getLocalOId(), reference, false);
    }
    void refer(const ZuvObject& location, int manifold) {
        refer(location, manifold, fixture.uri());
    }
    // A manifold holding one owned node label at the point.
    void pointManifold(int key, const GISPoint& point, const std::wstring& label = L"") {
        GISManifold& manifold = gis().getOrCreateManifold(key);
        manifold.setLabel(label);
        // true hands ownership of the label to the manifold.
        manifold.addObject(new GISNodeLabel(point, 0), true);
    }

    FixtureDatabase fixture{"places"};
};

TEST_F(LocationTest, GeographicLabelsJoinThePartsUpTheHierarchy) {
    ZuvLogicalLocation& lyon = place(L"Lyon (69)");
    ZuvLogicalLocation& france = place(L"France");
    ZuvLogicalLocation& europe = place(L"Europe");
    fixture.aggregate(france.getOId(), lyon.getOId());
    fixture.aggregate(europe.getOId(), france.getOId());
    // Only locations marked geoloc=out get a label, so Europe, left unmarked, gives an empty one.
    setText(lyon, "geoloc", "out");
    setText(france, "geoloc", "out");
    setText(france, "geoloc.label", "FR");
    EXPECT_TRUE(lyon.isGeolocOut());
    EXPECT_FALSE(europe.isGeolocOut());
    // Lyon's part drops the parenthesised part of its name, and France contributes its
    // geoloc.label instead of its name.
    EXPECT_EQ(lyon.getGeoLabel(), "Lyon, FR");
    EXPECT_EQ(europe.getGeoLabel(), "");

    // An empty part still takes its place before the next ", ".
    ZuvLogicalLocation& nameless = place(L"");
    // A location with an empty name under France, marked out, yields ", FR".
    fixture.aggregate(france.getOId(), nameless.getOId());
    setText(nameless, "geoloc", "out");
    EXPECT_EQ(nameless.getGeoLabel(), ", FR");

    // A hierarchy read from a file may loop back on itself.
    fixture.aggregate(lyon.getOId(), europe.getOId());
    // With Europe made a child of Lyon the hierarchy loops. Each location still appears once,
    // starting from the one asked about, so the walk stops before revisiting.
    setText(europe, "geoloc", "out");
    EXPECT_EQ(lyon.getGeoLabel(), "Lyon, FR, Europe");
    EXPECT_EQ(france.getGeoLabel(), "FR, Europe, Lyon");
}

TEST_F(LocationTest, FeatureTypesAreKeptAsReadOnlyProperties) {
    ZuvLogicalLocation& town = place(L"Town");
    // An unset feature type reads as 0. Once set, it is kept as text in "location.ftype", flagged
    // read-only, persistent and internal.
    EXPECT_EQ(town.getFeatureType(), 0);
    town.setFeatureType(4);
    EXPECT_EQ(town.getFeatureType(), 4);
    ZuvPropertyValue value;
    ASSERT_TRUE(town.getProperties().get("location.ftype", value));
    EXPECT_EQ(value.getValue().asString(), "4");
    EXPECT_TRUE(value.isReadonly());
    EXPECT_TRUE(value.isPersistent());
    EXPECT_TRUE(value.isInternal());
}

TEST_F(LocationTest, ManifoldsAreGatheredInsideTheEnvelope) {
    ZuvLogicalLocation& region = place(L"Region");
    pointManifold(1, GISPoint(1, 1));
    pointManifold(2, GISPoint(10, 10));
    gis().getOrCreateManifold(3);
    // Manifold 3 is empty and manifold 7 does not exist yet. The second reference to 1 names
    // another database.
    for (int key : {1, 2, 3, 7}) refer(region, key);
    refer(region, 1, "no such database");

    GISManifold everything;
    region.getManifold(GISBoundingBox(), everything);
    // The count is 4 (manifolds 1, 2, 3 and 7): the foreign reference adds nothing, and key 7 is
    // created on demand.
    EXPECT_EQ(everything.getCount(), 4);
    EXPECT_EQ(gis().getManifolds().count(7), 1U);
    const GISObject* label = gis().getManifold(1).getEntries().front().getObject();
    // Gathering sets the node label inside manifold 1 to the location's name.
    EXPECT_EQ(label->getLabel(), L"Region");

    GISManifold inside;
    // Only manifold 1, whose point lies at the box corner (1,1), is kept. Manifold 2 at (10,10)
    // and the empty manifolds drop out.
    region.getManifold(GISBoundingBox(GISPoint(0, 0), GISPoint(1, 1)), inside);
    ASSERT_EQ(inside.getCount(), 1);
    EXPECT_EQ(inside.getEntries().front().getObject(), &gis().getManifold(1));
    // The result points at the GIS instance's manifold without owning it, so destroying the result
    // leaves that manifold intact.
    EXPECT_FALSE(inside.getEntries().front().isOwned());
}

TEST_F(LocationTest, APositionIsOneReferenceToAPositionManifold) {
    ZuvLogicalLocation& town = place(L"Town");
    town.setFeatureType(4);
    gis().getOrCreateManifold(1);
    gis().getOrCreateManifold(2);
    GISPoint point;
    EXPECT_FALSE(town.hasPosition());
    EXPECT_FALSE(town.getPosition(point));

    // Clearing the flag first shows that createPosition itself marks the GIS modified.
    gis().clearModified();
    // Keys 1 and 2 are taken, so the new manifold gets key 3.
    EXPECT_EQ(town.createPosition(GISPoint(5, 6)), 3);
    EXPECT_TRUE(gis().isModified());
    GISManifold& manifold = gis().getManifold(3);
    EXPECT_EQ(manifold.getLabel(), L"[position]");
    // For feature type 4, both the manifold and its node label are placed on layer 3.
    EXPECT_EQ(manifold.getLayer(), 3);
    ASSERT_EQ(manifold.getCount(), 1);
    const auto* label =
        dynamic_cast<const GISNodeLabel*>(manifold.getEntries().front().getObject());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLayer(), 3);
    // Creating the manifold does not link it. hasPosition needs the location's reference to that
    // key.
    EXPECT_FALSE(town.hasPosition());

    refer(town, 3);
    ASSERT_TRUE(town.getPosition(point));
    EXPECT_EQ(point.getX(), 5);
    EXPECT_EQ(point.getY(), 6);
    // With a position already referenced, createPosition moves the existing label to the new point
    // and returns the same key, adding no manifold.
    EXPECT_EQ(town.createPosition(GISPoint(7, 8)), 3);
    EXPECT_EQ(label->getPoint().getX(), 7);
    EXPECT_EQ(gis().getManifolds().size(), 3U);

    // A second GIS reference, here to the unlabelled manifold 1, leaves the location without a
    // position.
    refer(town, 1);
    EXPECT_FALSE(town.hasPosition());
}

TEST_F(LocationTest, FeatureTypesWithoutACodeArePlacedOnLayerZero) {
    // Feature types 0, 1 and 99 all produce a position manifold on layer 0.
    for (int featureType : {0, 1, 99}) {
        SCOPED_TRACE(featureType);
        ZuvLogicalLocation& town = place(L"Town");
        town.setFeatureType(featureType);
        EXPECT_EQ(gis().getManifold(town.createPosition(GISPoint(0, 0))).getLayer(), 0);
    }
}

TEST_F(LocationTest, LocationsOutsideAnOpenDatabaseHaveNoPosition) {
    // A default-built location reports no position. One naming database id 999, which is not open,
    // throws an int from each call that needs its database.
    EXPECT_FALSE(ZuvLogicalLocation().hasPosition());
    const ZuvLogicalLocation closed(1, 999);
    EXPECT_THROW(closed.hasPosition(), int);
    EXPECT_THROW(ZuvLogicalLocation(1, 999).createPosition(GISPoint(0, 0)), int);
    GISManifold result;
    EXPECT_THROW(closed.getManifold(GISBoundingBox(), result), int);
}

TEST_F(LocationTest, PlacedLocationsAndTheirEventsGivePointShapes) {
    ZuvLogicalLocation& town = place(L"Town");
    refer(town, town.createPosition(GISPoint(2, 2)));
    ZuvLogicalLocation& far = place(L"Far");
    refer(far, far.createPosition(GISPoint(50, 50)));
    place(L"Unplaced");
    const ZuvUIdent battle = fixture.addEvent(L"Battle");
    fixture.link(battle, town.getOId());
    const ZuvUIdent lost = fixture.addEvent(L"Lost");
    // This event links to location 99, which does not exist, so it yields no shape.
    fixture.link(lost, ZuvUIdent(fixture.dbid(), 99, ZUV_LOCATION));

    ZuvShapeCollection shapes;
    // Far at (50,50) lies outside the box and Unplaced has no position. The event's point is
    // expected before its location's.
    database().collectPositions(shapes, GISBoundingBox(GISPoint(0, 0), GISPoint(10, 10)));
    ASSERT_EQ(shapes.getPoints().size(), 2U);
    EXPECT_EQ(shapes.getPoints()[0].getOId(), battle);
    EXPECT_EQ(shapes.getPoints()[1].getOId(), town.getOId());
    EXPECT_EQ(shapes.getPoints()[1].getPoint().getX(), 2);
}

TEST_F(LocationTest, TheDatabaseStoresFindsAndDeletesItsLocations) {
    ZuvLogicalLocation& town = place(L"Town");
    EXPECT_EQ(town.getOId(), ZuvUIdent(fixture.dbid(), 1, ZUV_LOCATION));
    EXPECT_EQ(town.getType(), ZUV_TYPE_LOCATION);
    EXPECT_EQ(database().findObject(town.getOId()), &town);
    // For an unknown location lid, findObject gives an empty object with id 0 rather than null.
    const ZuvObject* missing = database().findObject(ZuvUIdent(fixture.dbid(), 9, ZUV_LOCATION));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getId(), 0);
    // Adding a location through addObject is expected to return 0, whereas addLocation below
    // numbers it.
    EXPECT_EQ(database().addObject(new ZuvLogicalLocation(0, fixture.dbid())), 0);

    ZuvLinkedLocation copied(0, fixture.dbid(), "text", 3);
    // addLocation takes the next free lid (2) and writes it back into the object given. What is
    // stored under 2 is not a ZuvLinkedLocation.
    EXPECT_EQ(database().addLocation(copied), 2);
    EXPECT_EQ(copied.getOId().getLid(), 2);
    const ZuvLocationDatabase& locations = database().getLocationDatabase();
    EXPECT_EQ(dynamic_cast<ZuvLinkedLocation*>(locations.getLocation(2)), nullptr);

    ZuvObject renamed(town);
    renamed.setName(0, L"City");
    // modifyObject copies the given name onto the stored town. It reports false for a lid the
    // database does not hold.
    EXPECT_TRUE(database().modifyObject(town.getOId(), renamed));
    EXPECT_EQ(town.getName(0), L"City");
    EXPECT_FALSE(database().modifyObject(ZuvUIdent(fixture.dbid(), 9, ZUV_LOCATION), renamed));

    ZuvObjectMap roots;
    fixture.aggregate(town.getOId(), ZuvUIdent(fixture.dbid(), 2, ZUV_LOCATION));
    // Once location 2 is aggregated under the town, the true flag collects one entry from the two
    // locations.
    database().collectObjects(roots, ZUV_LOCATION, true);
    EXPECT_EQ(roots.size(), 1U);

    database().setSaved();
    // Deleting after setSaved marks the database modified again. clear then empties the location
    // store seen through the same reference.
    database().deleteObject(town.getOId(), true);
    EXPECT_TRUE(database().isModified());
    EXPECT_EQ(locations.getLocations().size(), 1U);
    database().clear();
    EXPECT_TRUE(locations.getLocations().empty());
}

TEST(LocationDatabaseTest, NumbersOwnsAndReplacesItsLocations) {
    ZuvLocationDatabase locations(2);
    EXPECT_EQ(locations.getNextId(), 1);
    // A null location is refused with 0 and does not set the modified flag.
    EXPECT_EQ(locations.addLocation(nullptr), 0);
    EXPECT_FALSE(locations.isModified());

    // An explicit lid is kept. A lid of 0 takes one past the highest so far (5 after 4), and
    // getNextId follows the highest (9 after 8).
    EXPECT_EQ(locations.addLocation(new ZuvLogicalLocation(4, 2)), 4);
    auto* added = new ZuvLogicalLocation();
    EXPECT_EQ(locations.addLocation(added), 5);
    EXPECT_EQ(added->getOId(), ZuvUIdent(2, 5, ZUV_LOCATION));
    EXPECT_EQ(locations.addLocation(new ZuvLogicalLocation(8, 2)), 8);
    EXPECT_EQ(locations.getNextId(), 9);

    // Adding under an id in use deletes the location it displaces.
    auto* replacement = new ZuvLogicalLocation(8, 2);
    // The replacement displaces the location held under 8. Re-adding that same pointer returns 8
    // again without the displacement deleting it.
    EXPECT_EQ(locations.addLocation(replacement), 8);
    EXPECT_EQ(locations.getLocation(8), replacement);
    EXPECT_EQ(locations.addLocation(replacement), 8);

    locations.clearModified();
    EXPECT_FALSE(locations.removeLocation(3));
    EXPECT_FALSE(locations.isModified());
    EXPECT_TRUE(locations.removeLocation(4));
    EXPECT_TRUE(locations.isModified());

    // An unknown lid gives an empty location with id 0. A change made to it is not seen by a later
    // lookup.
    ZuvLogicalLocation* fallback = locations.getLocation(3);
    EXPECT_EQ(fallback->getId(), 0);
    fallback->setName(0, L"polluted");
    EXPECT_EQ(locations.getLocation(3)->getName(0), L"");

    ZuvLogicalLocation source(0, 2);
    source.setName(0, L"Named");
    locations.clearModified();
    // replaceLocation fails for an absent lid, leaving the modified flag unset. For a present lid
    // it copies the source in, name included.
    EXPECT_FALSE(locations.replaceLocation(3, source));
    EXPECT_FALSE(locations.isModified());
    EXPECT_TRUE(locations.replaceLocation(5, source));
    EXPECT_TRUE(locations.isModified());
    EXPECT_EQ(locations.getLocation(5)->getName(0), L"Named");
}

TEST(LocationDatabaseTest, ContainersHoldingLocationsAreNeverCopied) {
    // Copying or assigning works only while no location is held. Otherwise it throws an int, and
    // the target keeps its database id and contents.
    ZuvLocationDatabase empty(3);
    ZuvLocationDatabase copy(empty);
    EXPECT_EQ(copy.getDbid(), 3);
    ZuvLocationDatabase assigned;
    assigned = empty;
    EXPECT_EQ(assigned.getDbid(), 3);

    ZuvLocationDatabase holding(1);
    holding.addLocation(new ZuvLogicalLocation());
    EXPECT_THROW(ZuvLocationDatabase{holding}, int);
    EXPECT_THROW(assigned = holding, int);
    EXPECT_THROW(holding = empty, int);
    EXPECT_EQ(holding.getDbid(), 1);
    EXPECT_EQ(holding.getLocations().size(), 1U);
}

TEST(LocationDatabaseTest, Dump) {
    LogCapture log;
    ZuvLocationDatabase locations(2);
    locations.dump(vwout());
    EXPECT_EQ(log.text(), "Location database: db id=2\nLocations sz=0\n");
    locations.addLocation(new ZuvLogicalLocation());
    log.clear();
    locations.dump(vwout());
    // Only the start of the second dump is fixed: the header, the size, then each entry's id
    // followed by the location's own dump.
    EXPECT_EQ(log.text().rfind("Location database: db id=2\nLocations sz=1\nid=1,[id=0", 0), 0U);
}

TEST(LinkedLocationTest, AlwaysTakesItsNameThroughItsLink) {
    // A linked location keeps the text and number it was built with and reports hasLink.
    // Default-built, its number is 0.
    const ZuvLinkedLocation linked(3, 1, "text", 7);
    EXPECT_TRUE(linked.hasLink());
    EXPECT_FALSE(ZuvLogicalLocation(3, 1).hasLink());
    EXPECT_EQ(linked.getNumber(), 7);
    EXPECT_EQ(linked.getText(), "text");
    EXPECT_EQ(linked.getType(), ZUV_TYPE_LOCATION);
    EXPECT_EQ(ZuvLinkedLocation().getNumber(), 0);
}

}  // namespace
