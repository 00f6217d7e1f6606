/*
 * Checks the local-time and sleep wrappers: local time is compared field by field with the C
 * library's own localtime_r, an out-of-range or null time must fail without writing, and sleeps
 * are timed against a steady clock.
 */
#include "base/time_and_sleep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <limits>

namespace {

using namespace std::chrono_literals;

TEST(TimeAndSleepTest, LocalTimeFillsTheCallersRecord) {
    // The epoch, a recent instant, and a negative time a year before the epoch.
    const std::time_t times[] = {0, 1700000000, -86400 * 365};
    for (std::time_t time : times) {
        SCOPED_TRACE(time);
        std::tm expected;
        ASSERT_NE(localtime_r(&time, &expected), nullptr);
        std::tm record{};
        ASSERT_EQ(KyxLocalTime(&time, &record), &record);
        EXPECT_EQ(record.tm_sec, expected.tm_sec);
        EXPECT_EQ(record.tm_min, expected.tm_min);
        EXPECT_EQ(record.tm_hour, expected.tm_hour);
        EXPECT_EQ(record.tm_mday, expected.tm_mday);
        EXPECT_EQ(record.tm_mon, expected.tm_mon);
        EXPECT_EQ(record.tm_year, expected.tm_year);
        EXPECT_EQ(record.tm_wday, expected.tm_wday);
        EXPECT_EQ(record.tm_yday, expected.tm_yday);
        EXPECT_EQ(record.tm_isdst, expected.tm_isdst);
    }
}

TEST(TimeAndSleepTest, ATimeBeyondTheCalendarLeavesTheRecordUntouched) {
    // The largest time_t lies beyond the years a tm can hold, so the conversion fails, and the
    // record must keep its earlier year.
    const std::time_t huge = std::numeric_limits<std::time_t>::max();
    std::tm record{};
    record.tm_year = 77;
    EXPECT_EQ(KyxLocalTime(&huge, &record), nullptr);
    EXPECT_EQ(record.tm_year, 77);
    EXPECT_EQ(KyxLocalTime(nullptr, &record), nullptr);
}

TEST(TimeAndSleepTest, SleepSuspendsTheCallerForAtLeastTheTimeAsked) {
    auto start = std::chrono::steady_clock::now();
    KyxSleepMs(150);
    // Only a lower bound is checked, because the scheduler may wake the caller late.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
    start = std::chrono::steady_clock::now();
    KyxSleep(1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1000ms);
}

}  // namespace
