#include "filemanager/file_time.h"

#include "base/output_stream.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

namespace {

TEST(KyxTimeTest, TextAndCalendarPartsAreUtc) {
    struct Case {
        std::int32_t value;
        const char* text;
        int year, month, day;
        const char* monthName;
    };
    const Case cases[] = {
        {0x01CA0000, "2009/07/08 19:12:13", 2009, 7, 8, "July"},
        {0x01C9E298, "2009/06/01 09:04:41", 2009, 6, 1, "June"},
        {0, "1601/01/01 00:00:00", 1601, 1, 1, "January"},
        // No file time has its high bit set: such a value has no date.
        {-2, "----/--/-- --:--:--", 0, 0, 0, ""},
        {KyxTime::kUndefined, "----/--/-- --:--:--", 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const KyxTime time(c.value);
        EXPECT_EQ(time.toString(), c.text);
        EXPECT_EQ(time.getYear(), c.year);
        EXPECT_EQ(time.getMonth(), c.month);
        EXPECT_EQ(time.getDay(), c.day);
        EXPECT_EQ(time.getMonthName(), c.monthName);
        int day = -1, month = -1, year = -1;
        time.getDate(day, month, year);
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(year, c.year);
    }
}

TEST(KyxTimeTest, UndefinedOrdersBeforeEveryFileTime) {
    const KyxTime undefined;
    EXPECT_FALSE(undefined.isDefined());
    EXPECT_TRUE(KyxTime(0).isDefined());
    EXPECT_LT(undefined, KyxTime(0));
    EXPECT_NE(undefined, KyxTime(0));
    EXPECT_LE(KyxTime(5), KyxTime(5));
    EXPECT_GT(KyxTime(0x01CA0001), KyxTime(0x01CA0000));
}

TEST(KyxTimeTest, FileSystemTimesShareTheValueOfTheirUnitAndKeepTheirInstant) {
    // 0x01CA0000 begins at 2009-07-08 19:12:13.3480448 UTC; one unit lasts
    // 429.4967296 seconds.
    const time_t unitStart = 1247080333;
    const KyxTime early = KyxTime::fromTimespec({unitStart, 348044800});
    const KyxTime late = KyxTime::fromTimespec({unitStart + 429, 0});
    EXPECT_EQ(early.getValue(), 0x01CA0000);
    EXPECT_EQ(late.getValue(), early.getValue());
    EXPECT_EQ(late.toString(), early.toString());
    // Two instants of one unit are two times, down to the nanosecond.
    EXPECT_LT(early, late);
    EXPECT_NE(KyxTime::fromTimespec({unitStart + 100, 1}),
              KyxTime::fromTimespec({unitStart + 100, 2}));
    EXPECT_EQ(KyxTime::fromTimespec({unitStart + 100, 7}),
              KyxTime::fromTimespec({unitStart + 100, 7}));
    // A time known by its value alone is its unit's first instant.
    EXPECT_EQ(KyxTime(0x01CA0000), early);
    EXPECT_EQ(KyxTime::fromTimespec({unitStart + 430, 0}).getValue(), 0x01CA0001);
    EXPECT_EQ(KyxTime::fromTimespec({unitStart, 348044799}).getValue(), 0x01C9FFFF);
    // Before 1601 there is no file time: the earliest one stands for it.
    EXPECT_EQ(KyxTime::fromTimespec({-12000000000, 0}), KyxTime(0));
}

TEST(KyxTimeTest, StreamOutputLeavesTheZeroFill) {
    std::ostringstream os;
    os << KyxTime(0x01CA0000) << ' ' << std::setw(3) << 5;
    EXPECT_EQ(os.str(), "2009/07/08 19:12:13 005");

    urdal::test::LogCapture log;
    vwout() << KyxTime(0x01CA0000) << vwflush;
    vwout().deactivate();
    vwout() << KyxTime();
    EXPECT_EQ(log.text(), "2009/07/08 19:12:13");
}

}  // namespace
