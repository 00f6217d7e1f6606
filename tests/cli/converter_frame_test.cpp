/*
 * Checks how the converter treats its command line and files before any date is converted. Missing
 * or conflicting options give usage with status 2, unknown options or calendars give a message
 * with status 1, and files are checked in a fixed order before anything is created or truncated.
 * usageText and error rebuild the exact standard error text from the program path and banner, so
 * any change to the program's messages must be mirrored here.
 */
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using urdal::test::runConverter;
using urdal::test::TempDir;

const std::string kProgram = urdal::test::converterPath();
const std::string kBanner =
    "UR-DAL Calendar 0.3.0 - https://urdal.example.org\n"
    "Copyright (C) the UR-DAL Calendar authors. Free to use, copy and share.\n"
    "contact: calendar@urdal.example.org";

// The usage line, the calendar list and the default format come first, then a blank line, the
// banner and a blank line.
std::string usageText() {
    return kProgram +
           " (-jdn <jdn>|-input <input-date>|-input-file <input file>) -input-calendar "
           "<input-calendar> -output-calendar <output-calendar> [-input-format <input-format>] "
           "[-output-file <output-file-name>][-output-format <output-format>] [-no-copyright] "
           "[-no-format]\n"
           "\n"
           "Supported calendars are: julian, gregorian, indian, french\n"
           "Default date format: ADYYYY-MM-DD\n"
           "\n" +
           kBanner + "\n\n";
}

std::string error(const std::string& message) { return kProgram + ": error - " + message + "\n"; }

// The cases are: nothing at all, no input, no output calendar (with a date or with -jdn), no input
// calendar, both -input and -input-file, and a trailing -input with no value, which leaves the
// input unset. Each gets usage on standard error, empty standard output and status 2.
TEST(ConverterFrameTest, UsageForMissingOrContradictoryInputs) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-input-calendar", "gregorian", "-output-calendar", "julian"},
        {"-input", "2010-01-08", "-input-calendar", "gregorian"},
        {"-jdn", "2455205", "-input-calendar", "gregorian"},
        {"-input", "2010-01-08", "-output-calendar", "julian"},
        {"-input", "2010-01-08", "-input-file", "dates.txt", "-input-calendar", "gregorian",
         "-output-calendar", "julian"},
        {"-input-calendar", "gregorian", "-output-calendar", "julian", "-input"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const auto result = runConverter(args);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, usageText());
        EXPECT_EQ(result.status, 2);
    }
}

// Unknown arguments and unsupported calendars are reported before any missing option would give
// usage. Calendar names are case-sensitive, so "Gregorian" is refused, and a trailing
// -input-calendar reads as an empty name.
TEST(ConverterFrameTest, UnknownArgumentAndUnsupportedCalendar) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"-input", "2010-01-08", "-verbose"}, "Unknown argument: -verbose"},
        {{"2010-01-08"}, "Unknown argument: 2010-01-08"},
        {{"-input-calendar", "Gregorian"}, "Not supported calendar: Gregorian."},
        {{"-input-calendar", "gregorian", "-output-calendar", "mayan"},
         "Not supported calendar: mayan."},
        {{"-input", "x", "-input-calendar"}, "Not supported calendar: ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto result = runConverter(c.args);
        EXPECT_EQ(result.out, "\n");
        EXPECT_EQ(result.err, error(c.message));
        EXPECT_EQ(result.status, 1);
    }
}

TEST(ConverterFrameTest, OptionValueIsTakenEvenWhenItLooksLikeAnOption) {
    // "-jdn" is the input text here, so JDN mode stays off and the input
    // calendar is still needed.
    const auto result = runConverter({"-input", "-jdn", "-output-calendar", "julian"});
    EXPECT_EQ(result.err, usageText());
    EXPECT_EQ(result.status, 2);
}

TEST(ConverterFrameTest, MissingInputFileCreatesNoOutputFile) {
    // The input is checked first, so a mistyped input name leaves nothing behind.
    TempDir dir;
    const std::string output = (dir.path() / "g.txt").string();
    // The second pass names the output path itself as the input. It does not exist yet, so the
    // same missing-input error follows, and the check proves the output is not created first.
    for (const std::string& input : {(dir.path() / "missing.txt").string(), output}) {
        SCOPED_TRACE(input);
        const auto result =
            runConverter({"-input-file", input, "-output-file", output, "-input-calendar",
                          "gregorian", "-output-calendar", "julian"});
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, error("Input file " + input + " does not exist."));
        EXPECT_EQ(result.status, 1);
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

TEST(ConverterFrameTest, OutputFileThatCannotBeCreatedIsAnError) {
    TempDir dir;
    // The parent folder does not exist, so opening the output fails. Nothing goes to standard
    // output, since the run ends before writing.
    const std::string output = (dir.path() / "no-such-folder" / "out.txt").string();
    const auto result =
        runConverter({"-input", "2010-01-08", "-output-file", output, "-input-calendar",
                      "gregorian", "-output-calendar", "julian"});
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, error("Output file " + output + " cannot be written."));
    EXPECT_EQ(result.status, 1);
}

TEST(ConverterFrameTest, SameInputAndOutputFileIsRefusedBeforeTruncation) {
    TempDir dir;
    const std::string file = dir.write("dates.txt", "2010-01-08\n").string();
    // The "." component gives another string for the same file, so the check must compare the
    // files themselves rather than their names.
    const std::string sameFileOtherName = (dir.path() / "." / "dates.txt").string();
    const auto result =
        runConverter({"-input-file", file, "-output-file", sameFileOtherName, "-input-calendar",
                      "gregorian", "-output-calendar", "julian"});
    EXPECT_EQ(result.err, error("Input file " + file + " is also the output file."));
    EXPECT_EQ(result.status, 1);
    // The unchanged content shows the output was not opened for writing before the check refused
    // it.
    EXPECT_EQ(dir.read("dates.txt"), "2010-01-08\n");
}

}  // namespace
