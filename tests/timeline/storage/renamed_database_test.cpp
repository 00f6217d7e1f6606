/*
 * Checks that renaming an open database through the database group keeps every reference into it
 * working, then that a save and a read carry the new name. Two fixture databases link and
 * aggregate events and a person across each other. The test counts referrers before and after the
 * rename, collects references under the new name, writes the renamed database, closes it, and
 * reads the file back beside the second database.
 */
#include "native_read_support.h"

#include "timeline/model/database_group.h"
#include "timeline/storage/native_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace urdal::test {
namespace {

// Counts the referrers of the target as the given database records them, whichever database the
// target lives in.
size_t referrerCount(const ZuvDatabaseInstance& database, const ZuvUIdent& target) {
    ZuvReferenceList mirrors;
    database.getReferrers(mirrors, target);
    return mirrors.size();
}

// Renamed as the front end renames a database: every open database follows
// the new name, then the database takes it.
void rename(FixtureDatabase& database, const std::string& newName) {
    // The group is handed the current name, so it must be called before setUri replaces it.
    ASSERT_TRUE(ZuvGetDatabaseGroup().renameDatabase(database.database().getUri(), newName));
    database.database().setUri(newName);
}

// References within the renamed database and from another one into it keep
// their referrers, their collection, and their targets through a save and a
// read.
TEST(RenamedDatabaseTest, ReferencesFollowTheNewName) {
    auto opened = std::make_unique<FixtureDatabase>("first");
    FixtureDatabase& first = *opened;
    FixtureDatabase second("second");
    const ZuvUIdent war = first.addEvent(L"War");
    const ZuvUIdent battle = first.addEvent(L"Battle");
    const ZuvUIdent person = first.addPerson(L"Jean");
    const ZuvUIdent letter = second.addEvent(L"Letter");
    first.aggregate(war, battle);
    first.link(person, battle);
    second.link(letter, battle);
    second.aggregate(letter, person);
    // Battle is referred to by war's aggregation and by the person's link in the first database,
    // and by the letter's link in the second, which also aggregates the person.
    ASSERT_EQ(referrerCount(first.database(), battle), 2u);
    ASSERT_EQ(referrerCount(second.database(), battle), 1u);
    ASSERT_EQ(referrerCount(second.database(), person), 1u);

    rename(first, "renamed");
    EXPECT_EQ(referrerCount(first.database(), battle), 2u);
    EXPECT_EQ(referrerCount(second.database(), battle), 1u);
    EXPECT_EQ(referrerCount(second.database(), person), 1u);
    const ZuvSourcedReferenceList collected =
        first.database().collectReferences(war.getLocalIdent(), 0, false, true);
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0].getDatabaseName(), "renamed");
    EXPECT_EQ(collected[0].getObject(), &first.object(battle));
    EXPECT_EQ(first.object(battle).getPOId(), war);
    ZuvSourcedReferenceList everyone;
    ZuvGetDatabaseGroup().collectReferencesTo(everyone, battle, true);
    // The two referrers in the first database plus the letter's link in the second.
    EXPECT_EQ(everyone.size(), 3u);

    TempDir folder;
    const std::string path = (folder.path() / "renamed.udx").string();
    ASSERT_TRUE(ZuvWriteDatabase(first.database(), false, path));
    const std::string written = folder.read("renamed.udx");
    EXPECT_EQ(written.find("\"first\""), std::string::npos) << written;
    // Closing the first database before the read lets the copy keep "renamed", since a second
    // database of one name takes a suffixed name.
    opened.reset();
    NativeRead read;
    ASSERT_TRUE(read.read(written));
    EXPECT_EQ(read.database().getUri(), "renamed");
    const ZuvUIdent readBattle(read.dbid(), battle.getLid(), ZUV_EVENT);
    EXPECT_EQ(referrerCount(read.database(), readBattle), 2u);
    EXPECT_EQ(read.object(battle.getLid(), ZUV_EVENT)->getPOId(),
              ZuvUIdent(read.dbid(), war.getLid(), ZUV_EVENT));
    // The second database's link now resolves into the database read back under the new name.
    EXPECT_EQ(referrerCount(second.database(), readBattle), 1u);
}

}  // namespace
}  // namespace urdal::test
