#include "support/run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using urdal::test::runConverter;
using urdal::test::TempDir;

const std::string kProgram = urdal::test::converterPath();
// Each converted date is followed by a blank line and the banner, which ends with a line feed.
const std::string kBannerPart =
    "\n\nUR-DAL Calendar 0.3.0 - https://urdal.example.org\n"
    "Copyright (C) the UR-DAL Calendar authors. Free to use, copy and share.\n"
    "contact: calendar@urdal.example.org\n";

// The calendars are appended last, so under the later-option-wins rule they override any calendar
// given earlier in args.
std::vector<std::string> gregorianToJulian(std::vector<std::string> args) {
    args.insert(args.end(), {"-input-calendar", "gregorian", "-output-calendar", "julian"});
    return args;
}

// The message names the input format in force, which is empty when -input-format has no value.
std::string invalidFormat(const std::string& format) {
    return kProgram + ": error - Invalid input date format: " + format + ".\n";
}

TEST(ConverterTest, OneDateToStandardOutputWithPrefixAndBanner) {
    const auto result = runConverter(gregorianToJulian({"-input", "2010-01-08"}));
    EXPECT_EQ(result.out, "ADYYYY-MM-DD(julian): 2009-12-26" + kBannerPart);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

TEST(ConverterTest, OneDateLayouts) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // 2010-01-08 Gregorian is 2009-12-26 Julian, 13 days earlier. 9999999-12-31 becomes
    // 9999794-08-31, so the gap grows with the years.
    const Case cases[] = {
        {{"-input", "2010-01-08", "-no-copyright"}, "ADYYYY-MM-DD(julian): 2009-12-26"},
        {{"-input", "2010-01-08", "-no-format"}, "2009-12-26" + kBannerPart},
        {{"-input", "2010-01-08", "-no-format", "-no-copyright"}, "2009-12-26"},
        {{"-input", "2010-01-08", "-no-copyright", "-output-format", "JDN"},
         "JDN(julian): 2455205"},
        // More characters than the format reads are accepted.
        {{"-input", "2009-01-01xyz", "-no-format", "-no-copyright"}, "2008-12-19"},
        // Any year is read, by the numbers of a day and by the date parser alike.
        {{"-input", "9999999-12-31", "-no-format", "-no-copyright"}, "9999794-08-31"},
        {{"-input", "9999999-12-31 10", "-input-format", "ADYYYY-MM-DD HH24", "-no-format",
          "-no-copyright"},
         "9999794-08-31"},
        // A later option overrides an earlier one.
        {{"-input", "1900-01-01", "-input", "2010-01-08", "-no-format", "-no-copyright"},
         "2009-12-26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto result = runConverter(gregorianToJulian(c.args));
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
    }
}

// With -jdn no input calendar is needed. -input with the JDN format gives 2010-01-08 both with no
// input calendar and with julian, because a day number is the same in every calendar.
TEST(ConverterTest, JulianDayNumberInput) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"-jdn", "2455205", "-output-calendar", "gregorian"}, "2010-01-08"},
        {{"-jdn", "2455205", "-output-calendar", "julian"}, "2009-12-26"},
        {{"-input", "2455205", "-input-format", "JDN", "-output-calendar", "gregorian"},
         "2010-01-08"},
        {{"-input", "2455205", "-input-format", "JDN", "-input-calendar", "julian",
          "-output-calendar", "gregorian"},
         "2010-01-08"},
        // JDN mode forces the "JDN" format and survives a later "-input".
        {{"-jdn", "1", "-input-format", "ADYYYY", "-output-calendar", "gregorian"}, "-4714-11-25"},
        {{"-jdn", "1", "-input", "2455205", "-output-calendar", "gregorian"}, "2010-01-08"},
        {{"-jdn", "2455205", "-output-calendar", "gregorian", "-output-format", "JDN"}, "2455205"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // The quiet flags are appended here and not through gregorianToJulian, because these cases
        // name their own calendars.
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-no-format", "-no-copyright"});
        const auto result = runConverter(args);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
    }
}

// Each bad text is refused along with the format that read it: a missing day, month 13, February
// 30, month 0, a day number with a letter, and a word given to -jdn, which forces the JDN format.
TEST(ConverterTest, InvalidDatesAreReportedWithTheFormat) {
    struct Case {
        std::vector<std::string> args;
        std::string format;
    };
    const Case cases[] = {
        {{"-input", "2009-01"}, "ADYYYY-MM-DD"},
        {{"-input", "2010-13-01"}, "ADYYYY-MM-DD"},
        {{"-input", "2010-02-30"}, "ADYYYY-MM-DD"},
        {{"-input", "2010-00-10"}, "ADYYYY-MM-DD"},
        {{"-input", "x12", "-input-format", "JDN"}, "JDN"},
        {{"-jdn", "tomorrow"}, "JDN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto result = runConverter(gregorianToJulian(c.args));
        EXPECT_EQ(result.out, "\n");
        EXPECT_EQ(result.err, invalidFormat(c.format));
        EXPECT_EQ(result.status, 1);
    }
}

// A trailing -input-format sets an empty format instead of giving usage, and no date text matches
// an empty format.
TEST(ConverterTest, InputFormatStandingLastMakesEveryDateInvalid) {
    const auto result = runConverter({"-input", "2010-01-08", "-input-calendar", "gregorian",
                                      "-output-calendar", "julian", "-input-format"});
    EXPECT_EQ(result.out, "\n");
    EXPECT_EQ(result.err, invalidFormat(""));
    EXPECT_EQ(result.status, 1);
}

// Words are split on spaces, tabs, CR and LF, and each result gets its own prefix and banner, with
// a line feed between results. A trailing line feed in the input shows up as a final line feed in
// the output, while an empty or blank file writes nothing.
TEST(ConverterTest, InputFileToStandardOutput) {
    struct Case {
        const char* content;
        std::string out;
    };
    const std::string first = "ADYYYY-MM-DD(julian): 2009-12-26";
    const std::string second = "ADYYYY-MM-DD(julian): 1999-12-19";
    const Case cases[] = {
        {"2010-01-08 2000-01-01", first + kBannerPart + "\n" + second + kBannerPart},
        {"2010-01-08\n2000-01-01\n", first + kBannerPart + "\n" + second + kBannerPart + "\n"},
        {"  2010-01-08\r\n\t2000-01-01", first + kBannerPart + "\n" + second + kBannerPart},
        {"", ""},
        {" \n\t \n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        TempDir dir;
        const auto input = dir.write("dates.txt", c.content);
        const auto result = runConverter(gregorianToJulian({"-input-file", input.string()}));
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
    }
}

TEST(ConverterTest, InputFileToOutputFile) {
    struct Case {
        const char* content;
        const char* written;
    };
    const Case cases[] = {
        {"2010-01-08 2000-01-01", "2009-12-26\n1999-12-19"},
        {"2010-01-08\n2000-01-01\n", "2009-12-26\n1999-12-19\n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        TempDir dir;
        const auto input = dir.write("dates.txt", c.content);
        const auto output = dir.path() / "out.txt";
        const auto result = runConverter(
            gregorianToJulian({"-input-file", input.string(), "-output-file", output.string()}));
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(dir.read("out.txt"), c.written);
    }
}

// A single -input date written to a file ends without a line feed, just as on standard output.
TEST(ConverterTest, OneDateToOutputFileHasNoLineFeed) {
    TempDir dir;
    const auto output = dir.path() / "out.txt";
    const auto result =
        runConverter(gregorianToJulian({"-input", "2010-01-08", "-output-file", output.string()}));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(dir.read("out.txt"), "2009-12-26");
}

// The run stops at "nonsense": the two earlier results stay in the file, 1990-05-05 is never
// converted, and standard output gets only the error's line feed.
TEST(ConverterTest, FirstInvalidWordEndsTheRunAndKeepsWhatWasWritten) {
    TempDir dir;
    const auto input = dir.write("dates.txt", "2010-01-08\n2000-01-01\nnonsense\n1990-05-05\n");
    const auto output = dir.path() / "out.txt";
    auto result = runConverter(
        gregorianToJulian({"-input-file", input.string(), "-output-file", output.string()}));
    EXPECT_EQ(result.out, "\n");
    EXPECT_EQ(result.err, invalidFormat("ADYYYY-MM-DD"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(dir.read("out.txt"), "2009-12-26\n1999-12-19\n");

    result = runConverter(
        gregorianToJulian({"-input-file", input.string(), "-no-format", "-no-copyright"}));
    // On standard output, the two results and their line feeds come first, followed by the error's
    // line feed.
    EXPECT_EQ(result.out, "2009-12-26\n1999-12-19\n\n");
    EXPECT_EQ(result.status, 1);
}

TEST(ConverterTest, LastWordWithoutLineFeedAndYearZeroPattern) {
    TempDir dir;
    // "0000" read with "YYYY" is the year -1, and the final word is converted
    // although no line feed follows it.
    const auto input = dir.write("years.txt", "2010\n0000");
    const auto result =
        runConverter({"-input-file", input.string(), "-input-format", "YYYY", "-input-calendar",
                      "gregorian", "-output-calendar", "gregorian", "-output-format", "ADYYYY",
                      "-no-format", "-no-copyright"});
    EXPECT_EQ(result.err, "");
    // Written with "ADYYYY", the year -1 prints as -1. The last result has no line feed because
    // the input ended without one.
    EXPECT_EQ(result.out, "2010\n-1");
    EXPECT_EQ(result.status, 0);
}

}  // namespace
