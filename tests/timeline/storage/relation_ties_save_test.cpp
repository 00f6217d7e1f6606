#include "base/string_utils.h"
#include "gedcom_fixture.h"
#include "native_read_support.h"
#include "support/text_difference.h"
#include "timeline/support/model_consistency.h"
#include "timeline/support/native_round_trip.h"

#include "timeline/model/application.h"
#include "timeline/storage/native_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace urdal::test {
namespace {

void postAndDispatch(int op, const ZuvUIdent& id, const ZuvUIdent& pid) {
    ZuvApplication::getInstance(0)->postAndDispatch(ZuvNotification(op, id, pid, false), nullptr);
}

// The persons, those among them that hold ties with what they hold, and the
// relations.
std::string familyFile(const std::map<int, std::string>& holders, const std::string& relations) {
    std::string group = "<group object-type-name=\"person\">";
    for (int lid = 1; lid <= 10; ++lid) {
        const auto held = holders.find(lid);
        group += "<object id=\"" + std::to_string(lid) + "\" pid=\"null\"><name lg=\"en\" val=\"P" +
                 std::to_string(lid) + "\"/><dating/>" +
                 (held == holders.end() ? "" : held->second) + "</object>";
    }
    return udx(group + "</group><group object-type-name=\"relation\">" + relations + "</group>");
}

std::string tie(int target, int relid) {
    return "<reference type=\"person\" oid=\"" + std::to_string(relid) + "\" id=\"" +
           std::to_string(target) + "\"/>";
}

ZuvUIdent person(const NativeRead& read, int lid) {
    return ZuvUIdent(read.dbid(), lid, ZUV_PERSON);
}

ZuvUIdent relation(const NativeRead& read, int lid) {
    return ZuvUIdent(read.dbid(), lid, ZUV_RELATION);
}

// The database saved into the folder and read back into `again`.
void saveAndRead(NativeRead& read, NativeRead& again) {
    const std::string path = (read.folder.path() / "saved.udx").string();
    ASSERT_TRUE(ZuvWriteDatabase(read.database(), false, path));
    ASSERT_TRUE(again.read(read.folder.read("saved.udx")));
}

// The objects of `read` as its copy `again`, read beside it, holds them: the
// copy takes a unique name of its own, which its references to itself follow.
std::string describeCopyOf(NativeRead& read, const NativeRead& again) {
    const std::string own = read.database().getUri();
    EXPECT_EQ(again.database().getUri(), own + "/1");
    return VwReplaceAll(describeObjects(read.database()), " db " + own + "\n",
                        " db " + again.database().getUri() + "\n");
}

// A file may hold a relation whose link and ties disagree. Its ties are
// those of every holder, the file is written back as it was read, and
// deleting the relation undoes every tie of it, so that no relation comes
// back for one of them when the save is read.
TEST(RelationTiesSaveTest, ARelationWhoseLinkAndTiesDisagreeTakesAllItsTiesAlong) {
    struct Case {
        const char* what;
        std::map<int, std::string> holders;
        std::string relation;
        std::vector<int> holdersOfIt;
    };
    const Case cases[] = {
        {"its link names another person",
         {{1, tie(2, 1)}},
         "<object id=\"1\" pid=\"null\"><dating/><reference type=\"person\" id=\"3\"/></object>",
         {1}},
        {"it has no link",
         {{1, tie(2, 1)}},
         "<object id=\"1\" pid=\"null\"><dating/></object>",
         {1}},
        {"it ties two targets",
         {{7, tie(8, 1)}, {9, tie(10, 1)}},
         "<object id=\"1\" pid=\"null\"><dating/><reference type=\"person\" id=\"8\"/></object>",
         {7, 9}},
        {"its link leads into a database not open",
         {{1, tie(2, 1)}},
         "<object id=\"1\" pid=\"null\"><dating/>"
         "<reference type=\"person\" db-uri=\"closed\" id=\"2\"/></object>",
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NativeRead read;
        ASSERT_TRUE(read.read(familyFile(c.holders, c.relation)));
        std::vector<ZuvLocalIdent> expected;
        for (const int lid : c.holdersOfIt) expected.push_back(ZuvLocalIdent(lid, ZUV_PERSON));
        EXPECT_EQ(read.database().getHoldersOfRelation(1), expected);
        {
            NativeRead again("again");
            saveAndRead(read, again);
            const std::string before = describeCopyOf(read, again);
            ASSERT_FALSE(before.empty());
            EXPECT_EQ(firstDifference(describeObjects(again.database()), before), "");
        }

        postAndDispatch(ZUV_OP_DELETE, relation(read, 1), ZuvUIdent());
        EXPECT_TRUE(tiesByRelation(read.database()).empty());
        EXPECT_EQ(modelInconsistencies(read.database()), "");
        NativeRead again("again");
        saveAndRead(read, again);
        EXPECT_TRUE(tiesByRelation(again.database()).empty());
        EXPECT_TRUE(again.database().getFolder(ZUV_TYPE_RELATION).getObjects().empty());
    }
}

// A relation whose link is an aggregation of a person holds that
// aggregation, first, last or twice, beside a tie to an event: a save and a
// read give back what it holds in its order. A file that writes the held
// copy beside the link, as the link's copy, gives it once.
TEST(RelationTiesSaveTest, ARelationKeepsWhatItHoldsBesideItsAggregationLinkInItsOrder) {
    const std::string aggregation = "<reference type=\"person\" c-kind=\"agg\" id=\"2\"/>";
    const std::string tie = "<reference type=\"event\" oid=\"2\" id=\"1\"/>";
    struct Case {
        const char* what;
        std::string held;
        std::string read;
    };
    const Case cases[] = {
        {"only the link's copy", aggregation, "P"},
        {"the copy first", aggregation + tie, "PE"},
        {"the copy last", tie + aggregation, "EP"},
        {"two copies", aggregation + tie + aggregation, "PEP"},
        {"two copies at the end", tie + aggregation + aggregation, "EPP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NativeRead read;
        ASSERT_TRUE(read.read(
            udx("<group object-type-name=\"event\"><object id=\"1\" pid=\"null\"><dating/>"
                "</object></group>"
                "<group object-type-name=\"person\"><object id=\"2\" pid=\"null\"><dating/>"
                "</object></group><group object-type-name=\"relation\"><object id=\"1\" "
                "pid=\"null\"><dating/>" +
                c.held + aggregation + "</object><object id=\"2\" pid=\"null\"><dating/>" + tie +
                "</object></group>")));
        const auto kinds = [](const NativeRead& database) {
            std::string held;
            for (const ZuvReference& reference :
                 database.database().getReferences(ZuvLocalIdent(1, ZUV_RELATION))) {
                held += reference.getKind() == ZUV_REF_PERSON ? "P" : "E";
            }
            return held;
        };
        EXPECT_EQ(kinds(read), c.read);
        NativeRead again("again");
        saveAndRead(read, again);
        EXPECT_EQ(kinds(again), c.read);
        EXPECT_EQ(firstDifference(describeObjects(again.database()), describeCopyOf(read, again)),
                  "");
    }
}

// A relation whose link is an aggregation that it holds as well: undoing
// the held copy clears the link, and deleting the relation afterwards still
// undoes the person's tie.
TEST(RelationTiesSaveTest, ARelationWhoseHeldAggregationLinkIsUndoneTakesItsTieAlong) {
    NativeRead read;
    ASSERT_TRUE(
        read.read(familyFile({{1, tie(2, 1)}},
                             "<object id=\"1\" pid=\"null\"><dating/>"
                             "<reference type=\"person\" c-kind=\"agg\" id=\"2\"/></object>")));
    const ZuvLocalIdent held(1, ZUV_RELATION);
    ASSERT_TRUE(read.database().dissociate(held, ZuvReference(person(read, 2), ZUV_AGG)));
    EXPECT_FALSE(read.object(1, ZUV_RELATION)->getLink().isSet());

    postAndDispatch(ZUV_OP_DELETE, relation(read, 1), ZuvUIdent());
    EXPECT_TRUE(read.database().getReferences(person(read, 1)).empty());
    EXPECT_EQ(modelInconsistencies(read.database()), "");
}

// Persons 4 and 6 both tie person 5 through one relation of the family
// classes: an edit of person 4 leaves person 6's tie and its relation as
// they were, through a save and a read.
TEST(RelationTiesSaveTest, ARelationTwoHoldersShareKeepsItsClassesForTheOther) {
    const std::string file =
        familyFile({{4, tie(5, 2)}, {6, tie(5, 2)}},
                   "<object id=\"2\" pid=\"null\"><dating/><property-set>"
                   "<property name=\"class\" value=\"genealogy\"/>"
                   "<property name=\"sub-class\" value=\"child\"/></property-set>"
                   "<reference type=\"person\" id=\"5\"/></object>");
    struct Case {
        const char* edit;
        std::function<void(const NativeRead&)> apply;
    };
    const Case cases[] = {
        {"UNLINK of person 4's tie",
         [](const NativeRead& r) { postAndDispatch(ZUV_OP_UNLINK, person(r, 5), person(r, 4)); }},
        {"DELETE of person 4",
         [](const NativeRead& r) { postAndDispatch(ZUV_OP_DELETE, person(r, 4), ZuvUIdent()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        NativeRead read;
        ASSERT_TRUE(read.read(file));
        c.apply(read);
        EXPECT_EQ(modelInconsistencies(read.database()), "");
        NativeRead again("again");
        saveAndRead(read, again);
        EXPECT_EQ(modelInconsistencies(again.database()), "");
        const ZuvReferenceSpan ties = again.database().getReferences(person(again, 6));
        ASSERT_EQ(ties.size(), 1u);
        EXPECT_EQ(ties[0].getRelid(), 2);
        const ZuvObject* kept = again.object(2, ZUV_RELATION);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(propertyOf(*kept, "class"), "genealogy");
        EXPECT_EQ(propertyOf(*kept, "sub-class"), "child");
    }
}

// A tie whose relation a front end gave another link, then deleted: nothing
// of it comes back from a save, for a person's tie as for an event's link to
// its place.
TEST(RelationTiesSaveTest, ARelinkedRelationDeletedLeavesNothingToASave) {
    for (const int targetKind : {ZUV_PERSON, ZUV_LOCATION}) {
        SCOPED_TRACE(ZuvObjectKindName(targetKind));
        TempDir folder;
        {
            FixtureDatabase built("built");
            ZuvDatabaseInstance& database = built.database();
            const ZuvUIdent holder =
                targetKind == ZUV_PERSON ? built.addPerson(L"child") : built.addEvent(L"birth");
            const ZuvUIdent target =
                database.createObject(ZuvUIdent(built.dbid(), 0, targetKind))->getOId();
            const ZuvUIdent elsewhere =
                database.createObject(ZuvUIdent(built.dbid(), 0, targetKind))->getOId();
            const ZuvUIdent relation(built.dbid(), built.link(holder, target).getRelid(),
                                     ZUV_RELATION);
            built.object(relation).setLink(ZuvReference(elsewhere, ZUV_LINK));
            postAndDispatch(ZUV_OP_MODIFIED, relation, holder);
            postAndDispatch(ZUV_OP_DELETE, relation, holder);
            ASSERT_TRUE(ZuvWriteDatabase(database, false, (folder.path() / "saved.udx").string()));
        }
        NativeRead read;
        ASSERT_TRUE(read.read(folder.read("saved.udx")));
        EXPECT_TRUE(tiesByRelation(read.database()).empty());
        EXPECT_TRUE(read.database().getFolder(ZUV_TYPE_RELATION).getObjects().empty());
        EXPECT_EQ(modelInconsistencies(read.database()), "");
    }
}

}  // namespace
}  // namespace urdal::test
