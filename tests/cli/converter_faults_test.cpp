#include "support/run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Inputs and outputs that cannot be read or written, and date texts that the
// calendars cannot hold, each end the run with a message and the status 1.

namespace {

using urdal::test::runConverter;
using urdal::test::runProgram;
using urdal::test::TempDir;

const std::string kProgram = urdal::test::converterPath();

std::string error(const std::string& message) { return kProgram + ": error - " + message + "\n"; }

// Taking the vector by value lets callers pass a braced list and get the extended copy back.
std::vector<std::string> quiet(std::vector<std::string> args) {
    args.insert(args.end(), {"-no-format", "-no-copyright"});
    return args;
}

// A folder given as the input file is reported as not existing. Standard output stays completely
// empty, with not even the line feed of other errors, because the run ends before any output is
// started.
TEST(ConverterFaultsTest, InputThatCannotBeReadIsTheInputFileError) {
    TempDir dir;
    const std::string folder = dir.path().string();
    const auto result = runConverter(
        quiet({"-input-file", folder, "-output-file", (dir.path() / "out.txt").string(),
               "-input-calendar", "gregorian", "-output-calendar", "julian"}));
    EXPECT_EQ(result.err, error("Input file " + folder + " does not exist."));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
}

// The 5000-digit word is longer than any date, and /dev/zero never ends its first word. Each run
// must end with the format error instead of reading on without end.
TEST(ConverterFaultsTest, WordLongerThanAnyDateIsInvalidAndReadInBoundedMemory) {
    TempDir dir;
    const std::string longWord(5000, '1');
    const std::string input = dir.write("long.txt", "2010-01-08\n" + longWord + "\n").string();
    const std::vector<std::string> inputs = {input, "/dev/zero"};
    for (const std::string& file : inputs) {
        SCOPED_TRACE(file);
        const auto result = runConverter(quiet(
            {"-input-file", file, "-input-calendar", "gregorian", "-output-calendar", "julian"}));
        EXPECT_EQ(result.err, error("Invalid input date format: ADYYYY-MM-DD."));
        EXPECT_EQ(result.status, 1);
        // From the file, the first line converts before the long word is refused, hence
        // "2009-12-26\n" and then the error's line feed. /dev/zero yields only that line feed.
        EXPECT_EQ(result.out, file == input ? "2009-12-26\n\n" : "\n");
    }
}

TEST(ConverterFaultsTest, StandardOutputOnAFullDeviceIsAnError) {
    // The shell replaces itself with the converter, its standard output sent to /dev/full, where
    // writes fail. $0 receives the program path and "$@" the rest of the arguments.
    const auto result = runProgram(
        "/bin/sh", {"-c", "exec \"$0\" \"$@\" > /dev/full", kProgram, "-input", "2010-01-08",
                    "-input-calendar", "gregorian", "-output-calendar", "julian"});
    EXPECT_EQ(result.err, error("Standard output cannot be written."));
    EXPECT_EQ(result.status, 1);
}

TEST(ConverterFaultsTest, DatesBeforeTheInputCalendarsFirstDayAreRefusedWhenRead) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // -5-01-01 precedes French year 1, and -78-12-30 precedes Indian -77-01-01, that calendar's
    // first day. Each is refused while being read, and the message names the input calendar.
    const Case cases[] = {
        {{"-input", "-5-01-01", "-input-calendar", "french", "-output-calendar", "gregorian"},
         error("Date -5-01-01 cannot be expressed in the french calendar.")},
        {{"-input", "-78-12-30", "-input-calendar", "indian", "-output-calendar", "gregorian"},
         error("Date -78-12-30 cannot be expressed in the indian calendar.")},
        // Patterns that the converter reads without a date value refuse them too.
        {{"-input", "-5", "-input-format", "ADYYYY", "-input-calendar", "french",
          "-output-calendar", "french"},
         error("Date -5 cannot be expressed in the french calendar.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto result = runConverter(quiet(c.args));
        EXPECT_EQ(result.out, "\n");
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, 1);
    }
    // Their first days still convert.
    const auto first = runConverter(quiet(
        {"-input", "-77-01-01", "-input-calendar", "indian", "-output-calendar", "gregorian"}));
    // No line feed follows, since a single -input writes none.
    EXPECT_EQ(first.out, "1-03-22");
    EXPECT_EQ(first.status, 0);
}

// Indian year 2147483600 written as a Christian year with "YYYY" becomes 2147483678, which is 78
// more and above 2147483647, the largest 32-bit signed value. The year must therefore be carried
// in a wider type to print correctly.
TEST(ConverterFaultsTest, EraYearsAreWrittenWithoutOverflow) {
    const auto result =
        runConverter(quiet({"-input", "2147483600-12-29", "-input-calendar", "indian",
                            "-output-calendar", "indian", "-output-format", "YYYY"}));
    EXPECT_EQ(result.out, "2147483678");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

}  // namespace
