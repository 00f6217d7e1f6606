/*
 * Maps the numeric codes shared by time units and date precisions to names, ranks and year counts,
 * and reads and writes those names on streams. One table of name rows serves units and precisions
 * alike and is searched linearly by code, while ranks come from a separate array indexed directly
 * by code. Writers fall back to "UNKNOWN (<code>)" for codes without a row or without a precision
 * name. Readers accept only the names in their own lists and give NONE for everything else.
 */
#include "dates/time_codes.h"

#include "base/output_stream.h"
#include "base/word_reader.h"

#include <array>
#include <istream>
#include <ostream>
#include <string_view>

namespace {

// One row per unit code; findNames matches a precision by the same integer, so a precision's name
// is the precisionName of the unit row with that code.
struct UnitNames {
    ZuvTimeUnit unit;
    const char* upperName;
    const char* lowerName;
    const char* precisionName;  // null where no precision has the code
};

constexpr UnitNames kUnitNames[] = {
    {ZuvTimeUnit::NONE, "NONE", "none", "NONE"},
    {ZuvTimeUnit::YEAR, "YEAR", "year", "DATE_YEAR"},
    {ZuvTimeUnit::MONTH, "MONTH", "month", "DATE_MONTH"},
    {ZuvTimeUnit::DAY, "DAY", "day", "DATE"},
    {ZuvTimeUnit::DECADE, "DECADE", "decade", nullptr},
    {ZuvTimeUnit::CENTURY, "CENTURY", "century", "DATE_CENTURY"},
    {ZuvTimeUnit::MILLENNIUM, "MILLENNIUM", "millenium", nullptr},
    {ZuvTimeUnit::FIFTY, "FIFTY", "fifty", nullptr},
    {ZuvTimeUnit::HOUR, "HOUR", "hour", "DATE_TIME_HOUR"},
    {ZuvTimeUnit::MINUTE, "MINUTE", "minute", "DATE_TIME_MINUTE"},
    {ZuvTimeUnit::SECOND, "SECOND", "second", "DATE_TIME"},
};

// Indexed by the code; the ranks of 9 and 12 have no name but are kept.
constexpr std::array<int, 24> kUnitRanks = {0,  0,   0,   0, 100, 90, 0, 0, 80,  50, 0,  200,
                                            80, 400, 500, 0, 0,   0,  0, 0, 350, 20, 19, 18};

// What the readers accept: "NONE" and "MILLENNIUM" are not among them.
constexpr ZuvTimeUnit kReadableUnits[] = {
    ZuvTimeUnit::YEAR,    ZuvTimeUnit::MONTH,  ZuvTimeUnit::DAY,
    ZuvTimeUnit::CENTURY, ZuvTimeUnit::DECADE, ZuvTimeUnit::FIFTY,
    ZuvTimeUnit::HOUR,    ZuvTimeUnit::MINUTE, ZuvTimeUnit::SECOND};
// DATE_MILLENNIUM and NONE are left out, so reading their names yields NONE; the MILLENNIUM row
// holds no precision name for DATE_MILLENNIUM to match anyway.
constexpr ZuvTimePrecision kReadablePrecisions[] = {
    ZuvTimePrecision::DATE_CENTURY,    ZuvTimePrecision::DATE_YEAR,
    ZuvTimePrecision::DATE_MONTH,      ZuvTimePrecision::DATE,
    ZuvTimePrecision::DATE_TIME,       ZuvTimePrecision::DATE_TIME_HOUR,
    ZuvTimePrecision::DATE_TIME_MINUTE};

const UnitNames* findNames(int32_t code) {
    for (const UnitNames& names : kUnitNames) {
        if (static_cast<int32_t>(names.unit) == code) {
            return &names;
        }
    }
    return nullptr;
}

std::string unknownName(int32_t code) { return "UNKNOWN (" + std::to_string(code) + ")"; }

std::string readWord(std::istream& stream) {
    std::string word;
    VwReadWord(stream, word);
    return word;
}

}  // namespace

// This works because the precisions reuse the unit codes: MILLENNIUM 14 becomes DATE_MILLENNIUM
// and HOUR 21 becomes DATE_TIME_HOUR.
ZuvTimePrecision ZuvUnitToPrecision(ZuvTimeUnit unit) {
    if (unit == ZuvTimeUnit::DECADE || unit == ZuvTimeUnit::FIFTY) {
        return ZuvTimePrecision::DATE_YEAR;
    }
    return static_cast<ZuvTimePrecision>(unit);
}

int ZuvGetUnitRank(int32_t code) {
    // The bounds check gives rank 0 to negative codes and to codes from 24 up, just as the table
    // does for its in-range holes such as 6 or 15.
    return code >= 0 && code < static_cast<int32_t>(kUnitRanks.size()) ? kUnitRanks[code] : 0;
}

int ZuvGetYearsPerUnit(ZuvTimeUnit unit) {
    switch (unit) {
        case ZuvTimeUnit::YEAR:
            return 1;
        case ZuvTimeUnit::DECADE:
            return 10;
        case ZuvTimeUnit::FIFTY:
            return 50;
        case ZuvTimeUnit::CENTURY:
            return 100;
        case ZuvTimeUnit::MILLENNIUM:
            return 1000;
        default:
            return 0;
    }
}

int ZuvGetUnitRank(ZuvTimeUnit unit) { return ZuvGetUnitRank(static_cast<int32_t>(unit)); }

int ZuvGetUnitRank(ZuvTimePrecision precision) {
    return ZuvGetUnitRank(static_cast<int32_t>(precision));
}

// Ranks grow with coarseness: DAY (80) against DATE_MONTH (90) is true, HOUR (20) against DATE
// (80) is true, and DECADE (200) against DATE_YEAR (100) is false.
bool ZuvIsUnitFinerOrEqual(ZuvTimeUnit unit, ZuvTimePrecision precision) {
    return ZuvGetUnitRank(unit) <= ZuvGetUnitRank(precision);
}

const char* ZuvGetUnitName(ZuvTimeUnit unit) {
    const UnitNames* names = findNames(static_cast<int32_t>(unit));
    return names != nullptr ? names->lowerName : "none";
}

const char* ZuvGetModifierText(ZuvTimeModifier modifier) {
    static constexpr const char* kWords[] = {"",     "",     "ar.", "beg.",  "mid.",  "end.",
                                             "bef.", "aft.", "",    "death", "from.", "to."};
    const auto code = static_cast<size_t>(modifier);
    // A negative code turns into a huge size_t, so it too gets the empty text instead of reading
    // outside the array.
    return code < std::size(kWords) ? kWords[code] : "";
}

std::string ZuvGetUnitUpperName(ZuvTimeUnit unit) {
    const auto code = static_cast<int32_t>(unit);
    const UnitNames* names = findNames(code);
    return names != nullptr ? names->upperName : unknownName(code);
}

std::string ZuvGetPrecisionName(ZuvTimePrecision precision) {
    const auto code = static_cast<int32_t>(precision);
    const UnitNames* names = findNames(code);
    // Finding a row is not enough: the DECADE, FIFTY and MILLENNIUM rows hold no precision name,
    // so DATE_MILLENNIUM (14) prints as UNKNOWN (14).
    return names != nullptr && names->precisionName != nullptr ? names->precisionName
                                                               : unknownName(code);
}

VwOstream& operator<<(VwOstream& stream, const ZuvTimeUnit& unit) {
    // An inactive stream gets nothing, and the name string is then never built.
    return stream.isActive() ? stream << ZuvGetUnitUpperName(unit) : stream;
}

VwOstream& operator<<(VwOstream& stream, const ZuvTimePrecision& precision) {
    return stream.isActive() ? stream << ZuvGetPrecisionName(precision) : stream;
}

std::ostream& operator<<(std::ostream& stream, const ZuvTimeUnit& unit) {
    return stream << ZuvGetUnitUpperName(unit);
}

std::ostream& operator<<(std::ostream& stream, const ZuvTimePrecision& precision) {
    return stream << ZuvGetPrecisionName(precision);
}

std::istream& operator>>(std::istream& stream, ZuvTimeUnit& unit) {
    const std::string word = readWord(stream);
    // The unit is reset before matching, so any unmatched word, the empty one included, leaves
    // NONE rather than the old value.
    unit = ZuvTimeUnit::NONE;
    for (ZuvTimeUnit candidate : kReadableUnits) {
        if (word == ZuvGetUnitUpperName(candidate)) {
            unit = candidate;
        }
    }
    return stream;
}

std::istream& operator>>(std::istream& stream, ZuvTimePrecision& precision) {
    const std::string word = readWord(stream);
    precision = ZuvTimePrecision::NONE;
    for (ZuvTimePrecision candidate : kReadablePrecisions) {
        // The word is matched against precision names such as DATE or DATE_TIME_HOUR, not unit
        // names, so "DAY" read as a precision gives NONE.
        if (word == ZuvGetPrecisionName(candidate)) {
            precision = candidate;
        }
    }
    return stream;
}
