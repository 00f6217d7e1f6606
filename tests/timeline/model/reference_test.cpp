/*
 * Tests how ZuvReference prints, what it reports when built from an identifier or a database name,
 * which kinds it refuses, what its equality compares, how a tie finds its relation, and how
 * reference kinds map to identifier kinds. Some tests open fixture databases that references then
 * find by name or id.
 */
#include "timeline/model/reference.h"

#include "support/capturing_sink.h"
#include "timeline/support/fixture_database.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Gives the streamed form of a reference, which the tests compare as text.
std::string text(const ZuvReference& reference) {
    std::ostringstream out;
    out << reference;
    return out.str();
}

TEST(ReferenceTest, DefaultReference) {
    const ZuvReference reference;
    EXPECT_FALSE(reference.isSet());
    EXPECT_EQ(text(reference), "[dbname=\"\",id=0,relid=0,kind=NONE,ckind=LINK]");
    EXPECT_EQ(reference.getDbid(), 0);
    EXPECT_FALSE(reference.getUIdent(true).isValid());
    EXPECT_EQ(reference.getObject(), nullptr);
}

TEST(ReferenceTest, BuiltFromAnIdentifierOfAnOpenDatabase) {
    urdal::test::FixtureDatabase fixture("uri-2");
    const ZuvReference reference(ZuvUIdent(fixture.dbid(), 7, ZUV_EVREF), ZUV_AGG);
    EXPECT_EQ(reference.getKind(), ZUV_REF_EVENT);
    EXPECT_EQ(reference.getId(), 7);
    EXPECT_EQ(reference.getRelid(), 0);
    EXPECT_EQ(reference.getDatabaseName(), "uri-2");
    EXPECT_TRUE(reference.isAggregation());
    EXPECT_TRUE(reference.isDatabaseOpen());
    EXPECT_EQ(reference.getDbid(), fixture.dbid());
    EXPECT_EQ(text(reference), "[dbname=\"uri-2\",id=7,relid=0,kind=EVENT,ckind=AGG]");
    EXPECT_EQ(ZuvReference(fixture.dbid(), ZUV_REF_LOC, 3, ZUV_LINK).getDatabaseName(), "uri-2");
    // A database id one past the fixture's names no open database, and construction throws an int.
    EXPECT_THROW(ZuvReference(fixture.dbid() + 1, ZUV_REF_LOC, 3, ZUV_LINK), int);
}

TEST(ReferenceTest, AnEmptyNameNamesNoOpenDatabaseEvenWhileOneHasNoName) {
    urdal::test::FixtureDatabase unnamed("");
    const ZuvReference reference("", ZUV_REF_EVENT, 1, ZUV_LINK);
    EXPECT_FALSE(reference.isDatabaseOpen());
    EXPECT_EQ(reference.getDbid(), 0);
    EXPECT_EQ(reference.getObject(), nullptr);
    // The database group likewise maps an empty uri to id 0 and throws when asked to find it, even
    // while a database with an empty name is open.
    EXPECT_EQ(ZuvGetDatabaseGroup().getDbidByUri(""), 0);
    EXPECT_THROW(ZuvGetDatabaseGroup().findDatabaseByUri(""), int);
}

TEST(ReferenceTest, KindsWithoutReferencesAreRefused) {
    urdal::test::CapturingSink sink;
    for (int kind : {ZUV_DB, ZUV_ANY, ZUV_NONE}) {
        SCOPED_TRACE(kind);
        EXPECT_THROW(ZuvReference(ZuvUIdent(0, 1, kind), ZUV_LINK), int);
    }
    // Each refused kind reports one error to the capturing sink, and the message names the
    // identifier constructor.
    ASSERT_EQ(sink.errors.size(), 3u);
    EXPECT_EQ(sink.errors[0],
              "ZuvReference::ZuvReference(const ZuvUIdent& uid): not supported kind.");
}

TEST(ReferenceTest, EqualityIgnoresConnectionAndRelation) {
    ZuvReference one("db", ZUV_REF_PERSON, 4, ZUV_AGG);
    ZuvReference two("db", ZUV_REF_PERSON, 4, ZUV_LINK);
    // References with the same database name, kind and id are equal despite a different connection
    // kind and relid; a different name or kind breaks equality.
    two.setRelid(9);
    EXPECT_EQ(one, two);
    EXPECT_FALSE(one == ZuvReference("other", ZUV_REF_PERSON, 4, ZUV_AGG));
    EXPECT_FALSE(one == ZuvReference("db", ZUV_REF_WORK, 4, ZUV_AGG));
}

// Callers written before the holder's database was named keep their answer
// for a tie inside one database, a tie and its mirror alike; a tie into
// another database finds its relation only through its holder's database.
TEST(ReferenceTest, TheRelationWithoutAHolderIsThatOfATieInsideOneDatabase) {
    urdal::test::FixtureDatabase home("home");
    urdal::test::FixtureDatabase far("far");
    const ZuvUIdent parent = home.addPerson(L"Parent");
    const ZuvUIdent child = home.addPerson(L"Child");
    const ZuvReference tie = home.link(parent, child);
    const ZuvObject* relation =
        home.database().findObject(ZuvUIdent(home.dbid(), tie.getRelid(), ZUV_RELATION));
    ASSERT_NE(relation, nullptr);
    // Inside one database the relation is found with or without the holder's database id, and also
    // from the mirror tie listed among the child's referrers.
    EXPECT_EQ(tie.getRelation(), relation);
    EXPECT_EQ(tie.getRelation(home.dbid()), relation);
    ZuvReferenceList mirrors;
    home.database().getReferrers(mirrors, child);
    ASSERT_EQ(mirrors.size(), 1u);
    EXPECT_EQ(mirrors.front().getRelation(), relation);

    const ZuvReference across = home.link(parent, far.addPerson(L"Cousin"));
    ASSERT_NE(across.getRelation(home.dbid()), nullptr);
    // A tie into another database finds its relation only when given the holder's database id;
    // without it the answer is null.
    EXPECT_EQ(across.getRelation(), nullptr);
}

TEST(ReferenceTest, IdentifierKinds) {
    struct Case {
        int kind;
        int target;
        int reference;
    };
    const Case cases[] = {
        {ZUV_REF_NONE, 0, 0},
        {ZUV_REF_GIS, ZUV_GIS, ZUV_GISREF},
        {ZUV_REF_LOC, ZUV_LOCATION, ZUV_LOCREF},
        {ZUV_REF_MOBJ, ZUV_PICTURE, ZUV_PICREF},
        {ZUV_REF_EVENT, ZUV_EVENT, ZUV_EVREF},
        {ZUV_REF_PERSON, ZUV_PERSON, ZUV_PRSREF},
        {ZUV_REF_WORK, ZUV_WORK, ZUV_WRKREF},
        {ZUV_REF_RELATION, ZUV_RELATION, ZUV_RELATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const ZuvReference reference("", c.kind, 1, ZUV_LINK);
        // True asks for the kind of the target object, false for the kind of the reference to it;
        // a relation uses ZUV_RELATION for both, and ZUV_REF_NONE gives 0.
        EXPECT_EQ(reference.getUIdentKind(true), c.target);
        EXPECT_EQ(reference.getUIdentKind(false), c.reference);
        if (c.kind != ZUV_REF_NONE) {
            EXPECT_EQ(ZuvReferenceKindOf(c.target), c.kind);
        }
    }
    // ZuvReferenceKindOf maps target kinds back; a reference identifier kind such as ZUV_EVREF
    // gives ZUV_REF_NONE.
    EXPECT_EQ(ZuvReferenceKindOf(ZUV_EVREF), ZUV_REF_NONE);
}

}  // namespace
