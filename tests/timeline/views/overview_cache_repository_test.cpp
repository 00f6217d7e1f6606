/*
 * Tests the overview cache repository singleton: how view keys order, what create, find and has
 * return for new, repeated and missing keys, how clear with and without erasing differs, that
 * closing a database empties a remapped cache, that repeated release is harmless, and the layout
 * of its stream dump. Every test reaches the same repository through getInstance.
 */
#include "timeline/views/overview_cache_repository.h"

#include "base/output_stream.h"
#include "tests/timeline/views/overview_cache_support.h"
#include "timeline/model/database_group.h"
#include "timeline/support/fixture_database.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace urdal::test {
namespace {

class OverviewCacheRepositoryTest : public OverviewCacheFixture {};

TEST_F(OverviewCacheRepositoryTest, KeysOrderByNameThenNumber) {
    // Numbers compare as integers, so 2 sorts before 10, and the name decides first.
    EXPECT_LT(ZuvViewKey("evv", 2), ZuvViewKey("evv", 10));
    EXPECT_LT(ZuvViewKey("evv", 10), ZuvViewKey("gev", 1));
    EXPECT_FALSE(ZuvViewKey("gev", 1) < ZuvViewKey("evv", 10));
    ZuvOVCacheRepository* repository = ZuvOVCacheRepository::getInstance();
    repository->create(ZuvViewKey("gev", 1));
    repository->create(ZuvViewKey("evv", 10));
    repository->create(ZuvViewKey("evv", 2));
    std::vector<int> numbers;
    for (const auto& [key, cache] : repository->getCaches()) numbers.push_back(key.getNumber());
    // Caches were created as gev 1, evv 10, evv 2, yet iteration gives 2, 10, 1, so getCaches
    // follows key order, not insertion order.
    EXPECT_EQ(numbers, (std::vector<int>{2, 10, 1}));
}

TEST_F(OverviewCacheRepositoryTest, CreateTwiceGivesTheSameCacheUnreset) {
    ZuvOVCacheRepository* repository = ZuvOVCacheRepository::getInstance();
    ZuvOVCache& cache = repository->create(ZuvViewKey("evv", 1));
    cache.setSize(300, 200);
    // A second create with an existing key hands back the same object and keeps the size set
    // earlier.
    ZuvOVCache& again = repository->create(ZuvViewKey("evv", 1));
    EXPECT_EQ(&again, &cache);
    EXPECT_EQ(again.getWidth(), 300);
    EXPECT_EQ(again.getKey(), ZuvViewKey("evv", 1));
}

TEST_F(OverviewCacheRepositoryTest, MissingKeysShareOneEmptyCache) {
    ZuvOVCacheRepository* repository = ZuvOVCacheRepository::getInstance();
    // An absent key yields one shared empty cache with a default key, and no entry is added, as
    // has confirms below.
    ZuvOVCache& missing = repository->find(ZuvViewKey("evv", 7));
    EXPECT_EQ(&repository->find(ZuvViewKey("tlv", 3)), &missing);
    EXPECT_FALSE(repository->has(ZuvViewKey("evv", 7)));
    EXPECT_EQ(missing.getKey(), ZuvViewKey());
    EXPECT_EQ(missing.getRowCount(), 0);
}

TEST_F(OverviewCacheRepositoryTest, ClearEmptiesAndEraseRemoves) {
    FixtureDatabase fixture;
    fixture.addEvent(L"a", "1900");
    ZuvOVCacheRepository* repository = ZuvOVCacheRepository::getInstance();
    ZuvOVCache& cache = repository->create(ZuvViewKey("evv", 1));
    cache.remap(ZuvGetDatabaseGroup());
    ASSERT_EQ(cache.getRowCount(), 1);
    // With false, each cache loses its rows and objects but stays registered; with true, the
    // entries themselves go.
    repository->clear(false);
    EXPECT_EQ(cache.getRowCount(), 0);
    EXPECT_TRUE(cache.getObjects().empty());
    EXPECT_TRUE(repository->has(ZuvViewKey("evv", 1)));
    repository->clear(true);
    EXPECT_FALSE(repository->has(ZuvViewKey("evv", 1)));
}

TEST_F(OverviewCacheRepositoryTest, ClosingADatabaseEmptiesEveryCache) {
    ZuvOVCacheRepository* repository = ZuvOVCacheRepository::getInstance();
    ZuvOVCache& cache = repository->create(ZuvViewKey("evv", 1));
    {
        FixtureDatabase fixture;
        fixture.addEvent(L"a", "1900");
        cache.remap(ZuvGetDatabaseGroup());
        ASSERT_EQ(cache.getObjects().size(), 1u);
    }
    EXPECT_TRUE(cache.getObjects().empty());
    EXPECT_EQ(cache.getRowCount(), 0);
}

TEST_F(OverviewCacheRepositoryTest, ReleaseWithoutRepositoryDoesNothing) {
    ZuvOVCacheRepository::releaseInstance();
    // The second release runs with no instance, and getInstance afterwards gives a repository
    // without the earlier key.
    ZuvOVCacheRepository::releaseInstance();
    EXPECT_FALSE(ZuvOVCacheRepository::getInstance()->has(ZuvViewKey("evv", 1)));
}

TEST_F(OverviewCacheRepositoryTest, DumpShowsEachCacheUnderItsKey) {
    ZuvOVCacheRepository* repository = ZuvOVCacheRepository::getInstance();
    repository->create(ZuvViewKey("tst", 4));
    VwOstream stream;
    std::ostringstream text;
    stream.setStream(&text);
    stream.activate();
    stream << *repository;
    const std::string dump = text.str();
    // rfind from position 0 checks that the dump starts with the key line followed by the cache
    // header.
    EXPECT_EQ(dump.rfind("key: [tst,4]\nZuvOVCache --------- [tst,4]", 0), 0u) << dump;
    const std::string dashes(42, '-');
    // The tail is 42 dashes, a blank line, then 42 more dashes: two lines of 43 characters plus
    // one newline, 87 in all.
    EXPECT_EQ(dump.substr(dump.size() - 2 * 43 - 1), dashes + "\n\n" + dashes + "\n");
}

}  // namespace
}  // namespace urdal::test
