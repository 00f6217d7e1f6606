#include "timeline/storage/gedcom_export.h"

#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "dates/calendar.h"
#include "dates/time_order.h"
#include "gedcom_fixture.h"
#include "support/capturing_sink.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/object.h"
#include "timeline/support/gedcom_round_trip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A range holds plain dates: a qualifier of either bound inside it would
// make a date that no reader takes, and the range would be lost on import.
// Only two years in a row about which GEDCOM has a form of its own: a dual
// year after ABT.
TEST(GedcomRangeTest, QualifiersOfTheBoundsStayOutOfTheRange) {
    for (const ZuvTimeModifier modifier :
         {ZuvTimeModifier::MOD_NONE, ZuvTimeModifier::MOD_AROUND, ZuvTimeModifier::MOD_BEFORE,
          ZuvTimeModifier::MOD_AFTER, ZuvTimeModifier::MOD_FROM, ZuvTimeModifier::MOD_TO}) {
        SCOPED_TRACE(static_cast<int>(modifier));
        const bool around = modifier == ZuvTimeModifier::MOD_AROUND;
        const struct {
            ZuvTime start;
            ZuvTime end;
            const char* text;
        } kCases[] = {
            {ZuvTime(1950, modifier), ZuvTime(1951, modifier),
             around ? "ABT 1950/51" : "BET 1950 AND 1951"},
            {ZuvTime(1950, modifier), ZuvTime(1952, modifier), "BET 1950 AND 1952"},
            {ZuvTime(), ZuvTime(1951, modifier), "TO 1951"},
            {ZuvTime(), ZuvTime("03/1919", "MM/YYYY", modifier, ZuvCalendar::find("julian")),
             "TO @#DJULIAN@ MAR 1919"},
        };
        for (const auto& c : kCases) {
            ZuvObject object;
            object.setWhen(EventTime(ZuvTimeRange(c.start, c.end)));
            std::wstring date;
            std::wstring time;
            ZuvGedcomEventDate(object, date, time);
            EXPECT_EQ(VwWideToLocal(date), c.text);
            EXPECT_TRUE(urdal::test::isGedcomDate(VwWideToLocal(date)));
        }
        // A date that stands alone, until death, keeps its qualifier.
        ZuvObject title;
        const ZuvTime start(1950, modifier);
        title.setWhen(EventTime(ZuvTimeRange(
            start, ZuvTime(0, 0, ZuvTimePrecision::NONE, ZuvTimeModifier::MOD_DEATH, nullptr))));
        std::wstring date;
        std::wstring alone;
        std::wstring time;
        ZuvGedcomEventDate(title, date, time);
        ZuvGedcomDate(start, alone, time);
        EXPECT_EQ(date, alone);
    }
}

}  // namespace

namespace urdal::test {
namespace {

// The event time that an event of the tag (a birth, or a title) with the
// date text is read as.
EventTime readDate(const std::string& date, const std::string& tag = "BIRT") {
    GedcomDatabase gedcom;
    const std::string event = "1 " + tag + (tag == "TITL" ? " Mayor" : "") + "\n";
    if (!gedcom.import("0 @I1@ INDI\n1 NAME Ann\n" + event + "2 DATE " + date + "\n0 TRLR\n")) {
        throw 0;
    }
    const std::vector<ZuvObject*> events = gedcom.events(gedcom.person(L"Ann"));
    if (events.size() != 1) throw 0;
    return events[0]->getWhen();
}

std::string exported(const EventTime& when) {
    std::wstring text;
    std::wstring time;
    ZuvGedcomEventDate(when, text, time);
    return narrow(text);
}

std::string gregorianDay(ZuvTime day) {
    day.setCalendar(ZuvCalendar::find("gregorian"), true);
    const std::string text = narrow(day.format("DD SSM YYYY"));
    EXPECT_FALSE(text.empty());
    return text;
}

// Each date of a range or a period may name its own calendar, and one that
// names none is in the default calendar; an escape before the range words
// names the calendar of both. A day that ends a range is the same day in the
// calendar of the start, as the export writes it; a year or a month keeps
// its calendar, as its first day would end the range a year or a month soon.
TEST(GedcomRangeTest, EachDateOfARangeIsReadInItsOwnCalendar) {
    const struct {
        const char* date;
        const char* exported;
    } kCases[] = {
        {"BET @#DJULIAN@ 1700 AND @#DJULIAN@ MAR 1702",
         "BET @#DJULIAN@ 1700 AND @#DJULIAN@ MAR 1702"},
        {"FROM @#DJULIAN@ 1700 TO @#DJULIAN@ MAR 1702",
         "BET @#DJULIAN@ 1700 AND @#DJULIAN@ MAR 1702"},
        {"@#DJULIAN@ BET 1700 AND MAR 1702", "BET @#DJULIAN@ 1700 AND @#DJULIAN@ MAR 1702"},
        {"BET @#DFRENCH R@ 10 AND @#DGREGORIAN@ 1810", "BET @#DFRENCH R@ 10 AND 1810"},
        {"BET @#DFRENCH R@ 10 AND 1810", "BET @#DFRENCH R@ 10 AND 1810"},
        {"FROM @#DJULIAN@ 1700 TO @#DFRENCH R@ 3", "BET @#DJULIAN@ 1700 AND @#DFRENCH R@ 3"},
        {"BET @#DJULIAN@ 1700 AND 1710", "BET @#DJULIAN@ 1700 AND 1710"},
        {"BET 1700 AND @#DJULIAN@ 1710", "BET 1700 AND @#DJULIAN@ 1710"},
        {"@#DJULIAN@ BET 1700 AND @#DGREGORIAN@ 1710", "BET @#DJULIAN@ 1700 AND 1710"},
        {"BET @#DJULIAN@ 1700 AND 5 MAR 1710", "BET @#DJULIAN@ 1700 AND @#DJULIAN@ 22 FEB 1710"},
        {"BET @#DFRENCH R@ 10 AND @#DJULIAN@ 1 JAN 1810", "BET @#DFRENCH R@ 10 AND 13 JAN 1810"},
        // A day the start's calendar cannot hold stays in its own.
        {"BET @#DFRENCH R@ 144 AND 29 DEC 181 B.C.", "BET @#DFRENCH R@ 144 AND 29 DEC 181 B.C."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(exported(readDate(c.date)), c.exported);
    }
}

// A dual year names the day before 25 March of the later year as years are
// counted now, and a year alone both years: the import keeps that meaning
// and the export writes it in a form every reader takes the same way.
TEST(GedcomRangeTest, DualYearsExportAsTheYearsTheyName) {
    const struct {
        const char* date;
        const char* exported;
    } kCases[] = {
        {"16 JAN 1725/26", "16 JAN 1726"},
        {"@#DJULIAN@ 16 JAN 1725/26", "@#DJULIAN@ 16 JAN 1726"},
        {"@#DJULIAN@ 10 APR 1725/26", "@#DJULIAN@ 10 APR 1725"},
        {"FEB 1699/1700", "FEB 1700"},
        {"1725/26", "BET 1725 AND 1726"},
        {"@#DJULIAN@ 1725/26", "BET @#DJULIAN@ 1725 AND @#DJULIAN@ 1726"},
        {"BEF 1725/26", "BEF 1726"},
        {"AFT 1725/26", "AFT 1725"},
        {"ABT 2 MAR 1725/26", "ABT 02 MAR 1726"},
        {"BET 1725/26 AND 1730/31", "BET 1725 AND 1731"},
        {"FROM 1 FEB 1725/26 TO 1 MAR 1726/27", "BET 01 FEB 1726 AND 01 MAR 1727"},
        // A year alone about which stays approximate, whichever word says so.
        {"ABT 1725/26", "ABT 1725/26"},
        {"EST 1725/26", "ABT 1725/26"},
        {"CAL 1699/1700", "ABT 1699/00"},
        {"ABT 9/10", "ABT 9/10"},
        // GEDCOM gives no dual year to a Julian year.
        {"ABT @#DJULIAN@ 1725/26", "BET @#DJULIAN@ 1725 AND @#DJULIAN@ 1726"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.date);
        const EventTime when = readDate(c.date);
        EXPECT_EQ(exported(when), c.exported);
        EXPECT_TRUE(isGedcomDate(c.exported));
        EXPECT_EQ(exported(readDate(c.exported)), c.exported);
        EXPECT_EQ(exported(readDate(c.exported, "TITL")), c.exported);
    }
    // A year alone spans both years: about either of them.
    const EventTime about = readDate("ABT 1725/26");
    ASSERT_EQ(about.getType(), EventTime::kInterval);
    EXPECT_EQ(about.getBound(0).getYear(), 1725);
    EXPECT_EQ(about.getBound(1).getYear(), 1726);
    EXPECT_EQ(about.getBound(1).getModifier(), ZuvTimeModifier::MOD_AROUND);
}

// GEDCOM has no year 0: it writes a year before 1 by its number and B.C.
// Dates before the year 1 of the calendars that the export writes them in,
// the Gregorian and the Julian, read back to their day, period or range;
// the French republican calendar holds no day before its year 1.
TEST(GedcomRangeTest, DatesBeforeTheYear1ReadBackToTheirDay) {
    const ZuvCalendar* gregorian = ZuvCalendar::find("gregorian");
    const ZuvCalendar* julian = ZuvCalendar::find("julian");
    const auto date = [](const char* text, const char* pattern, const ZuvCalendar* calendar,
                         ZuvTimeModifier modifier = ZuvTimeModifier::MOD_NONE) {
        const ZuvTime read(text, pattern, modifier, calendar);
        EXPECT_TRUE(read.isValid()) << text;
        return read;
    };
    const ZuvTime lastDayBeforeTheEra = date("31/12/-1", "DD/MM/ADYYYY", gregorian);
    const ZuvTime firstDayOfTheEra = date("01/01/1", "DD/MM/ADYYYY", gregorian);
    const struct {
        EventTime when;
        const char* text;
        const char* time;
    } kCases[] = {
        {EventTime(ZuvTime(-1, ZuvTimeModifier::MOD_NONE)), "1 B.C.", ""},
        {EventTime(ZuvTime(-44, ZuvTimeModifier::MOD_AROUND)), "ABT 44 B.C.", ""},
        {EventTime(date("03/-44", "MM/ADYYYY", gregorian)), "MAR 44 B.C.", ""},
        {EventTime(lastDayBeforeTheEra), "31 DEC 1 B.C.", ""},
        {EventTime(date("29/02/-5", "DD/MM/ADYYYY", gregorian)), "29 FEB 5 B.C.", ""},
        {EventTime(date("01/01/-9999", "DD/MM/ADYYYY", gregorian, ZuvTimeModifier::MOD_BEFORE)),
         "BEF 01 JAN 9999 B.C.", ""},
        {EventTime(date("15/03/-44", "DD/MM/ADYYYY", julian)), "@#DJULIAN@ 15 MAR 44 B.C.", ""},
        {EventTime(date("29/02/-1", "DD/MM/ADYYYY", julian)), "@#DJULIAN@ 29 FEB 1 B.C.", ""},
        {EventTime(date("01/01/-4713", "DD/MM/ADYYYY", julian, ZuvTimeModifier::MOD_FROM)),
         "FROM @#DJULIAN@ 01 JAN 4713 B.C.", ""},
        {EventTime(date("12/-753", "MM/ADYYYY", julian, ZuvTimeModifier::MOD_TO)),
         "TO @#DJULIAN@ DEC 753 B.C.", ""},
        {EventTime(date("15/03/-44 12:30", "DD/MM/ADYYYY HH24:MI", julian)),
         "@#DJULIAN@ 15 MAR 44 B.C.", "12:30"},
        {EventTime(ZuvTimeRange(ZuvTime(-44, ZuvTimeModifier::MOD_NONE),
                                ZuvTime(-1, ZuvTimeModifier::MOD_NONE))),
         "BET 44 B.C. AND 1 B.C.", ""},
        {EventTime(ZuvTimeRange(lastDayBeforeTheEra, firstDayOfTheEra)),
         "BET 31 DEC 1 B.C. AND 01 JAN 1", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        std::wstring text;
        std::wstring time;
        ZuvGedcomEventDate(c.when, text, time);
        EXPECT_EQ(narrow(text), c.text);
        EXPECT_EQ(narrow(time), c.time);
        EXPECT_TRUE(isGedcomDate(narrow(text)));
        GedcomDatabase gedcom;
        urdal::test::CapturingSink sink;
        const std::string timeLine = *c.time ? "3 TIME " + std::string(c.time) + "\n" : "";
        ASSERT_TRUE(gedcom.import("0 @I1@ INDI\n1 NAME Ann\n1 BIRT\n2 DATE " + narrow(text) + "\n" +
                                  timeLine + "0 TRLR\n"));
        EXPECT_EQ(sink.warnings, std::vector<std::string>{});
        const EventTime read = gedcom.events(gedcom.person(L"Ann")).at(0)->getWhen();
        EXPECT_EQ(read, c.when);
        EXPECT_EQ(read.getModifier(), c.when.getModifier());
    }
    // The French republican calendar holds no year before 1 that a date could name.
    EXPECT_FALSE(
        ZuvTime("01/01/0", "DD/MM/ADYYYY", ZuvTimeModifier::MOD_NONE, ZuvCalendar::find("french"))
            .isValid());
    EXPECT_FALSE(
        ZuvTime("-1", "ADYYYY", ZuvTimeModifier::MOD_NONE, ZuvCalendar::find("french")).isValid());
}

// Other programs write a year before 1 with "BC" or another spelling of
// "B.C." ("0201 BC", "ABT 0190 BC"), in any case, and some with no blank
// before it: in every form and either calendar that has such years it is
// read as the same date as with "B.C.", which the export writes.
TEST(GedcomRangeTest, OtherSpellingsOfBeforeChristReadAsGedcomsOwn) {
    const char* const kSpellings[] = {"B.C.", "BC",  "B.C",  "BCE", "B.C.E.",
                                      "bc",   "b.c", "b.c.", "Bce", "b.C.e."};
    // {c} stands for the calendar escape, {bc} for the spelling.
    const struct {
        const char* form;
        const char* exported;
    } kForms[] = {
        {"{c}0201 {bc}", "{c}201 B.C."},
        {"{c}MAR 585 {bc}", "{c}MAR 585 B.C."},
        {"{c}11 MAR 585 {bc}", "{c}11 MAR 585 B.C."},
        {"{c}11 MAR 585{bc}", "{c}11 MAR 585 B.C."},
        {"{c}11 Mar 585 {bc}", "{c}11 MAR 585 B.C."},
        {"{c}1 {bc}  ", "{c}1 B.C."},
        {"ABT {c}0190 {bc}", "ABT {c}190 B.C."},
        {"CAL {c}190 {bc}", "ABT {c}190 B.C."},
        {"EST {c}190 {bc}", "ABT {c}190 B.C."},
        {"BEF {c}15 MAR 44 {bc}", "BEF {c}15 MAR 44 B.C."},
        {"AFT {c}MAR 44 {bc}", "AFT {c}MAR 44 B.C."},
        {"FROM {c}44 {bc}", "FROM {c}44 B.C."},
        {"TO {c}44 {bc}", "TO {c}44 B.C."},
        {"BET {c}44 {bc} AND {c}10 {bc}", "BET {c}44 B.C. AND {c}10 B.C."},
        {"BET {c}44 {bc} AND {c}10", "BET {c}44 B.C. AND {c}10"},
        {"BET {c}31 DEC 1 {bc} AND {c}1 JAN 1", "BET {c}31 DEC 1 B.C. AND {c}01 JAN 1"},
        {"FROM {c}753 {bc} TO {c}MAR 44 {bc}", "BET {c}753 B.C. AND {c}MAR 44 B.C."},
    };
    const auto fill = [](const char* form, const std::string& calendar,
                         const std::string& spelling) {
        return VwReplaceAll(VwReplaceAll(form, "{c}", calendar), "{bc}", spelling);
    };
    for (const std::string calendar : {"", "@#DJULIAN@ "}) {
        for (const auto& form : kForms) {
            const std::string expected = fill(form.exported, calendar, "");
            SCOPED_TRACE(expected);
            const EventTime own = readDate(fill(form.form, calendar, "B.C."));
            ASSERT_TRUE(own.isValid());
            EXPECT_EQ(exported(own), expected);
            for (const char* spelling : kSpellings) {
                SCOPED_TRACE(spelling);
                const EventTime read = readDate(fill(form.form, calendar, spelling));
                EXPECT_EQ(read, own);
                EXPECT_EQ(exported(read), expected);
            }
        }
    }
    // The day itself, as the patterns that count no year 0 name it.
    const ZuvCalendar* julian = ZuvCalendar::find("julian");
    EXPECT_EQ(readDate("@#DJULIAN@ 11 Mar 585 BC"),
              EventTime(ZuvTime("11/03/-585", "DD/MM/ADYYYY", ZuvTimeModifier::MOD_NONE, julian)));
    EXPECT_EQ(readDate("ABT 0190 BC"), EventTime(ZuvTime(-190, ZuvTimeModifier::MOD_AROUND)));
}

// Other programs write GEDCOM's date words in any case, the abbreviations
// with a full stop too ("Abt. 1880", "Bet 1511 and 1512"): each date reads
// as with the words in capitals, which the export writes.
TEST(GedcomRangeTest, DateWordsInAnyCaseReadAsGedcomsOwn) {
    const struct {
        const char* written;
        const char* own;
        const char* exported;
    } kCases[] = {
        {"Abt 1880", "ABT 1880", "ABT 1880"},
        {"abt 1880", "ABT 1880", "ABT 1880"},
        {"Abt. 1880", "ABT 1880", "ABT 1880"},
        {"aBt. 12 mar 1880", "ABT 12 MAR 1880", "ABT 12 MAR 1880"},
        {"Cal 1880", "CAL 1880", "ABT 1880"},
        {"est. 1880", "EST 1880", "ABT 1880"},
        {"Bef 23 Jul 1930", "BEF 23 JUL 1930", "BEF 23 JUL 1930"},
        {"Aft. 1900", "AFT 1900", "AFT 1900"},
        {"Bet 1511 and 1512", "BET 1511 AND 1512", "BET 1511 AND 1512"},
        {"bet. 1511  And\t1512", "BET 1511 AND 1512", "BET 1511 AND 1512"},
        {"From 1900 to 1910", "FROM 1900 TO 1910", "BET 1900 AND 1910"},
        {"from 1900", "FROM 1900", "FROM 1900"},
        {"To 1910", "TO 1910", "TO 1910"},
        {"Int 1880", "INT 1880", "1880"},
        {"int. 1880 (as told)", "INT 1880 (as told)", "1880"},
        {"@#DJULIAN@ Abt 1700", "@#DJULIAN@ ABT 1700", "ABT @#DJULIAN@ 1700"},
        {"From @#DJULIAN@ 1700 to 1710", "FROM @#DJULIAN@ 1700 TO 1710",
         "BET @#DJULIAN@ 1700 AND 1710"},
        {"Abt 1725/26", "ABT 1725/26", "ABT 1725/26"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.written);
        const EventTime own = readDate(c.own);
        ASSERT_TRUE(own.isValid());
        EXPECT_EQ(exported(own), c.exported);
        const EventTime read = readDate(c.written);
        EXPECT_EQ(read, own);
        EXPECT_EQ(exported(read), c.exported);
    }
    EXPECT_EQ(readDate("INT 1900 (in the war)"), readDate("1900"));
}

// A date of a calendar that is not converted here has no Gregorian year: it
// is kept without precision, whatever its precision, and the export writes
// no date for it rather than one of another era.
TEST(GedcomRangeTest, DatesOfCalendarsNotConvertedAreKeptWithoutPrecision) {
    for (const char* date :
         {"@#DHEBREW@ 5760", "@#DHEBREW@ TSH 5760", "@#DHEBREW@ 1 TSH 5760", "ABT @#DHEBREW@ 5760",
          "BET @#DHEBREW@ 5760 AND @#DHEBREW@ 5761", "@#DROMAN@ 2500", "@#DROMAN@ 12 MAR 2500",
          "@#DUNKNOWN@ 1900", "@#DUNKNOWN@ MAR 1900", "@#DUNKNOWN@ 12 MAR 1900",
          "@#DHEBREW@ 1725/26"}) {
        SCOPED_TRACE(date);
        const EventTime when = readDate(date);
        EXPECT_FALSE(when.isValid());
        EXPECT_EQ(exported(when), "");
    }
    // The calendars that are converted read as before.
    const struct {
        const char* date;
        const char* exported;
    } kConverted[] = {
        {"@#DGREGORIAN@ 1900", "1900"},         {"@#DGREGORIAN@ 12 MAR 1900", "12 MAR 1900"},
        {"@#DJULIAN@ 1900", "@#DJULIAN@ 1900"}, {"@#DJULIAN@ MAR 1900", "@#DJULIAN@ MAR 1900"},
        {"@#DFRENCH R@ 8", "@#DFRENCH R@ 8"},   {"BET @#DHEBREW@ 5760 AND 2001", "TO 2001"},
    };
    for (const auto& c : kConverted) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(exported(readDate(c.date)), c.exported);
    }
}

// GEDCOM writes the months of the French republican calendar with words of
// their own, the complementary days as a thirteenth month: each date is the
// day or the days of that calendar, and is exported as other dates of that
// calendar are, a day as its Gregorian day and a month as its days.
TEST(GedcomRangeTest, FrenchRepublicanMonthsAreRead) {
    const struct {
        const char* date;
        const char* first;  // the first and the last Gregorian day read
        const char* last;
        const char* exported;
    } kCases[] = {
        {"@#DFRENCH R@ 18 BRUM 8", "09 Nov 1799", "09 Nov 1799", "09 NOV 1799"},
        {"@#DFRENCH R@ BRUM 8", "23 Oct 1799", "21 Nov 1799", "BET 23 OCT 1799 AND 21 NOV 1799"},
        {"@#DFRENCH R@ 1 VEND 10", "23 Sep 1801", "23 Sep 1801", "23 SEP 1801"},
        {"@#DFRENCH R@ 1 COMP 10", "18 Sep 1802", "18 Sep 1802", "18 SEP 1802"},
        {"@#DFRENCH R@ COMP 10", "18 Sep 1802", "22 Sep 1802", "BET 18 SEP 1802 AND 22 SEP 1802"},
        // Year 11 has six complementary days; year 12 began on 24 September 1803.
        {"@#DFRENCH R@ 6 COMP 11", "23 Sep 1803", "23 Sep 1803", "23 SEP 1803"},
        {"@#DFRENCH R@ 30 FRUC 11", "17 Sep 1803", "17 Sep 1803", "17 SEP 1803"},
        {"@#DFRENCH R@ 12 GERM 3", "01 Apr 1795", "01 Apr 1795", "01 APR 1795"},
        {"@#DFRENCH R@  18   BRUM 8", "09 Nov 1799", "09 Nov 1799", "09 NOV 1799"},
        {"ABT @#DFRENCH R@ 18 BRUM 8", "09 Nov 1799", "09 Nov 1799", "ABT 09 NOV 1799"},
        {"@#DFRENCH R@ BEF BRUM 8", "23 Oct 1799", "21 Nov 1799", "BEF 23 OCT 1799"},
        {"AFT @#DFRENCH R@ BRUM 8", "23 Oct 1799", "21 Nov 1799", "AFT 21 NOV 1799"},
        {"@#DFRENCH R@ BET 1 VEND 10 AND 1 COMP 10", "23 Sep 1801", "18 Sep 1802",
         "BET 23 SEP 1801 AND 18 SEP 1802"},
        {"FROM @#DFRENCH R@ BRUM 8 TO @#DFRENCH R@ FRIM 8", "23 Oct 1799", "21 Dec 1799",
         "BET 23 OCT 1799 AND 21 DEC 1799"},
        // No such day, and no month of this calendar: no date at all.
        {"@#DFRENCH R@ 6 COMP 10", "", "", ""},
        {"@#DFRENCH R@ 31 BRUM 8", "", "", ""},
        {"@#DFRENCH R@ 18 JAN 8", "", "", ""},
        {"@#DFRENCH R@ 18 2 8", "", "", ""},
        // A Gregorian date names no republican month.
        {"18 BRUM 1799", "", "", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.date);
        const EventTime when = readDate(c.date);
        EXPECT_EQ(exported(when), c.exported);
        if (*c.exported == '\0') {
            EXPECT_FALSE(when.isValid());
            continue;
        }
        EXPECT_EQ(gregorianDay(when.getStart(ZuvTimeUnit::DAY)), c.first);
        EXPECT_EQ(gregorianDay(when.getEnd(ZuvTimeUnit::DAY)), c.last);
        EXPECT_TRUE(isGedcomDate(c.exported));
        EXPECT_EQ(exported(readDate(c.exported)), c.exported);
    }
    // A day keeps its time, which the export leaves out as for every day of
    // another calendar.
    const EventTime withTime = readDate("@#DFRENCH R@ 18 BRUM 8\n3 TIME 10:30");
    EXPECT_EQ(withTime.getPrecision(), ZuvTimePrecision::DATE_TIME_MINUTE);
    EXPECT_EQ(withTime.getCalendar()->getName(), "french");
    EXPECT_EQ(exported(withTime), "09 NOV 1799");
}

// A range whose end no date can be read from (a date of a calendar not
// converted here, or one that names no day of its calendar) keeps its start
// open, as the mirror case keeps its end: the start is no certain date. A
// title that names no end lasts until death, and stays so.
TEST(GedcomRangeTest, ARangeWhoseEndCannotBeReadKeepsItsStartOpen) {
    const struct {
        const char* date;
        const char* exported;
    } kCases[] = {
        {"BET 1789 AND @#DHEBREW@ 5550", "FROM 1789"},
        {"FROM 1789 TO @#DHEBREW@ 5550", "FROM 1789"},
        {"BET 1789 AND @#DROMAN@ 2550", "FROM 1789"},
        {"BET 1789 AND @#DUNKNOWN@ 1800", "FROM 1789"},
        {"BET 1789 AND @#DFRENCH R@ 18 JAN 8", "FROM 1789"},
        {"BET 12 MAR 1789 AND @#DFRENCH R@ 31 BRUM 8", "FROM 12 MAR 1789"},
        {"BET @#DJULIAN@ 1789 AND @#DHEBREW@ 5550", "FROM @#DJULIAN@ 1789"},
        {"BET @#DFRENCH R@ 8 AND @#DHEBREW@ 5550", "FROM @#DFRENCH R@ 8"},
        {"BET @#DFRENCH R@ BRUM 8 AND @#DHEBREW@ 5550", "FROM 23 OCT 1799"},
        {"BET 1789/90 AND @#DHEBREW@ 5550", "FROM 1789"},
        // The mirror case, as before.
        {"BET @#DHEBREW@ 5550 AND 1800", "TO 1800"},
        {"FROM @#DROMAN@ 2550 TO 1800", "TO 1800"},
        {"BET @#DHEBREW@ 5550 AND @#DHEBREW@ 5551", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.date);
        for (const char* tag : {"BIRT", "TITL"}) {
            SCOPED_TRACE(tag);
            const std::string text = exported(readDate(c.date, tag));
            EXPECT_EQ(text, c.exported);
            if (text.empty()) continue;
            EXPECT_TRUE(isGedcomDate(text));
            EXPECT_EQ(exported(readDate(text, tag)), text);
        }
    }
    EXPECT_EQ(exported(readDate("1789", "TITL")), "1789");
}

// The DATE line of the title "Duke" in the text of an export; "" when it has
// none.
std::string titleDate(const std::string& text) {
    const std::string title = "1 TITL Duke\n";
    const std::size_t at = text.find(title);
    EXPECT_NE(at, std::string::npos) << text;
    const std::size_t line = at + title.size();
    if (at == std::string::npos || text.compare(line, 7, "2 DATE ") != 0) return "";
    return text.substr(line + 7, text.find('\n', line) - line - 7);
}

// The file read as an open reads it, an event that ends with a death taking
// the person's end, and exported.
std::string openedAndExported(const std::string& text) {
    GedcomDatabase gedcom;
    if (!gedcom.import(text)) throw 0;
    gedcom.database().autoSize();
    return gedcomExport(gedcom.database());
}

// A title's TO date names its end: it lasts until then, not until the death,
// and is written so again. A title without one lasts until the death, whose
// date it then takes; and one whose start is left out keeps what is known of
// it, that it lasted until the death, in every round trip alike.
TEST(GedcomRangeTest, ATitleEndsAtItsToDateOrElseAtTheDeath) {
    const struct {
        const char* date;  // null for a title without a date
        const char* withDeath;
        const char* withoutDeath;
    } kCases[] = {
        {"TO 1 JAN 1890", "TO 01 JAN 1890", "TO 01 JAN 1890"},
        {"TO 1890", "TO 1890", "TO 1890"},
        {"@#DJULIAN@ TO 1890", "TO @#DJULIAN@ 1890", "TO @#DJULIAN@ 1890"},
        {"@#DHEBREW@ 5600", "TO 01 JAN 1900", ""},
        {"FROM 1880", "BET 1880 AND 01 JAN 1900", "FROM 1880"},
        {"1880", "BET 1880 AND 01 JAN 1900", "1880"},
        {"FROM 1880 TO 1890", "BET 1880 AND 1890", "BET 1880 AND 1890"},
        {"BET 1880 AND 1890", "BET 1880 AND 1890", "BET 1880 AND 1890"},
        {nullptr, "", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.date ? c.date : "no date");
        for (const bool death : {true, false}) {
            SCOPED_TRACE(death ? "with a death" : "without a death");
            std::string text = "0 @I1@ INDI\n1 NAME Ann\n1 TITL Duke\n";
            if (c.date) text += "2 DATE " + std::string(c.date) + "\n";
            if (death) text += "1 DEAT\n2 DATE 1 JAN 1900\n";
            const std::string first = openedAndExported(text + "0 TRLR\n");
            EXPECT_EQ(titleDate(first), death ? c.withDeath : c.withoutDeath);
            const std::string second = openedAndExported(first);
            EXPECT_EQ(titleDate(second), titleDate(first));
        }
    }
}

// The title "Duke" of the file opened as the application opens it, which
// auto-sizes the database: as stored, and as its export writes it.
struct OpenedTitle {
    EventTime stored;
    std::string exported;
};

OpenedTitle titleOfOpenedFile(const std::string& text) {
    GedcomDatabase definitions;
    const std::string path = definitions.folder.write("opened.ged", text).string();
    const int dbid = ZuvApplication::getInstance(0)->openDatabase(path, nullptr, 0, false);
    if (dbid == 0) throw 0;
    ZuvDatabaseInstance& database = ZuvGetDatabaseGroup().getDatabase(dbid);
    OpenedTitle title;
    for (const auto& [lid, event] : database.getEvents()) {
        if (event->getName(0) == L"Duke") title.stored = event->getWhen();
    }
    const std::string exportPath = (definitions.folder.path() / "exported.ged").string();
    const bool written = ZuvExportGedcom(database, exportPath);
    ZuvGetDatabaseGroup().removeDatabase(dbid, false);
    if (!written) throw 0;
    title.exported = titleDate(definitions.folder.read("exported.ged"));
    return title;
}

// A title that lasts until the death takes the person's end, which is the
// birth where no death is known: where that end comes before the title
// begins, the title keeps its own end, open, as it was written, and never
// ends before it begins. A death that is known ends it.
TEST(GedcomRangeTest, ATitleOfAPersonWhoseEndComesBeforeItStaysOpen) {
    const struct {
        const char* birth;
        const char* title;
        const char* death;  // null for none
        const char* exported;
    } kCases[] = {
        {"NOV 1470", "FROM 26 JUN 1471", nullptr, "FROM 26 JUN 1471"},
        {"1850", "1900", nullptr, "1900"},
        {"1850", "ABT 1900", nullptr, "ABT 1900"},
        {"1850", "1900", "1890", "1900"},
        {"1850", "1900", "1920", "BET 1900 AND 1920"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.title) + (c.death ? ", died " + std::string(c.death) : ""));
        std::string text = "0 HEAD\n0 @I1@ INDI\n1 NAME Ann\n1 BIRT\n2 DATE " +
                           std::string(c.birth) + "\n1 TITL Duke\n2 DATE " + c.title + "\n";
        if (c.death) text += "1 DEAT\n2 DATE " + std::string(c.death) + "\n";
        const OpenedTitle title = titleOfOpenedFile(text + "0 TRLR\n");
        ASSERT_TRUE(title.stored.isValid());
        const ZuvTime& end = title.stored.getBound(1);
        if (end.getPrecision() != ZuvTimePrecision::NONE) {
            EXPECT_FALSE(ZuvEndsBefore(end, title.stored.getBound(0)));
        }
        EXPECT_EQ(title.exported, c.exported);
        EXPECT_TRUE(isGedcomDate(title.exported));
    }
}

// The dates of 1 January 2000 in the calendar, at the precision.
ZuvTime newYear2000(const char* calendarName, ZuvTimePrecision precision,
                    ZuvTimeModifier modifier = ZuvTimeModifier::MOD_NONE) {
    const ZuvCalendar* calendar = ZuvCalendar::find(calendarName);
    const ZuvTime day = calendar->fromJulianDay(2451545.0);
    ZuvTime date = day;
    switch (precision) {
        case ZuvTimePrecision::DATE_YEAR:
            date = ZuvTime(day.getYear(), 0, precision, modifier, calendar);
            break;
        case ZuvTimePrecision::DATE_MONTH:
            date = ZuvTime(day.getYear(), day.getMonth(), false, modifier, calendar);
            break;
        case ZuvTimePrecision::DATE_CENTURY:
            date = ZuvTime(ZuvGetCentury(day.getYear()), 0, precision, modifier, calendar);
            break;
        case ZuvTimePrecision::DATE_MILLENNIUM:
            date = day.getPeriodStart(ZuvTimeUnit::MILLENNIUM, true);
            break;
        case ZuvTimePrecision::DATE_TIME_MINUTE:
            date = ZuvTime(day.getYear(), day.getSeconds() + 3600 * 9 + 60 * 30, precision,
                           modifier, calendar);
            break;
        default:
            break;
    }
    date.setModifier(modifier);
    return date;
}

// A year, a month, a century or a millennium of a calendar that GEDCOM does
// not hold is written as the Gregorian days that begin and end it, never as
// one day of it; a year of the French republican calendar in its own
// calendar. Read back, each covers the days it covered, and is written the
// same again.
TEST(GedcomRangeTest, DatesOfOtherCalendarsAreWrittenAsThePeriodsTheyCover) {
    using P = ZuvTimePrecision;
    const struct {
        const char* calendar;
        ZuvTimePrecision precision;
        const char* exported;
    } kCases[] = {
        {"french", P::DATE_YEAR, "@#DFRENCH R@ 208"},
        {"french", P::DATE_MONTH, "BET 21 DEC 1999 AND 19 JAN 2000"},
        {"french", P::DATE_CENTURY, "BET 22 SEP 1992 AND 20 SEP 2092"},
        {"french", P::DATE_MILLENNIUM, "BET 22 SEP 1792 AND 21 SEP 2792"},
        {"french", P::DATE, "01 JAN 2000"},
        {"french", P::DATE_TIME_MINUTE, "01 JAN 2000"},
        {"islamic", P::DATE_YEAR, "BET 16 APR 1999 AND 04 APR 2000"},
        {"islamic", P::DATE_MONTH, "BET 08 DEC 1999 AND 06 JAN 2000"},
        {"islamic", P::DATE_CENTURY, "BET 08 NOV 1980 AND 15 NOV 2077"},
        {"islamic", P::DATE_MILLENNIUM, "BET 07 OCT 1592 AND 26 DEC 2562"},
        {"islamic", P::DATE, "01 JAN 2000"},
        {"indian", P::DATE_YEAR, "BET 22 MAR 1999 AND 20 MAR 2000"},
        {"indian", P::DATE_MONTH, "BET 22 DEC 1999 AND 20 JAN 2000"},
        {"indian", P::DATE_CENTURY, "BET 22 MAR 1979 AND 21 MAR 2079"},
        {"indian", P::DATE_MILLENNIUM, "BET 22 MAR 1079 AND 21 MAR 2079"},
        {"indian", P::DATE, "01 JAN 2000"},
        {"gregorian", P::DATE_YEAR, "2000"},
        {"gregorian", P::DATE_MONTH, "JAN 2000"},
        {"gregorian", P::DATE, "01 JAN 2000"},
        {"julian", P::DATE_YEAR, "@#DJULIAN@ 1999"},
        {"julian", P::DATE_MONTH, "@#DJULIAN@ DEC 1999"},
        {"julian", P::DATE, "@#DJULIAN@ 19 DEC 1999"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.calendar) + " " + std::to_string(static_cast<int>(c.precision)));
        const EventTime date(newYear2000(c.calendar, c.precision));
        const std::string text = exported(date);
        EXPECT_EQ(text, c.exported);
        const EventTime readBack = readDate(text);
        EXPECT_EQ(exported(readBack), text);
        // A day, as before, is the Gregorian day without its time.
        if (ZuvGetUnitRank(c.precision) <= ZuvGetUnitRank(ZuvTimeUnit::DAY)) continue;
        EXPECT_EQ(gregorianDay(readBack.getStart(ZuvTimeUnit::DAY)),
                  gregorianDay(date.getStart(ZuvTimeUnit::DAY)));
        EXPECT_EQ(gregorianDay(readBack.getEnd(ZuvTimeUnit::DAY)),
                  gregorianDay(date.getEnd(ZuvTimeUnit::DAY)));
    }
}

// A qualifier that looks before or after a period takes the day it looks
// from; the bounds of a range take the day that begins or ends their period.
TEST(GedcomRangeTest, QualifiedPeriodsAndRangesOfPeriods) {
    using M = ZuvTimeModifier;
    const ZuvTimePrecision year = ZuvTimePrecision::DATE_YEAR;
    const struct {
        EventTime when;
        const char* exported;
    } kCases[] = {
        {EventTime(newYear2000("islamic", year, M::MOD_BEFORE)), "BEF 16 APR 1999"},
        {EventTime(newYear2000("islamic", year, M::MOD_AFTER)), "AFT 04 APR 2000"},
        {EventTime(newYear2000("islamic", year, M::MOD_FROM)), "FROM 16 APR 1999"},
        {EventTime(newYear2000("islamic", year, M::MOD_TO)), "TO 04 APR 2000"},
        {EventTime(newYear2000("islamic", year, M::MOD_AROUND)), "BET 16 APR 1999 AND 04 APR 2000"},
        {EventTime(newYear2000("french", year, M::MOD_AROUND)), "ABT @#DFRENCH R@ 208"},
        {EventTime(newYear2000("islamic", ZuvTimePrecision::DATE, M::MOD_BEFORE)),
         "BEF 01 JAN 2000"},
        {EventTime(ZuvTimeRange(newYear2000("islamic", year), newYear2000("french", year))),
         "BET 16 APR 1999 AND @#DFRENCH R@ 208"},
        {EventTime(ZuvTimeRange(ZuvTime(1990, M::MOD_NONE),
                                newYear2000("islamic", ZuvTimePrecision::DATE_MONTH))),
         "BET 1990 AND 06 JAN 2000"},
        {EventTime(ZuvTimeRange(newYear2000("julian", year), newYear2000("indian", year))),
         "BET @#DJULIAN@ 1999 AND @#DJULIAN@ 07 MAR 2000"},
        {EventTime(ZuvTimeRange(ZuvTime(), newYear2000("islamic", year))), "TO 04 APR 2000"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.exported);
        EXPECT_EQ(exported(c.when), c.exported);
        EXPECT_EQ(exported(readDate(c.exported)), c.exported);
    }
}

}  // namespace
}  // namespace urdal::test
