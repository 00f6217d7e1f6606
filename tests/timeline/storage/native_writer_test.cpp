#include "native_read_support.h"
#include "native_round_trip.h"

#include "timeline/model/database_group.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/native_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace urdal::test {
namespace {

// A database written by the repository, the path of its file.
struct WrittenDatabase {
    WrittenDatabase() {
        defineClasses();
        fixture.database().setPath((folder.path() / "every kind.udx").string());
        fillEveryKind(fixture.database());
    }
    ~WrittenDatabase() { ZuvPropertyManager::releaseInstance(); }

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
    const std::string expected = describeDatabase(original);
    const std::string firstBytes = written.folder.read("every kind.udx");

    const std::string path = written.path();
    ZuvGetDatabaseGroup().removeDatabase(written.fixture.dbid(), false);
    FixtureDatabase reading("reading");
    reading.database().setPath(path);
    ASSERT_TRUE(ZuvRepository::getInstance()->read(reading.database(), nullptr))
        << ::testing::PrintToString(written.sink.errors) << firstBytes;
    EXPECT_EQ(describeDatabase(reading.database()), expected);
    EXPECT_TRUE(written.sink.errors.empty()) << written.sink.errors.front();

    const std::string second = (written.folder.path() / "second.udx").string();
    ASSERT_TRUE(ZuvWriteDatabase(reading.database(), false, second));
    EXPECT_EQ(written.folder.read("second.udx"), firstBytes);
}

}  // namespace
}  // namespace urdal::test
