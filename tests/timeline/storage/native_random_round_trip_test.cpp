#include "native_read_support.h"
#include "native_round_trip.h"
#include "support/text_difference.h"
#include "timeline/support/random_database.h"

#include "timeline/model/property_manager.h"
#include "timeline/storage/native_writer.h"
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/workspace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

namespace urdal::test {
namespace {

// A few seeds here; the random-database fuzz target runs many more.
constexpr uint64_t kSeeds[] = {1, 2, 3, 45, 2026};

// Views leave their caches behind, the builder its definitions.
struct ProcessState {
    ~ProcessState() {
        ZuvOVCacheRepository::releaseInstance();
        ZuvPropertyManager::releaseInstance();
    }
};

std::string describe(const ZuvWorkspace& workspace) {
    std::ostringstream out;
    describeWorkspace(out, workspace);
    return out.str();
}

// What a file of the seed's database reads back as: the same database, with
// the texts as an XML file saves them.
std::string expectedDatabase(uint64_t seed) {
    FixtureDatabase expected("random");
    fillRandomDatabase(expected.database(), seed, {}, AwkwardTextForm::kSaved);
    return describeDatabase(expected.database());
}

std::string expectedWorkspace(uint64_t seed) {
    FixtureDatabase expected("random");
    fillRandomDatabase(expected.database(), seed, {}, AwkwardTextForm::kSaved);
    return describe(expected.database().getWorkspace());
}

TEST(NativeRandomRoundTripTest, SaveReadSaveKeepsTheModelAndTheBytes) {
    for (const uint64_t seed : kSeeds) {
        std::cout << "random database seed " << seed << '\n';
        SCOPED_TRACE("seed " + std::to_string(seed));
        ProcessState state;
        TempDir folder;
        const std::string expected = expectedDatabase(seed);
        const std::string first = (folder.path() / "first.udx").string();
        {
            FixtureDatabase built("random");
            fillRandomDatabase(built.database(), seed);
            ASSERT_TRUE(ZuvWriteDatabase(built.database(), false, first));
        }
        NativeRead reading;
        ASSERT_TRUE(reading.read(folder.read("first.udx"), "read.udx"));
        const std::string read = describeDatabase(reading.database());
        ASSERT_NE(read.find("object relation"), std::string::npos) << read;
        EXPECT_EQ(firstDifference(read, expected), "");
        EXPECT_FALSE(reading.database().isModified());

        const std::string second = (folder.path() / "second.udx").string();
        ASSERT_TRUE(ZuvWriteDatabase(reading.database(), false, second));
        EXPECT_EQ(firstDifference(folder.read("second.udx"), folder.read("first.udx")), "");
    }
}

TEST(NativeRandomRoundTripTest, AWorkspaceSavedAndLoadedKeepsEveryView) {
    for (const uint64_t seed : kSeeds) {
        std::cout << "random workspace seed " << seed << '\n';
        SCOPED_TRACE("seed " + std::to_string(seed));
        ProcessState state;
        TempDir folder;
        const std::string wanted = expectedWorkspace(seed);
        ASSERT_NE(wanted.find("record"), std::string::npos);

        FixtureDatabase built("random");
        fillRandomDatabase(built.database(), seed);
        ZuvWorkspace& workspace = built.database().getWorkspace();
        workspace.setPath((folder.path() / "first.xml").string());
        ASSERT_TRUE(workspace.save());
        ZuvWorkspace loaded(workspace.getPath());
        ASSERT_TRUE(loaded.load(false));
        EXPECT_EQ(firstDifference(describe(loaded), wanted), "");

        loaded.setPath((folder.path() / "second.xml").string());
        ASSERT_TRUE(loaded.save());
        EXPECT_EQ(firstDifference(folder.read("second.xml"), folder.read("first.xml")), "");
    }
}

}  // namespace
}  // namespace urdal::test
