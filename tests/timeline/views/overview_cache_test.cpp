/*
 * Checks ZuvOVCache's window and contents. It covers how height, margin and row height set the
 * number of visible rows, how time units are chosen and saved, and how the first row is held in
 * range. It also checks how add, update and remove place rows, event-tree items and periods, plus
 * the time range across rows, periods and calendars, and the text dump. Settings come from the
 * "tst" or "evv" record in the GUI workspace; width and height stay -1 until setSize is called.
 */
#include "timeline/views/overview_cache.h"

#include "base/output_stream.h"
#include "dates/calendar_registry.h"
#include "dates/julian_calendar.h"
#include "support/one_day_in_every_calendar.h"
#include "tests/timeline/views/overview_cache_support.h"
#include "timeline/model/database_group.h"
#include "timeline/support/fixture_database.h"
#include "timeline/views/event_tree.h"
#include "timeline/views/time_unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <vector>

namespace urdal::test {
namespace {

class OverviewCacheTest : public OverviewCacheFixture {};

// Row numbers in the order getObjects yields them, so gaps left by removed rows show.
std::vector<int> rowNumbers(const ZuvOVCache& cache) {
    std::vector<int> rows;
    for (const auto& [row, object] : cache.getObjects()) rows.push_back(row);
    return rows;
}

// A fresh "gev" cache with no record settings: unit yearByMonth, size -1 in both directions, no
// rows and one unit.
TEST_F(OverviewCacheTest, NewCacheOfAnotherViewTypeHasNoWindow) {
    const ZuvOVCache cache(ZuvViewKey("gev", 1));
    EXPECT_EQ(cache.getScaleUnit(), GTimeUnit::yearByMonth());
    EXPECT_EQ(cache.getFirstRow(), 0);
    EXPECT_EQ(cache.getWidth(), -1);
    EXPECT_EQ(cache.getHeight(), -1);
    EXPECT_EQ(cache.getVisibleRows(), 0);
    EXPECT_EQ(cache.getRowCount(), 0);
    EXPECT_EQ(cache.getUnitCount(), 1);
}

TEST_F(OverviewCacheTest, VisibleRowsFollowHeightMarginAndRowHeight) {
    struct Case {
        const char* cent;
        const char* rh;
        int visible;
    };
    // Height 230 in every case. With rows of 20, ten fit after the margin, or nine once "cent" is
    // set. A row height of 5 is raised to 8, and then 25 rows fit.
    const Case cases[] = {{"", "20", 10}, {"true", "20", 9}, {"TRUE", "20", 9}, {"", "5", 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cent) + "/" + c.rh);
        // Clearing the workspace for each case drops the previous case's "cent" property.
        workspace().clear();
        ZuvOVCache cache(ZuvViewKey("tst", 1));
        // An empty cent leaves the property unset. "TRUE" is expected to count the same as "true".
        if (*c.cent != '\0') record("tst", 1).setProperty("cent", c.cent);
        record("tst", 1).setProperty("rh", c.rh);
        cache.setSize(400, 230);
        EXPECT_EQ(cache.getVisibleRows(), c.visible);
    }
    ZuvOVCache cache(ZuvViewKey("tst", 1));
    record("tst", 1).setProperty("rh", "5");
    // Row height is held between 8 and 40: the stored "5" reads back as 8, 50 is saved as "40",
    // and 2 is saved as "8".
    EXPECT_EQ(cache.getRowHeight(), 8);
    cache.setRowHeight(50);
    EXPECT_EQ(record("tst", 1).getProperty("rh").asString(), "40");
    cache.setRowHeight(2);
    EXPECT_EQ(record("tst", 1).getProperty("rh").asString(), "8");
    cache.setSize(400, 10);
    // A height of 10 is less than the margin, and the visible row count goes negative rather than
    // stopping at 0.
    EXPECT_LT(cache.getVisibleRows(), 0);
}

// The saved "tu" code need not equal the argument. 12 gives decadeByYear but saves "4", while 8
// gives monthByDay and saves "8".
TEST_F(OverviewCacheTest, TimeUnitIsChosenBySubDivisionCodeAndSaved) {
    ZuvOVCache cache(ZuvViewKey("evv", 1));
    cache.setTimeUnit(12);
    EXPECT_EQ(cache.getScaleUnit(), GTimeUnit::decadeByYear());
    EXPECT_EQ(record("evv", 1).getProperty("tu").asString(), "4");
    cache.setTimeUnit(8);
    EXPECT_EQ(cache.getScaleUnit(), GTimeUnit::monthByDay());
    EXPECT_EQ(record("evv", 1).getProperty("tu").asString(), "8");
    // A day unit also sets the record's first-date format to one precise to the day.
    EXPECT_EQ(record("evv", 1).getProperty("first-date-format").asString(), "ADYYYY/MM/DD");

    // A new cache of the same view reads the unit back.
    const ZuvOVCache again(ZuvViewKey("evv", 1));
    // The unit is read back from the record, not from the first cache.
    EXPECT_EQ(again.getScaleUnit(), GTimeUnit::monthByDay());
}

// With 12 rows and 10 visible, recompute pulls a first row of 5 back to 12 - 10 = 2, so the last
// row sits at the bottom of the window.
TEST_F(OverviewCacheTest, RecomputeKeepsTheLastRowsInView) {
    FixtureDatabase fixture;
    for (int i = 0; i < 12; ++i) fixture.addEvent(L"e", std::to_string(1900 + i));
    ZuvOVCache cache(ZuvViewKey("tst", 1));
    record("tst", 1).setProperty("rh", "20");
    cache.remap(ZuvGetDatabaseGroup());
    cache.setSize(400, 230);
    ASSERT_EQ(cache.getRowCount(), 12);
    ASSERT_EQ(cache.getVisibleRows(), 10);
    cache.setFirstRow(5);
    cache.recompute(false);
    EXPECT_EQ(cache.getFirstRow(), 2);
    // A negative first row is not taken; the value stays 2.
    cache.setFirstRow(-3);
    EXPECT_EQ(cache.getFirstRow(), 2);
}

// With 3 rows in a 10-row window, recompute leaves the first row at 2 rather than pulling it back.
TEST_F(OverviewCacheTest, FewRowsLeaveTheFirstRowAlone) {
    FixtureDatabase fixture;
    for (int i = 0; i < 3; ++i) fixture.addEvent(L"e", "1900");
    ZuvOVCache cache(ZuvViewKey("tst", 1));
    record("tst", 1).setProperty("rh", "20");
    cache.remap(ZuvGetDatabaseGroup());
    cache.setSize(400, 230);
    cache.setFirstRow(2);
    cache.recompute(false);
    EXPECT_EQ(cache.getFirstRow(), 2);
}

// A period goes to the period list, not the rows. Adding it a second time still answers true but
// lists it only once.
TEST_F(OverviewCacheTest, PeriodsAreKeptApartFromRowsOnce) {
    FixtureDatabase fixture;
    const ZuvUIdent era = fixture.addEvent(L"Era", "[1900;1950]");
    setProperty(fixture.object(era), "period", "true");
    ZuvOVCache cache(ZuvViewKey("tst", 1));
    record("tst", 1).setProperty("rh", "20");
    EXPECT_TRUE(cache.add(era, ZuvUIdent()));
    EXPECT_TRUE(cache.add(era, ZuvUIdent()));
    EXPECT_TRUE(cache.getObjects().empty());
    ASSERT_EQ(cache.getPeriods().size(), 1u);
    EXPECT_EQ(cache.getPeriods().begin()->second.size(), 1u);
    // The band is one row tall, 20 pixels.
    EXPECT_EQ(cache.getPeriodBandHeight(), 20);

    // No longer a period: it becomes a row and the band is empty.
    setProperty(fixture.object(era), "period", "false");
    // update re-reads the object. Once "period" is false it moves to the rows and the event tree,
    // and the band shrinks to 0.
    EXPECT_TRUE(cache.update(era, ZuvUIdent()));
    EXPECT_FALSE(cache.isPeriod(era));
    EXPECT_NE(cache.getRow(era), 0);
    EXPECT_EQ(cache.getPeriodBandHeight(), 0);
    EXPECT_NE(cache.getTree()->findItemIdOfObject(era), 0);
}

// Row numbers are not reused. After a, b and c get 1, 2 and 3 and b is removed, the next event
// gets 4, not 2.
TEST_F(OverviewCacheTest, RemovedRowNumbersAreNotReused) {
    FixtureDatabase fixture;
    const ZuvUIdent a = fixture.addEvent(L"a", "1900");
    const ZuvUIdent b = fixture.addEvent(L"b", "1901");
    const ZuvUIdent c = fixture.addEvent(L"c", "1902");
    ZuvOVCache cache(ZuvViewKey("tst", 1));
    for (const ZuvUIdent& id : {a, b, c}) ASSERT_TRUE(cache.add(id, ZuvUIdent()));
    EXPECT_TRUE(cache.remove(b));
    EXPECT_EQ(rowNumbers(cache), (std::vector<int>{1, 3}));
    // Removing the row also removes the object's tree item.
    EXPECT_EQ(cache.getTree()->findItemIdOfObject(b), 0);
    const ZuvUIdent d = fixture.addEvent(L"d", "1903");
    ASSERT_TRUE(cache.add(d, ZuvUIdent()));
    EXPECT_EQ(cache.getRow(d), 4);
}

// add refuses a location identifier, an event identifier the database does not hold, and an event
// with no time. remove refuses an identifier that was never added.
TEST_F(OverviewCacheTest, RefusesOtherKindsUnknownObjectsAndUnknownTimes) {
    FixtureDatabase fixture;
    const ZuvUIdent undated = fixture.addEvent(L"undated");
    ZuvOVCache cache(ZuvViewKey("tst", 1));
    EXPECT_FALSE(cache.add(ZuvUIdent(fixture.dbid(), 1, ZUV_LOCATION), ZuvUIdent()));
    EXPECT_FALSE(cache.add(ZuvUIdent(fixture.dbid(), 999, ZUV_EVENT), ZuvUIdent()));
    EXPECT_FALSE(cache.add(undated, ZuvUIdent()));
    EXPECT_FALSE(cache.remove(ZuvUIdent(fixture.dbid(), 1, ZUV_LOCATION)));
    EXPECT_TRUE(cache.getObjects().empty());
}

// An object added with a parent that is already shown gets a tree item under the parent's item
// rather than a row of its own.
TEST_F(OverviewCacheTest, ChildAddedBelowItsParentsRow) {
    SampleDatabase sample;
    ZuvOVCache cache(ZuvViewKey("tst", 1));
    ASSERT_TRUE(cache.add(sample.war, ZuvUIdent()));
    const ZuvUIdent late = sample.fixture.addEvent(L"Armistice", "1918");
    sample.fixture.aggregate(sample.war, late);
    EXPECT_TRUE(cache.add(late, sample.war));
    EXPECT_EQ(cache.getObjects().size(), 1u);
    const ZuvEventTree& tree = *cache.getTree();
    const int child = tree.findItemIdOfObject(late);
    ASSERT_NE(child, 0);
    // The child's item hangs from War's item.
    EXPECT_EQ(tree.getItem(child).getParentId(), tree.findItemIdOfObject(sample.war));

    // remove given the parent takes out the child's tree item.
    EXPECT_TRUE(cache.remove(late, sample.war));
    EXPECT_EQ(cache.getTree()->findItemIdOfObject(late), 0);
}

// a and b name each other as parents. add must stop following the chain and refuse, leaving no
// rows.
TEST_F(OverviewCacheTest, AParentChainThatLoopsEnds) {
    FixtureDatabase fixture;
    const ZuvUIdent a = fixture.addEvent(L"a", "1900");
    const ZuvUIdent b = fixture.addEvent(L"b", "1901");
    fixture.object(a).setPOId(b);
    fixture.object(b).setPOId(a);
    ZuvOVCache cache(ZuvViewKey("tst", 1));
    EXPECT_FALSE(cache.add(a, b));
    EXPECT_TRUE(cache.getObjects().empty());
}

// Rows span 1910 to 1930 and the period runs 1880 to 1990. The range starts at the period's start,
// 1880, but ends at the last row's end, 1930; the period's end does not widen it.
TEST_F(OverviewCacheTest, TimeRangeSpansRowsAndPeriodStarts) {
    FixtureDatabase fixture;
    fixture.addEvent(L"a", "1910");
    fixture.addEvent(L"b", "[1920;1930]");
    const ZuvUIdent era = fixture.addEvent(L"era", "[1880;1990]");
    setProperty(fixture.object(era), "period", "true");
    ZuvOVCache cache(ZuvViewKey("tst", 1));
    cache.remap(ZuvGetDatabaseGroup());
    const EventTime range = cache.getTimeRange(ZuvTimeUnit::YEAR);
    EXPECT_EQ(range.getStart(ZuvTimeUnit::YEAR).getYear(), 1880);
    EXPECT_EQ(range.getEnd(ZuvTimeUnit::YEAR).getYear(), 1930);
}

// A view's range holds whole periods of the view's calendar: a day of
// another calendar is taken there before it is widened to the unit, so that
// 18 Brumaire VIII gives the century, the decade and the year that
// 9 November 1799 gives, in a view of any calendar.
TEST_F(OverviewCacheTest, TimeRangeTakesADayOfAnyCalendarInTheViewsCalendar) {
    // Each call builds its own database and cache, so the range reflects that one event alone. The
    // view calendar is set before remap lays it out.
    const auto rangeOf = [](const ZuvTime& day, const ZuvCalendar* viewCalendar, ZuvTimeUnit unit) {
        FixtureDatabase fixture;
        const ZuvUIdent event = fixture.addEvent(L"born");
        fixture.object(event).setWhen(EventTime(day));
        ZuvOVCache cache(ZuvViewKey("tst", 1));
        cache.setCalendar(viewCalendar);
        cache.remap(ZuvGetDatabaseGroup());
        return cache.getTimeRange(unit);
    };
    // The Gregorian writing of the day gives the reference range for each view calendar and unit.
    const ZuvTime gregorianDay(oneDayIn("gregorian").dayFirst(), "DD/MM/YYYY",
                               ZuvTimeModifier::MOD_NONE, nullptr);
    for (const ZuvCalendarEntry& viewCalendar : ZuvCalendars()) {
        for (const ZuvTimeUnit unit :
             {ZuvTimeUnit::CENTURY, ZuvTimeUnit::DECADE, ZuvTimeUnit::YEAR, ZuvTimeUnit::MONTH}) {
            const EventTime expected = rangeOf(gregorianDay, viewCalendar.instance(), unit);
            // A failed reference would be invalid, and equal invalid ranges would let every
            // comparison below pass.
            ASSERT_TRUE(expected.isValid());
            // Every calendar's writing of the same day must give exactly the reference range.
            for (const CalendarDay& written : kOneDayInEveryCalendar) {
                SCOPED_TRACE(written.dayFirst() + " " + written.calendar + " in a " +
                             viewCalendar.key + " view, unit " +
                             std::to_string(static_cast<int>(unit)));
                const ZuvTime day(written.dayFirst(), "DD/MM/YYYY", ZuvTimeModifier::MOD_NONE,
                                  ZuvCalendar::find(written.calendar));
                EXPECT_EQ(rangeOf(day, viewCalendar.instance(), unit), expected);
            }
        }
    }
    // A French-calendar day taken in a Gregorian view must give the Gregorian century running from
    // 1701 to 1800.
    const ZuvTime republican(oneDayIn("french").dayFirst(), "DD/MM/YYYY", ZuvTimeModifier::MOD_NONE,
                             ZuvCalendar::find("french"));
    const EventTime century =
        rangeOf(republican, ZuvCalendar::find("gregorian"), ZuvTimeUnit::CENTURY);
    EXPECT_EQ(century.getStart(ZuvTimeUnit::YEAR).getYear(), 1701);
    EXPECT_EQ(century.getEnd(ZuvTimeUnit::YEAR).getYear(), 1800);
}

// Flattens the period map in key order, then each date's list in its own order.
std::vector<ZuvUIdent> periodOrder(const ZuvOVCache& cache) {
    std::vector<ZuvUIdent> order;
    for (const auto& [date, list] : cache.getPeriods()) {
        for (const ZuvObject* period : list) order.push_back(period->getOId());
    }
    return order;
}

// The date comparison goes round a circle over a century, a year of its
// calendar and a year of another: periods of those dates added one by one
// must still stand where a fresh layout puts them.
TEST_F(OverviewCacheTest, PeriodsStandInDateOrderWhateverOrderTheyCameIn) {
    FixtureDatabase fixture;
    // A 20th-century date, the Gregorian year 1850 and the Julian year 1870. The expected order is
    // 1850, then 1870, then the century.
    const ZuvTime dates[] = {
        ZuvTime(20, 0, ZuvTimePrecision::DATE_CENTURY, ZuvTimeModifier::MOD_NONE, nullptr),
        ZuvTime(1850, ZuvTimeModifier::MOD_NONE),
        ZuvTime(1870, 0, ZuvTimePrecision::DATE_YEAR, ZuvTimeModifier::MOD_NONE,
                ZuvJulianCalendar::instance()),
    };
    std::vector<ZuvUIdent> periods;
    for (const ZuvTime& date : dates) {
        periods.push_back(fixture.addEvent(L"period"));
        fixture.object(periods.back()).setWhen(EventTime(date));
        setProperty(fixture.object(periods.back()), "period", "true");
    }
    ZuvOVCache fresh(ZuvViewKey("tst", 1));
    fresh.remap(ZuvGetDatabaseGroup());
    // That is indices 1, 2, 0 of the periods vector.
    const std::vector<ZuvUIdent> inDateOrder = {periods[1], periods[2], periods[0]};
    EXPECT_EQ(periodOrder(fresh), inDateOrder);
    // Starting from the sorted array, next_permutation visits all six arrival orders before it
    // returns false.
    int arrival[] = {0, 1, 2};
    do {
        // A new cache for each order, on view 2, so every run starts empty.
        ZuvOVCache open(ZuvViewKey("tst", 2));
        for (const int index : arrival) open.add(periods[index], ZuvUIdent());
        EXPECT_EQ(periodOrder(open), inDateOrder)
            << "arrival " << arrival[0] << arrival[1] << arrival[2];
    } while (std::next_permutation(std::begin(arrival), std::end(arrival)));
}

// The dump opens with a header naming the view key, lists size, first row, objects and
// identifiers, and closes with a line of 42 dashes.
TEST_F(OverviewCacheTest, DumpListsRowsAndEndsWithDashes) {
    FixtureDatabase fixture;
    fixture.addEvent(L"a", "1910");
    ZuvOVCache cache(ZuvViewKey("tst", 3));
    cache.remap(ZuvGetDatabaseGroup());
    VwOstream stream;
    std::ostringstream text;
    stream.setStream(&text);
    stream.activate();
    stream << cache;
    const std::string dump = text.str();
    // rfind at position 0 can only match at the start, so this checks a prefix.
    EXPECT_EQ(dump.rfind("ZuvOVCache --------- [tst,3] -------------\n", 0), 0u) << dump;
    // setSize was never called, so width and height print as -1.
    EXPECT_NE(dump.find("wsz=-1, hsz=-1, first_ev=0, first_date="), std::string::npos);
    EXPECT_NE(dump.find("objs=1 {1 ("), std::string::npos);
    EXPECT_NE(dump.find("oids=1 {[dbid="), std::string::npos);
    // The last 43 characters are the 42 dashes plus the newline.
    EXPECT_EQ(dump.substr(dump.size() - 43), std::string(42, '-') + "\n");
}

}  // namespace
}  // namespace urdal::test
