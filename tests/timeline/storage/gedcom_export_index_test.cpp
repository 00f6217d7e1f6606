#include "timeline/storage/gedcom_export_index.h"

#include "timeline/model/database_instance.h"
#include "timeline/model/logical_location.h"
#include "timeline/support/fixture_database.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using urdal::test::FixtureDatabase;

// Ids far apart and ids with a few gaps, as files give them: the table is
// read in parts that must join in the order of the ids.
TEST(LocalIdTableTest, FindsIdsWhereverTheyStand) {
    std::vector<ZuvObject> objects(101);
    std::map<int, ZuvObject*> gaps;
    for (int lid = 1; lid <= 100; ++lid) {
        if (lid % 7 != 0) gaps[lid] = &objects[lid];
    }
    const std::map<int, ZuvObject*> cases[] = {
        {{-5, &objects[0]},
         {1, &objects[1]},
         {2, &objects[2]},
         {10, &objects[3]},
         {INT_MAX, &objects[4]}},
        gaps,
    };
    for (const std::map<int, ZuvObject*>& stored : cases) {
        SCOPED_TRACE(stored.size());
        const ZuvLocalIdTable table(stored);
        ASSERT_EQ(table.size(), stored.size());
        std::size_t slot = 0;
        for (const auto& [lid, object] : stored) {
            SCOPED_TRACE(lid);
            EXPECT_EQ(table.slotOf(lid), slot);
            EXPECT_EQ(table.at(slot++), object);
        }
        for (const int absent : {INT_MIN, -4, 0, 7, 70, 98, 101, INT_MAX - 1}) {
            SCOPED_TRACE(absent);
            EXPECT_EQ(table.slotOf(absent), ZuvLocalIdTable::kNone);
        }
        EXPECT_THROW(table.at(table.size()), std::out_of_range);
        EXPECT_THROW(table.at(ZuvLocalIdTable::kNone), std::out_of_range);
    }
    EXPECT_EQ(ZuvLocalIdTable().slotOf(1), ZuvLocalIdTable::kNone);
}

std::string textOf(const ZuvReference& reference) {
    std::ostringstream text;
    text << reference;
    return text.str();
}

// Every reference that the database holds resolves through the index as the
// model resolves it: in the database itself, in another open database, in one
// that is not open, and to objects that are gone.
TEST(GedcomExportIndexTest, ResolvesEveryReferenceAsTheModel) {
    FixtureDatabase home("home.ged");
    FixtureDatabase away("away.ged");
    ZuvDatabaseInstance& database = home.database();
    const ZuvUIdent ann = home.addPerson(L"Ann");
    const ZuvUIdent bob = home.addPerson(L"Bob");
    const ZuvUIdent gone = home.addPerson(L"Gone");
    const ZuvUIdent birth = home.addEvent(L"Birth", "1900");
    ZuvLogicalLocation town(1000, home.dbid());
    ZuvLogicalLocation land(7, home.dbid());
    database.addLocation(town);
    database.addLocation(land);
    const ZuvUIdent townId(home.dbid(), 1000, ZUV_LOCATION);
    home.aggregate(ann, birth);
    home.link(birth, townId);
    home.aggregate(ZuvUIdent(home.dbid(), 7, ZUV_LOCATION), townId);
    home.link(ann, bob);
    home.link(ann, gone);
    home.link(ann, away.addPerson(L"Cousin"));
    ZuvReference closed("closed.ged", ZUV_REF_PERSON, 1, ZUV_LINK);
    database.addReference(ann.getLocalIdent(), closed, false);
    ZuvReference nowhere(home.dbid(), ZUV_REF_LOC, 55, ZUV_LINK);
    database.addReference(birth.getLocalIdent(), nowhere, false);
    database.deleteObject(gone, false);

    const ZuvGedcomExportIndex index(database);
    int resolved = 0;
    for (const auto& [holder, references] : database.getReferenceMap()) {
        for (const ZuvReference& reference : references.items()) {
            SCOPED_TRACE(textOf(reference));
            EXPECT_EQ(index.object(reference), reference.getObject());
            EXPECT_EQ(index.relation(reference), reference.getRelation(database.getDbid()));
            ++resolved;
        }
    }
    // The birth, two places, three relatives, the closed database and the missing place.
    EXPECT_EQ(resolved, 8);
}

}  // namespace
