/*
 * Tests how ZuvTime writes itself through format patterns: each token's output for a fixed
 * Gregorian day, years before the era, Roman-numeral centuries and millennia, dates coarser than a
 * day, decades and their zero fill, times of day, a date with no calendar, and the forms from
 * getUnitText, operator<<, dump and a VwOstream. The helpers build dates from fields so each test
 * shows the value it formats. Tokens the printer does not know are copied as written, and names
 * taken from dictionaries come out empty because none is loaded.
 */
#include "dates/time_printer.h"

#include "base/output_stream.h"
#include "calendar_test_support.h"
#include "dates/gregorian_calendar.h"
#include "dates/julian_calendar.h"

#include <gtest/gtest.h>

namespace {

using urdal::test::dayOf;

const ZuvCalendar* gregorian() { return ZuvGregorianCalendar::instance(); }

// The value holds the seconds before the day plus the time of day; 13:05:09 adds 13*3600+5*60+9 =
// 47109.
ZuvTime atTime(int year, int month, int day, int hour, int minute, int second) {
    const uint32_t seconds =
        gregorian()->getSecondsBeforeDay(year, month, day) + hour * 3600 + minute * 60 + second;
    return ZuvTime(year, seconds, ZuvTimePrecision::DATE_TIME, ZuvTimeModifier::MOD_NONE,
                   gregorian());
}

// Takes a copy, so the date passed in keeps its own modifier.
ZuvTime withAround(ZuvTime date) {
    date.setModifier(ZuvTimeModifier::MOD_AROUND);
    return date;
}

ZuvTime century(int number) {
    // The year field holds the century number; this constructor turns a null calendar into
    // Gregorian, as the value tests check.
    return ZuvTime(number, 0, ZuvTimePrecision::DATE_CENTURY, ZuvTimeModifier::MOD_NONE, nullptr);
}

TEST(TimePrinterTest, WritesEveryTokenOfADay) {
    const ZuvTime date = dayOf(gregorian(), 2009, 1, 2);  // a Friday
    struct Case {
        const char* pattern;
        const wchar_t* text;
    };
    // YY and Y keep the last two and one digits, DEC prints decade 201 because 2009 lies in
    // 2001–2010, and HH24 prints -1 because a day holds no hour. JDN 2454834 is 2,451,545 (1
    // January 2000) plus the 3,289 days to 2 January 2009.
    const Case cases[] = {
        {"ADYYYY-MM-DD", L"2009-01-02"},
        {"DD/MM/ADYYYY", L"02/01/2009"},
        {"SADYYYY", L"AD 2009"},
        {"YYYY", L"2009"},
        {"YY", L"09"},
        {"Y", L"9"},
        {"M", L"J"},
        {"SSM", L"Jan"},
        {"DW", L"04"},
        {"SDW", L"Friday"},
        {"DY", L"2"},
        {"SDY", L""},
        {"SDD", L"02"},
        {"HH24", L"-1"},
        {"JDN", L"2454834"},
        {"WW", L"01"},
        {"SWW", L"W01"},
        {"CC", L"XXI"},
        {"ADCC", L"AD XXI"},
        {"AHCC", L"AH XXI"},
        {"MIL", L"III"},
        {"ADMIL", L"MIL AD III"},
        {"DEC", L"201"},
        {"SDEC", L"201"},
        {"SCDEC", L" 1"},
        {"-", L"-"},
        {"XYZ", L"XYZ"},
        {"", L""},
        {"DD MM", L"02 01"},
        // Names that come from the dictionaries are empty while none is loaded.
        {"SM", L""},
        {"CAL", L""},
        {"MOD", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(date.format(c.pattern), c.text);
    }
}

TEST(TimePrinterTest, YearsBeforeTheEra) {
    const ZuvTime date(-44, ZuvTimeModifier::MOD_NONE);
    // Year -44 is 44 BC; YYYY prints -43 because it counts 1 BC as year 0, the reverse of what the
    // parser does with that token.
    EXPECT_EQ(date.format("SADYYYY"), L"44 BC");
    EXPECT_EQ(date.format("ADYYYY"), L"-44");
    EXPECT_EQ(date.format("YYYY"), L"-43");
    EXPECT_EQ(date.format("YY"), L"-44");
    EXPECT_EQ(ZuvTime(-5, ZuvTimeModifier::MOD_NONE).format("YY"), L"-5");
    // -1500 lies in the second millennium before the era, written as numeral II with the era
    // words.
    EXPECT_EQ(ZuvTime(-1500, ZuvTimeModifier::MOD_NONE).format("ADMIL/MIL"), L"MIL II BC/-II");
}

TEST(TimePrinterTest, CenturiesInRomanNumerals) {
    EXPECT_EQ(century(20).format("CC"), L"XX");
    EXPECT_EQ(century(20).format("ADCC"), L"AD XX");
    EXPECT_EQ(century(-2).format("ADCC"), L"II BC");
    EXPECT_EQ(century(-2).format("AHCC"), L"II BH");
}

TEST(TimePrinterTest, CoarseDatesLeaveOutFinerNamesButNotNumbers) {
    const ZuvTime year(1900, ZuvTimeModifier::MOD_NONE);
    // A year-precision date still prints month number 01 but leaves day numbers and names empty,
    // and M prints a dash.
    EXPECT_EQ(year.format("MM"), L"01");
    EXPECT_EQ(year.format("DD|SDD|SDW|SM"), L"|||");
    EXPECT_EQ(year.format("M"), L"-");
    const ZuvTime month(2009, 3, false, ZuvTimeModifier::MOD_NONE, gregorian());
    // A month-precision date prints nothing for DD, so the output ends after the separator.
    EXPECT_EQ(month.format("ADYYYY-MM-DD"), L"2009-03-");
}

TEST(TimePrinterTest, DecadesAndTheStickyZeroFill) {
    EXPECT_EQ(ZuvTime(1941, ZuvTimeModifier::MOD_NONE).format("DEC"), L"195");
    EXPECT_EQ(ZuvTime(1941, ZuvTimeModifier::MOD_NONE).format("SCDEC"), L" 5");
    const ZuvTime march45(45, 3, false, ZuvTimeModifier::MOD_NONE, gregorian());
    // Zero fill carries over: after MM pads to two digits, DEC of year 45 prints 05, while on its
    // own it pads with a space. SCDEC gives the decade within its century: 1941 gives 5, 1900
    // gives 10, -15 gives -2.
    EXPECT_EQ(march45.format("MM/DEC"), L"03/05");
    EXPECT_EQ(march45.format("DEC"), L" 5");
    EXPECT_EQ(ZuvTime(1900, ZuvTimeModifier::MOD_NONE).format("SCDEC"), L"10");
    EXPECT_EQ(ZuvTime(-15, ZuvTimeModifier::MOD_NONE).format("SCDEC|USCDEC"), L"-2| 2");
}

TEST(TimePrinterTest, TimeOfDay) {
    const ZuvTime date = atTime(2009, 1, 2, 13, 5, 9);
    EXPECT_EQ(date.format("ADYYYY-MM-DDTHH24:MI:SS"), L"2009-01-02T13:05:09");
    // HH12 prints 13:05 as 01 and 12:00 as 00, so noon counts as hour 0.
    EXPECT_EQ(date.format("HH12 HH"), L"01 01");
    EXPECT_EQ(atTime(2009, 1, 2, 12, 0, 0).format("HH12"), L"00");
}

TEST(TimePrinterTest, DateWithoutCalendar) {
    // With no calendar, day 32 of 2009 still prints year and day-of-year numbers, but JDN prints
    // ###, week fields -1 and names nothing.
    const ZuvTime date(2009, 32, true, ZuvTimeModifier::MOD_NONE, nullptr);
    EXPECT_EQ(date.format("ADYYYY YYYY DY JDN DW WW SM SSM SDW SDY CAL|"),
              L"2009 2009 32 ### -1 -1     |");
}

TEST(TimePrinterTest, JulianCalendarDates) {
    const ZuvTime date = dayOf(ZuvJulianCalendar::instance(), 2009, 12, 26);
    // Julian 26 December 2009 is Gregorian 8 January 2010, and JDN 2455205 matches that day.
    EXPECT_EQ(date.format("ADYYYY-MM-DD JDN"), L"2009-12-26 2455205");
}

TEST(TimePrinterTest, UnitTextsAndTracingForms) {
    const ZuvTime date = dayOf(gregorian(), 1900, 3, 15);
    EXPECT_EQ(date.getUnitText(ZuvTimeUnit::CENTURY), L"XIX");
    EXPECT_EQ(date.getUnitText(ZuvTimeUnit::MONTH), L"03/1900");
    EXPECT_EQ(date.getUnitText(ZuvTimeUnit::NONE), L"");

    std::ostringstream text;
    ZuvTime around = date;
    around.setModifier(ZuvTimeModifier::MOD_AROUND);
    text << around << "|" << date << "|";
    around.setModifier(ZuvTimeModifier::MOD_OPEN);
    text << around << "|" << century(-3) << "|";
    around.setModifier(ZuvTimeModifier::MOD_DEATH);
    text << around << "|";
    date.dump(text);
    // operator<< writes day/month/year, with "ar. " for MOD_AROUND, a leading space for MOD_OPEN,
    // only "death" for MOD_DEATH, and a Roman numeral for a century. dump shows precision, year,
    // seconds and modifier number; 6307200 is 73 days (31+28+14) times 86400.
    EXPECT_EQ(
        text.str(),
        "ar. 15/03/1900|15/03/1900| 15/03/1900|-III|death|[dtype=DATE,n=1900,m=6307200,mod=1]");

    std::ostringstream traced;
    VwOstream stream;
    stream.setStream(&traced);
    stream << date;
    // Only what is written after activate reaches the stream, so the date written before it is
    // dropped.
    stream.activate();
    stream << withAround(date) << vwflush;
    EXPECT_EQ(traced.str(), "ar. 15/03/1900");
}

}  // namespace
