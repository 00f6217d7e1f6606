/*
 * Checks ZuvObject: its defaults and text form, and that copies own their link, properties and
 * time. It also covers the type an object gets from its identifier's kind, names read through
 * links into open databases, and auto-sizing of an object's time from its aggregates and links.
 * Most tests build real objects in a fixture database so that links, aggregates and parents can be
 * resolved.
 */
#include "timeline/model/object.h"

#include "timeline/model/object_factory.h"
#include "timeline/support/fixture_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <utility>

namespace {

using urdal::test::FixtureDatabase;

TEST(ObjectTest, DefaultObject) {
    ZuvObject object;
    EXPECT_EQ(object.getType(), ZUV_TYPE_OTHER);
    EXPECT_FALSE(object.hasLink());
    EXPECT_EQ(object.getName(0), L"");
    EXPECT_TRUE(object.isTopLevel());
    // A default object has no parent, so it is its own root.
    EXPECT_EQ(object.getRoot(), &object);
    EXPECT_EQ(object.getLink().getCKind(), ZUV_LINK);
    std::ostringstream text;
    text << object;
    // The default time prints as "?", and the unset link prints with an empty database name and
    // kind NONE.
    EXPECT_EQ(text.str(),
              "[id=0,oid=[dbid=0,lid=[0,kind=NONE]],poid=[dbid=0,lid=[0,kind=NONE]],name=\"\","
              "comment=\"\",when(0,0)=?,lnk=[dbname=\"\",id=0,relid=0,kind=NONE,ckind=LINK]\n"
              "props=]");
}

// Link and properties are kept apart from the object until they are set:
// copies and assignments must still give each object its own.
TEST(ObjectTest, CopiesOwnTheirLinkAndProperties) {
    ZuvObject original(5, ZuvUIdent(0, 5, ZUV_PERSON));
    original.setLink("other", 7);
    original.getProperties().add("colour", ZuvPropertyValue(VwValue("red"), false, true, false));
    ZuvObject copy(original);
    ZuvObject assigned;
    assigned = original;
    // Each change is made on the copy or on the assigned object only; the checks below show the
    // original is untouched.
    copy.setLink("third", 9);
    copy.getProperties().set("colour", ZuvPropertyValue(VwValue("blue"), false, true, false),
                             false);
    assigned.getProperties().clear();
    EXPECT_EQ(original.getLinkDatabaseName(), "other");
    EXPECT_EQ(original.getLinkId(), 7);
    EXPECT_EQ(original.getProperties().getMap().at("colour").getValue().asString(), "red");
    EXPECT_EQ(copy.getLinkId(), 9);
    EXPECT_EQ(copy.getProperties().getMap().at("colour").getValue().asString(), "blue");
    EXPECT_EQ(assigned.getLinkId(), 7);
    EXPECT_TRUE(assigned.getProperties().getMap().empty());
    // Renaming the database of a link that is not set names the empty database.
    ZuvObject unlinked;
    unlinked.renameLinkDatabase("old", "new");
    EXPECT_EQ(unlinked.getLinkDatabaseName(), "");
    EXPECT_FALSE(unlinked.getLink().isSet());
}

// An object holds no time until it has one; the time it gets is its own, and
// a later unknown time replaces it.
TEST(ObjectTest, TimesAreOwnedAndEveryChangeSticks) {
    ZuvObject original;
    ZuvObject untimed(original);
    // The non-const getWhen returns a writable time, and here it is assigned through directly.
    original.getWhen() = EventTime("1900");
    // std::as_const selects the const overload, so this check only reads the time.
    EXPECT_EQ(std::as_const(original).getWhen(), EventTime("1900"));
    // untimed was copied before the time was set, so it stays unknown.
    EXPECT_EQ(std::as_const(untimed).getWhen().getType(), EventTime::kUnknown);
    ZuvObject copy(original);
    copy.setWhen(EventTime("1950"));
    EXPECT_EQ(std::as_const(original).getWhen(), EventTime("1900"));
    // Setting a default EventTime turns the time back to unknown and invalid.
    original.setWhen(EventTime());
    EXPECT_EQ(std::as_const(original).getWhen().getType(), EventTime::kUnknown);
    EXPECT_FALSE(std::as_const(original).getWhen().isValid());
    EXPECT_EQ(std::as_const(copy).getWhen(), EventTime("1950"));
    // An unknown time that carries a modifier is kept whole.
    EventTime open;
    open.getBound(1).setModifier(ZuvTimeModifier::MOD_DEATH);
    untimed.setWhen(open);
    EXPECT_EQ(std::as_const(untimed).getWhen().getBound(1).getModifier(),
              ZuvTimeModifier::MOD_DEATH);
}

TEST(ObjectTest, TypesFollowTheIdentifiersOwnKind) {
    struct Case {
        int kind;
        int type;
    };
    // Each kind maps to a type number; kinds without an object type, such as EVREF and PRSFOLDER,
    // give 0.
    const Case cases[] = {{ZUV_EVENT, 2},    {ZUV_PERSON, 3},  {ZUV_LOCATION, 4},
                          {ZUV_GIS, 8},      {ZUV_PICTURE, 5}, {ZUV_WORK, 6},
                          {ZUV_RELATION, 7}, {ZUV_EVREF, 0},   {ZUV_PRSFOLDER, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(ZuvObjectTypeOf(c.kind), c.type);
        // The factory takes the id from the identifier's lid, here 3.
        const std::unique_ptr<ZuvObject> made(ZuvCreateObject(ZuvUIdent(1, 3, c.kind)));
        EXPECT_EQ(made->getType(), c.type);
        EXPECT_EQ(made->getOId(), ZuvUIdent(1, 3, c.kind));
        EXPECT_EQ(made->getId(), 3);
    }
    const std::unique_ptr<ZuvObject> event(ZuvCreateObject(ZuvUIdent(1, 3, ZUV_EVENT)));
    EXPECT_NE(dynamic_cast<ZuvEvent*>(event.get()), nullptr);
}

TEST(ObjectTest, NamesFollowLinksToOpenDatabasesOnly) {
    FixtureDatabase fixture;
    const ZuvUIdent target = fixture.addEvent(L"a/b/c");
    ZuvEvent event(7, fixture.dbid());
    event.setName(0, L"own");
    // The link points into the fixture's own database by its URI, so names are read from the
    // target event.
    event.setLink(fixture.uri(), target.getLid());
    EXPECT_EQ(event.getLink().getKind(), ZUV_REF_EVENT);
    EXPECT_EQ(event.getLink().getCKind(), ZUV_LINK);
    EXPECT_EQ(event.getLink().getRelid(), 0);
    EXPECT_EQ(event.getName(0), L"a/b/c");
    // The display name drops the slashes: "a/b/c" becomes "abc".
    EXPECT_EQ(event.getDisplayName(0), L"abc");
    EXPECT_EQ(event.getComment(0), L"");

    ZuvObject relation(1, ZuvUIdent(fixture.dbid(), 1, ZUV_RELATION));
    relation.setName(0, L"relation");
    // A relation object does not keep the link, so it reports none and keeps its own name.
    relation.setLink(ZuvReference(fixture.uri(), ZUV_REF_EVENT, target.getLid(), ZUV_LINK));
    EXPECT_FALSE(relation.hasLink());
    EXPECT_EQ(relation.getName(0), L"relation");

    // No open database is named "closed", so there is no linked object and the event's own name
    // shows.
    event.setLink("closed", target.getLid());
    EXPECT_EQ(event.getLinkedObject(), nullptr);
    EXPECT_EQ(event.getName(0), L"own");
    // The rename succeeds, and the name is read through the link again.
    EXPECT_TRUE(event.renameLinkDatabase("closed", fixture.uri()));
    EXPECT_EQ(event.getName(0), L"a/b/c");
}

TEST(ObjectTest, AutoSizeCountsAggregatesAndLinksOnlyWhenAsked) {
    FixtureDatabase fixture;
    const ZuvUIdent parent = fixture.addEvent(L"parent");
    fixture.aggregate(parent, fixture.addEvent(L"a", "1900"));
    fixture.aggregate(parent, fixture.addEvent(L"b", "1950"));
    fixture.link(parent, fixture.addEvent(L"c", "2000"));
    ZuvObject& object = fixture.object(parent);

    // Without setAutoSize, autoSize leaves the time unknown.
    object.autoSize(false, false);
    EXPECT_EQ(object.getWhen().getType(), EventTime::kUnknown);
    object.setAutoSize(true, false);
    // With only aggregates enabled, the time spans a (1900) to b (1950).
    object.autoSize(false, false);
    EXPECT_EQ(object.getWhen(), EventTime("[1900;1950]"));
    // Passing true for links includes c (2000) on this call even though links were not enabled.
    object.autoSize(false, true);
    EXPECT_EQ(object.getWhen(), EventTime("[1900;2000]"));
    object.setAutoSize(true, true);
    // Once links are enabled, they are counted without being asked for on each call.
    object.autoSize(false, false);
    EXPECT_EQ(object.getWhen(), EventTime("[1900;2000]"));

    const ZuvUIdent empty = fixture.addEvent(L"empty", "1800");
    // Lid 99 holds no object, and auto-sizing then replaces the event's own 1800 with an unknown
    // time.
    fixture.aggregate(empty, ZuvUIdent(fixture.dbid(), 99, ZUV_EVENT));
    fixture.object(empty).setAutoSize(true, false);
    fixture.object(empty).autoSize(false, false);
    EXPECT_EQ(fixture.object(empty).getWhen().getType(), EventTime::kUnknown);
}

TEST(ObjectTest, AutoSizePropagatesToTheParents) {
    FixtureDatabase fixture;
    const ZuvUIdent top = fixture.addEvent(L"top");
    const ZuvUIdent middle = fixture.addEvent(L"middle");
    const ZuvUIdent leaf = fixture.addEvent(L"leaf", "1700");
    fixture.aggregate(top, middle);
    fixture.aggregate(middle, leaf);
    fixture.object(top).setAutoSize(true, false);
    fixture.object(middle).setAutoSize(true, false);
    EXPECT_EQ(fixture.object(leaf).getRoot(), &fixture.object(top));
    // With the first argument true, the leaf's 1700 moves up through middle to top.
    fixture.object(leaf).autoSize(true, false);
    EXPECT_EQ(fixture.object(top).getWhen(), EventTime("1700"));
}

TEST(ObjectTest, ReferenceCountsThroughTheGroup) {
    urdal::test::SampleDatabase sample;
    ZuvObject& war = sample.fixture.object(sample.war);
    EXPECT_EQ(war.getReferenceCount(), 2);
    EXPECT_EQ(war.getEventReferenceCount(), 2);
    EXPECT_TRUE(war.hasEventReferences());
    EXPECT_EQ(sample.fixture.object(sample.battle).getAggregationCount(false), 1);
    EXPECT_EQ(sample.fixture.object(sample.battle).getAggregationCount(true), 1);
    EXPECT_EQ(sample.fixture.object(sample.jean).getAggregationCount(false), 1);
    // jean's count is 1 when false is passed and 0 when true is passed.
    EXPECT_EQ(sample.fixture.object(sample.jean).getAggregationCount(true), 0);
    EXPECT_EQ(sample.fixture.object(sample.jean).getLocation(), nullptr);
}

}  // namespace
