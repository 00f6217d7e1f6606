#include "native_read_support.h"
#include "support/text_difference.h"
#include "timeline/support/native_round_trip.h"
#include "timeline/support/random_database.h"
#include "timeline/support/random_round_trip.h"

#include "timeline/model/property_manager.h"
#include "timeline/storage/native_writer.h"
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace urdal::test {
namespace {

// A few seeds here; the random-database fuzz target runs many more.
constexpr uint64_t kWorkspaceSeeds[] = {1, 2, 3, 45, 2026};
// The states of these seeds hold, among others, ties held by relations,
// ties to relations, events under relations, events of several holders,
// relations whose link leads elsewhere than their ties, relations that
// several holders share and ties into a database that is not open.
constexpr uint64_t kModelSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8};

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

// What the states hold that a save has to give back, counted over all seeds.
struct Shapes {
    int tiesHeldByRelations = 0;
    int tiesToRelations = 0;
    int eventsUnderRelations = 0;
    int objectsOfSeveralHolders = 0;
    int relationsLinkedElsewhere = 0;
    int relationsOfSeveralHolders = 0;
    int tiesIntoAnotherDatabase = 0;

    void count(const ZuvDatabaseInstance& database) {
        std::map<int, std::vector<ZuvReference>> ties;
        for (const auto& [holder, list] : database.getReferenceMap()) {
            for (const ZuvReference& reference : list.items()) {
                const bool fromRelation = holder.getKind() == ZUV_RELATION;
                tiesHeldByRelations += fromRelation && !reference.isAggregation();
                tiesToRelations += reference.getKind() == ZUV_REF_RELATION;
                eventsUnderRelations += fromRelation && reference.isAggregation();
                if (reference.isAggregation()) continue;
                tiesIntoAnotherDatabase +=
                    reference.getDatabaseNameHandle() != database.getUriName();
                if (reference.hasRelid()) ties[reference.getRelid()].push_back(reference);
            }
        }
        for (const auto& [lid, relation] : database.getFolder(ZUV_TYPE_RELATION).getObjects()) {
            relationsOfSeveralHolders += database.getHoldersOfRelation(lid).size() > 1;
            relationsLinkedElsewhere += std::ranges::none_of(
                ties[lid], [&](const ZuvReference& tie) { return tie == relation->getLink(); });
        }
        for (const auto& [target, mirrors] : database.getReverseReferenceMap()) {
            const auto& items = mirrors.items();
            objectsOfSeveralHolders +=
                std::count_if(items.begin(), items.end(), [](const ZuvReference& mirror) {
                    return mirror.isAggregation();
                }) > 1;
        }
    }
};

std::string expectedWorkspace(uint64_t seed) {
    FixtureDatabase expected("random");
    fillRandomDatabase(expected.database(), seed, {}, AwkwardTextForm::kSaved);
    return describe(expected.database().getWorkspace());
}

// Every object and every reference (holder, kind, target, relation) of a
// random state comes back from a save, and a second save gives the same
// bytes. More seeds run in bench/native_random_round_trip.sh.
TEST(NativeRandomRoundTripTest, SaveReadSaveKeepsTheModelAndTheBytes) {
    Shapes shapes;
    for (const uint64_t seed : kModelSeeds) {
        std::cout << "random model seed " << seed << '\n';
        ProcessState state;
        TempDir folder;
        const auto count = [&shapes](ZuvDatabaseInstance& built) {
            EXPECT_FALSE(built.getReferenceMap().empty());
            shapes.count(built);
        };
        EXPECT_EQ(nativeRoundTripFaults(seed, {}, folder.path(), count), "");
    }
    std::cout << "ties held by relations " << shapes.tiesHeldByRelations << ", ties to relations "
              << shapes.tiesToRelations << ", events under relations "
              << shapes.eventsUnderRelations << ", objects of several holders "
              << shapes.objectsOfSeveralHolders << ", relations linked elsewhere than their ties "
              << shapes.relationsLinkedElsewhere << ", relations of several holders "
              << shapes.relationsOfSeveralHolders << ", ties into another database "
              << shapes.tiesIntoAnotherDatabase << '\n';
    EXPECT_GT(shapes.tiesHeldByRelations, 0);
    EXPECT_GT(shapes.tiesToRelations, 0);
    EXPECT_GT(shapes.eventsUnderRelations, 0);
    EXPECT_GT(shapes.objectsOfSeveralHolders, 0);
    EXPECT_GT(shapes.relationsLinkedElsewhere, 0);
    EXPECT_GT(shapes.relationsOfSeveralHolders, 0);
    EXPECT_GT(shapes.tiesIntoAnotherDatabase, 0);
}

TEST(NativeRandomRoundTripTest, AWorkspaceSavedAndLoadedKeepsEveryView) {
    for (const uint64_t seed : kWorkspaceSeeds) {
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
