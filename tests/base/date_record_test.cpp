/*
 * Tests VwDate: undefined dates, the zero-filled text form, dates from the clock and from a C tm,
 * comparisons, conversion between local and universal time, secondsSince with the lines it logs,
 * stream output, and sum and difference. The TimeZone guard sets TZ for one test and restores it,
 * so results that depend on the zone do not depend on the machine. DateLogTest restarts the I/O
 * layer and points vwout at a string stream, so that logged text can be matched exactly.
 */
#include "base/date_record.h"

#include "base/output_stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <regex>
#include <sstream>

namespace {

// Runs a test in a given time zone, restoring the process's own afterwards.
class TimeZone {
  public:
    explicit TimeZone(const char* zone) {
        // The value is copied before setenv runs, because setenv may invalidate the pointer getenv
        // returned.
        if (const char* current = std::getenv("TZ")) saved_ = current;
        setenv("TZ", zone, 1);
        // tzset makes the C library read TZ again; without it, local conversions could keep using
        // the previous zone.
        tzset();
    }
    ~TimeZone() {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            // When TZ was not set before, it is removed rather than given a value, so the system's
            // default zone applies again.
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> saved_;
};

// A POSIX TZ rule: standard time one hour east of UTC, summer time from the last Sunday of March
// at 02:00 to the last Sunday of October at 03:00.
constexpr char kCentralEurope[] = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST(DateRecordTest, UndefinedDate) {
    // An undefined date still reads its fields as 1970-01-01 00:00:00 and reports not UTC.
    const VwDate date(true);
    EXPECT_EQ(date.toString(), "<undef>");
    EXPECT_FALSE(date.isDefined());
    EXPECT_FALSE(date.isUTC());
    EXPECT_EQ(date.getYear(), 1970);
    EXPECT_EQ(date.getMonth(), 1);
    EXPECT_EQ(date.getDay(), 1);
    EXPECT_EQ(date.getHour() + date.getMinute() + date.getSecond(), 0);
}

TEST(DateRecordTest, TextFormIsZeroFilledAndIgnoresTheUtcFlag) {
    EXPECT_EQ(VwDate(2010, 1, 8, 9, 5, 3, false).toString(), "2010.01.08 09:05:03.0000");
    EXPECT_EQ(VwDate(2010, 1, 8, 9, 5, 3, true).toString(), "2010.01.08 09:05:03.0000");
    // The year is padded to at least four digits (12 becomes 0012, and 12345 keeps five). The
    // other fields are padded to two digits, and ".0000" always follows the seconds.
    EXPECT_EQ(VwDate(12, 1, 8, 9, 5, 3, true).toString(), "0012.01.08 09:05:03.0000");
    EXPECT_EQ(VwDate(12345, 1, 8, 9, 5, 3, true).toString(), "12345.01.08 09:05:03.0000");
}

TEST(DateRecordTest, DatesFromTheClock) {
    // Only the form is checked, because the clock gives a different value on each run.
    const std::regex form(R"(\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d\.0000)");
    for (bool utc : {false, true}) {
        VwDate date(true);
        date.setNow(utc);
        EXPECT_TRUE(date.isDefined());
        EXPECT_EQ(date.isUTC(), utc);
        EXPECT_TRUE(std::regex_match(date.toString(), form)) << date.toString();
    }
    EXPECT_TRUE(VwDate().isDefined());
    EXPECT_FALSE(VwDate().isUTC());
}

TEST(DateRecordTest, SetFromTmTakesTheCLibraryFields) {
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from 0, so 110 and 0 mean January 2010.
    time.tm_year = 110;
    time.tm_mon = 0;
    time.tm_mday = 8;
    time.tm_hour = 9;
    VwDate date(true);
    date.setFromTm(nullptr, true);
    EXPECT_FALSE(date.isDefined());
    date.setFromTm(&time, true);
    EXPECT_EQ(date, VwDate(2010, 1, 8, 9, 0, 0, true));
}

TEST(DateRecordTest, Comparisons) {
    const VwDate earlier(2010, 1, 8, 9, 5, 2, false);
    const VwDate date(2010, 1, 8, 9, 5, 3, false);
    const VwDate later(2011, 1, 1, 0, 0, 0, false);
    EXPECT_TRUE(date > earlier);
    EXPECT_TRUE(date < later);
    EXPECT_FALSE(date > date);
    EXPECT_FALSE(date < date);
    // The same fields with a different UTC flag make unequal dates.
    EXPECT_NE(date, VwDate(2010, 1, 8, 9, 5, 3, true));

    const VwDate undefined(true);
    VwDate otherUndefined(2000, 1, 1, 0, 0, 0, true);
    otherUndefined.setUndefined();
    EXPECT_EQ(undefined, otherUndefined);
    // Undefined dates equal each other. Against a defined date, both < comparisons are true and
    // neither > is, so < is no strict order once an undefined date is involved.
    EXPECT_FALSE(undefined < otherUndefined);
    EXPECT_FALSE(undefined > date);
    EXPECT_FALSE(date > undefined);
    EXPECT_NE(undefined, date);
    EXPECT_TRUE(undefined < date);
    EXPECT_TRUE(date < undefined);
}

TEST(DateRecordTest, LocalAndUniversalConvertIntoEachOther) {
    TimeZone zone(kCentralEurope);
    const VwDate summer(2010, 7, 1, 12, 0, 0, false);
    // In July the zone is two hours ahead of UTC (12:00 local is 10:00 UTC); in January it is one
    // hour ahead (10:00 UTC is 11:00 local).
    EXPECT_EQ(summer.toUTC(), VwDate(2010, 7, 1, 10, 0, 0, true));
    EXPECT_EQ(VwDate(2010, 1, 1, 10, 0, 0, true).toLocal(), VwDate(2010, 1, 1, 11, 0, 0, false));
    EXPECT_FALSE(VwDate(true).toUTC().isDefined());
    // 12:00 local is 10:00 universal, later than 09:30 universal.
    EXPECT_TRUE(summer > VwDate(2010, 7, 1, 9, 30, 0, true));
    // 10:30 UTC is later than the 10:00 UTC that summer stands for.
    EXPECT_FALSE(summer > VwDate(2010, 7, 1, 10, 30, 0, true));
}

class DateLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Terminating first clears I/O state left by an earlier test before the stream is pointed
        // at log_.
        VwIoTerminate();
        VwIoInit(true, true, "", "", "", false);
        vwout().setStream(&log_);
        vwout().activate();
    }
    void TearDown() override { VwIoTerminate(); }

    std::ostringstream log_;
};

TEST_F(DateLogTest, SecondsSinceLogsBothInstantsAndTheDifference) {
    const VwDate later(2010, 1, 8, 9, 6, 3, true);
    const VwDate earlier(2010, 1, 8, 9, 5, 3, true);
    // 2010-01-08 09:06:03 UTC is 1262304000 (2010-01-01) + 7·86400 + 9·3600 + 363 = 1262941563
    // seconds since the epoch; the earlier date is 60 less.
    EXPECT_EQ(later.secondsSince(earlier), 60);
    const std::regex lines(
        R"(\[.*date_record\.cpp,\d+\] Action Date Time in sec since Epoch: 1262941563\n)"
        R"(\[.*\] Current Date Time in sec since Epoch: 1262941503\n)"
        R"(\[.*\] Difference in nb sec : 60\n)");
    EXPECT_TRUE(std::regex_match(log_.str(), lines)) << log_.str();
}

TEST_F(DateLogTest, SecondsSinceAnUndefinedDateIsZero) {
    // An undefined operand logs a single line and returns 0.
    EXPECT_EQ(VwDate(2010, 1, 8, 9, 6, 3, true).secondsSince(VwDate(true)), 0);
    EXPECT_TRUE(std::regex_match(
        log_.str(), std::regex(R"(\[.*\] One of the operand is not defined\. Returns 0\.\n)")));
}

TEST_F(DateLogTest, UniversalDatesAreCountedInUniversalTime) {
    // On that day Central Europe skipped from 02:00 to 03:00 local time: read as
    // local fields, the two universal dates would seem one hour apart.
    TimeZone zone(kCentralEurope);
    // Universal dates two hours apart give 7200. The same fields read as local time give 3600,
    // because 02:00 to 03:00 does not exist locally on that day.
    EXPECT_EQ(VwDate(2010, 3, 28, 3, 30, 0, true).secondsSince(VwDate(2010, 3, 28, 1, 30, 0, true)),
              7200);
    EXPECT_EQ(
        VwDate(2010, 3, 28, 3, 30, 0, false).secondsSince(VwDate(2010, 3, 28, 1, 30, 0, false)),
        3600);
    // 12:00 summer local time and 10:00 UTC are the same instant, so a mixed pair still compares
    // instants.
    EXPECT_EQ(VwDate(2010, 7, 1, 12, 0, 0, false).secondsSince(VwDate(2010, 7, 1, 10, 0, 0, true)),
              0);
}

TEST_F(DateLogTest, WrittenOnAStreamAsItsText) {
    vwout() << VwDate(2010, 1, 8, 9, 5, 3, false) << " " << VwDate(true) << vwflush;
    // Once deactivated, vwout drops what it gets, so the last date never reaches log_.
    vwout().deactivate();
    vwout() << VwDate(2010, 1, 8, 9, 5, 3, false);
    EXPECT_EQ(log_.str(), "2010.01.08 09:05:03.0000 <undef>");
}

TEST(DateRecordTest, SumAndDifferenceAreUniversalDates) {
    // Operands count as spans since the epoch: 3600 s + 30 s gives 01:00:30, and 3600 s − 30 s
    // gives 00:59:30.
    const VwDate hour(1970, 1, 1, 1, 0, 0, true);
    const VwDate halfMinute(1970, 1, 1, 0, 0, 30, true);
    EXPECT_EQ(hour + halfMinute, VwDate(1970, 1, 1, 1, 0, 30, true));
    EXPECT_EQ(hour - halfMinute, VwDate(1970, 1, 1, 0, 59, 30, true));
    // An undefined operand makes the sum undefined.
    EXPECT_FALSE((hour + VwDate(true)).isDefined());
}

}  // namespace
