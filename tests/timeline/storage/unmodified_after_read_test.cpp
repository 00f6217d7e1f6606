/*
 * Reads a file of each version and format the repository reads, and checks that the database just
 * read holds no change and that two saves in a row write the same bytes. The current-version cases
 * are made by writing a filled fixture database through the repository. The older versions and the
 * GEDCOM file are written out by hand. Each case is read two ways: straight through the repository
 * into a NativeRead, and through the application's openDatabase. The shared instances are released
 * after each test.
 */
#include "native_read_support.h"
#include "timeline/support/native_round_trip.h"
#include "timeline/support/random_database.h"

#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/repository.h"
#include "timeline/views/overview_cache_repository.h"

#include <gtest/gtest.h>

#include <string>

namespace urdal::test {
namespace {

// A file of every version and format that the repository reads.
struct Case {
    const char* what;
    const char* name;
    std::string content;
};

// A file that the repository writes of a database filled so.
template <typename Fill>
std::string currentVersion(const Fill& fill) {
    // The database is written into a temporary folder and only its bytes are kept, so the fixture
    // and the folder are gone once the case text is returned.
    TempDir folder;
    FixtureDatabase written("written");
    fill(written.database());
    written.database().setPath((folder.path() / "written.udx").string());
    written.database().setFormat("UDX");
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void and this one returns a string.
    EXPECT_TRUE(ZuvRepository::getInstance()->write(written.database(), "UDX", false, ""));
    return folder.read("written.udx");
}

std::vector<Case> everyFormat() {
    // The 1.4 cases come from the current writer, so their text is what a save of the same content
    // must give back. The other versions and the GEDCOM case are fixed text. The GEDCOM case uses
    // its own file name, which the saves below read back.
    return {
        {"version 1.4", "db.udx", currentVersion([](ZuvDatabaseInstance& database) {
             defineClasses();
             fillEveryKind(database);
         })},
        {"version 1.4, random", "db.udx",
         currentVersion([](ZuvDatabaseInstance& database) { fillRandomDatabase(database, 7); })},
        {"version 1.2", "db.udx",
         udx(group("event", R"(<object id="1" pid="null"><name lang="en" text="War"/>
             <dating><date-time format="ADYYYY">1914</date-time></dating></object>)"),
             "1.2")},
        {"version 1.1", "db.udx", R"(<database version="1.1" name="old"><events>
             <event id="1"><name lg="en" val="War"/><when typ="punctual"/>
             <time typ="4" year="1914"/></event></events></database>)"},
        {"version 1.0", "db.udx", R"(<database name="first"><event id="3">
             <name lg="en" val="E"/><when typ="1"/><time val="1900"/></event></database>)"},
        {"GEDCOM", "family.ged",
         "0 HEAD\n1 SOUR URDAL\n0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n"
         "1 BIRT\n2 DATE 1700\n2 PLAC Town, Land\n0 TRLR\n"},
    };
}

void expectSavesAgree(ZuvDatabaseInstance& database, const TempDir& folder, const Case& c) {
    // A database that already counts as modified here would make the equal saves below prove
    // nothing about the read.
    EXPECT_FALSE(database.isModified());
    ZuvRepository& repository = *ZuvRepository::getInstance();
    // The save goes to the path the file was read from, which is why the file is read back by the
    // case's name.
    ASSERT_TRUE(repository.write(database, "", false, ""));
    const std::string saved = folder.read(c.name);
    // Two empty files would compare equal, so an empty first save is a failure on its own.
    ASSERT_FALSE(saved.empty());
    EXPECT_FALSE(database.isModified());
    ASSERT_TRUE(repository.write(database, "", false, ""));
    EXPECT_EQ(folder.read(c.name), saved);
}

// Just read, a database holds no change: saving it writes what the save
// before wrote, and a file of the current version is written back byte for
// byte.
TEST(UnmodifiedAfterReadTest, ASaveWithoutEditsWritesTheSameBytes) {
    for (const Case& c : everyFormat()) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        NativeRead read;
        read.database().setPath(folder.write(c.name, c.content).string());
        ASSERT_TRUE(ZuvRepository::getInstance()->read(read.database(), nullptr));
        expectSavesAgree(read.database(), folder, c);
        // Only the current-version cases must give back their own input. Older versions and GEDCOM
        // only have to agree from one save to the next.
        if (std::string(c.what).starts_with("version 1.4")) {
            EXPECT_EQ(folder.read(c.name), c.content);
        }
    }
    // Released once, after every case has run, rather than after each case.
    ZuvOVCacheRepository::releaseInstance();
    ZuvPropertyManager::releaseInstance();
}

// So too when the application opens it, which sizes what sizes itself.
TEST(UnmodifiedAfterReadTest, AnOpenedDatabaseHoldsNoChange) {
    for (const Case& c : everyFormat()) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        const std::string path = folder.write(c.name, c.content).string();
        // An id of 0 means the open failed.
        const int dbid = ZuvApplication::getInstance(0)->openDatabase(path, nullptr, 0, false);
        ASSERT_NE(dbid, 0);
        expectSavesAgree(ZuvGetDatabaseGroup().getDatabase(dbid), folder, c);
        // Each case's database leaves the group before the next case opens its own file.
        ZuvGetDatabaseGroup().removeDatabase(dbid, false);
    }
    ZuvOVCacheRepository::releaseInstance();
    ZuvPropertyManager::releaseInstance();
}

}  // namespace
}  // namespace urdal::test
