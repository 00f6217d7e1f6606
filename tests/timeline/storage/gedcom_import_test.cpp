#include "timeline/storage/gedcom_import.h"

#include "base/string_utils.h"
#include "dates/calendar.h"
#include "gedcom_fixture.h"
#include "support/capturing_sink.h"
#include "timeline/storage/gedcom_export.h"
#include "timeline/storage/gedcom_reader.h"
#include "timeline/support/gedcom_round_trip.h"
#include "timeline/views/front_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using urdal::test::GedcomCounts;
using urdal::test::GedcomDatabase;
using urdal::test::narrow;
using urdal::test::propertyOf;

std::string replaceAll(const std::string& text, const std::string& from, const std::string& to) {
    return VwReplaceAll(text, from, to);
}

// A married couple with a daughter; a birth and a death in two towns of one
// land.
const std::string kFamily =
    "0 HEAD\n"
    "1 SOUR TEST\n"
    "1 CHAR UTF-8\n"
    "0 @I1@ INDI\n"
    "1 NAME John /Smith/\n"
    "1 SEX M\n"
    "1 BIRT\n"
    "2 DATE 12 MAR 1700\n"
    "2 PLAC Town, Land\n"
    "1 NOTE First line\n"
    "2 CONT second line\n"
    "2 CONC  goes on\n"
    "0 @I2@ INDI\n"
    "1 NAME Mary /Jones/\n"
    "1 SEX F\n"
    "1 DEAT\n"
    "2 DATE ABT 1760\n"
    "2 PLAC Village, Land\n"
    "0 @I3@ INDI\n"
    "1 NAME Ann /Smith/\n"
    "1 SEX F\n"
    "0 @F1@ FAM\n"
    "1 HUSB @I1@\n"
    "1 WIFE @I2@\n"
    "1 MARR\n"
    "2 DATE 1720\n"
    "1 CHIL @I3@\n"
    "0 TRLR\n";

const GedcomCounts kFamilyCounts{3, 1, 2, 2, 3};

// The family record moved before the individuals that it names.
std::string familyFirst(const std::string& text) {
    const std::size_t family = text.find("0 @F1@ FAM");
    const std::size_t trailer = text.find("0 TRLR");
    const std::size_t first = text.find("0 @I1@");
    return text.substr(0, first) + text.substr(family, trailer - family) +
           text.substr(first, family - first) + text.substr(trailer);
}

// The family's CHIL lines moved before its HUSB and WIFE, as some programs
// write every family.
std::string childrenFirst(const std::string& text) {
    const std::string children = "1 CHIL @I3@\n";
    return replaceAll(replaceAll(text, children, ""), "1 HUSB", children + "1 HUSB");
}

// The text in UTF-16, little-endian behind its byte-order mark, as Windows
// programs write it; the text is ASCII.
std::string utf16(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char c : text) bytes += std::string{c, '\0'};
    return bytes;
}

TEST(GedcomImportTest, FilesAsRealProgramsWriteThemGiveTheirCounts) {
    // Custom records and tags, deep levels of more than one digit, and dates
    // that are free text are passed over; the rest is read as usual.
    const std::string deep =
        "1 _MILT Service\n2 _UNIT x\n3 _A\n4 _B\n5 _C\n6 _D\n7 _E\n8 _F\n9 _G\n10 NAME Wrong\n"
        "11 SEX F\n";
    const struct {
        const char* name;
        std::string text;
        GedcomCounts counts;
    } kCases[] = {
        {"LF", kFamily, kFamilyCounts},
        {"CR LF", replaceAll(kFamily, "\n", "\r\n"), kFamilyCounts},
        {"lone CR", replaceAll(kFamily, "\n", "\r"), kFamilyCounts},
        {"byte-order mark", "\xEF\xBB\xBF" + kFamily, kFamilyCounts},
        {"blank lines", "\n\n" + replaceAll(kFamily, "\n", "\n \n\n"), kFamilyCounts},
        {"blanks before and after the level", replaceAll(kFamily, "\n1 ", "\n   1    "),
         kFamilyCounts},
        {"levels above 9", replaceAll(kFamily, "1 SEX M\n", "1 SEX M\n" + deep), kFamilyCounts},
        {"custom tags and records",
         replaceAll(kFamily, "0 TRLR", "0 @X1@ _PLACE\n1 _GOV 12\n0 @N1@ NOTE x\n0 TRLR") + "",
         kFamilyCounts},
        {"custom tags inside events",
         replaceAll(kFamily, "2 DATE 1720\n", "2 DATE 1720\n2 _TYP x\n"), kFamilyCounts},
        {"free-text dates",
         replaceAll(replaceAll(kFamily, "ABT 1760", "INT 1760 (in the war)"), "12 MAR 1700",
                    "Tuesday, the 12th"),
         kFamilyCounts},
        {"family before its members", familyFirst(kFamily), kFamilyCounts},
        {"children before their parents", childrenFirst(kFamily), kFamilyCounts},
        {"children before their parents, in UTF-16", utf16(childrenFirst(kFamily)), kFamilyCounts},
        {"Latin-1 names", replaceAll(kFamily, "Mary /Jones/", "M\xE4ry /J\xF6nes/"), kFamilyCounts},
        {"truncated in a family", kFamily.substr(0, kFamily.find("1 MARR")), {3, 0, 0, 2, 3}},
        {"truncated in a person",
         kFamily.substr(0, kFamily.find("2 PLAC Village") + 10),
         {2, 0, 0, 2, 3}},
        {"no header", kFamily.substr(kFamily.find("0 @I1@")), kFamilyCounts},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        GedcomDatabase db;
        EXPECT_TRUE(db.import(c.text));
        EXPECT_EQ(db.counts(), c.counts);
        if (c.counts.persons == 0) continue;
        const ZuvObject& john = db.person(L"John Smith");
        EXPECT_EQ(propertyOf(john, "gender"), "male");
        if (c.counts.children == 0) continue;
        const std::vector<std::string> ties = db.ties(john);
        ASSERT_EQ(ties.size(), 2U);
        EXPECT_EQ(ties[0], "child Ann Smith");
        EXPECT_TRUE(ties[1].starts_with("mariage M")) << ties[1];
    }
}

TEST(GedcomImportTest, TextsOfThePersonsAndTheFile) {
    GedcomDatabase db;
    ASSERT_TRUE(db.import(replaceAll(kFamily, "Mary /Jones/", "M\xE4ry /J\xC3\xB6nes/")));
    const ZuvObject& john = db.person(L"John Smith");
    EXPECT_EQ(john.getComment(0), L"First line\nsecond line goes on");
    // One byte of Latin-1 and one UTF-8 sequence in the same name.
    const ZuvObject& mary = db.person(L"M\u00e4ry J\u00f6nes");
    EXPECT_EQ(propertyOf(mary, "gender"), "female");
    const std::vector<ZuvObject*> births = db.events(john);
    ASSERT_EQ(births.size(), 1U);
    EXPECT_EQ(narrow(births[0]->getName(ZuvGetLanguageId("en", false))), "Birth");
    EXPECT_EQ(propertyOf(*births[0], "class"), "life");
    EXPECT_EQ(propertyOf(*births[0], "sub-class"), "birth");
    EXPECT_EQ(births[0]->getWhen().toString(), "12/03/1700");

    const ZuvDatabaseInstance& database = db.database();
    const std::string path = (db.folder.path() / "family.ged").string();
    EXPECT_EQ(database.getUri(), path);
    EXPECT_EQ(database.getFormat(), "GEDCOM (5.5)");
    EXPECT_EQ(database.getSource(), "TEST");
    EXPECT_EQ(propertyOf(database, "charset"), "UTF-8");
    // What the model made designates the database under its new name.
    EXPECT_EQ(db.ties(john).size(), 2U);
}

TEST(GedcomImportTest, NamesGendersTitlesAndDates) {
    const std::string text =
        "0 HEAD\n"
        "0 @S1@ SUBM\n1 NAME Ann Author\n"
        "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX f\n1 OCCU Miller\n"
        "1 TITL king of somewhere\n"
        "1 TITL duke\n2 DATE 1900\n"
        "1 BIRT\n2 DATE FROM 1900\n"
        "1 DEAT\n2 DATE @#DJULIAN@ ABT 12 MAR 1700\n"
        "0 @I2@ INDI\n1 NAME Eve\n1 SEX F\n"
        "1 BIRT\n2 DATE BET 1900 AND MAR 1910\n"
        "1 DEAT\n2 DATE 5 JUN 1950\n3 TIME 14:30\n"
        "0 @I3@ INDI\n1 NAME Nobody\n";
    for (bool keepSlashes : {false, true}) {
        SCOPED_TRACE(keepSlashes);
        GedcomDatabase db;
        ASSERT_TRUE(db.import(text, keepSlashes));
        EXPECT_EQ(propertyOf(db.database(), "author"), "Ann Author");
        const ZuvObject& john = db.person(keepSlashes ? L"John /Smith/" : L"John Smith");
        EXPECT_EQ(propertyOf(john, "gender"), "undetermined");
        EXPECT_EQ(propertyOf(john, "occupation"), "Miller");
        const std::vector<ZuvObject*> events = db.events(john);
        ASSERT_EQ(events.size(), 4U);
        EXPECT_EQ(events[0]->getName(0), L"King of somewhere");
        EXPECT_EQ(propertyOf(*events[0], "class"), "monarchy");
        EXPECT_EQ(propertyOf(*events[0], "sub-class"), "other");
        EXPECT_FALSE(events[0]->getWhen().isValid());
        const EventTime& reign = events[1]->getWhen();
        ASSERT_EQ(reign.getType(), EventTime::kInterval);
        EXPECT_EQ(reign.getBound(0).getYear(), 1900);
        EXPECT_EQ(reign.getBound(1).getModifier(), ZuvTimeModifier::MOD_DEATH);
        EXPECT_EQ(events[2]->getWhen().getModifier(), ZuvTimeModifier::MOD_FROM);
        const EventTime& death = events[3]->getWhen();
        EXPECT_EQ(death.getModifier(), ZuvTimeModifier::MOD_AROUND);
        EXPECT_EQ(death.getCalendar()->getName(), "julian");
        EXPECT_EQ(death.getPrecision(), ZuvTimePrecision::DATE);
        EXPECT_EQ(death.getTime().getMonth(), 3);

        const ZuvObject& eve = db.person(L"Eve");
        EXPECT_EQ(propertyOf(eve, "gender"), "female");
        const std::vector<ZuvObject*> hers = db.events(eve);
        ASSERT_EQ(hers.size(), 2U);
        EXPECT_EQ(hers[0]->getWhen().getType(), EventTime::kInterval);
        EXPECT_EQ(hers[0]->getWhen().getBound(1).getPrecision(), ZuvTimePrecision::DATE_MONTH);
        EXPECT_EQ(hers[1]->getWhen().getPrecision(), ZuvTimePrecision::DATE_TIME_MINUTE);
        EXPECT_EQ(propertyOf(db.person(L"Nobody"), "gender"), "undetermined");
    }
}

// What the import tells of the dates that it leaves out.
std::string datesLeftOut(int count, int line, const std::string& path) {
    return "The GEDCOM import leaves out " + std::to_string(count) +
           (count == 1 ? " date that it cannot read, on line "
                       : " dates that it cannot read, the first on line ") +
           std::to_string(line) + " of " + path +
           ": a date of a calendar that it does not convert (Hebrew, Roman, unknown) or a text "
           "that is no date leaves its event or tie undated.";
}

// A date that the import cannot read leaves its event without a date, or a
// range without its end, and the user is told: dates of the calendars that
// it does not convert, texts that are no date it knows, ranges that lack a
// part, and a date that it reads only in part, as a day written with
// numbers, whose first number is no year. An empty DATE holds no date to
// leave out.
TEST(GedcomImportTest, EachDateLeftOutIsTold) {
    struct Case {
        const char* date;
        bool told;
        bool dated;  // whether the birth has a date, or the start of one
    };
    const Case cases[] = {
        {"@#DHEBREW@ 11 CSH 5560", true, false},
        {"@#DROMAN@ 2 MAR 753", true, false},
        {"@#DUNKNOWN@ 1900", true, false},
        {"@#DHEBREW@", true, false},
        {"@#DMAYAN@ 1900", true, false},
        // A date word is read in any case, but a word that only begins like
        // one is none, nor is a full stop after a word that abbreviates
        // nothing, and an interpreted date's phrase is closed.
        {"Abtx 1880", true, false},
        {"Abt.. 1880", true, false},
        {"Bet 1900 andx 1910", true, false},
        {"From. 1900", true, false},
        {"INT 1900 (in the war", true, false},
        {"INT (in the war)", true, false},
        {"Tuesday, the 12th", true, false},
        {"31 FEB 1900", true, false},
        {"BET 1900", true, false},
        // A range or qualifier word with nothing after it.
        {"BET 1900 AND", true, false},
        {"FROM 1900 TO", true, false},
        {"BET 1900 AND @#DJULIAN@", true, false},
        {"FROM @#DJULIAN@ TO 1900", true, false},
        {"BET AND 1900", true, false},
        {"FROM", true, false},
        {"TO", true, false},
        {"AFT", true, false},
        {"BEF", true, false},
        // GEDCOM has no year 0, which some programs write for a year not
        // known, nor signed years; a year before 1 is written with B.C., or
        // a spelling of it, never with a word that only begins or ends like
        // one.
        {"20 OCT 0", true, false},
        {"7 NOV 0", true, false},
        {"22 MAY 0", true, false},
        {"0", true, false},
        {"0000", true, false},
        {"ABT 0", true, false},
        {"0 B.C.", true, false},
        {"-43", true, false},
        {"12 MAR -43", true, false},
        {"+1900", true, false},
        {"0 BC", true, false},
        {"ABT 000 bce", true, false},
        {"-44 BC", true, false},
        {"+44 BC", true, false},
        {"44 BCD", true, false},
        {"44 BCE.", true, false},
        {"44 B.C.D.", true, false},
        {"44 ABC", true, false},
        {"44 B C", true, false},
        {"44 BC BC", true, false},
        {"MAR44BC", true, false},
        {"B.C.", true, false},
        {"BC", true, false},
        {"MAR B.C.", true, false},
        {"MAR BCE", true, false},
        {"@#DFRENCH R@ 0", true, false},
        {"@#DFRENCH R@ 1 B.C.", true, false},
        {"@#DFRENCH R@ 1 BC", true, false},
        {"@#DFRENCH R@ 2 bce", true, false},
        {"BET 1900 AND soon", true, true},
        {"FROM 1900 TO @#DHEBREW@ 5760", true, true},
        {"14/11/1931", true, false},
        {"11/14/1931", true, false},
        {"14.11.1931", true, false},
        {"14-11-1931", true, false},
        {"1931-11-14", true, false},
        {"14-NOV-1931", true, false},
        {"1931?", true, false},
        {"1930s", true, false},
        {"14 NOV 1931 (baptism)", true, false},
        {"14 NOV 1931 or 1932", true, false},
        {"ABT 14/11/1931", true, false},
        {"BET 14/11/1931 AND 1940", true, true},
        {"BET 1920 AND 14/11/1931", true, true},
        {"FROM 1920 TO 1931-11-14", true, true},
        {"@#DFRENCH R@ 18 BRUM 8 soir", true, false},
        {"14 NOV 1931", false, true},
        // A month's word in any case, as some programs write it.
        {"14 Nov 1931", false, true},
        {"ABT nov 1931", false, true},
        {"@#DFRENCH R@ 18 Brum 8", false, true},
        {"14 November 1931", true, false},
        {"NOV 1931", false, true},
        {"1931", false, true},
        {"  14 \t NOV  1931  ", false, true},
        {"12 MAR 1700", false, true},
        {"@#DJULIAN@ ABT 12 MAR 1700", false, true},
        {"@#DFRENCH R@ 18 BRUM 8", false, true},
        {"BET 1900 AND 1910", false, true},
        {"FROM 1900", false, true},
        {"1725/26", false, true},
        {"ABT. 1886", false, true},
        {"Abt 1880", false, true},
        {"Bet 1511 and 1512", false, true},
        {"INT 1900 (in the war)", false, true},
        {"44 B.C.", false, true},
        {"15 MAR 44 B.C.", false, true},
        {"@#DJULIAN@ AFT MAR 1 B.C.", false, true},
        {"44 BC", false, true},
        {"44BC", false, true},
        {"2 JAN 0201 b.c.e.", false, true},
        {"0044", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        GedcomDatabase db;
        urdal::test::CapturingSink sink;
        ASSERT_TRUE(db.import("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 BIRT\n2 DATE " +
                              std::string(c.date) + "\n0 TRLR\n"));
        const std::vector<ZuvObject*> births = db.events(db.person(L""));
        ASSERT_EQ(births.size(), 1U);
        EXPECT_EQ(births[0]->getWhen().isValid(), c.dated);
        const std::string path = (db.folder.path() / "family.ged").string();
        EXPECT_EQ(sink.warnings, c.told ? std::vector<std::string>{datesLeftOut(1, 5, path)}
                                        : std::vector<std::string>{});
    }
    GedcomDatabase db;
    urdal::test::CapturingSink sink;
    ASSERT_TRUE(db.import("0 @I1@ INDI\n1 BIRT\n2 DATE\n1 DEAT\n2 DATE  \n0 TRLR\n"));
    EXPECT_EQ(sink.warnings, std::vector<std::string>{});
}

// The user is told once a file: how many dates were left out, and the line
// of the first in the file, whatever record holds it and whenever that
// record is read. An adoption's date that both parents' ties take counts
// once.
TEST(GedcomImportTest, TheDatesLeftOutAreToldOnceAFile) {
    const std::string text =
        "0 HEAD\n"                         // 1
        "1 CHAR UTF-8\n"                   // 2
        "0 @F1@ FAM\n"                     // 3
        "1 MARR\n"                         // 4
        "2 DATE @#DUNKNOWN@ 1870\n"        // 5
        "1 CHIL @I3@\n"                    // 6
        "1 HUSB @I1@\n"                    // 7
        "1 WIFE @I2@\n"                    // 8
        "0 @I1@ INDI\n"                    // 9
        "1 NAME Father\n"                  // 10
        "1 SEX M\n"                        // 11
        "1 BIRT\n"                         // 12
        "2 DATE @#DHEBREW@ 11 CSH 5560\n"  // 13
        "0 @I2@ INDI\n"                    // 14
        "1 NAME Mother\n"                  // 15
        "1 SEX F\n"                        // 16
        "1 DEAT\n"                         // 17
        "2 DATE 12 MAR 1850\n"             // 18
        "0 @I3@ INDI\n"                    // 19
        "1 NAME Kid\n"                     // 20
        "1 ADOP\n"                         // 21
        "2 DATE @#DROMAN@ 1 JAN 2000\n"    // 22
        "2 FAMC @F1@\n"                    // 23
        "3 ADOP BOTH\n"                    // 24
        "1 TITL King\n"                    // 25
        "2 DATE BET 1900\n"                // 26
        "0 TRLR\n";                        // 27
    GedcomDatabase db;
    urdal::test::CapturingSink sink;
    ASSERT_TRUE(db.import(text));
    const std::string path = (db.folder.path() / "family.ged").string();
    EXPECT_EQ(sink.warnings, std::vector<std::string>{datesLeftOut(4, 5, path)});
    // What was read stays, the ties of the undated dates too.
    EXPECT_EQ(db.ties(db.person(L"Father")),
              (std::vector<std::string>{"adopted Kid", "mariage Mother"}));
    EXPECT_EQ(db.ties(db.person(L"Mother")), std::vector<std::string>{"adopted Kid"});
    const std::vector<ZuvObject*> deaths = db.events(db.person(L"Mother"));
    ASSERT_EQ(deaths.size(), 1U);
    EXPECT_EQ(deaths[0]->getWhen().toString(), "12/03/1850");
    EXPECT_FALSE(db.events(db.person(L"Father"))[0]->getWhen().isValid());
}

// GEDCOM's TIME is on the 24-hour clock, but some programs write the 12-hour
// one with its word, in any case, with or without blanks and full stops. An
// hour that the word cannot go with drops the time, as an hour past the
// clock's does, and so does any text that is neither the time nor its word
// (a time zone): no time is moved. Each time as the export writes it again;
// none when dropped.
TEST(GedcomImportTest, ATimeOnA12HourClockIsReadOnThe24HourClock) {
    struct Case {
        const char* time;
        const char* exported;
    };
    const Case cases[] = {
        {"10:00 pm", "22:00"},
        {"10:00 PM", "22:00"},
        {"10:00pm", "22:00"},
        {"1:30 PM", "13:30"},
        {"01:30 Pm", "13:30"},
        {"12:15 AM", "00:15"},
        {"12:40 pm", "12:40"},
        {"12:00 am", "00:00"},
        {"11:59 pM", "23:59"},
        {"9:05 a.m.", "09:05"},
        {"9:05 P.M.", "21:05"},
        {"10:00:30 pm", "22:00"},
        {" 7:45  am ", "07:45"},
        {"10:00", "10:00"},
        {"22:00", "22:00"},
        {"13:00 pm", ""},
        {"0:30 am", ""},
        {"00:30 AM", ""},
        {"25:61", ""},
        {"pm", ""},
        {"10 pm", ""},
        {"123:00 pm", ""},
        {"10:00 p. m.", "22:00"},
        {"10:00 P.M", "22:00"},
        {"10:00 pm.", "22:00"},
        {"10:15 p.m", "22:15"},
        {"5:00:00p.m", "17:00"},
        {"10:00 P. M.", "22:00"},
        {"10:00 p m", "22:00"},
        {"12:05 a.m", "00:05"},
        {"12:05 A. M", "00:05"},
        {"10:00 PM EST", ""},
        {"10:00 EST", ""},
        {"10:00 p", ""},
        {"10:00 pmm", ""},
        {"10:00 p..m", ""},
        {"10:00 am pm", ""},
        {"10:00 in the evening", ""},
        {"10:00:00:00", ""},
        {"10:00 .pm", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        GedcomDatabase db;
        ASSERT_TRUE(db.import("0 @I1@ INDI\n1 NAME Ann\n1 BIRT\n2 DATE 5 JUN 1950\n3 TIME " +
                              std::string(c.time) + "\n0 TRLR\n"));
        const std::string exported = urdal::test::gedcomExport(db.database());
        EXPECT_NE(exported.find("2 DATE 05 JUN 1950\n"), std::string::npos) << exported;
        const std::size_t line = exported.find("3 TIME ");
        const std::size_t start = line + std::strlen("3 TIME ");
        const std::string written =
            line == std::string::npos ? ""
                                      : exported.substr(start, exported.find('\n', start) - start);
        EXPECT_EQ(written, c.exported);
    }
}

// GEDCOM's TIME may end in a fraction of a second ("hh:mm:ss.fs"), which a
// date cannot hold: the time is kept to its second. A full stop with no
// digits after it, or a fraction after the minutes, is no such form.
TEST(GedcomImportTest, AFractionOfASecondLeavesTheTimeToItsSecond) {
    struct Case {
        const char* time;
        int hour, minute, second;  // -1 where the time is dropped
    };
    const Case cases[] = {
        {"14:00:00.25", 14, 0, 0},     {"10:15:30.5", 10, 15, 30},   {"23:59:59.999", 23, 59, 59},
        {"9:48:12.3 A.M.", 9, 48, 12}, {"9:48:12.3 pm", 21, 48, 12}, {"10:15:30", 10, 15, 30},
        {"14:00:00.", -1, -1, -1},     {"14:00.5", -1, -1, -1},      {"14:00:00.2x", -1, -1, -1},
        {"14:00:00,25", -1, -1, -1},   {"14:00:60.5", -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        GedcomDatabase db;
        ASSERT_TRUE(db.import("0 @I1@ INDI\n1 NAME Ann\n1 BIRT\n2 DATE 5 JUN 1950\n3 TIME " +
                              std::string(c.time) + "\n0 TRLR\n"));
        const ZuvTime birth = db.events(db.person(L"Ann")).at(0)->getWhen().getTime();
        EXPECT_EQ(birth.getDay(), 5);
        EXPECT_EQ(birth.getPrecision(),
                  c.hour == -1 ? ZuvTimePrecision::DATE : ZuvTimePrecision::DATE_TIME);
        int hour = -1;
        int minute = -1;
        int second = -1;
        if (c.hour != -1) birth.getTime(hour, minute, second);
        EXPECT_EQ(hour, c.hour);
        EXPECT_EQ(minute, c.minute);
        EXPECT_EQ(second, c.second);
    }
}

// The slashes that mark a surname go, but the words beside them stay apart;
// the export writes the name as read, and reading it again keeps it.
TEST(GedcomImportTest, ASurnameKeepsItsBlanksWhenItsSlashesGo) {
    const struct {
        const char* name;
        const char* read;
    } kCases[] = {
        {"Charles Philip Arthur/Windsor/", "Charles Philip Arthur Windsor"},
        {"/Windsor/Charles", "Windsor Charles"},
        {"/Windsor/ Charles", "Windsor Charles"},
        {"Charles /Windsor/", "Charles Windsor"},
        {"/Windsor/", "Windsor"},
        {"Anne/Mountbatten-Windsor/Jr", "Anne Mountbatten-Windsor Jr"},
        {"Anne//Jr", "Anne Jr"},
    };
    const auto onlyName = [](const GedcomDatabase& db) {
        const auto& persons = db.database().getFolder(ZUV_TYPE_PERSON).getObjects();
        return persons.size() == 1 ? narrow(persons.begin()->second->getName(0)) : "";
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string file = "0 @I1@ INDI\n1 NAME " + std::string(c.name) + "\n0 TRLR\n";
        GedcomDatabase slashes;
        ASSERT_TRUE(slashes.import(file, true));
        EXPECT_EQ(onlyName(slashes), c.name);
        GedcomDatabase db;
        ASSERT_TRUE(db.import(file));
        EXPECT_EQ(onlyName(db), c.read);
        GedcomDatabase again;
        ASSERT_TRUE(again.import(urdal::test::gedcomExport(db.database())));
        EXPECT_EQ(onlyName(again), c.read);
    }
}

TEST(GedcomImportTest, PlacesNameTheSmallestFirst) {
    GedcomDatabase db;
    ASSERT_TRUE(
        db.import("0 @I1@ INDI\n1 NAME A\n"
                  "1 BIRT\n2 PLAC Town, Land\n"
                  "1 DEAT\n2 PLAC Town,Land\n"
                  "0 @I2@ INDI\n1 NAME B\n"
                  "1 BIRT\n2 PLAC Paris, Ile-de-France, France\n"
                  "1 DEAT\n2 PLAC Paris, Texas, USA\n"
                  "0 @I3@ INDI\n1 NAME C\n"
                  "1 BIRT\n2 PLAC Village,, Land,\n"
                  "1 DEAT\n2 PLAC  , \n"));
    // Town, Land, Paris, Ile-de-France, France, Paris, Texas, USA, Village.
    EXPECT_EQ(db.counts().places, 9);
    const auto placeOf = [&](const ZuvObject* event) {
        std::wstring place;
        ZuvGedcomPlace(db.database(), event, place);
        return narrow(place);
    };
    const std::vector<ZuvObject*> a = db.events(db.person(L"A"));
    EXPECT_EQ(placeOf(a[0]), "Town,Land,");
    EXPECT_EQ(a[0]->getLocation(), a[1]->getLocation());
    const std::vector<ZuvObject*> b = db.events(db.person(L"B"));
    EXPECT_EQ(placeOf(b[0]), "Paris,Ile-de-France,France,");
    EXPECT_EQ(placeOf(b[1]), "Paris,Texas,USA,");
    EXPECT_NE(b[0]->getLocation(), b[1]->getLocation());
    const std::vector<ZuvObject*> c = db.events(db.person(L"C"));
    // "Land" here is the land of "Town": the same place.
    EXPECT_EQ(placeOf(c[0]), "Village,Land,");
    EXPECT_EQ(placeOf(c[1]), "");
}

TEST(GedcomImportTest, AdoptionsMakeAdoptedChildren) {
    const std::string text =
        "0 @I1@ INDI\n1 NAME Father\n1 SEX M\n"
        "0 @I2@ INDI\n1 NAME Mother\n1 SEX F\n"
        "0 @I3@ INDI\n1 NAME Kid\n"
        "1 ADOP\n2 DATE 1900\n2 FAMC @F1@\n3 ADOP HUSB\n"
        "0 @I4@ INDI\n1 NAME Other\n"
        "1 ADOP\n2 FAMC @F1@\n3 ADOP BOTH\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 ENGA\n"
        "1 CHIL @I3@\n1 CHIL @I4@\n1 CHIL @I4@\n1 CHIL @I9@\n"
        "0 @F2@ FAM\n1 WIFE @I2@\n1 CHIL @I3@\n";
    GedcomDatabase db;
    ASSERT_TRUE(db.import(text));
    EXPECT_EQ(db.ties(db.person(L"Father")),
              (std::vector<std::string>{"adopted Kid", "adopted Other", "engagement Mother"}));
    EXPECT_EQ(db.ties(db.person(L"Mother")),
              (std::vector<std::string>{"adopted Other", "child Kid", "child Kid"}));
    // The adoption's date is the date of the relations it makes.
    std::vector<std::string> adoptionDates;
    for (const ZuvReference& reference :
         db.database().getReferences(db.person(L"Father").getLocalOId())) {
        const ZuvObject* relation = reference.getRelation(db.database().getDbid());
        if (reference.getObject()->getName(0) == L"Kid") {
            adoptionDates.push_back(relation ? relation->getWhen().toString() : "no relation");
        }
    }
    EXPECT_EQ(adoptionDates, std::vector<std::string>{"1900"});
}

TEST(GedcomImportTest, AFamilysEventsBeforeItsSpousesAreEachKept) {
    const std::string text =
        "0 @I1@ INDI\n1 NAME Groom\n1 SEX M\n"
        "0 @I2@ INDI\n1 NAME Bride\n1 SEX F\n"
        "0 @F1@ FAM\n1 MARR\n2 DATE 1995\n1 ENGA\n2 DATE 1994\n1 HUSB @I1@\n1 WIFE @I2@\n";
    GedcomDatabase db;
    ASSERT_TRUE(db.import(text));
    std::vector<std::string> unions;
    for (const ZuvReference& reference :
         db.database().getReferences(db.person(L"Groom").getLocalOId())) {
        const ZuvObject* relation = reference.getRelation(db.database().getDbid());
        ASSERT_NE(relation, nullptr);
        unions.push_back(propertyOf(*relation, "sub-class") + " " + relation->getWhen().toString());
    }
    std::sort(unions.begin(), unions.end());
    EXPECT_EQ(unions, (std::vector<std::string>{"engagement 1994", "mariage 1995"}));
}

TEST(GedcomImportTest, EachChildGetsTheParentsOfItsFamily) {
    // Parents that change from one family to the next, a child's line before
    // its parents', and an id that a second individual takes over.
    const std::string text =
        "0 @I1@ INDI\n1 NAME Father\n"
        "0 @I2@ INDI\n1 NAME Mother\n"
        "0 @I3@ INDI\n1 NAME First\n"
        "0 @I4@ INDI\n1 NAME Second\n"
        "0 @I5@ INDI\n1 NAME Third\n"
        "0 @F1@ FAM\n1 CHIL @I3@\n1 HUSB @I1@\n1 CHIL @I4@\n1 WIFE @I2@\n1 CHIL @I5@\n"
        "0 @F2@ FAM\n1 CHIL @I3@\n1 WIFE @I1@\n"
        "0 @I1@ INDI\n1 NAME Stepfather\n"
        "0 @F3@ FAM\n1 CHIL @I4@\n1 HUSB @I1@\n";
    GedcomDatabase db;
    ASSERT_TRUE(db.import(text));
    EXPECT_EQ(
        db.ties(db.person(L"Father")),
        (std::vector<std::string>{"child First", "child First", "child Second", "child Third"}));
    EXPECT_EQ(db.ties(db.person(L"Mother")),
              (std::vector<std::string>{"child First", "child Second", "child Third"}));
    EXPECT_EQ(db.ties(db.person(L"Stepfather")), (std::vector<std::string>{"child Second"}));
}

// Counts the records and may stop the read.
class CountingProgress : public ZuvProgress {
  public:
    void step(int, int) override { ++steps; }
    void finished() override {}
    bool isCancelled() override { return ++polls > cancelAfter; }

    int steps = 0;
    int polls = 0;
    int cancelAfter = 1 << 30;
};

TEST(GedcomImportTest, ProgressCountsStepsAndCancels) {
    GedcomDatabase db;
    CountingProgress progress;
    {
        ZuvGedcomImportHandler handler(db.database(), false, &progress);
        ASSERT_TRUE(ZuvReadGedcomFile(db.folder.write("a.ged", kFamily).string(), &handler));
    }
    // Three persons, one marriage and one child.
    EXPECT_EQ(progress.steps, 5);

    GedcomDatabase other("other");
    CountingProgress cancelling;
    cancelling.cancelAfter = 2;
    ZuvGedcomImportHandler handler(other.database(), false, &cancelling);
    EXPECT_FALSE(ZuvReadGedcomFile(other.folder.write("b.ged", kFamily).string(), &handler));
    EXPECT_EQ(other.counts().persons, 1);
}

}  // namespace
