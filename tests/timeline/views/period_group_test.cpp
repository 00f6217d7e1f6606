#include "timeline/views/period_group.h"

#include "tests/timeline/model/fixture_database.h"
#include "tests/timeline/views/overview_cache_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace urdal::test {
namespace {

class PeriodGroupTest : public OverviewCacheFixture {
  protected:
    ZuvUIdent addPeriod(ZuvOVCache& cache, const std::string& when) {
        const ZuvUIdent id = fixture.addEvent(L"p", when);
        setProperty(fixture.object(id), "period", "true");
        cache.add(id, ZuvUIdent());
        return id;
    }
    static std::vector<int> laneSizes(const GPeriodGroup& group) {
        std::vector<int> sizes;
        for (const GPeriodLane* lane : group.getLanes()) {
            sizes.push_back(static_cast<int>(lane->getObjects().size()));
        }
        return sizes;
    }

    FixtureDatabase fixture;
};

TEST_F(PeriodGroupTest, PeriodsShareALaneOnlyWhenTheyDoNotOverlapItsHull) {
    struct Case {
        std::vector<std::string> periods;
        std::vector<int> lanes;
    };
    const Case cases[] = {
        {{"[1900;1910]", "[1905;1920]"}, {1, 1}},
        {{"[1900;1910]", "[1915;1920]"}, {2}},
        // Added in start order: 1890-1899 lands in the first lane, whose hull is 1900-1920.
        {{"[1900;1910]", "[1915;1920]", "[1890;1899]"}, {3}},
        {{"[1900;1910]", "[1905;1920]", "[1890;1899]"}, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.periods.back());
        ZuvOVCache cache(ZuvViewKey("tst", 1));
        record("tst", 1).setProperty("rh", "20");
        for (const std::string& when : c.periods) addPeriod(cache, when);
        const GPeriodGroup group(cache, EventTime());
        EXPECT_EQ(laneSizes(group), c.lanes);
        EXPECT_EQ(group.getHeight(), 20 * static_cast<int>(c.lanes.size()));
        EXPECT_EQ(cache.getPeriodBandHeight(), group.getHeight());
    }
}

TEST_F(PeriodGroupTest, PeriodSettingOffGivesAnEmptyBand) {
    ZuvOVCache cache(ZuvViewKey("tst", 1));
    record("tst", 1).setProperty("period", "false");
    addPeriod(cache, "[1900;1910]");
    const GPeriodGroup group(cache, EventTime());
    EXPECT_TRUE(group.getLanes().empty());
    EXPECT_EQ(group.getHeight(), 0);
    EXPECT_EQ(cache.getPeriodBandHeight(), 0);
}

TEST_F(PeriodGroupTest, ALaneWithARelationTakesTwoLinesAndPushesTheNextDown) {
    ZuvOVCache cache(ZuvViewKey("tst", 1));
    record("tst", 1).setProperty("rh", "20");
    const ZuvUIdent first = addPeriod(cache, "[1900;1910]");
    addPeriod(cache, "[1905;1920]");
    fixture.link(first, fixture.addPerson(L"Jean"));
    GPeriodGroup group(cache, EventTime());
    ASSERT_EQ(group.getLanes().size(), 2u);
    EXPECT_EQ(group.getLanes()[0]->getHeight(), 40);
    EXPECT_EQ(group.getHeight(), 60);
    GPoint position;
    ASSERT_TRUE(group.findPosition(group.getLanes()[1], position));
    EXPECT_EQ(position.y(), 40);

    record("tst", 1).setProperty("cperiod", "false");
    const GPeriodGroup plain(cache, EventTime());
    EXPECT_EQ(plain.getHeight(), 40);
}

}  // namespace
}  // namespace urdal::test
