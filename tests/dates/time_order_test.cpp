/*
 * Tests ZuvTimeOrder, the comparator that puts dates of any precision, modifier and calendar on
 * one time line. Seeded Draw generators build sets of dates, either as the calendars produce them
 * or as raw stored numbers. The tests then check that the order is a strict weak ordering. They
 * also check that it agrees with operator< where that comparison is consistent, and that it equals
 * the comparison of ZuvTimePlace values. Fixed cases cover ZuvLastMoment, single pairs on the time
 * line, the same instant written in every calendar, and a std::map keyed by the order that must
 * walk one set of dates in one order however it was filled.
 */
#include "dates/time_order.h"

#include "calendar_test_support.h"
#include "dates/calendar_registry.h"
#include "dates/gregorian_calendar.h"
#include "dates/julian_calendar.h"
#include "support/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using urdal::test::dayOf;
using urdal::test::Draw;

const ZuvCalendar* gregorian() { return ZuvGregorianCalendar::instance(); }
const ZuvCalendar* julian() { return ZuvJulianCalendar::instance(); }

// The list is built once, on the first call, from the instance of every registered calendar. Later
// calls return the same vector, so every draw picks from the same list.
const std::vector<const ZuvCalendar*>& everyCalendar() {
    static const std::vector<const ZuvCalendar*> calendars = [] {
        std::vector<const ZuvCalendar*> all;
        for (const ZuvCalendarEntry& entry : ZuvCalendars()) all.push_back(entry.instance());
        return all;
    }();
    return calendars;
}

// The date is taken by value, so the caller's date keeps its own modifier.
ZuvTime withModifier(ZuvTime date, ZuvTimeModifier modifier) {
    date.setModifier(modifier);
    return date;
}

// Draws a modifier whose value lies between MOD_NONE and MOD_TO, so MOD_OPEN and MOD_AROUND can
// both turn up.
ZuvTimeModifier anyModifier(Draw& draw) {
    return static_cast<ZuvTimeModifier>(draw.between(static_cast<int>(ZuvTimeModifier::MOD_NONE),
                                                     static_cast<int>(ZuvTimeModifier::MOD_TO)));
}

// A date as the calendars give it: one of a few days, some of them one day
// written in two calendars, read in any calendar and cut to any unit.
ZuvTime calendarDate(Draw& draw) {
    static constexpr double kDays[] = {2396759, 2396771, 2415021, 2415034, 2415385, 2433283};
    static constexpr ZuvTimeUnit kUnits[] = {
        ZuvTimeUnit::YEAR,       ZuvTimeUnit::MONTH, ZuvTimeUnit::DAY,    ZuvTimeUnit::CENTURY,
        ZuvTimeUnit::MILLENNIUM, ZuvTimeUnit::HOUR,  ZuvTimeUnit::MINUTE, ZuvTimeUnit::SECOND,
    };
    ZuvTime date = draw.pick(everyCalendar())->fromJulianDay(draw.pick(kDays));
    const ZuvTimeUnit unit = draw.pick(kUnits);
    // Units finer than a day move the date forward by 0, 700 or 1400 of that unit. A day or
    // anything coarser instead cuts the date back to the start of its period in that unit.
    if (ZuvGetUnitRank(unit) < ZuvGetUnitRank(ZuvTimeUnit::DAY)) {
        date.add(unit, draw.below(3) * 700, true);
    } else {
        date = date.getPeriodStart(unit, true);
    }
    // The modifier is set last, so any modifier, including MOD_OPEN, can end up on a calendar
    // date.
    date.setModifier(anyModifier(draw));
    return date;
}

// The numbers as a file or an edit may leave them: years and centuries of
// the same few numbers, seconds on a year or past its end, the year 0 of a
// calendar that has none, and no calendar at all.
ZuvTime storedDate(Draw& draw) {
    static constexpr int32_t kNumbers[] = {-1, 0, 1, 19, 20, 1850, 1870, 1900};
    static constexpr uint32_t kSeconds[] = {0, 3600, 86399, 12 * 86400, 13 * 86400, 400 * 86400};
    static constexpr ZuvTimePrecision kPrecisions[] = {
        ZuvTimePrecision::NONE,           ZuvTimePrecision::DATE_YEAR,
        ZuvTimePrecision::DATE_MONTH,     ZuvTimePrecision::DATE,
        ZuvTimePrecision::DATE_CENTURY,   ZuvTimePrecision::DATE_MILLENNIUM,
        ZuvTimePrecision::DATE_TIME_HOUR, ZuvTimePrecision::DATE_TIME_MINUTE,
        ZuvTimePrecision::DATE_TIME,
    };
    // The year number, seconds and precision are drawn independently. For example, 1900 can come
    // with 400*86400 seconds, which lies past the year's end. A value of 19 can come with
    // DATE_YEAR, where it counts a year, or with DATE_CENTURY, where it counts a century.
    ZuvTime date(draw.pick(kNumbers), draw.pick(kSeconds), draw.pick(kPrecisions),
                 anyModifier(draw), draw.pick(everyCalendar()));
    // Some stored dates drop their calendar, so the order must also place dates that have none.
    if (draw.chance(10)) date.setCalendar(nullptr, false);
    return date;
}

// fromCalendar marks a date made by calendarDate. The cross-calendar check of the agreement test
// looks only at pairs where both dates have it set.
struct DrawnDate {
    ZuvTime date;
    bool fromCalendar;
};

// Enough dates that every kind meets every other, few enough that every
// triple of them is tried.
constexpr int kCount = 240;

// The dates of a seed, which is printed.
std::vector<DrawnDate> drawDates(uint64_t seed) {
    // The seed is printed so that a failing run can be drawn again with the same Draw.
    std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
    Draw draw(seed);
    std::vector<DrawnDate> dates;
    for (int i = 0; i < kCount; ++i) {
        const bool fromCalendar = draw.chance(50);
        dates.push_back({fromCalendar ? calendarDate(draw) : storedDate(draw), fromCalendar});
    }
    return dates;
}

// Used in failure messages: the date's dump output followed by its calendar name, or none when it
// has no calendar.
std::string describe(const ZuvTime& date) {
    std::ostringstream text;
    date.dump(text);
    text << " " << (date.getCalendar() != nullptr ? date.getCalendar()->getName() : "none");
    return text.str();
}

std::string describe(std::initializer_list<const ZuvTime*> dates) {
    std::string text;
    for (const ZuvTime* date : dates) text += "\n  " + describe(*date);
    return text;
}

bool isOpen(const ZuvTime& date) { return date.getModifier() == ZuvTimeModifier::MOD_OPEN; }

// The floor of getJulianDay, used as the whole-day number. Cross-calendar pairs that share it are
// left out of the agreement check.
int64_t dayNumber(const ZuvTime& date) {
    return static_cast<int64_t>(std::floor(date.getJulianDay()));
}

// What the stored year number counts: a century, a millennium or a year.
ZuvTimePrecision numbering(const ZuvTime& date) {
    // Any precision that is not a period, including NONE and the time precisions, counts its
    // number as a year. So in one calendar a DATE_YEAR date and a DATE_TIME date share a numbering
    // and can be compared with operator<.
    return ZuvIsPeriodPrecision(date.getPrecision()) ? date.getPrecision()
                                                     : ZuvTimePrecision::DATE_YEAR;
}

TEST(TimeOrderTest, IsAStrictWeakOrderingOverDatesOfEveryPrecisionModifierAndCalendar) {
    for (const uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<DrawnDate> drawn = drawDates(seed);
        // All 240*240 results are taken once up front. The triple loop then reads a table instead
        // of making 240^3 = 13,824,000 comparator calls, and every check sees the same answers.
        std::vector<char> before(kCount * kCount);
        for (int i = 0; i < kCount; ++i) {
            for (int j = 0; j < kCount; ++j) {
                before[i * kCount + j] = ZuvTimeOrder()(drawn[i].date, drawn[j].date);
            }
        }
        const auto less = [&](int i, int j) { return before[i * kCount + j] != 0; };
        // Two dates are tied when neither is before the other. A strict weak ordering also needs
        // this relation to be transitive.
        const auto equivalent = [&](int i, int j) { return !less(i, j) && !less(j, i); };
        int ordered = 0;
        int tied = 0;
        for (int i = 0; i < kCount; ++i) {
            const ZuvTime& a = drawn[i].date;
            // Irreflexive: no date may come before itself.
            ASSERT_FALSE(less(i, i)) << describe({&a});
            for (int j = 0; j < kCount; ++j) {
                // The counts below show that both the ordered pairs and the ties were numerous
                // enough for the transitivity checks to mean something.
                ordered += less(i, j);
                tied += i != j && equivalent(i, j);
                for (int k = 0; k < kCount; ++k) {
                    const ZuvTime& b = drawn[j].date;
                    const ZuvTime& c = drawn[k].date;
                    if (less(i, j) && less(j, k)) {
                        ASSERT_TRUE(less(i, k)) << "not transitive:" << describe({&a, &b, &c});
                    }
                    if (equivalent(i, j) && equivalent(j, k)) {
                        ASSERT_TRUE(equivalent(i, k))
                            << "ties not transitive:" << describe({&a, &b, &c});
                    }
                }
            }
        }
        // Both checks saw something to check.
        EXPECT_GT(ordered, kCount * kCount / 4);
        // The count must exceed 240, which is more than one tie per date on average.
        EXPECT_GT(tied, kCount);
    }
}

// Where the date comparison is consistent, the order says the same: within
// a calendar over years, months, days and times (or over centuries alone, or
// millennia alone), across calendars over what the calendars give on two
// days (on one day it takes an Islamic date for half a day later, whatever
// its time), and open ends last.
TEST(TimeOrderTest, AgreesWithTheDateComparisonWhereverThatIsConsistent) {
    for (const uint64_t seed : {4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<DrawnDate> drawn = drawDates(seed);
        int compared = 0;
        for (const DrawnDate& left : drawn) {
            for (const DrawnDate& right : drawn) {
                const ZuvTime& a = left.date;
                const ZuvTime& b = right.date;
                const bool before = ZuvTimeOrder()(a, b);
                // When exactly one date of the pair is open, the open one must come last. So a is
                // before b exactly when b is open.
                if (isOpen(a) != isOpen(b)) {
                    EXPECT_EQ(before, isOpen(b)) << describe({&a, &b});
                } else if (a.getCalendar() == b.getCalendar() && numbering(a) == numbering(b)) {
                    EXPECT_EQ(before, a < b) << describe({&a, &b});
                } else if (a.getCalendar() != b.getCalendar() && left.fromCalendar &&
                           right.fromCalendar && dayNumber(a) != dayNumber(b)) {
                    // Across calendars only an implication is checked. If a < b, the order must
                    // put a before b, and if the order puts a before b, then b < a must not hold.
                    // operator< is not itself an order across calendars.
                    EXPECT_TRUE(!(a < b) || before) << describe({&a, &b});
                    EXPECT_TRUE(!before || !(b < a)) << describe({&a, &b});
                } else {
                    // Other pairs, such as a century against a year, or stored dates in two
                    // calendars, are skipped here and not counted.
                    continue;
                }
                ++compared;
            }
        }
        // More than a third of the 57,600 pairs must fall into one of the checked cases.
        EXPECT_GT(compared, kCount * kCount / 3);
    }
}

// Most comparisons are told without the calendar; every one says what the
// places say.
TEST(TimeOrderTest, ComparesAsThePlacesOfTheDates) {
    for (const uint64_t seed : {7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<DrawnDate> drawn = drawDates(seed);
        int before = 0;
        for (const DrawnDate& left : drawn) {
            for (const DrawnDate& right : drawn) {
                const bool ordered = ZuvTimeOrder()(left.date, right.date);
                // The order must be exactly the comparison of places, for every pair and in both
                // directions.
                EXPECT_EQ(ordered, ZuvTimePlace(left.date) < ZuvTimePlace(right.date))
                    << describe({&left.date, &right.date});
                before += ordered;
            }
        }
        EXPECT_GT(before, kCount * kCount / 4);
    }
}

TEST(TimeOrderTest, LastMomentIsTheLastSecondOfTheDatesPeriod) {
    // 2000 is a Gregorian leap year, so its last second lies 366*86400-1 = 31,622,399 seconds into
    // the year.
    const ZuvTime lastSecondOf2000(2000, 366 * 86400 - 1, ZuvTimePrecision::DATE_TIME,
                                   ZuvTimeModifier::MOD_NONE, gregorian());
    // 1800 has 365 days. Its last moment is therefore 365*86400-1 seconds into the year, with
    // MOD_OPEN kept and the Gregorian calendar.
    const ZuvTime open =
        withModifier(ZuvTime(1800, ZuvTimeModifier::MOD_NONE), ZuvTimeModifier::MOD_OPEN);
    struct Case {
        const char* what;
        ZuvTime date;
        ZuvTime last;
    };
    // The Julian 1900 case uses 29 February, which exists because 1900 is a leap year in that
    // calendar. As day 60 of the year, its last second is 60*86400-1. An unknown date's last
    // moment is the unknown date itself.
    const Case kCases[] = {
        {"a year", ZuvTime(2000, ZuvTimeModifier::MOD_NONE), lastSecondOf2000},
        {"a century",
         ZuvTime(20, 0, ZuvTimePrecision::DATE_CENTURY, ZuvTimeModifier::MOD_NONE, gregorian()),
         lastSecondOf2000},
        {"a month", ZuvTime(2000, 12, false, ZuvTimeModifier::MOD_NONE, gregorian()),
         lastSecondOf2000},
        {"a day", dayOf(gregorian(), 2000, 12, 31), lastSecondOf2000},
        {"a second", lastSecondOf2000, lastSecondOf2000},
        {"a day of another calendar", dayOf(julian(), 1900, 2, 29),
         ZuvTime(1900, 60 * 86400 - 1, ZuvTimePrecision::DATE_TIME, ZuvTimeModifier::MOD_NONE,
                 julian())},
        {"an open end", open,
         ZuvTime(1800, 365 * 86400 - 1, ZuvTimePrecision::DATE_TIME, ZuvTimeModifier::MOD_OPEN,
                 gregorian())},
        {"an unknown date", ZuvTime(), ZuvTime()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const ZuvTime last = ZuvLastMoment(c.date);
        EXPECT_EQ(last, c.last) << describe({&last});
        // The last moment keeps the modifier of its date.
        EXPECT_EQ(last.getModifier(), c.date.getModifier());
        // The last moment must never sort before its date; being after it or tied with it both
        // pass.
        EXPECT_FALSE(ZuvTimeOrder()(last, c.date));
    }
}

// The date at a second of a day (a Julian day number) in the calendar, at a
// precision that holds that second.
ZuvTime instantIn(const ZuvCalendar* calendar, int64_t day, uint32_t second,
                  ZuvTimePrecision precision) {
    // fromJulianDay gives the year and the seconds from that year's start to the day. Adding the
    // second of the day places the instant within that same year number.
    const ZuvTime date = calendar->fromJulianDay(static_cast<double>(day));
    return ZuvTime(date.getYear(), date.getSeconds() + second, precision, ZuvTimeModifier::MOD_NONE,
                   calendar);
}

TEST(TimeOrderTest, PlacesDatesOnOneTimeLine) {
    const ZuvTime year1900(1900, ZuvTimeModifier::MOD_NONE);
    // 10 March 2024, 1 Ramadan 1445.
    constexpr int64_t kRamadanFirst = 2460380;
    const ZuvCalendar* islamic = ZuvCalendar::find("islamic");
    // The hour-precision date that lies hour * 3600 seconds into the day kRamadanFirst, in the
    // given calendar.
    const auto hour = [](const ZuvCalendar* calendar, uint32_t hour) {
        return instantIn(calendar, kRamadanFirst, hour * 3600, ZuvTimePrecision::DATE_TIME_HOUR);
    };
    const ZuvTime noon = withModifier(ZuvTime(1900, 12 * 3600, ZuvTimePrecision::DATE_TIME_HOUR,
                                              ZuvTimeModifier::MOD_NONE, gregorian()),
                                      ZuvTimeModifier::MOD_AROUND);
    const ZuvTime open1700 =
        withModifier(ZuvTime(1700, ZuvTimeModifier::MOD_NONE), ZuvTimeModifier::MOD_OPEN);
    const ZuvTime unknown;
    enum Expected { kBefore, kTied, kAfter };
    struct Case {
        const char* what;
        ZuvTime left;
        ZuvTime right;
        Expected expected;
    };
    const Case kCases[] = {
        {"a year and its first day", year1900, dayOf(gregorian(), 1900, 1, 1), kTied},
        {"one day in two calendars", dayOf(julian(), 1899, 12, 20), year1900, kTied},
        {"the day before in another calendar", dayOf(julian(), 1899, 12, 19), year1900, kBefore},
        {"one hour in the Islamic calendar", hour(gregorian(), 1), hour(islamic, 1), kTied},
        {"an Islamic morning before the evening", hour(islamic, 1), hour(gregorian(), 23), kBefore},
        {"an Islamic day after the day before", dayOf(gregorian(), 2024, 3, 9), hour(islamic, 0),
         kBefore},
        {"a century at its first year",
         ZuvTime(19, 0, ZuvTimePrecision::DATE_CENTURY, ZuvTimeModifier::MOD_NONE, gregorian()),
         ZuvTime(1801, ZuvTimeModifier::MOD_NONE), kTied},
        {"a century after a year of the one before",
         ZuvTime(20, 0, ZuvTimePrecision::DATE_CENTURY, ZuvTimeModifier::MOD_NONE, gregorian()),
         ZuvTime(1850, ZuvTimeModifier::MOD_NONE), kAfter},
        {"a time within its day", year1900, noon, kBefore},
        {"an open end after a later date", ZuvTime(1990, ZuvTimeModifier::MOD_NONE), open1700,
         kBefore},
        {"open ends by their dates", open1700, withModifier(year1900, ZuvTimeModifier::MOD_OPEN),
         kBefore},
        {"an unknown date between the years -1 and 1", ZuvTime(-1, ZuvTimeModifier::MOD_NONE),
         unknown, kBefore},
        {"an unknown date before the year 1", unknown, ZuvTime(1, ZuvTimeModifier::MOD_NONE),
         kBefore},
        {"seconds past a year's end stay in that year",
         ZuvTime(1900, 400 * 86400, ZuvTimePrecision::DATE, ZuvTimeModifier::MOD_NONE, gregorian()),
         ZuvTime(1901, ZuvTimeModifier::MOD_NONE), kBefore},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Each case is checked in both directions. left before right must hold only for kBefore,
        // and right before left only for kAfter, so kTied means neither holds.
        EXPECT_EQ(ZuvTimeOrder()(c.left, c.right), c.expected == kBefore);
        EXPECT_EQ(ZuvTimeOrder()(c.right, c.left), c.expected == kAfter);
    }
}

// Random instants, each written in every calendar at a precision that holds
// it: one instant is one place in any two calendars, and two instants are in
// the order of their days and seconds, whatever calendars wrote them.
TEST(TimeOrderTest, AnInstantWrittenInAnyTwoCalendarsIsOnePlace) {
    // Days that every calendar holds, from the republican calendar's first.
    constexpr int kFirstDay = 2375840;
    constexpr int kLastDay = 2914694;
    struct Precision {
        ZuvTimePrecision precision;
        int step;  // in seconds
    };
    const Precision kPrecisions[] = {{ZuvTimePrecision::DATE, 86400},
                                     {ZuvTimePrecision::DATE_TIME_HOUR, 3600},
                                     {ZuvTimePrecision::DATE_TIME_MINUTE, 60},
                                     {ZuvTimePrecision::DATE_TIME, 1}};
    struct Instant {
        int64_t day;
        uint32_t second;
        std::vector<ZuvTime> written;
    };
    for (const uint64_t seed : {9u, 10u, 11u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
        Draw draw(seed);
        std::vector<Instant> instants;
        for (int i = 0; i < 60; ++i) {
            // Few days, so that instants share them.
            const int64_t day =
                draw.chance(50) ? 2460380 + draw.below(3) : draw.between(kFirstDay, kLastDay);
            const Precision& precision = draw.pick(kPrecisions);
            // The second is rounded down to a multiple of the step so that the precision holds it
            // exactly. For example, 3725 seconds at hour precision becomes 3600.
            const auto second =
                static_cast<uint32_t>(draw.below(86400) / precision.step * precision.step);
            Instant instant{day, second, {}};
            for (const ZuvCalendar* calendar : everyCalendar()) {
                instant.written.push_back(instantIn(calendar, day, second, precision.precision));
            }
            instants.push_back(instant);
        }
        int before = 0;
        for (const Instant& left : instants) {
            for (const Instant& right : instants) {
                const bool expected =
                    left.day < right.day || (left.day == right.day && left.second < right.second);
                before += expected;
                for (const ZuvTime& a : left.written) {
                    for (const ZuvTime& b : right.written) {
                        // Every writing of left is compared against every writing of right,
                        // including two writings in the same calendar. Because the outer loops
                        // also visit the swapped pair, equal instants must give false both ways.
                        ASSERT_EQ(ZuvTimeOrder()(a, b), expected) << describe({&a, &b});
                    }
                }
            }
        }
        // More than 1000 of the 3600 instant pairs must be strictly ordered.
        EXPECT_GT(before, 1000);
    }
}

// The date comparison goes round a circle over a century, a year of its own
// calendar and a year of another: a map over it walks the same dates in an
// order that depends on how they came in.
TEST(TimeOrderTest, MapsOfOneSetOfDatesWalkThemInOneOrder) {
    const ZuvTime century20(20, 0, ZuvTimePrecision::DATE_CENTURY, ZuvTimeModifier::MOD_NONE,
                            gregorian());
    const ZuvTime year1850(1850, ZuvTimeModifier::MOD_NONE);
    const ZuvTime julian1870(1870, 0, ZuvTimePrecision::DATE_YEAR, ZuvTimeModifier::MOD_NONE,
                             julian());
    // This is a precondition: operator< goes round in a circle over these three dates, so no order
    // can agree with it on all of them.
    ASSERT_TRUE(century20 < year1850 && year1850 < julian1870 && julian1870 < century20);
    const ZuvTime open =
        withModifier(ZuvTime(1800, ZuvTimeModifier::MOD_NONE), ZuvTimeModifier::MOD_OPEN);
    // The walk the map must give: the Gregorian year 1850, then the Julian year 1870, then the
    // twentieth century, and the open end last.
    const std::vector<ZuvTime> expected = {year1850, julian1870, century20, open};
    std::vector<int> arrival = {0, 1, 2, 3};
    // All 24 arrival orders are tried. next_permutation starts from the sorted 0,1,2,3, so none of
    // them is skipped.
    do {
        std::map<ZuvTime, int, ZuvTimeOrder> dates;
        for (const int index : arrival) dates.emplace(expected[index], index);
        std::vector<ZuvTime> walked;
        for (const auto& [date, index] : dates) walked.push_back(date);
        EXPECT_EQ(walked, expected)
            << "arrival " << arrival[0] << arrival[1] << arrival[2] << arrival[3];
    } while (std::next_permutation(arrival.begin(), arrival.end()));
}

}  // namespace
