#include "timeline/views/event_table_grid.h"

#include "timeline/views/time_unit.h"

#include <gtest/gtest.h>

namespace {

TEST(EventTableGridTest, PositionsAndWidthsInSubDivisionStepsOfEachUnit) {
    struct Case {
        const GTimeUnit* unit;
        int width;
        const char* range;
        const char* when;
        int x;
        int itemWidth;
        int rangeWidth;
    };
    const Case cases[] = {
        {GTimeUnit::decadeByYear(), 10, "[1900;1909]", "[1901;1903]", 10, 30, 99},
        {GTimeUnit::yearByMonth(), 8, "[1900;1909]", "01/04/1901", 120, 4, 960},
        // Ten days a step, measured in hours: a day's end is its last hour.
        {GTimeUnit::monthBy10Days(), 24, "[01/01/1900;31/01/1900]", "[21/01/1900;30/01/1900]", 48,
         23, 74},
        {GTimeUnit::centuryByDecade(), 16, "[1000;1999]", "[1500;1549]", 800, 80, 1599},
        {GTimeUnit::millenniumByCentury(), 16, "[1000;2999]", "1700", 112, 4, 319},
        // Before the range, and an unknown range: held to the picture's bounds.
        {GTimeUnit::decadeByYear(), 10, "[1900;1909]", "1850", -500, 10, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.range) + " " + c.when);
        const GEventTableGrid grid(*c.unit, c.unit->getSubDivisionUnit(), c.width,
                                   EventTime(c.range));
        EXPECT_EQ(grid.getItemX(EventTime(c.when)), c.x);
        EXPECT_EQ(grid.getItemWidth(EventTime(c.when)), c.itemWidth);
        EXPECT_EQ(grid.getRangeWidth(), c.rangeWidth);
    }
}

TEST(EventTableGridTest, AnUnknownRangeGivesPositionsAPictureCanHold) {
    const GEventTableGrid grid(*GTimeUnit::monthByDay(), ZuvTimeUnit::DAY, 20, EventTime());
    const int x = grid.getItemX(EventTime("[1900;1910]"));
    EXPECT_LE(x, 1000000000);
    EXPECT_GE(x, -1000000000);
    EXPECT_GE(grid.getItemWidth(EventTime("[1900;1910]")), 4);
}

}  // namespace
