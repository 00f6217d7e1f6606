/*
 * Tests the text side of EventTime and its accessors: reading dates, centuries, qualifiers and
 * intervals from text, writing them back through toString and format, reading with $from and $to
 * patterns, the trace written while reading, and the type-dependent accessors, validity checks and
 * equality. Most tests run a table of cases under SCOPED_TRACE so that a failure names its text.
 * TraceCapture redirects vwout to a string for the two trace tests and terminates the streams when
 * it goes out of scope.
 */
#include "dates/event_time.h"

#include "base/output_stream.h"
#include "dates/julian_calendar.h"
#include "event_time_test_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace urdal::test;

// Short names for the modifiers used in the case tables.
constexpr ZuvTimeModifier kNone = ZuvTimeModifier::MOD_NONE;
constexpr ZuvTimeModifier kAround = ZuvTimeModifier::MOD_AROUND;
constexpr ZuvTimeModifier kOpen = ZuvTimeModifier::MOD_OPEN;

// Builds a Gregorian date at minute precision by adding the hour and minute, in seconds, to the
// day's seconds; 10:20 adds 37200. The calendar passed is null.
ZuvTime minuteDate(int year, int month, int day, int hour, int minute) {
    const ZuvTime date = gregorianDay(year, month, day);
    return ZuvTime(year, date.getSeconds() + hour * 3600 + minute * 60,
                   ZuvTimePrecision::DATE_TIME_MINUTE, kNone, nullptr);
}

// One text to read: the expected type and both bounds, and the exact text toString must write,
// empty when nothing is written.
struct TextCase {
    const char* text;
    int32_t type;
    ZuvTime start;
    ZuvTime end;
    const char* written;
};

// A text that brackets do not make one flat interval is one invalid date.
TextCase refused(const char* text) { return {text, EventTime::kSingleDate, {}, {}, ""}; }

TEST(EventTimeTextTest, ReadsAndWritesEveryForm) {
    // 100000 opening and closing brackets around one interval, and 50000 intervals nested as ends,
    // so very deep brackets are read; both texts must be refused.
    const std::string deepStart(100000, '[');
    const std::string deepEnd(100000, ']');
    std::string deepEnds;
    for (int i = 0; i < 50000; ++i) {
        deepEnds += "[1900;";
    }
    deepEnds += "1910" + std::string(50000, ']');
    const std::string nested = deepStart + "1900;1910" + deepEnd;

    const TextCase cases[] = {
        {"", EventTime::kUnknown, {}, {}, "?"},
        {"?", EventTime::kUnknown, {}, {}, "?"},
        {"  \t?", EventTime::kUnknown, {}, {}, "?"},
        {"1900", EventTime::kSingleDate, yearDate(1900), {}, "1900"},
        {"03/1900", EventTime::kSingleDate, monthDate(1900, 3), {}, "03/1900"},
        {"15/03/1900", EventTime::kSingleDate, gregorianDay(1900, 3, 15), {}, "15/03/1900"},
        {"15/03/1900 10:20",
         EventTime::kSingleDate,
         minuteDate(1900, 3, 15, 10, 20),
         {},
         "15/03/1900 10:20"},
        {"XIX", EventTime::kSingleDate, centuryDate(19), {}, "XIX"},
        {"-V", EventTime::kSingleDate, centuryDate(-5), {}, "-V"},
        {"ar. xix", EventTime::kSingleDate, modified(centuryDate(19), kAround), {}, "ar. XIX"},
        {"... XX", EventTime::kSingleDate, modified(centuryDate(20), kOpen), {}, "... XX"},
        // A qualifier before a numeric date qualifies it, as it is written.
        {"ar. 15/03/1900",
         EventTime::kSingleDate,
         modified(gregorianDay(1900, 3, 15), kAround),
         {},
         "ar. 15/03/1900"},
        {"death", EventTime::kSingleDate, modified({}, ZuvTimeModifier::MOD_DEATH), {}, "death"},
        {"[1900;1910]", EventTime::kInterval, yearDate(1900), yearDate(1910), "[1900;1910]"},
        {"  [1900;1910]  ", EventTime::kInterval, yearDate(1900), yearDate(1910), "[1900;1910]"},
        {"[ar. 1900;bef. 03/1910]", EventTime::kInterval, modified(yearDate(1900), kAround),
         modified(monthDate(1910, 3), ZuvTimeModifier::MOD_BEFORE), "[ar. 1900;bef. 03/1910]"},
        {"[from. 1900;to. 1910]", EventTime::kInterval,
         modified(yearDate(1900), ZuvTimeModifier::MOD_FROM),
         modified(yearDate(1910), ZuvTimeModifier::MOD_TO), "[from. 1900;to. 1910]"},
        {"[1900;... ]", EventTime::kInterval, yearDate(1900), modified({}, kOpen), "[1900;... ]"},
        {"[?;1910]", EventTime::kInterval, {}, yearDate(1910), "[;1910]"},
        {"[?;?]", EventTime::kInterval, {}, {}, "[;]"},
        // A qualifier without a date qualifies nothing, for it is not written.
        {"bef.", EventTime::kSingleDate, {}, {}, ""},
        {"[ar. q;1910]", EventTime::kInterval, {}, yearDate(1910), "[;1910]"},
        {"[1900]", EventTime::kSingleDate, {}, {}, ""},
        // Words with letters that are no Roman numeral are no century.
        {"Mar", EventTime::kSingleDate, {}, {}, ""},
        refused("[1900;1910"),
        refused("[1900;1910]]"),
        refused("1900]"),
        refused("[[1900;1910];1920]"),
        refused("[1900;[1905;1910]]"),
        refused(nested.c_str()),
        refused(deepEnds.c_str()),
    };
    for (const TextCase& c : cases) {
        // Only the first 40 characters go into the trace, since some texts are 100000 characters
        // long.
        SCOPED_TRACE(std::string(c.text).substr(0, 40));
        const EventTime time(c.text);
        EXPECT_EQ(time.getType(), c.type);
        expectSameDate(time.getBound(0), c.start);
        expectSameDate(time.getBound(1), c.end);
        EXPECT_EQ(time.toString(), c.written);
        // Only texts that write something are read back, and the second read must give an equal
        // time and the same text.
        if (*c.written != '\0') {
            const EventTime again = EventTime::parse(c.written);
            EXPECT_EQ(again, time);
            EXPECT_EQ(again.toString(), c.written);
        }
    }
}

TEST(EventTimeTextTest, CenturiesBeyondTheYearsADateHoldsAreInvalid) {
    // 21,474 thousands is the last century whose years a date holds.
    const std::string held(21'474, 'M');
    // One more M names century 21,475,000, whose first year, 2,147,499,901, no longer fits a
    // 32-bit int.
    const std::string beyond(21'475, 'M');
    const std::string farBeyond(30'000, 'M');
    // held plus one M has the same length as beyond, built another way; farBeyond is refused even
    // behind a qualifier.
    const std::string kRefused[] = {beyond, "-" + beyond, "ar. " + farBeyond, held + "M"};
    for (const std::string& text : kRefused) {
        SCOPED_TRACE(text.substr(0, 8) + " and " + std::to_string(text.size()) + " letters");
        const EventTime time(text);
        EXPECT_FALSE(time.getTime().isValid());
        EXPECT_EQ(time.toString(), "");
    }
    const EventTime last(held);
    EXPECT_EQ(last.getTime(), centuryDate(21'474'000));
    // (21,474,000 - 1) * 100 + 1 = 2,147,399,901, below the int limit of 2,147,483,647.
    EXPECT_EQ(last.getTime().getYear(), 2'147'399'901);
    EXPECT_EQ(EventTime("-" + held).getTime(), centuryDate(-21'474'000));

    // Whatever the text, asking its years never leaves the integers.
    for (const std::string& text : {beyond, "-" + beyond, "ar. " + farBeyond, held, "-" + held,
                                    "[" + beyond + ";1900]", "[1900;-" + beyond + "]"}) {
        SCOPED_TRACE(text.substr(0, 8));
        const EventTime time(text);
        // The results are not used: each call only has to return, for the time read and for its
        // merge with 1900.
        const EventTime merged = time.merge(EventTime("1900"));
        for (const EventTime& asked : {time, merged}) {
            asked.getStart(ZuvTimeUnit::YEAR).getYear();
            asked.getEnd(ZuvTimeUnit::YEAR).getYear();
            asked.getDuration(ZuvTimeUnit::YEAR).getYear();
            asked.getFieldValue(ZuvTimeUnit::YEAR);
        }
    }
}

TEST(EventTimeTextTest, TheYearZeroIsNoDate) {
    // The Gregorian calendar goes from -1 to 1: a year 0 read from "0000"
    // would be written as "0", which reads as nothing.
    struct Case {
        const char* text;
        const char* written;
    };
    // Each text has a year written as zeros, in month, day, minute or qualified form; all read as
    // invalid and write nothing.
    const Case cases[] = {
        {"5/000 +0:2", ""}, {"05/0000", ""}, {"15/05/0000 10:20", ""}, {"ar. 05/0000", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const EventTime time(c.text);
        EXPECT_FALSE(time.isValid());
        EXPECT_EQ(time.toString(), c.written);
    }
    // An open qualifier keeps its modifier though its date is dropped, and a bad interval start
    // becomes an empty start that still writes and reads back equal.
    const EventTime open("... 05/0000");
    expectSameDate(open.getTime(), modified({}, kOpen));
    const EventTime bounded("[05/0000;1910]");
    expectSameDate(bounded.getBound(0), ZuvTime());
    EXPECT_EQ(EventTime(bounded.toString()), bounded);
    // Year -1 is a real year, read as May of year -1.
    EXPECT_EQ(EventTime("05/-1").getTime(), monthDate(-1, 5));
}

// An unknown time writes nothing through a pattern and ? without one; [?;?] also writes nothing
// through a pattern.
TEST(EventTimeTextTest, FormatsWithAPattern) {
    const EventTime unknown;
    EXPECT_EQ(unknown.format("ADYYYY"), L"");
    EXPECT_EQ(unknown.format(nullptr), L"?");
    EXPECT_EQ(EventTime("[1900;1910]").format("ADYYYY"), L"[1900;1910]");
    EXPECT_EQ(EventTime("[1900;1910]").format(nullptr), L"[1900;1910]");
    EXPECT_EQ(EventTime("[?;?]").format("ADYYYY"), L"");
    // A single date keeps the blanks of its pattern; an interval's bounds lose theirs.
    EXPECT_EQ(EventTime("15/03/1900").format(" DD.MM.ADYYYY "), L" 15.03.1900 ");
    EXPECT_EQ(EventTime("[1900;1910]").format(" ADYYYY "), L"[1900;1910]");
}

// One text read with a pattern, with the expected type and bounds.
struct PatternCase {
    const char* text;
    const char* pattern;
    int32_t type;
    ZuvTime start;
    ZuvTime end;
};

TEST(EventTimeTextTest, ReadsWithFromAndToParts) {
    const PatternCase cases[] = {
        {"1900 - 1910", "$from{ADYYYY} - $to{ADYYYY}", EventTime::kInterval, yearDate(1900),
         yearDate(1910)},
        // A one-character separator: the end is read after it, not from a year "-1910".
        {"1900-1910", "$from{ADYYYY}-$to{ADYYYY}", EventTime::kInterval, yearDate(1900),
         yearDate(1910)},
        {"1900-3-1910-5", "$from{ADYYYY-MM}-$to{ADYYYY-MM}", EventTime::kInterval,
         monthDate(1900, 3), monthDate(1910, 5)},
        {"15/03/1900 until 1910", "$from{DD/MM/ADYYYY} until $to{ADYYYY}", EventTime::kInterval,
         gregorianDay(1900, 3, 15), yearDate(1910)},
        // No separator after the start: the end stays an empty date.
        {"1900", "$from{ADYYYY} - $to{ADYYYY}", EventTime::kInterval, yearDate(1900), {}},
        {"15/03/1900", "DD/MM/ADYYYY", EventTime::kSingleDate, gregorianDay(1900, 3, 15), {}},
        {"1900", "$from{ADYYYY}", EventTime::kUnknown, {}, {}},
        {"1900", "$from{ADYYYY", EventTime::kUnknown, {}, {}},
        {"1900 - 1910", "- $to{ADYYYY}", EventTime::kUnknown, {}, {}},
        {"1900 - 1910", "$from{ADYYYY} - $to{ADYYYY", EventTime::kUnknown, {}, {}},
    };
    // A pattern with $from but no $to, an unclosed brace, or $to without $from reads as the
    // unknown time; a pattern with neither gives a single date.
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " with " + c.pattern);
        const EventTime time(c.text, c.pattern);
        EXPECT_EQ(time.getType(), c.type);
        expectSameDate(time.getBound(0), c.start);
        expectSameDate(time.getBound(1), c.end);
    }
}

// The three default streams, active on a string while it lives.
class TraceCapture {
  public:
    TraceCapture() {
        VwIoTerminate();
        vwout().setStream(&captured);
        vwout().activate();
    }
    // The destructor body runs before captured is destroyed, so the streams are terminated while
    // the string they write to still exists.
    ~TraceCapture() { VwIoTerminate(); }
    std::string text() const { return captured.str(); }

  private:
    std::ostringstream captured;
};

TEST(EventTimeTextTest, TracesThePatternReading) {
    const TraceCapture capture;
    EventTime("1900 - 1910", "$from{ADYYYY} - $to{ADYYYY}");
    const std::string trace = capture.text();
    // Each line is looked for anywhere in the trace, so other lines and their order do not matter;
    // a failure prints the whole trace.
    for (const char* line :
         {"\ntime=\"1900 - 1910\" format=\"$from{ADYYYY} - $to{ADYYYY}\" \n",
          "] from format: ADYYYY\n", "] from date: 1900, pos=3\n", "] pattern: \" - \"\n",
          "] to format: ADYYYY, sdate: 1910\n", "] to date: 1910\n", "EventTime::EventTime"}) {
        EXPECT_NE(trace.find(line), std::string::npos) << line << " in\n" << trace;
    }
}

TEST(EventTimeTextTest, TraceStreamWritesOnlyWhenActive) {
    const TraceCapture capture;
    // Only the time written while active, [1900;1910], may reach the string; XX, written after
    // deactivate, must not.
    vwout() << EventTime("[1900;1910]") << vwflush;
    vwout().deactivate();
    vwout() << EventTime("XX");
    EXPECT_EQ(capture.text(), "[1900;1910]");
}

// An unknown time has no precision, unit or validity but reports the Gregorian calendar; an
// interval reports the precision and modifier of its start, and getBound throws an int for the
// indexes 2 and -1.
TEST(EventTimeTest, AccessorsFollowTheType) {
    const EventTime unknown;
    EXPECT_FALSE(unknown.getTime().isValid());
    EXPECT_EQ(unknown.getPrecision(), ZuvTimePrecision::NONE);
    EXPECT_EQ(unknown.getUnit(), ZuvTimeUnit::NONE);
    EXPECT_EQ(unknown.getCalendar(), ZuvGregorianCalendar::instance());
    EXPECT_FALSE(unknown.isValid());

    const EventTime day(modified(gregorianDay(1900, 3, 15), kAround));
    EXPECT_EQ(day.getType(), EventTime::kSingleDate);
    EXPECT_EQ(day.getUnit(), ZuvTimeUnit::DAY);
    EXPECT_EQ(day.getModifier(), kAround);
    EXPECT_TRUE(day.isValid());

    const EventTime range = interval(modified(yearDate(1900), kOpen), monthDate(1910, 3));
    EXPECT_EQ(range.getPrecision(), ZuvTimePrecision::DATE_YEAR);
    EXPECT_EQ(range.getModifier(), kOpen);
    EXPECT_EQ(range.getBound(1), monthDate(1910, 3));
    EXPECT_THROW(range.getBound(2), int);
    EXPECT_THROW(range.getBound(-1), int);
}

TEST(EventTimeTest, FieldValuesOfTheDate) {
    struct Case {
        ZuvTime date;
        ZuvTimeUnit unit;
        int value;
    };
    // Day fields are counted within the year: 15 March 1900 gives 73, the 31 days of January and
    // 28 of February plus 14; year and century dates have no day and give -1, and century 19
    // starts in 1801.
    const Case cases[] = {
        {gregorianDay(1900, 3, 15), ZuvTimeUnit::YEAR, 1900},
        {gregorianDay(1900, 3, 15), ZuvTimeUnit::MONTH, 3},
        {gregorianDay(1900, 3, 15), ZuvTimeUnit::DAY, 73},
        {gregorianDay(1900, 3, 15), ZuvTimeUnit::CENTURY, 19},
        {gregorianDay(1900, 3, 15), ZuvTimeUnit::HOUR, 0},
        {yearDate(1900), ZuvTimeUnit::DAY, -1},
        {centuryDate(19), ZuvTimeUnit::YEAR, 1801},
        {centuryDate(19), ZuvTimeUnit::DAY, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EventTime(c.date).toString() + " " + ZuvGetUnitName(c.unit));
        EXPECT_EQ(EventTime(c.date).getFieldValue(c.unit), c.value);
    }
    // The unknown time gives 0 for its year.
    EXPECT_EQ(EventTime().getFieldValue(ZuvTimeUnit::YEAR), 0);
}

// [?;1910] and [1900;?] are valid with one side known, but [?;?] is not.
TEST(EventTimeTest, ValidityAndCheck) {
    EXPECT_TRUE(EventTime("[?;1910]").isValid());
    EXPECT_TRUE(EventTime("[1900;?]").isValid());
    EXPECT_FALSE(EventTime("[?;?]").isValid());
    EXPECT_FALSE(EventTime("[1900]").isValid());

    // check sets reason on each call: 0 when it passes, kCheckReversed or kCheckOpenStart when it
    // fails; an open start fails, but an open or unknown end passes.
    int reason = -1;
    EXPECT_TRUE(EventTime("[1900;1910]").check(reason));
    EXPECT_EQ(reason, 0);
    EXPECT_FALSE(EventTime("[1910;1900]").check(reason));
    EXPECT_EQ(reason, EventTime::kCheckReversed);
    EXPECT_FALSE(EventTime("... XX").check(reason));
    EXPECT_EQ(reason, EventTime::kCheckOpenStart);
    EXPECT_TRUE(EventTime("[1900;... ]").check(reason));
    EXPECT_TRUE(EventTime("[1900;?]").check(reason));
    EXPECT_TRUE(EventTime("[?;1900]").check(reason));

    // An end stands for its whole period: a century ends with its last year.
    struct Case {
        const char* text;
        bool reversed;
    };
    // XX runs from 1901 to 2000, so 1850 precedes it and 1950 lies within it, while a day in June
    // 1910 ends before the year 1910 does.
    const Case cases[] = {
        {"[1850;XX]", false}, {"[XX;1850]", true},          {"[XX;1950]", false},
        {"[XX;XIX]", true},   {"[01/06/1910;1910]", false}, {"[1911;1910]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EventTime(c.text).check(reason), !c.reversed);
        EXPECT_EQ(reason, c.reversed ? EventTime::kCheckReversed : 0);
    }
}

TEST(EventTimeTest, EqualityComparesBothBoundsAndTheType) {
    EventTime first(yearDate(1900));
    EventTime second(yearDate(1900));
    EXPECT_EQ(first, second);
    // getBound returns a writable bound, so giving the single date an end makes the two differ.
    second.getBound(1) = yearDate(1910);
    EXPECT_NE(first, second);
    // Same start but a different type: a single date and an interval with an empty end differ.
    EXPECT_NE(EventTime(yearDate(1900)), interval(yearDate(1900), ZuvTime()));
    // The modifiers do not count.
    EXPECT_EQ(EventTime(modified(yearDate(1900), kAround)), EventTime(yearDate(1900)));
    // The same day numbers in two calendars are different dates.
    EXPECT_NE(EventTime(gregorianDay(1900, 3, 15)),
              EventTime(dayOf(ZuvJulianCalendar::instance(), 1900, 3, 15)));
}

// Writing through the non-const getTime sets bound 0 of that object only; the const getTime of a
// time whose type is still unknown returns no valid date, although bound 0 was written.
TEST(EventTimeTest, WritableTimeBelongsToItsEventTime) {
    EventTime unknown;
    unknown.getTime() = yearDate(1900);
    EXPECT_EQ(unknown.getBound(0), yearDate(1900));
    EXPECT_FALSE(EventTime().getTime().isValid());
    EventTime other;
    EXPECT_FALSE(other.getTime().isValid());
    EXPECT_FALSE(static_cast<const EventTime&>(unknown).getTime().isValid());
}

}  // namespace
