#pragma once

#include "dates/time_value.h"

#include <compare>
#include <cstdint>

// Where a date stands on the one time line that every calendar shares: open
// ends after every other date, then the Julian day number of the first day
// of its year in its calendar (of a century or a millennium, its first
// year) moved by the date's seconds, then the second within that day. The
// seconds never move a date past its year's last day, and the year 0 of a
// calendar that has none (an unknown date's) lies between the years -1 and
// 1, so that within a calendar places follow year, then seconds. Dates of
// one place are equivalent: a year and its first day, or one day written in
// two calendars.
struct ZuvTimePlace {
    explicit ZuvTimePlace(const ZuvTime& date);

    // Open ends, then days, then the years 0 before the days, then seconds.
    std::strong_ordering operator<=>(const ZuvTimePlace& other) const {
        if (open != other.open) return open <=> other.open;
        if (day != other.day) return day <=> other.day;
        if (countedYear != other.countedYear) return countedYear <=> other.countedYear;
        return second <=> other.second;
    }
    bool operator==(const ZuvTimePlace&) const = default;

    // A sorted container of many rows holds a place a row: the fields are
    // laid out to fill two words, apart from the order they are compared in.

    // The day's number, whatever number the calendar gives its Julian day
    // (the Islamic one adds half a day): the days of all calendars begin at
    // one midnight, and their seconds count from it.
    int64_t day;
    uint32_t second;
    bool open;
    // False for the year 0 that the calendar lacks, which goes before `day`.
    bool countedYear;
};

// The order of dates: which of two is earlier, and the order of the maps,
// sets and sorts keyed by dates. `ZuvTime::operator<` compares the stored
// numbers within a calendar whatever they count (a century's number against
// a year), Julian days across calendars (an Islamic day's half a day late),
// and puts an open end last only on its right: it is no strict weak
// ordering once precisions, calendars or open ends mix, and a map or a sort
// over it has no defined order. This order compares places, so it is one,
// and it agrees with that operator wherever the operator is consistent: on
// the years, months, days and times of one calendar, on the days of two
// calendars, and in putting every open end after every other date.
struct ZuvTimeOrder {
    bool operator()(const ZuvTime& left, const ZuvTime& right) const {
        // Within one calendar places follow the year, then the seconds, so
        // that most comparisons need not ask the calendar for a place. Two
        // dates of one modifier are both open ends or neither: one look at
        // modifiers and calendars settles the most of what a sort meets.
        if (left.hasModifierAndCalendarOf(right)) return yearThenSecondsBefore(left, right);
        const bool leftOpen = left.getModifier() == ZuvTimeModifier::MOD_OPEN;
        const bool rightOpen = right.getModifier() == ZuvTimeModifier::MOD_OPEN;
        if (leftOpen != rightOpen) return rightOpen;
        if (left.hasCalendarOf(right)) return yearThenSecondsBefore(left, right);
        return ZuvTimePlace(left) < ZuvTimePlace(right);
    }

  private:
    static bool yearThenSecondsBefore(const ZuvTime& left, const ZuvTime& right) {
        const int leftYear = left.getYear();
        const int rightYear = right.getYear();
        return leftYear < rightYear ||
               (leftYear == rightYear && left.getSeconds() < right.getSeconds());
    }
};

// The last second of the period that a date names: a year's last second, a
// century's last second of its last year; a date of no precision names only
// itself. It never comes before the date in `ZuvTimeOrder`.
ZuvTime ZuvLastMoment(const ZuvTime& date);

// Whether the whole period that the date names passes before the other date
// begins, in `ZuvTimeOrder`: the spans of two dates overlap unless one ends
// before the other begins, and an interval is reversed when its end ends
// before its start begins.
bool ZuvEndsBefore(const ZuvTime& date, const ZuvTime& other);
