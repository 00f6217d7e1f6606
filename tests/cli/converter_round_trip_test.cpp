#include "support/draw.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// What the converter writes, it reads back: Julian day numbers drawn around
// the year 1 of a calendar, around its first day and anywhere in its range
// are written in that calendar with a format, then read from that text with
// the same calendar and format and written as day numbers again.

namespace {

using urdal::test::Draw;
using urdal::test::runConverter;
using urdal::test::TempDir;

struct CalendarRange {
    const char* key;
    // The day number of the first day of the year 1, and of the first day
    // the converter writes in the calendar.
    int64_t yearOne;
    int64_t firstDay;
    // The formats whose text the converter reads back in this calendar; the
    // year of "YYYY" is the Christian one, which other calendars do not read.
    std::vector<std::string> formats;
    // How many of them write a year 0: the calendar's own, or 1 BC of "YYYY".
    int yearZeroFormats;
};

const std::vector<std::string> kEraFormats = {"ADYYYY-MM-DD", "DD/MM/ADYYYY"};
const std::vector<std::string> kChristianFormats = {"ADYYYY-MM-DD", "DD/MM/ADYYYY", "YYYY-MM-DD"};

const CalendarRange kCalendars[] = {
    {"gregorian", 1721426, 0, kChristianFormats, 1}, {"julian", 1721424, 0, kChristianFormats, 1},
    {"indian", 1749995, 1721506, kEraFormats, 2},    {"french", 2375840, 2375840, kEraFormats, 0},
    {"islamic", 1948439, 0, kEraFormats, 0},
};

constexpr int64_t kLastDay = 2914694;

// The last day before the year 1 (the year 0, where the calendar or the
// format counts one), the first of the year 1, and days drawn near them,
// near the calendar's first day, in recent centuries and anywhere.
std::vector<int64_t> drawDays(Draw& draw, const CalendarRange& calendar) {
    std::vector<int64_t> days;
    const auto add = [&](int64_t day) {
        if (day >= calendar.firstDay) days.push_back(day);
    };
    add(calendar.yearOne - 1);
    add(calendar.yearOne);
    for (int i = 0; i < 30; ++i) {
        add(calendar.yearOne + draw.between(-800, 800));
        add(calendar.firstDay + draw.between(0, 800));
        add(draw.between(2300000, 2500000));
        add(calendar.firstDay + draw.between(0, static_cast<int>(kLastDay - calendar.firstDay)));
    }
    return days;
}

std::string linesOf(const std::vector<int64_t>& days) {
    std::string text;
    for (int64_t day : days) text += std::to_string(day) + "\n";
    return text;
}

// Converts the input file into the output file, and answers what the
// converter told on its standard error.
std::string convertFile(const std::string& input, const std::string& inputCalendar,
                        const std::string& inputFormat, const std::string& output,
                        const std::string& outputCalendar, const std::string& outputFormat) {
    const auto result =
        runConverter({"-input-file", input, "-input-calendar", inputCalendar, "-input-format",
                      inputFormat, "-output-file", output, "-output-calendar", outputCalendar,
                      "-output-format", outputFormat, "-no-copyright", "-no-format"});
    return result.err + (result.status == 0 ? "" : "exit " + std::to_string(result.status));
}

// Whether a written line names the year 0 of its format, as "0-01-05" or "05/01/0".
bool namesYearZero(const std::string& line, const std::string& format) {
    return format.rfind("DD/MM/", 0) == 0 ? line.size() > 6 && line.substr(6) == "0"
                                          : line.rfind("0-", 0) == 0;
}

class ConverterRoundTripTest : public testing::TestWithParam<CalendarRange> {};

TEST_P(ConverterRoundTripTest, WhatTheConverterWritesItReadsBack) {
    const CalendarRange& calendar = GetParam();
    // The days of two seeds in one file: each run of the converter costs more
    // than the days it converts.
    std::vector<int64_t> drawn;
    for (const uint64_t seed : {1u, 2u}) {
        std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
        Draw draw(seed);
        const std::vector<int64_t> days = drawDays(draw, calendar);
        drawn.insert(drawn.end(), days.begin(), days.end());
    }
    const std::string days = linesOf(drawn);
    int yearZeroTexts = 0;
    for (const std::string& format : calendar.formats) {
        SCOPED_TRACE(format);
        TempDir dir;
        const std::string input = dir.write("days.txt", days).string();
        const std::string written = (dir.path() / "written.txt").string();
        const std::string readBack = (dir.path() / "read.txt").string();
        EXPECT_EQ(convertFile(input, "gregorian", "JDN", written, calendar.key, format), "");
        EXPECT_EQ(convertFile(written, calendar.key, format, readBack, calendar.key, "JDN"), "");
        EXPECT_EQ(dir.read("read.txt"), days);
        std::istringstream lines(dir.read("written.txt"));
        for (std::string line; std::getline(lines, line);) {
            yearZeroTexts += namesYearZero(line, format) ? 1 : 0;
        }
    }
    // The last day before the year 1 is drawn with every seed.
    EXPECT_GE(yearZeroTexts, 2 * calendar.yearZeroFormats);
}

INSTANTIATE_TEST_SUITE_P(EveryCalendar, ConverterRoundTripTest, testing::ValuesIn(kCalendars),
                         [](const testing::TestParamInfo<CalendarRange>& info) {
                             return std::string(info.param.key);
                         });

}  // namespace
