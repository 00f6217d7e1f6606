#include "timeline/storage/gedcom_export.h"

#include "base/text_transcoding.h"
#include "dates/calendar.h"
#include "gedcom_fixture.h"
#include "timeline/model/object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A range holds plain dates: a qualifier of either bound inside it would
// make a date that no reader takes, and the range would be lost on import.
TEST(GedcomRangeTest, QualifiersOfTheBoundsStayOutOfTheRange) {
    for (const ZuvTimeModifier modifier :
         {ZuvTimeModifier::MOD_NONE, ZuvTimeModifier::MOD_AROUND, ZuvTimeModifier::MOD_BEFORE,
          ZuvTimeModifier::MOD_AFTER, ZuvTimeModifier::MOD_FROM, ZuvTimeModifier::MOD_TO}) {
        SCOPED_TRACE(static_cast<int>(modifier));
        const struct {
            ZuvTime start;
            ZuvTime end;
            const char* text;
        } kCases[] = {
            {ZuvTime(1950, modifier), ZuvTime(1951, modifier), "BET 1950 AND 1951"},
            {ZuvTime(), ZuvTime(1951, modifier), "TO 1951"},
            {ZuvTime(), ZuvTime("03/1919", "MM/YYYY", modifier, ZuvCalendar::find("julian")),
             "@#DJULIAN@ TO MAR 1919"},
        };
        for (const auto& c : kCases) {
            ZuvObject object;
            object.setWhen(EventTime(ZuvTimeRange(c.start, c.end)));
            std::wstring date;
            std::wstring time;
            ZuvGedcomEventDate(object, date, time);
            EXPECT_EQ(VwWideToLocal(date), c.text);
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

// Each date of a range or a period may name its own calendar, and one that
// names none is in the default calendar; an escape before the range words
// names the calendar of both. The end is the same day in the calendar of the
// start, as the export writes it.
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
        {"BET @#DFRENCH R@ 10 AND @#DGREGORIAN@ 1810", "BET 23 SEP 1801 AND 01 JAN 1810"},
        {"BET @#DFRENCH R@ 10 AND 1810", "BET 23 SEP 1801 AND 01 JAN 1810"},
        {"FROM @#DJULIAN@ 1700 TO @#DFRENCH R@ 3",
         "BET @#DJULIAN@ 1700 AND @#DJULIAN@ 11 SEP 1794"},
        {"BET @#DJULIAN@ 1700 AND 1710", "BET @#DJULIAN@ 1700 AND @#DJULIAN@ 21 DEC 1709"},
        {"BET 1700 AND @#DJULIAN@ 1710", "BET 1700 AND 12 JAN 1710"},
        {"@#DJULIAN@ BET 1700 AND @#DGREGORIAN@ 1710",
         "BET @#DJULIAN@ 1700 AND @#DJULIAN@ 21 DEC 1709"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.date);
        GedcomDatabase gedcom;
        ASSERT_TRUE(gedcom.import("0 @I1@ INDI\n1 NAME Ann\n1 BIRT\n2 DATE " + std::string(c.date) +
                                  "\n0 TRLR\n"));
        const std::vector<ZuvObject*> events = gedcom.events(gedcom.person(L"Ann"));
        ASSERT_EQ(events.size(), 1u);
        std::wstring text;
        std::wstring time;
        ZuvGedcomEventDate(*events[0], text, time);
        EXPECT_EQ(narrow(text), c.exported);
    }
}

}  // namespace
}  // namespace urdal::test
