/*
 * Round-trip tests of the native writer: a database is written through the repository, removed
 * from the database group, read back from its file into a new fixture, and compared field by field
 * through describeDatabase. WrittenDatabase defines the "class" property before filling the
 * database with every kind of object, because the filled objects use that property, and its
 * destructor releases the process-wide singletons. The first test also writes the database that
 * was read back and expects the same bytes as the first file.
 */
#include "native_read_support.h"
#include "timeline/support/native_round_trip.h"

#include "timeline/model/database_group.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/native_writer.h"
#include "timeline/views/overview_cache_repository.h"

#include <gtest/gtest.h>

#include <string>

namespace urdal::test {
namespace {

// A database written by the repository, the path of its file.
struct WrittenDatabase {
    // defineClasses must come before fillEveryKind, because the objects it adds use the "class"
    // property.
    WrittenDatabase() {
        defineClasses();
        fixture.database().setPath((folder.path() / "every kind.udx").string());
        fillEveryKind(fixture.database());
    }
    ~WrittenDatabase() {
        ZuvOVCacheRepository::releaseInstance();
        ZuvPropertyManager::releaseInstance();
    }

    std::string path() const { return fixture.database().getPath(); }

    TempDir folder;
    FixtureDatabase fixture{"every kind"};
    CapturingSink sink;
};

TEST(NativeWriterTest, EveryFieldSurvivesAWriteAndARead) {
    WrittenDatabase written;
    ZuvDatabaseInstance& original = written.fixture.database();
    original.setFormat("UDX");
    ASSERT_TRUE(ZuvRepository::getInstance()->write(original, "UDX", false, ""));
    // The description and the bytes are both taken after the write, so they describe the database
    // and the file as written.
    const std::string expected = describeDatabase(original);
    const std::string firstBytes = written.folder.read("every kind.udx");

    const std::string path = written.path();
    // The written database leaves the group before the same file is read into a new fixture.
    ZuvGetDatabaseGroup().removeDatabase(written.fixture.dbid(), false);
    FixtureDatabase reading("reading");
    reading.database().setPath(path);
    // On failure, prints the writer's errors and the whole first file.
    ASSERT_TRUE(ZuvRepository::getInstance()->read(reading.database(), nullptr))
        << ::testing::PrintToString(written.sink.errors) << firstBytes;
    EXPECT_EQ(describeDatabase(reading.database()), expected);
    EXPECT_TRUE(written.sink.errors.empty()) << written.sink.errors.front();

    // Writing the database that was read back must give a file byte for byte equal to the first,
    // so any field that the writer or reader changed shows here as a difference.
    const std::string second = (written.folder.path() / "second.udx").string();
    ASSERT_TRUE(ZuvWriteDatabase(reading.database(), false, second));
    EXPECT_EQ(written.folder.read("second.udx"), firstBytes);
}

// The file keeps a reference only under an object it writes, so what a
// deleted holder held must be gone from the model as well.
TEST(NativeWriterTest, ADatabaseWrittenAfterADeletionReadsBackAsItWas) {
    TempDir folder;
    FixtureDatabase written("after deletion");
    ZuvDatabaseInstance& database = written.database();
    database.setPath((folder.path() / "deleted.udx").string());
    // The holder aggregates a birth event and links to a spouse; deleting the holder must also
    // remove what it held from the model, since the file keeps references only under the objects
    // it writes.
    const ZuvUIdent holder = written.addPerson(L"holder");
    written.aggregate(holder, written.addEvent(L"birth", "1850"));
    written.link(holder, written.addPerson(L"spouse"));
    database.deleteObject(holder, true);
    ASSERT_TRUE(ZuvRepository::getInstance()->write(database, "UDX", false, ""));
    // The reader adds database properties of its own; the objects come after them.
    const auto objects = [](ZuvDatabaseInstance& described) {
        const std::string text = describeDatabase(described);
        // Keeps the description from its first object line onward, past the database properties
        // that the reader adds.
        return text.substr(text.find("\nobject "));
    };
    const std::string expected = objects(database);
    // The birth event itself is still in the database after the holder's deletion.
    ASSERT_NE(expected.find("birth"), std::string::npos);

    const std::string path = database.getPath();
    ZuvGetDatabaseGroup().removeDatabase(written.dbid(), false);
    FixtureDatabase reading("after deletion");
    reading.database().setPath(path);
    ASSERT_TRUE(ZuvRepository::getInstance()->read(reading.database(), nullptr));
    EXPECT_EQ(objects(reading.database()), expected);
}

}  // namespace
}  // namespace urdal::test
