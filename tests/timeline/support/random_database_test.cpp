#include "timeline/support/random_database.h"

#include "timeline/model/property_manager.h"
#include "timeline/support/fixture_database.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace urdal::test {
namespace {

// The enumeration values that the databases use are defined in the
// process-wide property manager, which outlives them: a process that makes
// database after database, as the fuzz targets and benchmarks do, defines
// them once and does not grow with each.
TEST(RandomDatabaseTest, DatabaseAfterDatabaseDefinesTheClassValuesOnce) {
    struct ReleasedManager {
        ~ReleasedManager() { ZuvPropertyManager::releaseInstance(); }
    } released;
    const auto classValues = [] {
        return ZuvPropertyManager::instance()->getClasses().getClass("class").getValues().size();
    };
    FixtureDatabase fixture("random");
    fillRandomDatabase(fixture.database(), 1);
    const std::size_t once = classValues();
    for (const uint64_t seed : {2, 3}) {
        fixture.database().clear();
        fillRandomDatabase(fixture.database(), seed);
    }
    EXPECT_EQ(classValues(), once);
}

}  // namespace
}  // namespace urdal::test
