#include "support/run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using urdal::test::ProgramResult;
using urdal::test::runProgram;
using urdal::test::sourcePath;

// A benchmark given a count that is not a whole number from 1 stops with its
// usage before it builds or writes anything: a word once made a generator
// loop for ever, filling the disk, and no item at all made a figure that
// blamed the program measured. The run is bounded, so that a script that
// goes on regardless fails here instead of running the benchmark.
TEST(BenchArgumentsTest, ACountThatIsNotAWholeNumberFromOneStopsTheScriptWithItsUsage) {
    struct Case {
        const char* script;
        std::vector<std::string> args;
        const char* refused;
    };
    const Case cases[] = {
        {"bench/gedcom_people.sh", {"abc"}, "persons: a whole number from 1, not \"abc\""},
        {"bench/gedcom_people.sh", {"0"}, "persons: a whole number from 1, not \"0\""},
        {"bench/gedcom_read.sh", {"-5"}, "persons: a whole number from 1, not \"-5\""},
        {"bench/convert_million.sh", {"abc"}, "dates: a whole number from 1, not \"abc\""},
        {"bench/convert_million.sh", {"0"}, "dates: a whole number from 1, not \"0\""},
        {"bench/filter_million.sh", {"1e6"}, "entries: a whole number from 1, not \"1e6\""},
        {"bench/fm_scan.sh", {"12abc"}, "files: a whole number from 1, not \"12abc\""},
        {"bench/luid_table.sh", {"ten"}, "events: a whole number from 1, not \"ten\""},
        {"bench/native_read.sh", {"0"}, "events: a whole number from 1, not \"0\""},
        {"bench/native_write.sh", {"1,000"}, "events: a whole number from 1, not \"1,000\""},
        {"bench/generation_depth.sh", {"30", "x"}, "persons: a whole number from 1, not \"x\""},
        {"bench/fm_storm.sh", {"asan", "0"}, "seeds: a whole number from 1, not \"0\""},
        {"bench/fm_storm.sh", {"asan", "2", "1", "9", "9", "none"},
         "jobs: a whole number from 1, not \"none\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.args.front());
        std::vector<std::string> args = {"60", "/bin/bash", sourcePath(c.script)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramResult result = runProgram("/usr/bin/timeout", args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("usage: "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.refused), std::string::npos) << result.err;
    }
}

}  // namespace
