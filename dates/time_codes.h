#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

class VwOstream;

// The units of time. The precisions of a date use the same codes, except that
// no date is ever of a decade or fifty-year precision.
enum class ZuvTimeUnit : int32_t {
    NONE = 0,
    YEAR = 4,
    MONTH = 5,
    DAY = 8,
    DECADE = 11,
    CENTURY = 13,
    MILLENNIUM = 14,
    FIFTY = 20,
    HOUR = 21,
    MINUTE = 22,
    SECOND = 23,
};

enum class ZuvTimePrecision : int32_t {
    NONE = 0,
    DATE_YEAR = 4,
    DATE_MONTH = 5,
    DATE = 8,
    DATE_CENTURY = 13,
    DATE_MILLENNIUM = 14,
    DATE_TIME_HOUR = 21,
    DATE_TIME_MINUTE = 22,
    DATE_TIME = 23,
};

enum class ZuvTimeModifier : int32_t {
    MOD_NONE = 1,
    MOD_AROUND = 2,
    MOD_BEGINNING = 3,
    MOD_MIDDLE = 4,
    MOD_END = 5,
    MOD_BEFORE = 6,
    MOD_AFTER = 7,
    MOD_OPEN = 8,
    MOD_DEATH = 9,
    MOD_FROM = 10,
    MOD_TO = 11,
};

// DECADE and FIFTY become YEAR; every other unit keeps its code.
ZuvTimePrecision ZuvUnitToPrecision(ZuvTimeUnit unit);

// Whether a date of the precision holds the number of its century or
// millennium in place of a year.
constexpr bool ZuvIsPeriodPrecision(ZuvTimePrecision precision) {
    return precision == ZuvTimePrecision::DATE_CENTURY ||
           precision == ZuvTimePrecision::DATE_MILLENNIUM;
}

// Orders units and precisions from fine to coarse; 0 for codes outside the table.
// The years in one unit: 1 for a year up to 1000 for a millennium, 0 for the
// units shorter than a year.
int ZuvGetYearsPerUnit(ZuvTimeUnit unit);

int ZuvGetUnitRank(int32_t code);
int ZuvGetUnitRank(ZuvTimeUnit unit);
int ZuvGetUnitRank(ZuvTimePrecision precision);

// A unit is at least as fine as a precision when its rank is not above it.
bool ZuvIsUnitFinerOrEqual(ZuvTimeUnit unit, ZuvTimePrecision precision);

// "year", "month", ...; "none" for any other code.
const char* ZuvGetUnitName(ZuvTimeUnit unit);

// "ar.", "bef.", ...; the empty text for codes without a word.
const char* ZuvGetModifierText(ZuvTimeModifier modifier);

// Upper-case names for tracing; "UNKNOWN (<code>)" for codes without one.
std::string ZuvGetUnitUpperName(ZuvTimeUnit unit);
std::string ZuvGetPrecisionName(ZuvTimePrecision precision);

VwOstream& operator<<(VwOstream& stream, const ZuvTimeUnit& unit);
VwOstream& operator<<(VwOstream& stream, const ZuvTimePrecision& precision);
std::ostream& operator<<(std::ostream& stream, const ZuvTimeUnit& unit);
std::ostream& operator<<(std::ostream& stream, const ZuvTimePrecision& precision);

// Read one blank-delimited upper-case name; any other word gives NONE.
std::istream& operator>>(std::istream& stream, ZuvTimeUnit& unit);
std::istream& operator>>(std::istream& stream, ZuvTimePrecision& precision);
