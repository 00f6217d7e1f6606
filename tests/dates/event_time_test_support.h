/*
 * Helpers that build the ZuvTime and EventTime values of the event time tests through the public
 * constructors and setModifier, plus a check that two dates match, modifier included.
 */
#pragma once

#include "calendar_test_support.h"
#include "dates/event_time.h"
#include "dates/gregorian_calendar.h"

namespace urdal::test {

inline ZuvTime modified(ZuvTime date, ZuvTimeModifier modifier) {
    date.setModifier(modifier);
    return date;
}

inline ZuvTime yearDate(int year) { return ZuvTime(year, ZuvTimeModifier::MOD_NONE); }

inline ZuvTime monthDate(int year, int month) {
    return ZuvTime(year, month, false, ZuvTimeModifier::MOD_NONE, ZuvGregorianCalendar::instance());
}

inline ZuvTime gregorianDay(int year, int month, int day) {
    return dayOf(ZuvGregorianCalendar::instance(), year, month, day);
}

// Stores the century number itself, not its first year, and no calendar.
inline ZuvTime centuryDate(int century) {
    return ZuvTime(century, 0, ZuvTimePrecision::DATE_CENTURY, ZuvTimeModifier::MOD_NONE, nullptr);
}

inline EventTime interval(const ZuvTime& start, const ZuvTime& end) {
    return EventTime(ZuvTimeRange(start, end));
}

// The same date with the same modifier: date equality leaves the modifier out.
inline void expectSameDate(const ZuvTime& actual, const ZuvTime& expected) {
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(actual.getModifier(), expected.getModifier());
}

}  // namespace urdal::test
