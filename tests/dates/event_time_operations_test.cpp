/*
 * Checks the operations of EventTime, a single date or an interval of two ZuvTime bounds: its
 * first and last known bounds, its start, end and length at a unit, punctuality, conversion
 * between the Gregorian and Julian calendars, extending, merging, rounding and comparing with a
 * year. Each test builds its values with the helpers of event_time_test_support.h and compares
 * them with EXPECT_EQ, which for an EventTime weighs both bounds and the type. The namespace-level
 * kUnknown is a default EventTime, the expected value of any result that is not known;
 * EventTime::kUnknown is instead the type code read back through getType.
 */
#include "dates/event_time.h"

#include "dates/julian_calendar.h"
#include "event_time_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

using namespace urdal::test;

// Julian calendar shared by the tests here, taken from its singleton instance.
const ZuvCalendar* julian() { return ZuvJulianCalendar::instance(); }

const EventTime kUnknown;

// An interval with one empty side has only one usable bound, so the test expects getFirst and
// getLast both to return it; a single date's last bound is the date itself.
TEST(EventTimeOperationsTest, FirstAndLastValidBounds) {
    const EventTime openStart = interval(ZuvTime(), yearDate(1910));
    EXPECT_EQ(openStart.getFirst(), EventTime(yearDate(1910)));
    EXPECT_EQ(openStart.getLast(), EventTime(yearDate(1910)));
    const EventTime openEnd = interval(yearDate(1900), ZuvTime());
    EXPECT_EQ(openEnd.getFirst(), EventTime(yearDate(1900)));
    EXPECT_EQ(openEnd.getLast(), EventTime(yearDate(1900)));
    EXPECT_EQ(EventTime(yearDate(1900)).getLast(), EventTime(yearDate(1900)));
}

// Start and end are taken at the asked unit: with years 1900 and 1910 the day unit reaches 1
// January 1900 and 31 December 1910, and the decade unit widens the start to 1891, so decades here
// run from a year ending in 1 to the next year ending in 0, 1891 to 1900 and 1901 to 1910.
TEST(EventTimeOperationsTest, StartAndEndAtAUnit) {
    const EventTime years = interval(yearDate(1900), yearDate(1910));
    EXPECT_EQ(years.getStart(ZuvTimeUnit::YEAR), yearDate(1900));
    EXPECT_EQ(years.getEnd(ZuvTimeUnit::YEAR), yearDate(1910));
    EXPECT_EQ(years.getStart(ZuvTimeUnit::DAY), gregorianDay(1900, 1, 1));
    EXPECT_EQ(years.getEnd(ZuvTimeUnit::DAY), gregorianDay(1910, 12, 31));
    EXPECT_EQ(years.getStart(ZuvTimeUnit::DECADE), yearDate(1891));
    EXPECT_EQ(years.getEnd(ZuvTimeUnit::DECADE), yearDate(1910));
    EXPECT_EQ(EventTime(gregorianDay(1900, 3, 15)).getEnd(ZuvTimeUnit::MONTH), monthDate(1900, 4));
    // An unknown time has no bounds, so both come back invalid.
    EXPECT_FALSE(kUnknown.getStart(ZuvTimeUnit::YEAR).isValid());
    EXPECT_FALSE(kUnknown.getEnd(ZuvTimeUnit::YEAR).isValid());
}

// Both ends count: 1900 through 1910 is 11 years, not 10, and a single day lasts one day rather
// than zero.
TEST(EventTimeOperationsTest, DurationCountsBothEnds) {
    const ZuvTime years = interval(yearDate(1900), yearDate(1910)).getDuration(ZuvTimeUnit::YEAR);
    EXPECT_EQ(years.getYear(), 11);
    const ZuvTime day = EventTime(gregorianDay(1900, 3, 15)).getDuration(ZuvTimeUnit::DAY);
    EXPECT_EQ(day.getYear(), 0);
    EXPECT_EQ(day.getDayIndex(), 1);
    // 15 March 1900 to 20 March 1901 is one year and five more days, plus one for the end day,
    // giving year 1 and day index 6.
    const ZuvTime days = interval(gregorianDay(1900, 3, 15), gregorianDay(1901, 3, 20))
                             .getDuration(ZuvTimeUnit::DAY);
    EXPECT_EQ(days.getYear(), 1);
    EXPECT_EQ(days.getDayIndex(), 6);
}

// A single day is punctual at NONE and at YEAR but not at DAY or HOUR, and the interval is
// punctual at neither YEAR nor NONE; the unknown time is not punctual at NONE yet is punctual at
// each listed unit.
TEST(EventTimeOperationsTest, Punctuality) {
    const EventTime years = interval(yearDate(1900), yearDate(1910));
    const EventTime day(gregorianDay(1900, 3, 15));
    EXPECT_FALSE(years.isPunctual(ZuvTimeUnit::YEAR));
    EXPECT_FALSE(years.isPunctual(ZuvTimeUnit::NONE));
    EXPECT_TRUE(day.isPunctual(ZuvTimeUnit::NONE));
    EXPECT_TRUE(day.isPunctual(ZuvTimeUnit::YEAR));
    EXPECT_FALSE(day.isPunctual(ZuvTimeUnit::DAY));
    EXPECT_FALSE(day.isPunctual(ZuvTimeUnit::HOUR));
    EXPECT_FALSE(kUnknown.isPunctual(ZuvTimeUnit::NONE));
    for (ZuvTimeUnit unit : {ZuvTimeUnit::DAY, ZuvTimeUnit::YEAR, ZuvTimeUnit::CENTURY}) {
        EXPECT_TRUE(kUnknown.isPunctual(unit));
    }
}

// With the flag false, setCalendar leaves the day comparing equal to its Gregorian self; with true
// it converts, so Gregorian 15 March 1900 becomes Julian 2 March, thirteen days earlier.
TEST(EventTimeOperationsTest, CalendarConversion) {
    EventTime day(gregorianDay(1900, 3, 15));
    day.setCalendar(julian(), false);
    EXPECT_EQ(day, EventTime(gregorianDay(1900, 3, 15)));
    day.setCalendar(julian(), true);
    EXPECT_EQ(day, EventTime(dayOf(julian(), 1900, 3, 2)));

    // A year converts to the Julian days of its first and last Gregorian days, 1 January and 31
    // December 1900, which turns the single date into an interval.
    EventTime year(yearDate(1900));
    year.setCalendar(julian(), true);
    EXPECT_EQ(year, interval(dayOf(julian(), 1899, 12, 20), dayOf(julian(), 1900, 12, 18)));

    // A month end converts through its last day: Gregorian 28 February 1910 is Julian 15 February.
    EventTime years = interval(yearDate(1900), monthDate(1910, 2));
    years.setCalendar(julian(), true);
    EXPECT_EQ(years, interval(dayOf(julian(), 1899, 12, 20), dayOf(julian(), 1910, 2, 15)));
}

// An interval converted to another calendar ends on the day that its end
// names, whatever time of that day the end holds; each bound becomes its day.
TEST(EventTimeOperationsTest, ConversionKeepsAnEndOnItsDay) {
    // One case per precision of the end time, with its offset in seconds from the start of the
    // day; 86399 is 24 * 3600 - 1, the last second.
    struct Case {
        const char* what;
        ZuvTimePrecision precision;
        uint32_t secondOfDay;
    };
    const Case kCases[] = {
        {"a day", ZuvTimePrecision::DATE, 0},
        {"an hour", ZuvTimePrecision::DATE_TIME_HOUR, 10 * 3600},
        {"a minute", ZuvTimePrecision::DATE_TIME_MINUTE, 10 * 3600 + 30 * 60},
        {"midnight", ZuvTimePrecision::DATE_TIME, 0},
        {"the last second", ZuvTimePrecision::DATE_TIME, 86399},
    };
    // Places a case's time of day on the given day by adding its seconds to the day's seconds,
    // keeping the day's year and calendar.
    const auto at = [](const ZuvTime& day, const Case& c) {
        return ZuvTime(day.getYear(), day.getSeconds() + c.secondOfDay, c.precision,
                       ZuvTimeModifier::MOD_NONE, day.getCalendar());
    };
    const ZuvTime first = gregorianDay(2024, 1, 1);
    const ZuvTime fifth = gregorianDay(2024, 1, 5);
    // Gregorian 1 and 5 January 2024 are Julian 19 and 23 December 2023; the same Julian interval
    // is expected whatever time of day either end holds.
    const EventTime inJulian =
        interval(dayOf(julian(), 2023, 12, 19), dayOf(julian(), 2023, 12, 23));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EventTime ending = interval(first, at(fifth, c));
        ending.setCalendar(julian(), true);
        EXPECT_EQ(ending, inJulian);
        EventTime starting = interval(at(first, c), fifth);
        starting.setCalendar(julian(), true);
        EXPECT_EQ(starting, inJulian);
        // The reverse direction: a Julian end with a time of day converts back to the plain
        // Gregorian days.
        EventTime back =
            interval(dayOf(julian(), 2023, 12, 19), at(dayOf(julian(), 2023, 12, 23), c));
        back.setCalendar(first.getCalendar(), true);
        EXPECT_EQ(back, interval(first, fifth));
    }
}

// A range may start in one calendar and end in another: the end that names a
// day of another calendar is converted too, whatever calendar the start has.
TEST(EventTimeOperationsTest, ConversionTakesAnEndOfAnotherCalendar) {
    // Only the Gregorian end needs converting: 1 May 1910 becomes Julian 18 April 1910, while the
    // Julian start stays as it is.
    EventTime mixed = interval(dayOf(julian(), 1900, 3, 2), gregorianDay(1910, 5, 1));
    mixed.setCalendar(julian(), true);
    EXPECT_EQ(mixed, interval(dayOf(julian(), 1900, 3, 2), dayOf(julian(), 1910, 4, 18)));

    // Converting to the start's Gregorian calendar turns the year start into its first day and the
    // Julian end into its Gregorian day.
    EventTime julianEnd = interval(yearDate(1900), dayOf(julian(), 1910, 4, 18));
    julianEnd.setCalendar(yearDate(1900).getCalendar(), true);
    EXPECT_EQ(julianEnd, interval(gregorianDay(1900, 1, 1), gregorianDay(1910, 5, 1)));
}

TEST(EventTimeOperationsTest, ConversionKeepsUnknownAndOpenSides) {
    // Converting the unknown time keeps its type and leaves it invalid.
    EventTime unknown;
    unknown.setCalendar(julian(), true);
    EXPECT_EQ(unknown.getType(), EventTime::kUnknown);
    EXPECT_FALSE(unknown.isValid());

    // An invalid single date stays invalid but still takes the new calendar, and so does the empty
    // start of [?;1910] below.
    EventTime invalid("[1900]");
    invalid.setCalendar(julian(), true);
    EXPECT_EQ(invalid.getType(), EventTime::kSingleDate);
    EXPECT_FALSE(invalid.isValid());
    EXPECT_EQ(invalid.getCalendar(), julian());

    EventTime noStart("[?;1910]");
    noStart.setCalendar(julian(), true);
    EXPECT_FALSE(noStart.getBound(0).isValid());
    EXPECT_EQ(noStart.getBound(0).getCalendar(), julian());
    // The year end 1910 becomes the Julian day of Gregorian 31 December 1910.
    EXPECT_EQ(noStart.getBound(1), dayOf(julian(), 1910, 12, 18));

    // An open end carries no date, so after conversion it keeps NONE precision and its open
    // modifier.
    EventTime openEnd = interval(yearDate(1900), modified(ZuvTime(), ZuvTimeModifier::MOD_OPEN));
    openEnd.setCalendar(julian(), true);
    EXPECT_EQ(openEnd.getBound(0), dayOf(julian(), 1899, 12, 20));
    EXPECT_EQ(openEnd.getBound(1).getPrecision(), ZuvTimePrecision::NONE);
    EXPECT_EQ(openEnd.getBound(1).getModifier(), ZuvTimeModifier::MOD_OPEN);
}

TEST(EventTimeOperationsTest, ExtendCoversBoth) {
    EventTime time(yearDate(1900));
    // Extending one year by another covers both, from the earlier to the later.
    time.extend(EventTime(yearDate(1910)), ZuvTimeUnit::YEAR);
    EXPECT_EQ(time, interval(yearDate(1900), yearDate(1910)));

    // Extending a day by itself leaves a single date rather than an interval.
    EventTime same(gregorianDay(1900, 3, 15));
    same.extend(same, ZuvTimeUnit::DAY);
    EXPECT_EQ(same, EventTime(gregorianDay(1900, 3, 15)));

    // Unknown sides take the other's: an empty range grows into the first event.
    EventTime range("[?;?]");
    range.extend(EventTime(gregorianDay(1900, 3, 15)), ZuvTimeUnit::YEAR);
    EXPECT_EQ(range, interval(yearDate(1900), yearDate(1901)));
    // Only the start moves, since 1860 lies within the range already held.
    range.extend(interval(yearDate(1850), yearDate(1860)), ZuvTimeUnit::YEAR);
    EXPECT_EQ(range, interval(yearDate(1850), yearDate(1901)));
}

// The date comparison goes round a circle over a century, a year of its
// calendar and a year of another; a span grown over them still starts and
// ends at the same dates whatever order they come in.
TEST(EventTimeOperationsTest, ExtendEndsAlikeInAnyOrder) {
    // A Julian year, so the three dates span two calendars and a century precision.
    const ZuvTime julian1870(1870, 0, ZuvTimePrecision::DATE_YEAR, ZuvTimeModifier::MOD_NONE,
                             julian());
    const EventTime times[] = {EventTime(centuryDate(20)), EventTime(yearDate(1850)),
                               EventTime(julian1870)};
    // std::next_permutation, starting from the sorted order, walks all six orders of arrival
    // before it returns false.
    int arrival[] = {0, 1, 2};
    do {
        SCOPED_TRACE(std::to_string(arrival[0]) + std::to_string(arrival[1]) +
                     std::to_string(arrival[2]));
        EventTime span("[?;?]");
        for (const int index : arrival) span.extend(times[index], ZuvTimeUnit::NONE);
        // Whatever the order, the span runs from 1850 to the twentieth century.
        EXPECT_EQ(span, interval(yearDate(1850), centuryDate(20)));
    } while (std::next_permutation(std::begin(arrival), std::end(arrival)));
}

// Overlapping intervals merge into one spanning both, in either order; [1900;1910] and [1911;1920]
// only touch, so, like a year outside the range, they give the unknown time. A date merged with
// itself comes back as an interval, not a single date.
TEST(EventTimeOperationsTest, MergeOverlappingTimes) {
    const EventTime first("[1900;1910]");
    EXPECT_EQ(first.merge(EventTime("[1905;1920]")), EventTime("[1900;1920]"));
    EXPECT_EQ(EventTime("[1905;1920]").merge(first), EventTime("[1900;1920]"));
    EXPECT_EQ(first.merge(EventTime("[1911;1920]")), kUnknown);
    EXPECT_EQ(first.merge(EventTime("1890")), kUnknown);
    const EventTime single(yearDate(1900));
    EXPECT_EQ(single.merge(single), interval(yearDate(1900), yearDate(1900)));
}

// A date stands for its whole period wherever two event times meet: a
// century overlaps the years it holds and ends after them, whatever its
// stored number says against theirs.
TEST(EventTimeOperationsTest, MergeTakesEachDateAsItsWholePeriod) {
    // The two texts of a case and the expected merge of left with right.
    struct Case {
        const char* left;
        const char* right;
        EventTime merged;
    };
    // XX holds 1901 to 2000: [1850;1901] reaches into it and merges, while [1850;1900] ends in XIX
    // and gives the unknown time.
    const Case cases[] = {
        {"XX", "[1950;1960]", interval(centuryDate(20), centuryDate(20))},
        {"XIX", "[1950;1960]", kUnknown},
        {"[1895;1905]", "XX", interval(yearDate(1895), centuryDate(20))},
        {"[1850;1860]", "XX", kUnknown},
        {"[1850;1901]", "XX", interval(yearDate(1850), centuryDate(20))},
        {"[1850;1900]", "XX", kUnknown},
        {"1910", "[01/06/1910;1920]", interval(yearDate(1910), yearDate(1920))},
        {"XX", "[1950;... ]", EventTime("[XX;... ]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " with " + c.right);
        EXPECT_EQ(EventTime(c.left).merge(EventTime(c.right)), c.merged);
        // The other order is checked only for validity, not for equal bounds.
        EXPECT_EQ(EventTime(c.right).merge(EventTime(c.left)).isValid(), c.merged.isValid());
    }
}

// The known texts lie before, across and after year zero, and one has an empty start; both the
// default time and [?;?] act as unknown on either side.
TEST(EventTimeOperationsTest, MergeWithAnUnknownTimeIsUnknownWhereverYearZeroLies) {
    for (const char* text : {"[-10;10]", "[1900;1910]", "[-20;-10]", "0", "[?;5]"}) {
        SCOPED_TRACE(text);
        const EventTime known(text);
        for (const EventTime& unknown : {kUnknown, EventTime("[?;?]")}) {
            EXPECT_EQ(unknown.merge(known), kUnknown);
            EXPECT_EQ(known.merge(unknown), kUnknown);
        }
    }
}

// Outward rounding to decades: 1945 goes down to 1941 and 1952 up to 1960.
TEST(EventTimeOperationsTest, RoundsIntervalsOutward) {
    EventTime range = interval(gregorianDay(1945, 3, 15), gregorianDay(1952, 6, 20));
    range.round(ZuvTimeUnit::DECADE, true, false);
    EXPECT_EQ(range.getBound(0).getYear(), 1941);
    EXPECT_EQ(range.getBound(1).getYear(), 1960);

    // With these flags, 15 March 1945 rounds to the month April 1945.
    EventTime single(gregorianDay(1945, 3, 15));
    single.round(ZuvTimeUnit::MONTH, false, true);
    EXPECT_EQ(single, EventTime(monthDate(1945, 4)));

    // Rounding the unknown time changes nothing.
    EventTime unknown;
    unknown.round(ZuvTimeUnit::YEAR, true, true);
    EXPECT_EQ(unknown, kUnknown);
}

// compareYear gives -1 for a year before the range, 0 for one within it, the end year 1910
// included and whatever the date's precision, and 1 for one after it.
TEST(EventTimeOperationsTest, CompareYear) {
    const EventTime range("[1900;1910]");
    EXPECT_EQ(range.compareYear(yearDate(1899)), -1);
    EXPECT_EQ(range.compareYear(gregorianDay(1905, 6, 1)), 0);
    EXPECT_EQ(range.compareYear(yearDate(1910)), 0);
    EXPECT_EQ(range.compareYear(yearDate(1911)), 1);
}

// The day part of a year date reads as -1, as getFieldValue gives for the day of a year date.
TEST(EventTimeOperationsTest, DurationText) {
    const ZuvTime duration(3, 12 * 86400, ZuvTimePrecision::DATE, ZuvTimeModifier::MOD_NONE,
                           nullptr);
    EXPECT_EQ(ZuvGetDurationText(duration), "3 (s), 12 (s).");
    EXPECT_EQ(ZuvGetDurationText(yearDate(5)), "5 (s), -1 (s).");
}

}  // namespace
