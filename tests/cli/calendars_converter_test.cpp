/*
 * Runs the converter on dates in the French Republican, Indian civil and Islamic calendars and
 * checks its standard output, standard error and exit status. Each case is a Conversion. convert
 * turns it into command-line arguments, and expectConverted compares the result with the format
 * prefix, the target calendar name and the expected text. Further tests check that day numbers
 * come back unchanged across each calendar's range. They also check the errors for days before a
 * calendar begins and for days a calendar lacks, names written in UTF-8, and an input file that
 * stops at its first refused date.
 */
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using urdal::test::runConverter;
using urdal::test::TempDir;

// Error messages begin with this program path, so each expected standard error text is built from
// it.
const std::string kProgram = urdal::test::converterPath();

// One case: the input text, the source calendar key ("jdn" for a day number), the target calendar
// key, and the text expected after the "FORMAT(calendar): " prefix.
struct Conversion {
    std::string input;
    std::string from;
    std::string to;
    std::string output;
};

// Converts one date text (a Julian day number with "-jdn") in the default format.
urdal::test::ProgramResult convert(const Conversion& c, const std::string& format = "") {
    std::vector<std::string> args;
    // For a day number, -jdn takes the place of -input, and "gregorian" fills -input-calendar in
    // place of the "jdn" key, which the program would refuse as a calendar.
    const bool dayNumber = c.from == "jdn";
    args = {dayNumber ? "-jdn" : "-input",
            c.input,
            "-input-calendar",
            dayNumber ? "gregorian" : c.from,
            "-output-calendar",
            c.to,
            "-no-copyright"};
    // An empty format leaves -output-format off, so the program's default format is what gets
    // exercised.
    if (!format.empty()) {
        args.insert(args.end(), {"-output-format", format});
    }
    return runConverter(args);
}

void expectConverted(const Conversion& c, const std::string& format = "ADYYYY-MM-DD") {
    SCOPED_TRACE(c.input + " " + c.from + " -> " + c.to);
    // Asking for the default maps to an empty format, so the option is not passed. The expected
    // prefix still names it, e.g. "ADYYYY-MM-DD(french): 1-01-01" for 1792-09-22.
    const auto result = convert(c, format == "ADYYYY-MM-DD" ? "" : format);
    EXPECT_EQ(result.out, format + "(" + c.to + "): " + c.output);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

// 1792-09-22 is French year 1, day 1, and day number 2375840 gives the same date. 3-13-06 maps to
// 1795-09-22 and 4-01-01 to the next day, so year 3 has a sixth day in month 13, the last of that
// year.
TEST(CalendarsConverterTest, FrenchRepublicanExamples) {
    const Conversion cases[] = {
        {"1792-09-22", "gregorian", "french", "1-01-01"},
        {"1799-11-09", "gregorian", "french", "8-02-18"},
        {"1806-01-01", "gregorian", "french", "14-04-11"},
        {"8-02-18", "french", "gregorian", "1799-11-09"},
        {"3-13-06", "french", "gregorian", "1795-09-22"},
        {"4-01-01", "french", "gregorian", "1795-09-23"},
        {"2375840", "jdn", "french", "1-01-01"},
        {"2914694", "jdn", "french", "1476-05-03"},
    };
    for (const Conversion& c : cases) {
        expectConverted(c);
    }
}

// Year 1946 begins on 2024-03-21 and 1945 on 2023-03-22. 2024-04-20 is 1946-01-31, but 2023-04-21
// is already 1945-02-01, so the first month has 31 days in 1946 and 30 in 1945. 1945-01-31 is
// refused further below.
TEST(CalendarsConverterTest, IndianCivilExamples) {
    const Conversion cases[] = {
        {"2024-03-21", "gregorian", "indian", "1946-01-01"},
        {"2023-03-22", "gregorian", "indian", "1945-01-01"},
        {"79-03-22", "gregorian", "indian", "1-01-01"},
        {"78-03-22", "gregorian", "indian", "0-01-01"},
        {"2023-04-20", "gregorian", "indian", "1945-01-30"},
        {"2023-04-21", "gregorian", "indian", "1945-02-01"},
        {"2024-04-20", "gregorian", "indian", "1946-01-31"},
        {"2024-03-20", "gregorian", "indian", "1945-12-30"},
        {"1946-01-01", "indian", "gregorian", "2024-03-21"},
        {"-77-01-01", "indian", "gregorian", "1-03-22"},
        // A year 0 is read when its zeros fill the width of "ADYYYY".
        {"000000-01-01", "indian", "gregorian", "78-03-22"},
        {"1721506", "jdn", "indian", "-77-01-01"},
        {"2914694", "jdn", "indian", "3189-11-02"},
    };
    for (const Conversion& c : cases) {
        expectConverted(c);
    }
}

// Islamic 1-01-01 is Julian 622-07-15 and Gregorian 622-07-18, which is day number 1948439. The
// day before prints as -1-12-29, so this calendar's years go from -1 to 1 with no year 0.
TEST(CalendarsConverterTest, IslamicExamples) {
    const Conversion cases[] = {
        {"1-01-01", "islamic", "julian", "622-07-15"},
        {"1-01-01", "islamic", "gregorian", "622-07-18"},
        {"1948439", "jdn", "islamic", "1-01-01"},
        {"1948438", "jdn", "islamic", "-1-12-29"},
        {"2024-03-11", "gregorian", "islamic", "1445-09-02"},
        {"1445-09-01", "islamic", "gregorian", "2024-03-10"},
        {"2914694", "jdn", "islamic", "2727-09-16"},
        {"1445-09-02", "islamic", "french", "232-06-22"},
    };
    for (const Conversion& c : cases) {
        expectConverted(c);
    }
    // A day number does not depend on the calendar it is written for, so both runs must print
    // 2460144, with prefixes "JDN(islamic)" and "JDN(gregorian)".
    expectConverted({"1445-01-01", "islamic", "islamic", "2460144"}, "JDN");
    expectConverted({"1445-01-01", "islamic", "gregorian", "2460144"}, "JDN");
}

// Each day number is read with -jdn and written back as JDN through the named output calendar. The
// lists hold each calendar's first day (2375840 french, 1721506 indian), days inside, and 2914694
// at the top. For islamic they reach down to 0 and 1.
TEST(CalendarsConverterTest, JulianDayNumbersComeBackAcrossEachRange) {
    struct Case {
        const char* calendar;
        std::vector<std::string> days;
    };
    const Case cases[] = {
        {"french", {"2375840", "2376205", "2377300", "2500000", "2914693", "2914694"}},
        {"indian", {"1721506", "1749630", "1749995", "2460391", "2914694"}},
        {"islamic", {"0", "1", "1948085", "1948439", "2460380", "2914694"}},
    };
    for (const Case& c : cases) {
        for (const std::string& day : c.days) {
            expectConverted({day, "jdn", c.calendar, day}, "JDN");
        }
    }
}

// The day just before each calendar's first day, given as a date or as a day number, is refused:
// 1792-09-21 or 2375839 for french, 1-03-21 or 1721505 for indian. The Julian date -4713-01-01
// lies far earlier still.
TEST(CalendarsConverterTest, DaysBeforeACalendarBeginsAreErrors) {
    const Conversion cases[] = {
        {"1792-09-21", "gregorian", "french", ""}, {"2375839", "jdn", "french", ""},
        {"1-03-21", "gregorian", "indian", ""},    {"1721505", "jdn", "indian", ""},
        {"-4713-01-01", "julian", "french", ""},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.input + " -> " + c.to);
        const auto result = convert(c);
        // A refused date still leaves one line feed on standard output.
        EXPECT_EQ(result.out, "\n");
        // The message quotes the input text exactly as given, whether a date or a day number, and
        // names the target calendar.
        EXPECT_EQ(result.err, kProgram + ": error - Date " + c.input +
                                  " cannot be expressed in the " + c.to + " calendar.\n");
        EXPECT_EQ(result.status, 1);
    }
}

// 8-13-06 fails because year 8, unlike year 3, has only five days in month 13. 8-14-01 names a
// month past 13, and 1945-01-31 and 1446-12-30 lie past their month's end. All four are reported
// as format errors naming the default format, not as range errors.
TEST(CalendarsConverterTest, DaysThatACalendarDoesNotHaveAreInvalidInput) {
    const Conversion cases[] = {{"8-13-06", "french", "gregorian", ""},
                                {"8-14-01", "french", "gregorian", ""},
                                {"1945-01-31", "indian", "gregorian", ""},
                                {"1446-12-30", "islamic", "gregorian", ""}};
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.input);
        const auto result = convert(c);
        EXPECT_EQ(result.out, "\n");
        EXPECT_EQ(result.err, kProgram + ": error - Invalid input date format: ADYYYY-MM-DD.\n");
        EXPECT_EQ(result.status, 1);
    }
}

// Each format joins several fields with "|", and the expected texts carry accented letters, so the
// comparison checks their UTF-8 bytes. The Indian case starting with "|" shows a field that is
// written empty for that day.
TEST(CalendarsConverterTest, NamesPrintInUtf8) {
    struct Case {
        Conversion conversion;
        std::string format;
    };
    const Case cases[] = {
        {{"1792-09-22", "gregorian", "french", "Raisin|Primidi|Vendémiaire|V|00|01"},
         "SDY|SDW|SM|M|DW|WW"},
        {{"1793-01-04", "gregorian", "french", "Lapin|Quintidi|Nivôse"}, "SDY|SDW|SM"},
        {{"1795-09-22", "gregorian", "french",
          "Jour de la révolution|Jour de la révolution|"
          "Sanculotides|15|37|366"},
         "SDY|SDW|SM|DW|WW|DY"},
        {{"1794-05-04", "gregorian", "french", "Ver à soie|Quintidi|Floréal"}, "SDY|SDW|SM"},
        {{"2024-03-21", "gregorian", "indian", "|Guruvã|Chaitra|C"}, "SDY|SDW|SM|M"},
        {{"2024-03-25", "gregorian", "indian", "Somavãra|Chaitra"}, "SDW|SM"},
        {{"2024-03-11", "gregorian", "islamic", "Yawm Al-Ithnayn|Ramadan|R|01"}, "SDW|SM|M|DW"},
        {{"622-07-15", "julian", "islamic", "Yawm Al-Khamis|Muharram|04"}, "SDW|SM|DW"},
    };
    for (const Case& c : cases) {
        expectConverted(c.conversion, c.format);
    }
}

// The second line precedes the French calendar, so the third line is never converted.
TEST(CalendarsConverterTest, InputFileStopsAtTheFirstDayBeforeTheCalendar) {
    TempDir dir;
    const std::string input =
        dir.write("dates.txt", "1799-11-09\n1792-09-21\n1806-01-01\n").string();
    const auto result = runConverter({"-input-file", input, "-input-calendar", "gregorian",
                                      "-output-calendar", "french", "-no-copyright", "-no-format"});
    // Output holds the first result and its line feed, then the lone line feed left by the error;
    // -no-format drops the prefix.
    EXPECT_EQ(result.out, "8-02-18\n\n");
    EXPECT_EQ(result.err,
              kProgram + ": error - Date 1792-09-21 cannot be expressed in the french calendar.\n");
    EXPECT_EQ(result.status, 1);
}

}  // namespace
