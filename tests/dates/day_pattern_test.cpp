/*
 * ZuvDayPattern is built from a compiled format and reports whether it can read and write that
 * pattern. It reads text into a ZuvDayDate of numbers or writes one out. The tests hold it against
 * ZuvTime in every registered calendar: reading against the parsing constructor and writing
 * against format.
 */
#include "dates/day_pattern.h"

#include "base/text_transcoding.h"
#include "dates/calendar_registry.h"
#include "dates/time_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The numeric day patterns must read and write exactly what the date parser
// and printer do: each case is run both ways, in every calendar.

namespace {

TEST(DayPatternTest, KnowsWhichPatternsItReadsAndWrites) {
    struct Case {
        const char* pattern;
        bool canRead;
        bool canWrite;
    };
    // "YYYY-MM-DD" reads but does not write. A pattern without a day, or with trailing text,
    // writes but does not read. An HH24 field, an SM field or a non-ASCII literal turns off both.
    const Case cases[] = {
        {"ADYYYY-MM-DD", true, true},    {"DD/MM/ADYYYY", true, true},
        {"YYYY-MM-DD", true, false},     {"ADYYYY-MM", false, true},
        {"ADYYYY-MM-DD x", false, true}, {"ADYYYY-MM-DD HH24", false, false},
        {"SM DD ADYYYY", false, false},  {"ADYYYY-MM-DD é", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const ZuvCompiledFormat format(c.pattern);
        const ZuvDayPattern pattern(format);
        EXPECT_EQ(pattern.canRead(), c.canRead);
        EXPECT_EQ(pattern.canWrite(), c.canWrite);
    }
}

TEST(DayPatternTest, ReadsAsTheDateParser) {
    const char* const patterns[] = {"ADYYYY-MM-DD", "YYYY-MM-DD",      "DD/MM/ADYYYY",
                                    "MM DD ADYYYY", "ADYYYY-MM-DD-MM", "DD-MM-YYYY-ADYYYY"};
    // The texts probe padding, signs, zero and negative years, months and days out of range, years
    // near the int limit, trailing text and empty input.
    const char* const texts[] = {
        "2010-01-08",
        " 2010-01-08",
        "2010-1-8",
        "0000-01-01",
        "0-01-01",
        "000000-01-01",
        "0-01-01-05",
        "05/01/0",
        "05/01/-0",
        "+2010-01-08",
        "-44-03-15",
        "2010-13-01",
        "2010-02-29",
        "2012-02-29",
        "2010-00-10",
        "2147483645-01-01",
        "2147483646-01-01",
        "-2147483646-01-01",
        "99999999999-01-01",
        "9999999-12-31",
        "2010-01",
        "2010-01-08xyz",
        "2010 01 08",
        "2010--01-08",
        "2010-01-08-13",
        "08/01/2010",
        "08/01/2010 ",
        "1-1-1-1",
        "1792-09-22",
        "1-01-01",
        "-77-01-01",
        "-78-12-30",
        "08-01-0-2010",
        "13 29 12",
        "",
        "-",
    };
    for (const ZuvCalendarEntry& entry : ZuvCalendars()) {
        const ZuvCalendar& calendar = *entry.instance();
        for (const char* patternText : patterns) {
            const ZuvCompiledFormat format(patternText);
            const ZuvDayPattern pattern(format);
            // Each pattern here must be readable, so any failure below concerns the result rather
            // than support.
            ASSERT_TRUE(pattern.canRead()) << patternText;
            for (const char* text : texts) {
                SCOPED_TRACE(std::string(entry.key) + " " + patternText + " \"" + text + "\"");
                const ZuvTime parsed(text, patternText, ZuvTimeModifier::MOD_NONE, &calendar);
                ZuvDayDate date{};
                // A read counts as accepted only if its day is also not before the calendar's
                // first day. That outcome is what gets compared with the parser's acceptance.
                const bool read = pattern.read(text, calendar, date) &&
                                  !calendar.isBeforeFirstDay(calendar.dayNumberOf(date));
                ASSERT_EQ(read, parsed.isValid());
                if (read) {
                    EXPECT_EQ(parsed.getPrecision(), ZuvTimePrecision::DATE);
                    EXPECT_EQ(date.year, parsed.getYear());
                    EXPECT_EQ(date.month, parsed.getMonth());
                    EXPECT_EQ(date.day, parsed.getDay());
                    // Day numbers are whole Julian day numbers, so they match the floor of the
                    // parser's Julian day.
                    EXPECT_EQ(calendar.dayNumberOf(date),
                              static_cast<int64_t>(std::floor(calendar.toJulianDay(parsed))));
                }
            }
        }
    }
}

TEST(DayPatternTest, WritesAsTheDatePrinter) {
    const char* const patterns[] = {"ADYYYY-MM-DD", "DD/MM/ADYYYY", "ADYYYY MM", "ADYYYY.DD.MM-x"};
    const double days[] = {-1e9, -1000, 0, 1721424, 1721425, 2299160, 2375840, 2455205, 3e9};
    for (const ZuvCalendarEntry& entry : ZuvCalendars()) {
        const ZuvCalendar& calendar = *entry.instance();
        for (const char* patternText : patterns) {
            const ZuvCompiledFormat format(patternText);
            const ZuvDayPattern pattern(format);
            for (double day : days) {
                SCOPED_TRACE(std::string(entry.key) + " " + patternText + " " +
                             std::to_string(day));
                const ZuvTime date = calendar.fromJulianDay(day);
                ZuvDayDate numbers{};
                // The truncated day number must be accepted exactly when fromJulianDay gives a
                // valid date.
                ASSERT_EQ(calendar.dateOfDayNumber(static_cast<int64_t>(day), numbers),
                          date.isValid());
                if (date.isValid()) {
                    // The buffer is sized by longest(). write returns the end of what it wrote,
                    // and that end sets the string's final length.
                    std::string written(pattern.longest(), '\0');
                    written.resize(static_cast<size_t>(pattern.write(numbers, written.data()) -
                                                       written.data()));
                    // The printer's wide text is converted to local text before the comparison.
                    EXPECT_EQ(written, VwWideToLocal(date.format(patternText)));
                }
            }
        }
    }
}

}  // namespace
