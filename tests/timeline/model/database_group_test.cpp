/*
 * Tests the database group that ZuvGetDatabaseGroup returns, in which FixtureDatabase objects also
 * register their databases. It covers how dbids are handed out and reused, the luid table that
 * numbers objects across databases, lookups in missing databases, the time span and modified
 * state, media objects linked to an event, and the dump text. Because every test shares this one
 * group, setup insists that it starts empty and teardown clears it for the next test.
 */
#include "timeline/model/database_group.h"

#include "support/capturing_sink.h"
#include "support/log_capture.h"
#include "timeline/model/media_object.h"
#include "timeline/support/fixture_database.h"

#include <gtest/gtest.h>

namespace {

using urdal::test::FixtureDatabase;

class DatabaseGroupTest : public testing::Test {
  protected:
    // Databases left behind by an earlier test would shift every id expected below, so the test
    // stops here first.
    void SetUp() override { ASSERT_EQ(group.getDatabaseCount(), 0); }
    void TearDown() override { group.clear(); }

    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
};

TEST_F(DatabaseGroupTest, DatabaseIdsAndRemoval) {
    // Dbids start at 1 and increase by one.
    EXPECT_EQ(group.addDatabase("a"), 1);
    EXPECT_EQ(group.addDatabase("b"), 2);
    EXPECT_EQ(group.addDatabase("c"), 3);
    EXPECT_FALSE(group.getDatabase(3).isModified());
    // removeDatabase answers the lowest dbid still in the group, or 0 once none is left. For
    // example, removing 2 from {1,2,3} answers 1.
    EXPECT_EQ(group.removeDatabase(2, false), 1);
    // A new id is one past the highest id present, so the gap at 2 is never refilled. Once 4
    // itself is removed, 4 is handed out again to "e".
    EXPECT_EQ(group.addDatabase("d"), 4);
    EXPECT_EQ(group.removeDatabase(4, false), 1);
    EXPECT_EQ(group.addDatabase("e"), 4);
    EXPECT_EQ(group.removeDatabase(1, false), 3);
    // Removing with true keeps the slot as an unloaded database with an empty uri that is not
    // modified, so it still counts and still answers 3.
    EXPECT_EQ(group.removeDatabase(3, true), 3);
    EXPECT_TRUE(group.getDatabase(3).isUnloaded());
    EXPECT_FALSE(group.getDatabase(3).isModified());
    EXPECT_EQ(group.getDatabase(3).getUri(), "");
    EXPECT_EQ(group.getDbidByUri("e"), 4);
    // Once its slot is emptied, the uri "c" is unknown: getDbidByUri answers 0, while
    // findDatabaseByUri throws an int.
    EXPECT_EQ(group.getDbidByUri("c"), 0);
    EXPECT_THROW(group.findDatabaseByUri("c"), int);
    EXPECT_EQ(group.removeDatabase(4, false), 3);
    EXPECT_EQ(group.removeDatabase(3, false), 0);
}

TEST_F(DatabaseGroupTest, LuidsNumberEventsThenPersonsOfEachDatabase) {
    FixtureDatabase first("first");
    FixtureDatabase second("second");
    for (int lid : {10, 20}) {
        ZuvEvent event(lid, first.dbid());
        first.database().addEvent(event);
    }
    first.database().addObject(new ZuvObject(7, ZuvUIdent(first.dbid(), 7, ZUV_PERSON)));
    ZuvEvent event(5, second.dbid());
    second.database().addEvent(event);

    EXPECT_EQ(group.getEventCount(), 4);
    struct Case {
        int luid, dbid, lid;
    };
    // Luids run over the databases, each database's events first and then its persons. In the
    // first database, events 10 and 20 get 1 and 2 and person 7 gets 3; the second database's
    // event 5 gets 4. The count of 4 above includes that person. Luids 99, 0 and -1 resolve to
    // dbid 0 and lid 0.
    const Case cases[] = {{1, first.dbid(), 10},
                          {2, first.dbid(), 20},
                          {3, first.dbid(), 7},
                          {4, second.dbid(), 5},
                          {99, 0, 0},
                          {0, 0, 0},
                          {-1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.luid);
        EXPECT_EQ(group.getLuidDbid(c.luid), c.dbid);
        EXPECT_EQ(group.getLuidLid(c.luid), c.lid);
        // An ident of kind ZUV_EVENT_LUID compares equal to the event ident that its luid stands
        // for. For an unknown luid, both sides are dbid 0, lid 0.
        EXPECT_EQ(ZuvUIdent(0, c.luid, ZUV_EVENT_LUID), ZuvUIdent(c.dbid, c.lid, ZUV_EVENT));
    }
    EXPECT_EQ(group.getLuid(second.dbid(), 5), 4);
    EXPECT_EQ(group.getObjectByLuid(3)->getType(), ZUV_TYPE_PERSON);
    EXPECT_EQ(group.getEventMap().at(4), &second.database().getEvent(5));
    EXPECT_EQ(ZuvUIdent(second.dbid(), 5, ZUV_EVENT).getObject(), group.getEventMap().at(4));

    // Removing a database drops its entries from the event map, and its former luid resolves to
    // dbid 0.
    group.removeDatabase(second.dbid(), false);
    EXPECT_EQ(group.getEventMap().size(), 3u);
    EXPECT_EQ(group.getLuidDbid(4), 0);
}

TEST_F(DatabaseGroupTest, LuidsNeverReachAnEventThatIsGone) {
    urdal::test::CapturingSink sink;
    FixtureDatabase fixture;
    fixture.addEvent(L"a");
    fixture.addEvent(L"b");
    EXPECT_EQ(group.getEventCount(), 2);
    // A save must not hide the change from the tables.
    fixture.database().removeEvent(2);
    group.setAllSaved();
    // After event 2 is removed, luid 2 must throw rather than reach the removed event, and the
    // error sink records why.
    EXPECT_THROW(group.getObjectByLuid(2), int);
    EXPECT_EQ(sink.errors.back(), "Invalid event identifier.");
    EXPECT_EQ(group.getEventMap().size(), 1u);

    // Clearing the database empties it, so luid 1 throws as well and the count drops to 0.
    fixture.database().clear();
    EXPECT_THROW(group.getObjectByLuid(1), int);
    EXPECT_EQ(group.getEventCount(), 0);
}

TEST_F(DatabaseGroupTest, ObjectsOfClosedDatabases) {
    urdal::test::CapturingSink sink;
    FixtureDatabase fixture;
    const ZuvUIdent event = fixture.addEvent(L"a");
    EXPECT_EQ(group.findObject(event), &fixture.object(event));
    EXPECT_EQ(group.getObject(event), &fixture.object(event));
    // One past the fixture's dbid is a dbid with no database behind it.
    const ZuvUIdent closed(fixture.dbid() + 1, 1, ZUV_EVENT);
    // findObject answers null quietly for a missing database or a missing lid; getObject throws an
    // int and reports the missing dbid to the sink.
    EXPECT_EQ(group.findObject(closed), nullptr);
    EXPECT_EQ(group.findObject(ZuvUIdent(fixture.dbid(), 9, ZUV_EVENT)), nullptr);
    EXPECT_TRUE(sink.errors.empty());
    EXPECT_THROW(group.getObject(closed), int);
    EXPECT_EQ(sink.errors, (std::vector<std::string>{"Invalid database identifier (" +
                                                     std::to_string(fixture.dbid() + 1) + ")."}));
    // An empty ident answers false, but an ident in a missing database throws.
    EXPECT_FALSE(group.deleteObject(ZuvUIdent(), false));
    EXPECT_THROW(group.deleteObject(closed, false), int);
}

TEST_F(DatabaseGroupTest, TimeSpanModifiedStateAndFolder) {
    EXPECT_EQ(group.getEventCount(), 0);
    // With no events, both bounds of the span are unknown.
    EXPECT_EQ(group.getTimeSpan(ZuvTimeUnit::YEAR), EventTime("[?;?]"));
    FixtureDatabase one("one");
    FixtureDatabase two("two");
    one.addEvent(L"a", "1900");
    two.addEvent(L"b", "1950");
    EXPECT_TRUE(group.isModified());
    EXPECT_EQ(group.getTimeSpan(ZuvTimeUnit::YEAR), EventTime("[1900;1950]"));
    group.setAllSaved();
    EXPECT_FALSE(group.isModified());
    // Setting the parameter does not mark the group modified.
    group.setParameter(7);
    EXPECT_FALSE(group.isModified());
    group.setParameter(8);
    EXPECT_EQ(group.getParameter(), 8);

    // The group's person folder does not keep what is added to it: its object list is still empty
    // afterwards.
    group.getFolder(ZUV_TYPE_PERSON).add(new ZuvObject(0, ZuvUIdent(1, 0, ZUV_PERSON)));
    EXPECT_TRUE(group.getFolder(ZUV_TYPE_PERSON).getObjects().empty());
}

TEST(DatabaseGroupMediaTest, MediaObjectsLinkedToAnObject) {
    urdal::test::FixtureDatabase fixture;
    ZuvDatabaseInstance& database = fixture.database();
    const int picture = database.addObject(new MObject(0, fixture.dbid(), "a.png"));
    const ZuvUIdent event = fixture.addEvent(L"e", "1916");
    fixture.link(event, ZuvUIdent(fixture.dbid(), picture, ZUV_PICTURE));
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    MObject* stored = database.getMObjectDatabase().find(picture);

    // The vector starts with two stale entries, which shows that the call replaces its contents
    // instead of appending to them.
    std::vector<MObject*> linked{nullptr, nullptr};
    group.getLinkedMObjects(event, linked);
    EXPECT_EQ(linked, std::vector<MObject*>{stored});
    // An empty ident and an event ident in a dbid with no database both leave the vector empty.
    for (const ZuvUIdent& none :
         {ZuvUIdent(), ZuvUIdent(fixture.dbid() + 5, event.getLid(), ZUV_EVENT)}) {
        group.getLinkedMObjects(none, linked);
        EXPECT_TRUE(linked.empty());
    }

    group.buildLuidTable();
    const int luid = group.getLuid(fixture.dbid(), event.getLid());
    ASSERT_NE(luid, 0);
    group.getLinkedMObjectsByLuid(luid, linked);
    EXPECT_EQ(linked.size(), 1u);
    // A luid 100 past the real one matches nothing and clears the result.
    group.getLinkedMObjectsByLuid(luid + 100, linked);
    EXPECT_TRUE(linked.empty());
}

TEST_F(DatabaseGroupTest, DumpOfAnEmptyGroup) {
    urdal::test::LogCapture capture;
    group.dump(vwout());
    const std::string dashes(48, '-');
    // An empty group prints two headers, each under a rule of 48 dashes, both with size 0.
    EXPECT_EQ(capture.text(),
              dashes + "\nDatabase group: sz=0:\n" + dashes + "\nEvent map: sz=0\n");
}

}  // namespace
