#pragma once

#include <cstdint>

// Years are shown without a year 0: the year before 1 is -1. Arithmetic on
// years goes through a count with a year 0 (1 BC, the year -1, is 0) and back,
// in 64 bits so that era offsets and steps never overflow.

constexpr int64_t ZuvAstronomicalYear(int64_t year) { return year < 0 ? year + 1 : year; }
constexpr int64_t ZuvHistoricalYear(int64_t year) { return year <= 0 ? year - 1 : year; }
constexpr int ZuvAstronomicalYear(int year) { return year < 0 ? year + 1 : year; }
constexpr int ZuvHistoricalYear(int year) { return year <= 0 ? year - 1 : year; }

// The shown year `count` years after (before, when negative) a shown year.
constexpr int64_t ZuvYearsLater(int64_t year, int64_t count) {
    return ZuvHistoricalYear(ZuvAstronomicalYear(year) + count);
}

// A boundary between periods that falls on the year 0 falls on the year 1.
constexpr int64_t ZuvYearOrNext(int64_t year) { return year == 0 ? 1 : year; }

// The years that a date holds: the outermost 32-bit numbers stay free, so that
// stepping to a neighbouring year never overflows.
constexpr bool ZuvIsHoldableYear(int64_t year) {
    return year > INT32_MIN + 1 && year < INT32_MAX - 1;
}
// The nearest year that a date holds.
constexpr int32_t ZuvHoldableYear(int64_t year) {
    constexpr int64_t kFirst = int64_t{INT32_MIN} + 2;
    constexpr int64_t kLast = int64_t{INT32_MAX} - 2;
    return static_cast<int32_t>(year < kFirst ? kFirst : year > kLast ? kLast : year);
}

// A century all of whose years a date can hold: its years end (after 1) or
// start (before 1) with its hundreds.
constexpr bool ZuvIsHoldableCentury(int64_t century) { return ZuvIsHoldableYear(100 * century); }
// The same for a millennium and its thousands.
constexpr bool ZuvIsHoldableMillennium(int64_t millennium) {
    return ZuvIsHoldableYear(1000 * millennium);
}

// The first year of the period `number` of `span` years, which has no period
// 0: the period 1 starts with the year 1, the period -1 with the year -span.
constexpr int64_t ZuvFirstYearOfPeriod(int64_t number, int64_t span) {
    return number > 0 ? span * (number - 1) + 1 : span * number;
}

// The number of the period of `span` years that holds the year: the year 1
// starts the period 1, the year -1 ends the period -1, and so does a year 0.
constexpr int64_t ZuvPeriodHoldingYear(int64_t year, int64_t span) {
    return year > 0 ? (year - 1) / span + 1 : (year + 1) / span - 1;
}
