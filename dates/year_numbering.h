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

// A century all of whose years a date can hold: its years end (after 1) or
// start (before 1) with its hundreds.
constexpr bool ZuvIsHoldableCentury(int64_t century) { return ZuvIsHoldableYear(100 * century); }
