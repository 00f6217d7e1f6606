#include "timeline/views/event_table_grid.h"

#include "dates/calendar_registry.h"
#include "support/one_day_in_every_calendar.h"
#include "timeline/views/time_unit.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace {

using urdal::test::CalendarDay;
using urdal::test::kOneDayInEveryCalendar;
using urdal::test::oneDayIn;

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

// The day in the calendar: a republican day written in its own numbers is
// no Gregorian day converted by the code under test.
ZuvTime dayIn(const ZuvCalendarEntry& calendar, const char* text) {
    return ZuvTime(text, "DD/MM/YYYY", ZuvTimeModifier::MOD_NONE, calendar.instance());
}

ZuvTime dayIn(const CalendarDay& day) {
    return ZuvTime(day.dayFirst(), "DD/MM/YYYY", ZuvTimeModifier::MOD_NONE,
                   ZuvCalendar::find(day.calendar));
}

EventTime inCalendar(EventTime when, const ZuvCalendarEntry& calendar) {
    when.setCalendar(calendar.instance(), true);
    return when;
}

// One day written in each calendar the system has lands where its Gregorian
// day does, at every unit and on a range in each calendar: alone, and as the
// start of a life that ends on a Gregorian day.
TEST(EventTableGridTest, ADayOfAnyCalendarLandsWhereTheSameDayOfAnotherDoes) {
    // A complementary day of the republican year XIII, after a Gregorian leap day.
    constexpr CalendarDay kComplementaryDay[] = {
        {"gregorian", 1805, 9, 21}, {"julian", 1805, 9, 9},   {"indian", 1727, 6, 30},
        {"french", 13, 13, 4},      {"islamic", 1220, 6, 27},
    };
    // Each day in every calendar, the Gregorian one first.
    const std::span<const CalendarDay> days[] = {kOneDayInEveryCalendar, kComplementaryDay};
    const ZuvCalendarEntry& gregorian = ZuvCalendars()[0];
    const EventTime death(dayIn(gregorian, "05/05/1821"));
    const GTimeUnit* units[] = {
        GTimeUnit::millenniumByCentury(), GTimeUnit::centuryByDecade(), GTimeUnit::decadeByYear(),
        GTimeUnit::yearByMonth(),         GTimeUnit::monthBy10Days(),   GTimeUnit::monthByDay(),
        GTimeUnit::dayBy4Hours(),         GTimeUnit::dayByHour(),
    };
    for (const ZuvCalendarEntry& rangeCalendar : ZuvCalendars()) {
        const EventTime range = inCalendar(
            EventTime(ZuvTimeRange(dayIn(gregorian, "01/11/1799"), dayIn(gregorian, "31/12/1830"))),
            rangeCalendar);
        for (const GTimeUnit* unit : units) {
            const GEventTableGrid grid(*unit, unit->getSubDivisionUnit(), 20, range);
            for (const std::span<const CalendarDay> day : days) {
                const ZuvTime expected = dayIn(day.front());
                const EventTime life(ZuvTimeRange(expected, death.getTime()));
                for (const CalendarDay& writing : day) {
                    SCOPED_TRACE(day.front().dayFirst() + " written " + writing.dayFirst() + " " +
                                 writing.calendar + ", range " + rangeCalendar.key + ", unit " +
                                 std::to_string(static_cast<int>(unit->getSubDivisionUnit())));
                    const ZuvTime written = dayIn(writing);
                    ASSERT_TRUE(written.isValid());
                    ZuvTime asGregorian = written;
                    asGregorian.setCalendar(gregorian.instance(), true);
                    ASSERT_EQ(asGregorian, expected);
                    const EventTime alone(written);
                    EXPECT_EQ(grid.getItemX(alone), grid.getItemX(EventTime(expected)));
                    EXPECT_EQ(grid.getItemWidth(alone), grid.getItemWidth(EventTime(expected)));
                    const EventTime writtenLife(ZuvTimeRange(written, death.getTime()));
                    EXPECT_EQ(grid.getItemX(writtenLife), grid.getItemX(life));
                    EXPECT_EQ(grid.getItemWidth(writtenLife), grid.getItemWidth(life));
                }
            }
        }
    }
    // On a Gregorian ruler of twenty pixels a year from 1791, the republican
    // day lies in 1799, late in the year.
    const GEventTableGrid grid(*GTimeUnit::decadeByYear(), ZuvTimeUnit::YEAR, 20,
                               EventTime("[1791;1830]"));
    const int x = grid.getItemX(EventTime(dayIn(oneDayIn("french"))));
    EXPECT_GE(x, 8 * 20 + 16);
    EXPECT_LT(x, 9 * 20);
}

}  // namespace
