#pragma once

#include "dates/calendar.h"

#include <gtest/gtest.h>

namespace urdal::test {

// The day date of a calendar, built from its own month tables.
inline ZuvTime dayOf(const ZuvCalendar* calendar, int year, int month, int day) {
    return ZuvTime(year, calendar->getSecondsBeforeDay(year, month, day), ZuvTimePrecision::DATE,
                   ZuvTimeModifier::MOD_NONE, calendar);
}

inline void expectDay(const ZuvTime& date, const ZuvCalendar* calendar, int year, int month,
                      int day) {
    EXPECT_EQ(date.getPrecision(), ZuvTimePrecision::DATE);
    EXPECT_EQ(date.getCalendar(), calendar);
    EXPECT_EQ(date.getYear(), year);
    EXPECT_EQ(date.getMonth(), month);
    EXPECT_EQ(date.getDay(), day);
}

}  // namespace urdal::test
