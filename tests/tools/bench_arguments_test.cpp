#include "bench/arguments.h"
#include "bench/seed_range.h"

#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using urdal::test::ProgramResult;
using urdal::test::runProgram;
using urdal::test::sourcePath;
using urdal::test::TempDir;

// A benchmark script given what would run nothing (a count that is not a
// whole number from 1, no seed, no job, no action) or an argument it does not
// know (--help included) stops with its usage before it builds or writes
// anything: a word once made a generator loop for ever, filling the disk, no
// item at all made a figure that blamed the program measured, and no seed
// made a check pass over a program that failed every seed. A cmake first on
// the path fails whatever reaches the build, and the run is bounded, so that
// a script that goes on regardless fails here instead of running the
// benchmark.
TEST(BenchArgumentsTest, WhatWouldRunNothingOrIsNotKnownStopsTheScriptWithItsUsage) {
    struct Case {
        std::vector<std::string> settings;
        const char* script;
        std::vector<std::string> args;
        std::string refused;
    };
    const auto whole = [](const std::string& name, const std::string& given,
                          const std::string& range = "from 1") {
        return name + ": a whole number " + range + ", not \"" + given + "\"";
    };
    const auto unknown = [](const std::string& given) {
        return "\"" + given + "\": an argument it does not know";
    };
    // The storm test reads its settings as ints.
    const std::string anInt = "from 1 to 2147483647";
    const Case cases[] = {
        {{}, "bench/gedcom_people.sh", {"abc"}, whole("persons", "abc")},
        {{}, "bench/gedcom_people.sh", {"0"}, whole("persons", "0")},
        {{}, "bench/gedcom_people.sh", {"10", "extra"}, unknown("extra")},
        {{}, "bench/gedcom_read.sh", {"-5"}, whole("persons", "-5")},
        {{}, "bench/gedcom_read.sh", {"10", "--help"}, unknown("--help")},
        {{}, "bench/gedcom_import.sh", {"10", "0"}, whole("PERSONS", "0")},
        {{}, "bench/convert_million.sh", {"abc"}, whole("dates", "abc")},
        {{}, "bench/convert_million.sh", {"0"}, whole("dates", "0")},
        {{}, "bench/convert_million.sh", {"10", "x"}, unknown("x")},
        {{}, "bench/filter_million.sh", {"1e6"}, whole("entries", "1e6")},
        {{}, "bench/filter_million.sh", {"10", "x"}, unknown("x")},
        {{}, "bench/fm_scan.sh", {"12abc"}, whole("files", "12abc")},
        {{}, "bench/fm_scan.sh", {"10", "x"}, unknown("x")},
        {{}, "bench/luid_table.sh", {"ten"}, whole("events", "ten")},
        {{}, "bench/luid_table.sh", {"10", "x"}, unknown("x")},
        {{}, "bench/native_read.sh", {"0"}, whole("events", "0")},
        {{}, "bench/native_read.sh", {"10", "x"}, unknown("x")},
        {{}, "bench/native_write.sh", {"1,000"}, whole("events", "1,000")},
        {{}, "bench/native_write.sh", {"10", "x"}, unknown("x")},
        {{}, "bench/generation_depth.sh", {"30", "x"}, whole("persons", "x")},
        {{}, "bench/generation_depth.sh", {"30", "2", "x"}, unknown("x")},
        {{}, "bench/fm_storm.sh", {"asan", "0"}, whole("seeds", "0", anInt)},
        {{},
         "bench/fm_storm.sh",
         {"asan", "2", "1", "9", "9", "none"},
         whole("jobs", "none", anInt)},
        {{},
         "bench/fm_storm.sh",
         {"tsan", "5", "x"},
         whole("first seed", "x", "from 0 to 2147483647")},
        {{}, "bench/fm_storm.sh", {"asan", "2", "1", "0"}, whole("actions", "0", anInt)},
        {{},
         "bench/fm_storm.sh",
         {"asan", "2", "1", "9", "9", "1", "0", "256"},
         whole("name length", "256", "from 0 to 255")},
        {{}, "bench/fm_storm.sh", {"asan", "2", "1", "9", "9", "1", "0", "0", "x"}, unknown("x")},
        {{}, "bench/fm_watch.sh", {"abc"}, whole("count", "abc")},
        {{}, "bench/fm_watch.sh", {"250", "0"}, whole("count", "0")},
        {{}, "bench/fm_watch.sh", {"-5"}, whole("count", "-5")},
        {{"URDAL_DEEP_COUNTS=250 x"}, "bench/fm_watch.sh", {}, whole("URDAL_DEEP_COUNTS", "x")},
        {{"SEEDS=0"}, "bench/seed_ranges.sh", {"waiting_edits_random_bench"}, whole("SEEDS", "0")},
        {{"SEEDS=-3"}, "bench/waiting_edits_random.sh", {}, whole("SEEDS", "-3")},
        {{"FIRST=x"}, "bench/relation_lookup_random.sh", {}, whole("FIRST", "x", "from 0")},
        {{"JOBS=0"}, "bench/native_random_round_trip.sh", {}, whole("JOBS", "0")},
        {{},
         "bench/seed_ranges.sh",
         {"--help"},
         "PROGRAM: a seeded check of bench/, not \"--help\""},
        {{}, "bench/seed_ranges.sh", {"waiting_edits_random_bench", "x"}, "\"x\": not NAME=COUNT"},
        {{},
         "bench/seed_ranges.sh",
         {"follow_view_random_bench", "BATCHES=x"},
         whole("BATCHES", "x")},
        {{"BATCHES=0"}, "bench/follow_view_random.sh", {}, whole("BATCHES", "0")},
        {{}, "bench/native_random_round_trip.sh", {"--help"}, unknown("--help")},
        {{}, "bench/waiting_edits_random.sh", {"100"}, unknown("100")},
        {{"SEEDS=0"}, "bench/one_file_random.sh", {}, whole("SEEDS", "0")},
        {{}, "bench/one_file_random.sh", {"100"}, unknown("100")},
        {{}, "bench/open_among_many.sh", {"1"}, whole("count", "1", "from 2")},
        {{}, "bench/open_among_many.sh", {"50", "x"}, unknown("x")},
        {{"EDITS=0"}, "bench/edit_kinds.sh", {}, whole("EDITS", "0")},
        {{"RUNS=0"}, "bench/follow_view.sh", {}, whole("RUNS", "0")},
        {{"RUNS=x"}, "bench/follow_family_view.sh", {}, whole("RUNS", "x")},
        {{"RUNS=0"}, "bench/gedcom_export.sh", {}, whole("RUNS", "0")},
        {{}, "bench/gedcom_export.sh", {"--help"}, unknown("--help")},
        {{"PERSONS=abc"}, "bench/site_export.sh", {}, whole("PERSONS", "abc")},
        {{}, "bench/site_export.sh", {"--each", "x"}, unknown("x")},
        {{}, "bench/event_view.sh", {"--help"}, unknown("--help")},
        {{}, "bench/overview_cache.sh", {"10"}, unknown("10")},
        {{}, "bench/time_order.sh", {"--help"}, unknown("--help")},
    };
    // Stands for cmake: a script that gets as far as its build fails here.
    const TempDir bin;
    const std::filesystem::path cmake =
        bin.write("cmake", "#!/bin/sh\necho cmake ran >&2\nexit 97\n");
    std::filesystem::permissions(cmake, std::filesystem::perms::owner_all);
    const std::string path = "PATH=" + bin.path().string() + ":" + std::getenv("PATH");
    for (const Case& c : cases) {
        std::string trace = c.script;
        for (const std::string& setting : c.settings) trace = setting + " " + trace;
        for (const std::string& arg : c.args) trace += " " + arg;
        SCOPED_TRACE(trace);
        std::vector<std::string> args = {"60", "/usr/bin/env", path};
        args.insert(args.end(), c.settings.begin(), c.settings.end());
        args.insert(args.end(), {"/bin/bash", sourcePath(c.script)});
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramResult result = runProgram("/usr/bin/timeout", args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("usage: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find("\n" + c.refused + "\n"), std::string::npos) << result.err;
    }
}

// The command line a benchmark's program reads, as main hands it on.
class CommandLine {
  public:
    explicit CommandLine(std::vector<std::string> words) : words_(std::move(words)) {
        for (std::string& word : words_) pointers_.push_back(word.data());
    }
    int argc() const { return static_cast<int>(pointers_.size()); }
    char** argv() { return pointers_.data(); }

  private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

// A pattern of the death tests' regular expressions that matches the text
// at the start of what the program wrote.
std::string startingWith(const std::string& text) {
    std::string pattern = "^";
    for (const char c : text) {
        if (std::string_view("\\.[]()*+?{}|^$").find(c) != std::string_view::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// A program of the benchmarks given what would run nothing or what it does
// not know stops with its usage, the reason and exit status 2 before it does
// anything: a seeded check given no seed, or a word for its count, once ran
// no seed and printed "0 failed" with exit status 0.
TEST(BenchArgumentsTest, WhatWouldRunNothingOrIsNotKnownStopsTheProgramWithItsUsage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using Reading = std::function<void(const BenchArguments&)>;
    const Reading seeds = [](const BenchArguments& arguments) {
        runSeedRange(arguments, {[](uint64_t, const std::filesystem::path&) { return ""; }, {}});
    };
    const Reading nothingMore = [](const BenchArguments&) {};
    struct Case {
        std::vector<std::string> words;
        int least;
        int most;
        Reading read;
        const char* refused;
    };
    const Reading count = [](const BenchArguments& arguments) {
        arguments.wholeNumber(1, "COUNT", 100);
    };
    const Reading modeAndFile = [](const BenchArguments& arguments) {
        arguments.word(1, "mode", {"sax", "read"});
        arguments.operand(2, "FILE");
    };
    const Case cases[] = {
        {{"x_bench", "1", "0"}, 2, 2, seeds, "COUNT: a whole number from 1, not \"0\""},
        {{"x_bench", "1", "x"}, 2, 2, seeds, "COUNT: a whole number from 1, not \"x\""},
        {{"x_bench", "x", "5"}, 2, 2, seeds, "FIRST_SEED: a whole number from 0, not \"x\""},
        {{"x_bench", "-1", "5"}, 2, 2, seeds, "FIRST_SEED: a whole number from 0, not \"-1\""},
        {{"x_bench", "18446744073709551615", "2"},
         2,
         2,
         seeds,
         "COUNT: a whole number from 1 to 1, not \"2\""},
        {{"x_bench", "1"}, 2, 2, seeds, "takes 2 arguments, not 1"},
        {{"x_bench", "1", "2", "3"}, 2, 2, seeds, "takes 2 arguments, not 3"},
        {{"x_bench", "--help"}, 0, 1, count, "COUNT: a whole number from 1, not \"--help\""},
        {{"x_bench", "4294967296"},
         0,
         1,
         count,
         "COUNT: a whole number from 1 to 2147483647, not \"4294967296\""},
        {{"x_bench", ""}, 0, 1, count, "COUNT: a whole number from 1, not \"\""},
        {{"x_bench", "1", "2"}, 0, 1, nothingMore, "takes 0 to 1 arguments, not 2"},
        {{"x_bench", "write", "f"}, 2, 2, modeAndFile, "mode: one of sax|read, not \"write\""},
        {{"x_bench", "sax", "--help"}, 2, 2, modeAndFile, "FILE: a path or a name, not \"--help\""},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& word : c.words) trace += word + " ";
        SCOPED_TRACE(trace);
        EXPECT_EXIT(
            {
                CommandLine line(c.words);
                c.read(
                    BenchArguments(line.argc(), line.argv(), "x_bench ARGUMENTS", c.least, c.most));
                std::exit(0);
            },
            ::testing::ExitedWithCode(2),
            startingWith(std::string("usage: x_bench ARGUMENTS\n") + c.refused + "\n"));
    }
}

// The seeds of a range run once each, the last a seed can be included, and
// the exit status says whether one failed.
TEST(BenchArgumentsTest, ASeedRangeRunsEachOfItsSeedsOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* first;
        const char* count;
        uint64_t failing;
        int status;
    };
    const Case cases[] = {
        {"5", "3", 0, 0},
        {"5", "3", 6, 1},
        {"0", "1", 1, 0},
        {"18446744073709551614", "2", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.count);
        const uint64_t first = std::stoull(c.first);
        const uint64_t count = std::stoull(c.count);
        EXPECT_EXIT(
            {
                CommandLine line({"x_bench", c.first, c.count});
                std::vector<uint64_t> ran;
                const int status = runSeedRange(
                    BenchArguments(line.argc(), line.argv(), "x_bench FIRST_SEED COUNT", 2, 2),
                    {[&](uint64_t seed, const std::filesystem::path&) {
                         ran.push_back(seed);
                         return std::string(seed == c.failing ? "seed failed" : "");
                     },
                     {}});
                std::vector<uint64_t> expected;
                for (uint64_t done = 0; done < count; ++done) expected.push_back(first + done);
                std::exit(ran == expected ? status : 3);
            },
            ::testing::ExitedWithCode(c.status), "");
    }
}

}  // namespace
