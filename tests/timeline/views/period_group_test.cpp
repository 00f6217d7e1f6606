#include "timeline/views/period_group.h"

#include "base/text_transcoding.h"
#include "dates/calendar_registry.h"
#include "support/one_day_in_every_calendar.h"
#include "tests/timeline/views/overview_cache_support.h"
#include "timeline/support/fixture_database.h"
#include "timeline/views/event_table_items.h"
#include "timeline/views/recording_device.h"
#include "timeline/views/view.h"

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

    // One line per item of each lane: lane, position, width, indent, texts, colour.
    static std::vector<std::string> items(const GPeriodGroup& group) {
        std::vector<std::string> lines;
        for (size_t lane = 0; lane < group.getLanes().size(); ++lane) {
            for (const GGroupChild& child : group.getLanes()[lane]->getChildren()) {
                const auto& item = dynamic_cast<const GEventItem&>(*child.element);
                lines.push_back(
                    std::to_string(lane) + " " + GRecordingDevice::text(child.position) +
                    " w=" + std::to_string(item.getWidth()) +
                    " indent=" + std::to_string(item.getIndent()) +
                    " flags=" + std::to_string(item.getTextFlags()) + " \"" +
                    VwWideToLocal(item.getText()) + "\" \"" + VwWideToLocal(item.getTitle()) +
                    "\" " + GRecordingDevice::text(item.getColour()));
            }
        }
        return lines;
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
        // A century spans its hundred years, whatever its stored number.
        {{"[1895;1905]", "XX"}, {1, 1}},
        {{"[1895;1905]", "[1901;2000]"}, {1, 1}},
        {{"XX", "[1950;1960]"}, {1, 1}},
        {{"[1950;1960]", "XIX"}, {2}},
        {{"[1850;1860]", "XX"}, {2}},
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

TEST_F(PeriodGroupTest, PeriodsAndTheirRelationsAreItemsOnTheGridInShadesOfTheSkinColour) {
    ZuvOVCache cache(ZuvViewKey("tst", 1));
    record("tst", 1).setProperty("rh", "20");
    record("tst", 1).setProperty("sf", "2");  // two pixels a month
    const ZuvUIdent early = addPeriod(cache, "[1900;1910]");
    addPeriod(cache, "[1915;1920]");
    addPeriod(cache, "01/05/1912");
    const ZuvUIdent jean = fixture.addPerson(L"Jean (the elder)");
    fixture.link(early, jean);
    ZuvGetDatabaseGroup()
        .getReferences(early)
        .back()
        .getRelation(early.getDbid())
        ->setWhen(EventTime("1906"));
    const GPeriodGroup group(cache, EventTime("[1905;1930]"));
    // The period that starts before the range indents its text to the range's
    // edge; a single day is widened to be seen; the relation, on the second
    // line, takes the next shade and drops the parenthesised part of its name.
    EXPECT_EQ(items(group),
              (std::vector<std::string>{
                  "0 (-120,0) w=264 indent=120 flags=32768 \"p\" \"p [1900;1910]\" RGB(179,155,72)",
                  "0 (24,20) w=24 indent=0 flags=32768 \"Jean \" \"\" RGB(217,188,87)",
                  "0 (176,0) w=4 indent=0 flags=32768 \"p\" \"p 1912-05-01\" RGB(179,155,72)",
                  "0 (240,0) w=144 indent=0 flags=32768 \"p\" \"p [1915;1920]\" RGB(179,155,72)",
              }));
    EXPECT_EQ(group.getHeight(), 40);
}

// Periods from one day, written in each calendar the system has, to one
// Gregorian day overlap: each takes a lane of its own, and a recording device
// finds each drawn at the same x, with the same width.
TEST_F(PeriodGroupTest, PeriodsOfOneDayWrittenInAnyCalendarAreDrawnAtOneX) {
    ZuvOVCache cache(ZuvViewKey("tst", 1));
    record("tst", 1).setProperty("rh", "20");
    record("tst", 1).setProperty("sf", "2");  // two pixels a month
    const ZuvTime end("05/05/1821", "DD/MM/YYYY", ZuvTimeModifier::MOD_NONE, nullptr);
    for (const CalendarDay& born : kOneDayInEveryCalendar) {
        const ZuvTime start(born.dayFirst(), "DD/MM/YYYY", ZuvTimeModifier::MOD_NONE,
                            ZuvCalendar::find(born.calendar));
        ASSERT_TRUE(start.isValid()) << born.dayFirst();
        const ZuvUIdent period = fixture.addEvent(L"p");
        fixture.object(period).setWhen(EventTime(ZuvTimeRange(start, end)));
        setProperty(fixture.object(period), "period", "true");
        cache.add(period, ZuvUIdent());
    }
    auto* device = new GRecordingDevice;
    GView view(GPoint(800, 200), device);
    auto* group = new GPeriodGroup(cache, EventTime("[1795;1830]"));
    view.addChild(group, GPoint(0, 0), true);
    ASSERT_EQ(group->getLanes().size(), ZuvCalendars().size());
    device->clearCalls();
    view.render();
    const std::vector<std::string> columns = GPolygonColumns(device->calls());
    // A shadow and a bar for each period; the bar from late 1799 to May 1821.
    ASSERT_EQ(columns.size(), 2 * ZuvCalendars().size());
    EXPECT_EQ(columns[1], "drawPolygon (116) (631) (631) (116) (116)");
    for (size_t i = 2; i < columns.size(); ++i) EXPECT_EQ(columns[i], columns[i % 2]);
}

}  // namespace
}  // namespace urdal::test
