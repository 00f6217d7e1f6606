#include "native_read_support.h"
#include "support/text_difference.h"
#include "timeline/support/model_consistency.h"
#include "timeline/support/native_round_trip.h"

#include "timeline/storage/native_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace urdal::test {
namespace {

// The objects of the database and all they hold: what a read adds to the
// database's own properties is left out.
std::string objectsOf(ZuvDatabaseInstance& database) {
    const std::string whole = describeDatabase(database);
    const size_t objects = whole.find("\nobject ");
    return objects == std::string::npos ? std::string() : whole.substr(objects + 1);
}

// The file read, then saved and read again `saves` times: what each read
// gave and the bytes of each save.
struct Rereads {
    std::vector<std::string> models;
    std::vector<std::string> files;
};

Rereads reread(const std::string& xml, int saves) {
    Rereads rereads;
    TempDir folder;
    std::string text = xml;
    for (int read = 0; read <= saves; ++read) {
        NativeRead native;
        EXPECT_TRUE(native.read(text));
        rereads.models.push_back(objectsOf(native.database()));
        if (read == saves) break;
        const std::string path = (folder.path() / "saved.udx").string();
        EXPECT_TRUE(ZuvWriteDatabase(native.database(), false, path));
        text = folder.read("saved.udx");
        rereads.files.push_back(text);
    }
    return rereads;
}

// Every read gives what the first gave, and every save writes the bytes of
// the first save.
void expectKeptBySaves(const std::string& xml) {
    const Rereads rereads = reread(xml, 3);
    for (size_t read = 1; read < rereads.models.size(); ++read) {
        EXPECT_EQ(firstDifference(rereads.models[read], rereads.models[0]), "") << "read " << read;
    }
    for (size_t save = 1; save < rereads.files.size(); ++save) {
        EXPECT_EQ(firstDifference(rereads.files[save], rereads.files[0]), "") << "save " << save;
    }
}

const ZuvReference* tieTo(ZuvDatabaseInstance& database, const ZuvLocalIdent& holder, int id) {
    for (const ZuvReference& reference : database.getReferences(holder)) {
        if (!reference.isAggregation() && reference.getId() == id) return &reference;
    }
    return nullptr;
}

// Relation 4 holds a tie to person 1 naming relation 5, which the file
// lacks; other references name relations 1 to 3.
const char kTiesAndTiedTo[] = R"(
  <group object-type-name="person">
    <object id="1" pid="null"><dating/><reference type="person" oid="1" id="2"/></object>
    <object id="2" pid="null"><dating/></object>
    <object id="3" pid="null"><dating/><reference type="relation" oid="3" id="1"/></object>
  </group>
  <group object-type-name="relation">
    <object id="1" pid="null"><dating/>
      <reference type="person" oid="2" id="3"/><reference type="person" id="2"/></object>
    <object id="2" pid="null"><dating/><reference type="person" id="3"/></object>
    <object id="3" pid="null"><dating/><reference type="relation" id="1"/></object>
    <object id="4" pid="null"><dating/>
      <reference type="person" oid="5" id="1"/><reference type="" id="0"/></object>
  </group>)";

// The tie of a relation the file lacks gets a relation of its own, which a
// tie made later does not share: linking and deleting leave it alone.
TEST(NativeLackingRelationTest, ATieWhoseRelationIsLackingGetsOneOfItsOwn) {
    for (const char* version : {"1.4", "1.2"}) {
        SCOPED_TRACE(version);
        NativeRead read;
        ASSERT_TRUE(read.read(udx(kTiesAndTiedTo, version)));
        const ZuvLocalIdent holder(4, ZUV_RELATION);
        const ZuvReference* tie = tieTo(read.database(), holder, 1);
        ASSERT_NE(tie, nullptr);
        const int relid = tie->getRelid();
        // Not one that a reference names.
        EXPECT_GT(relid, 5);
        const ZuvObject* relation = read.object(relid, ZUV_RELATION);
        ASSERT_NE(relation, nullptr);
        EXPECT_EQ(relation->getLink().getId(), 1);
        EXPECT_EQ(read.database().getHolderOfRelation(relid), holder);

        // What the file itself holds amiss (relations that no tie names)
        // stays as it is; the edits add nothing to it.
        const std::string asRead = modelInconsistencies(read.database());
        const ZuvReference made = read.fixture.link(ZuvUIdent(read.dbid(), 2, ZUV_PERSON),
                                                    ZuvUIdent(read.dbid(), 1, ZUV_PERSON));
        EXPECT_NE(made.getRelid(), relid);
        EXPECT_EQ(modelInconsistencies(read.database()), asRead);
        read.database().deleteObject(ZuvUIdent(read.dbid(), made.getRelid(), ZUV_RELATION), true);
        ASSERT_NE(tieTo(read.database(), holder, 1), nullptr);
        EXPECT_EQ(tieTo(read.database(), holder, 1)->getRelid(), relid);
        EXPECT_EQ(modelInconsistencies(read.database()), asRead);
    }
}

// A location aggregates relation 1, which the file lacks: the relation made
// for a tie without one is another, which a save does not give a parent.
TEST(NativeLackingRelationTest, ANewRelationTakesNoIdThatTheFileNames) {
    const std::string xml = udx(group("location", R"(<object id="1" pid="null"><dating/>
        <reference type="relation" c-kind="agg" id="1"/></object>)") +
                                group("person", R"(<object id="1" pid="null"><dating/>
        <reference type="person" id="1"/></object>)"));
    NativeRead read;
    ASSERT_TRUE(read.read(xml));
    const ZuvReference* tie = tieTo(read.database(), ZuvLocalIdent(1, ZUV_PERSON), 1);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->getRelid(), 2);
    ASSERT_NE(read.object(2, ZUV_RELATION), nullptr);
    EXPECT_TRUE(read.object(2, ZUV_RELATION)->isTopLevel());
    EXPECT_EQ(read.object(1, ZUV_RELATION), nullptr);
    expectKeptBySaves(xml);
}

// What a save of a read file keeps: the held copies of a relation's link, a
// relation whose held copy of its link went with an object read twice, and
// the relations made for lacking ones.
TEST(NativeLackingRelationTest, ASaveKeepsWhatTheReadGave) {
    const char* const kFiles[] = {
        // Three references alike, the last the link of relation 3.
        R"(<group object-type-name="person">
             <object id="2" pid="null"><dating/></object></group>
           <group object-type-name="relation">
             <object id="3" pid="null"><dating/>
               <reference type="person" oid="3" id="2"/><reference type="person" oid="3" id="2"/>
               <reference type="person" oid="3" id="2"/></object></group>)",
        // Person 1 read twice: its first copy's tie takes relation 2 along,
        // whose aggregation is the link of relation 1.
        R"(<group object-type-name="relation">
             <object id="1" pid="null"><dating/>
               <reference type="relation" c-kind="agg" id="2"/></object>
             <object id="2" pid="null"><dating/><reference type="person" id="3"/></object>
           </group>
           <group object-type-name="person">
             <object id="1" pid="null"><dating/><reference type="person" oid="2" id="3"/></object>
             <object id="1" pid="null"><dating/><reference type="person" oid="2" id="3"/></object>
             <object id="3" pid="null"><dating/></object></group>)",
        kTiesAndTiedTo,
    };
    for (const char* file : kFiles) {
        SCOPED_TRACE(file);
        expectKeptBySaves(udx(file));
    }
}

// A relation whose link is an aggregation of an event deleted later: what
// the deletion leaves is what a save and a read give.
TEST(NativeLackingRelationTest, ADeletedObjectLeavesNoLinkThatASaveChanges) {
    TempDir folder;
    std::string deleted;
    {
        NativeRead read;
        ASSERT_TRUE(read.read(udx(group("event", R"(<object id="2" pid="1" p-type="relation"/>)") +
                                  group("relation", R"(<object id="1" pid="null"><dating/>
              <reference type="event" c-kind="agg" id="2"/></object>)"))));
        read.database().deleteObject(ZuvUIdent(read.dbid(), 2, ZUV_EVENT), true);
        EXPECT_FALSE(read.object(1, ZUV_RELATION)->getLink().isSet());
        deleted = objectsOf(read.database());
        ASSERT_TRUE(
            ZuvWriteDatabase(read.database(), false, (folder.path() / "saved.udx").string()));
    }
    NativeRead reread;
    ASSERT_TRUE(reread.read(folder.read("saved.udx")));
    EXPECT_EQ(firstDifference(objectsOf(reread.database()), deleted), "");
}

}  // namespace
}  // namespace urdal::test
