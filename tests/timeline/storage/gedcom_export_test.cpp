#include "timeline/storage/gedcom_export.h"

#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "dates/calendar.h"
#include "dates/calendar_registry.h"
#include "gedcom_fixture.h"
#include "support/byte_notation.h"
#include "support/capturing_sink.h"
#include "timeline/model/logical_location.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using urdal::test::GedcomDatabase;
using urdal::test::narrow;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream input(text);
    for (std::string line; std::getline(input, line);) lines.push_back(line);
    return lines;
}

// What keeps a file from being GEDCOM 5.5 as other programs read it: the
// header first and the trailer last, levels that go down one step at a time,
// lines within 255 characters, record ids defined once, every pointer to a
// record of the file, "@" doubled in texts, only known or custom tags, only
// the grammar's PEDI words and dates, and nothing under the header's SUBM
// pointer.
std::vector<std::string> structureProblems(const std::string& text) {
    static const std::set<std::string> kPedigreeWords = {"adopted", "birth", "foster", "sealing"};
    static const std::regex kLine(
        R"(^(0|[1-9][0-9]?) (?:(@[^@ ]+@) )?([A-Z][A-Z0-9]*|_[A-Z0-9_]+)( (.*))?$)");
    static const std::regex kPointer(R"(^@[A-Z][A-Za-z0-9]*@$)");
    std::vector<std::string> problems;
    if (!text.ends_with("\n")) problems.push_back("no line end at the end");
    const std::vector<std::string> lines = linesOf(text);
    if (lines.empty() || lines.front() != "0 HEAD") problems.push_back("HEAD is not first");
    if (lines.empty() || lines.back() != "0 TRLR") problems.push_back("TRLR is not last");
    std::set<std::string> defined;
    std::set<std::string> used;
    int previous = -1;
    int continued = -1;
    std::vector<std::string> tags;  // of the line and the lines that hold it
    for (const std::string& line : lines) {
        std::smatch parts;
        if (line.size() > 255) problems.push_back("too long: " + line.substr(0, 20));
        if (!std::regex_match(line, parts, kLine)) {
            problems.push_back("not a line: " + line);
            continue;
        }
        const int level = std::stoi(parts[1]);
        if (level > previous + 1) problems.push_back("level jumps: " + line);
        previous = level;
        tags.resize(std::min<std::size_t>(tags.size(), level));
        tags.push_back(parts[3]);
        if (tags.size() > 2 && tags[0] == "HEAD" && tags[1] == "SUBM") {
            problems.push_back("sub-item of the header's SUBM: " + line);
        }
        if (parts[3] == "PEDI" && !kPedigreeWords.count(parts[5])) {
            problems.push_back("not a PEDI word: " + line);
        }
        if (parts[2].matched && (level != 0 || !defined.insert(parts[2].str()).second)) {
            problems.push_back("id misplaced or defined twice: " + line);
        }
        // A continuation line stands one level below the line that it
        // continues, also after other continuation lines.
        const bool continuation = parts[3] == "CONT" || parts[3] == "CONC";
        if (continuation && level != continued + 1) {
            problems.push_back("continuation at the wrong level: " + line);
        }
        if (!continuation) continued = level;
        if (parts[3] == "UNKNOWN") problems.push_back("invented tag: " + line);
        const std::string value = parts[5];
        if (parts[3] == "DATE") {
            if (!urdal::test::isGedcomDate(value)) problems.push_back("not a date: " + line);
        } else if (std::regex_match(value, kPointer)) {
            used.insert(value);
        } else if (VwCountOccurrences(VwReplaceAll(value, "@@", ""), "@") != 0) {
            problems.push_back("single @ in a text: " + line);
        }
    }
    for (const std::string& pointer : used) {
        if (!defined.count(pointer)) problems.push_back("undefined pointer " + pointer);
    }
    return problems;
}

// The database exported as a file of its folder, read back.
std::string exportedText(GedcomDatabase& db) {
    EXPECT_TRUE(ZuvExportGedcom(db.database(), (db.folder.path() / "exported.ged").string()));
    return db.folder.read("exported.ged");
}

const std::string kLongName(300, 'x');

// Everything that the export carries: names, genders, occupations, births,
// deaths and titles with dates of every form and places, marriages,
// engagements, children, adopted children.
const std::string kFamilies =
    "0 HEAD\n1 SOUR URDAL\n"
    "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 OCCU Miller @ the mill\n"
    "1 TITL Mayor\n2 DATE 1900\n"
    "1 BIRT\n2 DATE @#DJULIAN@ ABT 12 MAR 1700\n2 PLAC Town, County, Land\n"
    "1 DEAT\n2 DATE 5 JUN 1750\n3 TIME 14:30\n2 PLAC Town, County, Land\n"
    "0 @I2@ INDI\n1 NAME M\xC3\xA4ry /Jones/\n1 SEX F\n"
    "1 BIRT\n2 DATE BET 1701 AND MAR 1702\n"
    "0 @I3@ INDI\n1 NAME Ann\n1 SEX F\n1 BIRT Y\n2 PLAC Village, Land\n"
    "0 @I4@ INDI\n1 NAME Kid\n1 ADOP\n2 DATE 1730\n2 FAMC @F1@\n3 ADOP BOTH\n"
    "0 @I5@ INDI\n1 NAME Step\n1 ADOP\n2 FAMC @F1@\n3 ADOP HUSB\n"
    "0 @I6@ INDI\n1 NAME " +
    kLongName +
    "\n1 SEX U\n1 DEAT\n2 DATE FROM 1790\n"
    "0 @I7@ INDI\n1 NAME Grandchild\n1 SEX M\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE FROM 1720\n"
    "1 CHIL @I3@\n1 CHIL @I4@\n1 CHIL @I5@\n"
    "0 @F2@ FAM\n1 HUSB @I6@\n1 WIFE @I3@\n1 ENGA\n2 DATE AFT 1740\n1 CHIL @I7@\n"
    "0 TRLR\n";

TEST(GedcomExportTest, ExportedFileReadsBackTheSame) {
    GedcomDatabase first("first");
    ASSERT_TRUE(first.import(kFamilies, false, "first.ged"));
    const std::string path = (first.folder.path() / "exported.ged").string();
    ASSERT_TRUE(ZuvExportGedcom(first.database(), path));
    const std::string text = first.folder.read("exported.ged");
    EXPECT_EQ(structureProblems(text), std::vector<std::string>{}) << text;

    GedcomDatabase second("second");
    ASSERT_TRUE(second.importFile(path));
    EXPECT_EQ(second.counts(), first.counts());
    EXPECT_EQ(second.describe(), first.describe());
    // The texts that the comparison relies on came through.
    EXPECT_EQ(second.ties(second.person(L"John Smith")),
              (std::vector<std::string>{"adopted Kid", "adopted Step", "child Ann",
                                        "mariage M\u00e4ry Jones"}));
    EXPECT_EQ(urdal::test::propertyOf(second.person(std::wstring(300, L'x')), "gender"),
              "undetermined");

    // The file of the second database is the file of the first.
    const std::string again = (second.folder.path() / "again.ged").string();
    ASSERT_TRUE(ZuvExportGedcom(second.database(), again));
    EXPECT_EQ(second.folder.read("again.ged"), text);
}

// A file of an older program in ANSEL, whose names and places hold every
// letter and sign of ANSEL and every mark on a letter, reads as the same file
// written in UTF-8; its export, in UTF-8, reads back the same.
TEST(GedcomExportTest, AnselFileReadsAsUtf8AndItsExportBackTheSame) {
    struct Piece {
        const char* ansel;  // "<XX>" for the byte XX
        const char* utf8;
    };
    const Piece pieces[] = {
        {"Ren<E2>e M<E8>uller R<B2>nne", "René Müller Rønne"},
        {"<A1><A2><A3><A4><A5><A6><A7><A8><A9><AA><AB><AC><AD><AE>", "ŁØĐÞÆŒʹ·♭®±ƠƯʼ"},
        {"<B0><B1><B2><B3><B4><B5><B6><B7><B8><B9><BA><BC><BD><BE><BF>", "ʻłøđþæœʺı£ðơư□■"},
        {"<C0><C1><C2><C3><C4><C5><C6><C7><C8><CD><CE><CF>", "°ℓ℗©♯¿¡ß€eoß"},
        {"<E0>a<E1>e<E2>e<E3>o<E4>n<E5>a<E6>g<E7>z<E8>u<E9>s<EA>a", "ảèéôñāğżüšå"},
        {"<EB>t<EC>s<ED>g<EE>o<EF>m<F0>c<F1>e<F2>d<F3>u<F4>a",
         "t\uFE20s\uFE21g\u0315őm\u0310çęḍṳḁ"},
        {"<F5>a<F6>a<F7>s<F8>a<F9>h<FA>n<FB>g<FC>o<FE>k",
         "a\u0333a\u0332șa\u031Cḫn\uFE22g\uFE23o\u0338k\u0313"},
        {"<E3><E1>a<E2>q<E2><B2>", "a\u0302\u0300q\u0301ǿ"},
    };
    std::string ansel = "0 HEAD\n1 CHAR ANSEL\n";
    std::string utf8 = "0 HEAD\n1 CHAR UTF-8\n";
    int id = 0;
    for (const Piece& piece : pieces) {
        const std::string person = "0 @I" + std::to_string(++id) + "@ INDI\n1 NAME ";
        const std::string birth = " /Piece/\n1 BIRT\n2 PLAC ";
        ansel += person + piece.ansel + birth + piece.ansel + ", Land\n";
        utf8 += person + piece.utf8 + birth + piece.utf8 + ", Land\n";
    }
    GedcomDatabase first("first");
    ASSERT_TRUE(first.import(urdal::test::withBytes(ansel + "0 TRLR\n")));
    GedcomDatabase oracle("oracle");
    ASSERT_TRUE(oracle.import(utf8 + "0 TRLR\n"));
    ASSERT_EQ(first.counts().persons, static_cast<int>(std::size(pieces)));
    EXPECT_EQ(first.describe(), oracle.describe());
    EXPECT_EQ(first.events(first.person(L"René Müller Rønne Piece")).size(), 1u);

    const std::string exported = exportedText(first);
    EXPECT_NE(exported.find("\n1 CHAR UTF-8\n"), std::string::npos);
    EXPECT_EQ(exported.find("ANSEL"), std::string::npos);
    EXPECT_NE(exported.find("1 NAME René Müller Rønne Piece\n"), std::string::npos) << exported;
    EXPECT_EQ(structureProblems(exported), std::vector<std::string>{}) << exported;
    GedcomDatabase second("second");
    ASSERT_TRUE(second.import(exported));
    EXPECT_EQ(second.describe(), first.describe());
    EXPECT_EQ(exportedText(second), exported);
}

// Random ANSEL names and places, of any bytes but line ends, heavy in marks
// and ANSEL's own letters: what the import reads, its export gives back, and
// the export of that is the same file. More inputs run in the import's fuzz
// target from its ANSEL seed.
TEST(GedcomExportTest, RandomAnselTextsReadBackTheSameFromTheExport) {
    const auto randomText = [](std::mt19937_64& random) {
        const std::string kinds[] = {"abcxyzAOU ,/@", "\xE0\xE2\xE8\xEB\xEC\xF0\xFE",
                                     "\xA1\xB2\xB5\xBC\xC8\xCF"};
        std::string text;
        for (std::size_t length = random() % 24; length > 0; --length) {
            const std::string& kind = kinds[random() % std::size(kinds)];
            const bool anyByte = random() % 8 == 0;
            text +=
                anyByte ? static_cast<char>(0x20 + random() % 0xE0) : kind[random() % kind.size()];
        }
        return text;
    };
    for (const std::uint64_t seed : {1, 2, 3}) {
        std::cout << "seed " << seed << "\n";
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937_64 random(seed);
        std::string file = "0 HEAD\n1 CHAR ANSEL\n";
        for (int id = 1; id <= 40; ++id) {
            file += "0 @I" + std::to_string(id) + "@ INDI\n1 NAME " + randomText(random) +
                    "\n1 BIRT\n2 PLAC " + randomText(random) + "\n";
        }
        GedcomDatabase first("first");
        ASSERT_TRUE(first.import(file + "0 TRLR\n"));
        ASSERT_EQ(first.counts().persons, 40);
        const std::string exported = exportedText(first);
        EXPECT_EQ(structureProblems(exported), std::vector<std::string>{}) << exported;
        GedcomDatabase second("second");
        ASSERT_TRUE(second.import(exported));
        EXPECT_EQ(second.describe(), first.describe());
        EXPECT_EQ(exportedText(second), exported);
    }
}

// Lines of a child as other programs write them: what the import makes of
// them (the tie that the parent holds, the child's name) and the lines that
// the export gives back for it. GEDCOM lists a person's names in the order of
// preference, and calls a plain child link a birth.
TEST(GedcomExportTest, ChildLinesAsOtherProgramsMeanThem) {
    struct Case {
        const char* lines;
        const char* tie;
        std::vector<std::string> exported;
    };
    const std::vector<std::string> plainKid = {"1 NAME Kid", "1 SEX U", "1 FAMC @F1@",
                                               "2 PEDI birth"};
    const Case kCases[] = {
        {"1 NAME Kid\n1 FAMC @F1@\n2 PEDI birth\n", "child Kid", plainKid},
        // As earlier exports wrote a plain link.
        {"1 NAME Kid\n1 FAMC @F1@\n2 PEDI child\n", "child Kid", plainKid},
        {"1 NAME Kid\n1 FAMC @F1@\n", "child Kid", plainKid},
        // Only an adoption has an ADOP block: other programs read one as an
        // adoption, whatever the PEDI word says.
        {"1 NAME Kid\n1 FAMC @F1@\n2 PEDI foster\n",
         "foster Kid",
         {"1 NAME Kid", "1 SEX U", "1 FAMC @F1@", "2 PEDI foster"}},
        {"1 NAME Kid\n1 FAMC @F1@\n2 PEDI sealing\n",
         "sealing Kid",
         {"1 NAME Kid", "1 SEX U", "1 FAMC @F1@", "2 PEDI sealing"}},
        {"1 NAME Kid\n1 FAMC @F1@\n2 PEDI adopted\n",
         "adopted Kid",
         {"1 NAME Kid", "1 SEX U", "1 ADOP", "2 FAMC @F1@", "3 ADOP BOTH", "1 FAMC @F1@",
          "2 PEDI adopted"}},
        {"1 NAME Anna /Maiden/\n1 NAME Anna /Married/\n",
         "child Anna Maiden",
         {"1 NAME Anna Maiden", "1 SEX U", "1 FAMC @F1@", "2 PEDI birth"}},
        {"1 NAME Anna /Mai\n2 CONC den/\n1 NAME Anna /Married/\n2 CONT Other\n1 NAME Ann\n",
         "child Anna Maiden",
         {"1 NAME Anna Maiden", "1 SEX U", "1 FAMC @F1@", "2 PEDI birth"}},
        // A first name left empty is no preference.
        {"1 NAME\n1 NAME Anna /Married/\n",
         "child Anna Married",
         {"1 NAME Anna Married", "1 SEX U", "1 FAMC @F1@", "2 PEDI birth"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.lines);
        GedcomDatabase db;
        ASSERT_TRUE(db.import("0 HEAD\n0 @I1@ INDI\n1 NAME Parent\n1 SEX F\n0 @I2@ INDI\n" +
                              std::string(c.lines) +
                              "0 @F1@ FAM\n1 WIFE @I1@\n1 CHIL @I2@\n0 TRLR\n"));
        EXPECT_EQ(db.ties(db.person(L"Parent")), std::vector<std::string>{c.tie});
        const std::string text = exportedText(db);
        EXPECT_EQ(structureProblems(text), std::vector<std::string>{}) << text;
        const std::vector<std::string> lines = linesOf(text);
        const auto child = std::find(lines.begin(), lines.end(), "0 @I2@ INDI");
        ASSERT_NE(child, lines.end()) << text;
        const auto next = std::find_if(child + 1, lines.end(),
                                       [](const std::string& line) { return line[0] == '0'; });
        EXPECT_EQ(std::vector<std::string>(child + 1, next), c.exported);
    }
}

// The families of a GEDCOM text, one sorted line each: "HUSB @I1@ WIFE @I2@
// MARR CHIL @I3@", in the order of the record's lines.
std::vector<std::string> familiesOf(const std::string& text) {
    std::vector<std::string> families;
    for (const std::string& line : linesOf(text)) {
        if (line.ends_with(" FAM")) {
            families.emplace_back();
        } else if (!families.empty() && line.starts_with("1 ")) {
            families.back() += (families.back().empty() ? "" : " ") + line.substr(2);
        } else if (!families.empty() && line.starts_with("0 ")) {
            break;
        }
    }
    std::sort(families.begin(), families.end());
    return families;
}

TEST(GedcomExportTest, CouplesKeepTheirRolesWhateverTheirSexes) {
    // Every pair of sexes as husband and wife, married or only parents, and
    // a husband or a wife alone; each family with persons of its own.
    std::string text = "0 HEAD\n";
    std::string families;
    int next = 1;
    const auto individual = [&](const char* sex) {
        const std::string id = "@I" + std::to_string(next++) + "@";
        text += "0 " + id + " INDI\n1 NAME Person " + id + "\n1 SEX " + sex + "\n";
        return id;
    };
    const auto family = [&](const char* husband, const char* wife, bool married) {
        families += "0 @F" + std::to_string(next) + "@ FAM\n";
        if (*husband != '\0') families += "1 HUSB " + individual(husband) + "\n";
        if (*wife != '\0') families += "1 WIFE " + individual(wife) + "\n";
        if (married) families += "1 MARR\n";
        families += "1 CHIL " + individual("M") + "\n";
    };
    for (const char* husband : {"M", "F", "U"}) {
        for (const char* wife : {"M", "F", "U"}) {
            family(husband, wife, true);
            family(husband, wife, false);
        }
        family(husband, "", false);
        family("", husband, false);
    }
    text += families + "0 TRLR\n";

    GedcomDatabase first("first");
    ASSERT_TRUE(first.import(text, false, "first.ged"));
    const std::string path = (first.folder.path() / "exported.ged").string();
    ASSERT_TRUE(ZuvExportGedcom(first.database(), path));
    const std::string exported = first.folder.read("exported.ged");
    EXPECT_EQ(familiesOf(exported), familiesOf(text)) << exported;

    GedcomDatabase second("second");
    ASSERT_TRUE(second.importFile(path));
    const std::string again = (second.folder.path() / "again.ged").string();
    ASSERT_TRUE(ZuvExportGedcom(second.database(), again));
    EXPECT_EQ(second.folder.read("again.ged"), exported);
}

// Damaged files whose families once came out numbered or paired differently
// from one export to the next, a line continued one level too deep and dates
// of the year before 1: the first import normalises the file, and from then
// on the export is stable.
TEST(GedcomExportTest, FilesOnceUnstableExportTheSameTwice) {
    for (const char* name : {"child-of-two-families-sharing-a-parent", "parent-child-of-own-family",
                             "parent-married-to-own-child", "adopted-child-families-regrouped",
                             "same-sex-couple", "long-continued-line", "year-before-one"}) {
        SCOPED_TRACE(name);
        GedcomDatabase first("first");
        ASSERT_TRUE(first.importFile(urdal::test::sourcePath("fuzz/regressions/gedcom_import/" +
                                                             std::string(name) + ".ged")));
        const std::string exported = exportedText(first);
        EXPECT_EQ(structureProblems(exported), std::vector<std::string>{}) << exported;
        GedcomDatabase second("second");
        ASSERT_TRUE(second.import(exported));
        EXPECT_EQ(exportedText(second), exported);
    }
}

// A couple both engaged and married: one family holds both events, each with
// its date, and they come back as the two relations that they were.
TEST(GedcomExportTest, ACoupleEngagedAndMarriedKeepsBothEvents) {
    const std::string text =
        "0 HEAD\n"
        "0 @I1@ INDI\n1 NAME Groom\n1 SEX M\n"
        "0 @I2@ INDI\n1 NAME Bride\n1 SEX F\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
        "1 MARR\n2 DATE 27 MAY 1995\n1 ENGA\n2 DATE 5 OCT 1994\n"
        "0 TRLR\n";
    GedcomDatabase first("first");
    ASSERT_TRUE(first.import(text));
    const std::string exported = exportedText(first);
    EXPECT_NE(exported.find("0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
                            "1 MARR\n2 DATE 27 MAY 1995\n1 ENGA\n2 DATE 05 OCT 1994\n"),
              std::string::npos)
        << exported;
    EXPECT_EQ(structureProblems(exported), std::vector<std::string>{}) << exported;
    GedcomDatabase second("second");
    ASSERT_TRUE(second.import(exported));
    EXPECT_EQ(second.ties(second.person(L"Groom")),
              (std::vector<std::string>{"engagement Bride", "mariage Bride"}));
    EXPECT_EQ(second.describe(), first.describe());
    EXPECT_EQ(exportedText(second), exported);
}

// A person who died on the date, made in the database.
void addPersonWhoDied(GedcomDatabase& db, const std::wstring& name, const ZuvTime& date) {
    const ZuvUIdent person = db.model().addPerson(name);
    const ZuvUIdent death = db.model().addEvent(L"Death");
    ZuvObject& event = db.model().object(death);
    for (const auto& [property, text] : {std::pair{"class", "life"}, {"sub-class", "death"}}) {
        event.getProperties().set(property, ZuvPropertyValue(VwValue(text), false, true, false),
                                  true);
    }
    event.setWhen(EventTime(date));
    db.model().aggregate(person, death);
}

// Texts as the import reads them back: a time of the hour alone has its
// minutes, and the characters that the import replaces are replaced.
TEST(GedcomExportTest, HourTimesAndNoncharactersAreWrittenAsTheyReadBack) {
    GedcomDatabase first("first");
    addPersonWhoDied(
        first, L"a\uFFFEb\uFFFFc\001d\te",
        ZuvTime("05/06/1750 14", "DD/MM/YYYY HH24", ZuvTimeModifier::MOD_NONE, nullptr));
    const std::string exported = exportedText(first);
    EXPECT_NE(exported.find("1 DEAT\n2 DATE 05 JUN 1750\n3 TIME 14:00\n"), std::string::npos)
        << exported;
    const std::string replaced = "a\uFFFDb\uFFFDc\uFFFDd\te";
    EXPECT_NE(exported.find("1 NAME " + replaced + "\n"), std::string::npos) << exported;
    GedcomDatabase second("second");
    ASSERT_TRUE(second.import(exported));
    EXPECT_NO_THROW(second.person(VwLocalToWide(replaced)));
    EXPECT_EQ(exportedText(second), exported);
}

// The time of day does not depend on the calendar: a day of any calendar,
// written as its Gregorian (or Julian) day, keeps its time through the file,
// at midnight, noon and the day's last minute as well.
TEST(GedcomExportTest, ADayOfEveryCalendarKeepsItsTimeOfDay) {
    constexpr double kNinthOfNovember1799 = 2378444;
    const struct {
        int hour;
        int minute;
        const char* text;
    } kTimes[] = {{0, 0, "00:00"}, {10, 30, "10:30"}, {12, 0, "12:00"}, {23, 59, "23:59"}};
    for (const ZuvCalendarEntry& calendar : ZuvCalendars()) {
        const ZuvTime day = calendar.instance()->fromJulianDay(kNinthOfNovember1799);
        const std::string dayText =
            calendar.type == ZuvCalendarType::Julian ? "@#DJULIAN@ 29 OCT 1799" : "09 NOV 1799";
        for (const auto& time : kTimes) {
            SCOPED_TRACE(std::string(calendar.key) + " " + time.text);
            GedcomDatabase first("first");
            const auto seconds = static_cast<uint32_t>(3600 * time.hour + 60 * time.minute);
            addPersonWhoDied(first, L"Somebody",
                             ZuvTime(day.getYear(), day.getSeconds() + seconds,
                                     ZuvTimePrecision::DATE_TIME_MINUTE, ZuvTimeModifier::MOD_NONE,
                                     day.getCalendar()));
            const std::string exported = exportedText(first);
            EXPECT_NE(exported.find("1 DEAT\n2 DATE " + dayText + "\n3 TIME " + time.text + "\n"),
                      std::string::npos)
                << exported;
            GedcomDatabase readBack("read-back");
            ASSERT_TRUE(readBack.import(exported));
            int hour = -1;
            int minute = -1;
            int second = -1;
            readBack.events(readBack.person(L"Somebody"))
                .at(0)
                ->getWhen()
                .getTime()
                .getTime(hour, minute, second);
            EXPECT_EQ(hour, time.hour);
            EXPECT_EQ(minute, time.minute);
            EXPECT_EQ(exportedText(readBack), exported);
        }
    }
    // A republican day read from a file goes back to a file with its time.
    GedcomDatabase republican("republican");
    ASSERT_TRUE(
        republican.import("0 HEAD\n0 @I1@ INDI\n1 NAME Somebody\n1 DEAT\n"
                          "2 DATE @#DFRENCH R@ 18 BRUM 8\n3 TIME 10:30\n0 TRLR\n"));
    EXPECT_NE(exportedText(republican).find("1 DEAT\n2 DATE 09 NOV 1799\n3 TIME 10:30\n"),
              std::string::npos);
}

// A database made with the model's own operations, as a user builds one.
class GedcomWriteTest : public testing::Test {
  protected:
    ZuvObject& person(const std::wstring& name, const std::string& gender) {
        ZuvObject& made = model().object(model().addPerson(name));
        if (!gender.empty()) setText(made, "gender", gender);
        return made;
    }
    ZuvObject& tie(const ZuvObject& holder, const ZuvObject& target, const std::string& kind,
                   const std::string& subClass) {
        const ZuvReference reference = model().link(holder.getOId(), target.getOId());
        ZuvObject& relation =
            model().object(ZuvUIdent(model().dbid(), reference.getRelid(), ZUV_RELATION));
        setText(relation, "class", kind);
        setText(relation, "sub-class", subClass);
        return relation;
    }
    static void setText(ZuvObject& object, const std::string& name, const std::string& text) {
        object.getProperties().set(name, ZuvPropertyValue(VwValue(text), false, true, false), true);
    }
    urdal::test::FixtureDatabase& model() { return db.model(); }
    std::string exported() {
        const std::string path = (db.folder.path() / "out.ged").string();
        EXPECT_TRUE(ZuvExportGedcom(db.database(), path));
        return db.folder.read("out.ged");
    }

    GedcomDatabase db{"built"};
};

TEST_F(GedcomWriteTest, LinesOfHeaderPersonsAndFamilies) {
    setText(db.database(), "author", "Ann Author");
    db.database().getProperties().set(
        "last modification date",
        ZuvPropertyValue(VwValue("2009/03/05 14:07:33"), true, true, false), true);
    ZuvObject& father = person(L"Father", "male");
    ZuvObject& mother = person(L"Mother @ home", "female");
    ZuvObject& child = person(L"Child\nsecond line", "male");
    ZuvObject& single = person(L"Single", "female");
    ZuvObject& adopted = person(L"Adopted", "");
    tie(father, child, "genealogy", "child");
    tie(mother, child, "genealogy", "child");
    tie(single, adopted, "genealogy", "adopted");
    const std::string text = exported();
    EXPECT_EQ(structureProblems(text), std::vector<std::string>{}) << text;
    const std::vector<std::string> expected = {
        "0 HEAD",
        "1 SOUR URDAL",
        "2 VERS 1.3",
        "2 NAME UR-DAL Timeline 1.1.5.4",
        "2 CORP Sorbek Software",
        "1 DEST ANY",
        "1 DATE 05 MAR 2009",
        "2 TIME 14:07",
        "1 SUBM @X1@",
        "1 GEDC",
        "2 VERS 5.5",
        "2 FORM LINEAGE-LINKED",
        "1 CHAR UTF-8",
        "0 @I1@ INDI",
        "1 NAME Father",
        "1 SEX M",
        "1 FAMS @F1@",
        "0 @I2@ INDI",
        "1 NAME Mother @@ home",
        "1 SEX F",
        "1 FAMS @F1@",
        "0 @I3@ INDI",
        "1 NAME Child",
        "2 CONT second line",
        "1 SEX M",
        // Both parents hold the link: one FAMC line and one CHIL line.
        "1 FAMC @F1@",
        "2 PEDI birth",
        "0 @I4@ INDI",
        "1 NAME Single",
        "1 SEX F",
        "1 FAMS @F2@",
        "0 @I5@ INDI",
        "1 NAME Adopted",
        "1 SEX M",
        "1 ADOP",
        "2 FAMC @F2@",
        "3 ADOP BOTH",
        "1 FAMC @F2@",
        "2 PEDI adopted",
        // No marriage: the family has no event lines and no invented tags.
        "0 @F1@ FAM",
        "1 HUSB @I1@",
        "1 WIFE @I2@",
        "1 CHIL @I3@",
        // No husband: no pointer to a person that is not there.
        "0 @F2@ FAM",
        "1 WIFE @I4@",
        "1 CHIL @I5@",
        "0 @X1@ SUBM",
        "1 NAME Ann Author",
        "0 TRLR",
    };
    EXPECT_EQ(linesOf(text), expected);

    // A person without a gender is written as a man, and read back so.
    setText(adopted, "gender", "male");
    GedcomDatabase back("back");
    ASSERT_TRUE(back.import(text));
    EXPECT_EQ(back.describe(), db.describe());
    EXPECT_EQ(urdal::test::propertyOf(back.database(), "author"), "Ann Author");
}

// A file holds the persons of its own database: a tie to a person of
// another open database makes no family, though a person here has the same
// id as that one.
TEST_F(GedcomWriteTest, ATieIntoAnotherDatabaseMakesNoFamily) {
    urdal::test::FixtureDatabase other("other");
    ZuvObject& father = person(L"Father", "male");
    person(L"Bystander", "female");
    const ZuvUIdent kid = other.addPerson(L"Filler");
    const ZuvUIdent child = other.addPerson(L"Child");
    ASSERT_EQ(child.getLid(), 2);
    const ZuvReference reference = model().link(father.getOId(), child);
    ZuvObject& relation =
        model().object(ZuvUIdent(model().dbid(), reference.getRelid(), ZUV_RELATION));
    setText(relation, "class", "genealogy");
    setText(relation, "sub-class", "child");
    ASSERT_TRUE(kid.isValid());
    urdal::test::CapturingSink sink;
    const std::string text = exported();
    EXPECT_EQ(structureProblems(text), std::vector<std::string>{}) << text;
    EXPECT_EQ(text.find(" FAM"), std::string::npos) << text;
    EXPECT_EQ(sink.warnings, std::vector<std::string>{
                                 "The GEDCOM export leaves out 1 family tie to a person of "
                                 "another database: a family of the file holds only persons of "
                                 "the database exported."});
}

TEST_F(GedcomWriteTest, SexesGiveTheRolesOfCouplesMadeByHand) {
    ZuvObject& wife = person(L"Wife", "female");
    ZuvObject& husband = person(L"Husband", "male");
    ZuvObject& first = person(L"First", "female");
    ZuvObject& second = person(L"Second", "female");
    ZuvObject& child = person(L"Child", "male");
    tie(wife, husband, "civil", "mariage");
    tie(first, second, "civil", "mariage");
    // The child's parents come in the other order than the marriage's.
    tie(second, child, "genealogy", "child");
    tie(first, child, "genealogy", "child");
    const std::string text = exported();
    EXPECT_EQ(structureProblems(text), std::vector<std::string>{});
    const auto id = [](const ZuvObject& made) {
        return "@I" + std::to_string(made.getOId().getLid()) + "@";
    };
    const std::vector<std::string> couples = familiesOf(text);
    ASSERT_EQ(couples.size(), 2u) << text;
    EXPECT_EQ(couples[0].substr(0, couples[0].find(" MARR")),
              "HUSB " + id(husband) + " WIFE " + id(wife));
    EXPECT_NE(couples[1].find(" MARR CHIL " + id(child)), std::string::npos) << couples[1];
}

// Which parents of a child make a couple, and the numbers of the families,
// come from the model's own data, whatever the order in which its relations
// were made: a child of two married couples is written a child of both.
TEST_F(GedcomWriteTest, FamiliesDoNotHangOnTheOrderOfRelations) {
    const struct {
        int holder;
        int target;
        const char* kind;
        const char* subClass;
    } kTies[] = {
        {0, 1, "civil", "mariage"},     {2, 3, "civil", "engagement"},
        {0, 4, "genealogy", "child"},   {1, 4, "genealogy", "child"},
        {2, 4, "genealogy", "child"},   {3, 4, "genealogy", "child"},
        {3, 5, "genealogy", "adopted"}, {2, 5, "genealogy", "adopted"},
    };
    const auto exported = [&](bool reversed) {
        GedcomDatabase db(reversed ? "reversed" : "forward");
        std::vector<ZuvUIdent> persons;
        for (const char* gender : {"male", "female", "male", "female", "male", "female"}) {
            persons.push_back(db.model().addPerson(L"Person"));
            setText(db.model().object(persons.back()), "gender", gender);
        }
        std::vector<std::size_t> order(std::size(kTies));
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = reversed ? order.size() - 1 - i : i;
        for (std::size_t i : order) {
            const ZuvReference link =
                db.model().link(persons[kTies[i].holder], persons[kTies[i].target]);
            ZuvObject& relation =
                db.model().object(ZuvUIdent(db.model().dbid(), link.getRelid(), ZUV_RELATION));
            setText(relation, "class", kTies[i].kind);
            setText(relation, "sub-class", kTies[i].subClass);
        }
        return exportedText(db);
    };
    const std::string forward = exported(false);
    EXPECT_EQ(exported(true), forward);
    EXPECT_EQ(structureProblems(forward), std::vector<std::string>{});
    EXPECT_EQ(familiesOf(forward), (std::vector<std::string>{
                                       "HUSB @I1@ WIFE @I2@ MARR CHIL @I5@",
                                       "HUSB @I3@ WIFE @I4@ ENGA CHIL @I5@ CHIL @I6@",
                                   }))
        << forward;
}

TEST_F(GedcomWriteTest, AChildTiedTwiceToACoupleIsListedOnceWithItsLowestPedigree) {
    ZuvObject& father = person(L"Father", "male");
    ZuvObject& mother = person(L"Mother", "female");
    ZuvObject& child = person(L"Child", "female");
    for (const char* pedigree : {"adopted", "child"}) {
        tie(father, child, "genealogy", pedigree);
        tie(mother, child, "genealogy", pedigree);
    }
    const std::string text = exported();
    EXPECT_EQ(structureProblems(text), std::vector<std::string>{}) << text;
    EXPECT_EQ(familiesOf(text), std::vector<std::string>{"HUSB @I1@ WIFE @I2@ CHIL @I3@"});
    const std::vector<std::string> lines = linesOf(text);
    const auto child3 = std::find(lines.begin(), lines.end(), "0 @I3@ INDI");
    ASSERT_NE(child3, lines.end());
    EXPECT_EQ(std::vector<std::string>(child3, child3 + 5),
              (std::vector<std::string>{"0 @I3@ INDI", "1 NAME Child", "1 SEX F", "1 FAMC @F1@",
                                        "2 PEDI birth"}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "1 FAMC @F1@"), 1) << text;
}

TEST(GedcomWriterTest, APersonsFamilyLinksWhateverTheOrderOfThePersons) {
    ZuvGedcomWriter writer;
    const int first = writer.addFamily(1, 2);
    const int second = writer.addFamily(1, 3);
    writer.addFamilyEvent(L"MARR", L"1900", L"");
    constexpr ZuvChildRelation kChild = ZuvChildRelation::kChild;
    constexpr ZuvGedcomAdopter kBoth = ZuvGedcomAdopter::kBoth;
    writer.addChild(second, 4, L"", L"", kChild, kBoth);
    writer.addChild(first, 4, L"", L"", kChild, kBoth);
    writer.addChild(first, 4, L"", L"", ZuvChildRelation::kAdopted, kBoth);  // listed already
    writer.addChild(3, 4, L"", L"", kChild, kBoth);                          // no such family
    for (int person : {4, 1, 4, 3, 2, 5}) writer.writeFamilyLinks(person);
    EXPECT_EQ(linesOf(writer.getText()), (std::vector<std::string>{
                                             "1 FAMC @F2@", "2 PEDI birth",  // person 4
                                             "1 FAMC @F1@", "2 PEDI birth",  //
                                             "1 FAMS @F1@", "1 FAMS @F2@",   // person 1
                                             "1 FAMC @F2@", "2 PEDI birth",  // person 4
                                             "1 FAMC @F1@", "2 PEDI birth",  //
                                             "1 FAMS @F2@",                  // person 3
                                             "1 FAMS @F1@",                  // person 2
                                         }));
}

TEST_F(GedcomWriteTest, LongTextsAreContinuedWithinTheLineLength) {
    // Long enough for three lines, with a two-byte letter at each cut.
    std::wstring name;
    for (int i = 0; i < 400; ++i) name += (i % 2) ? L"\u00e9" : L"a";
    name += L"\n\nlast @";
    person(name, "male");
    const std::string text = exported();
    EXPECT_EQ(structureProblems(text), std::vector<std::string>{});
    EXPECT_NE(text.find("\n2 CONC "), std::string::npos);
    EXPECT_NE(text.find("\n2 CONT\n2 CONT last @@\n"), std::string::npos);
    GedcomDatabase back("back");
    ASSERT_TRUE(back.import(text));
    EXPECT_NO_THROW(back.person(name));
}

// Paragraphs of several line lengths, with two-byte letters at every place
// where a line may be cut and a blank line between them.
std::wstring longText(const std::wstring& first) {
    std::wstring text = first;
    for (int length : {600, 30, 0, 1000}) {
        text += L"\n";
        for (int i = 0; i < length; ++i) text += (i % 7 == 6) ? L" " : (i % 2) ? L"\u00e9" : L"b";
    }
    return text;
}

TEST_F(GedcomWriteTest, LongTextsOfEveryFieldReadBackWhole) {
    const std::wstring name = longText(L"Name");
    const std::wstring occupation = longText(L"Occupation");
    const std::wstring title = longText(L"Title");
    const std::wstring place = longText(L"Place");
    const std::wstring author = longText(L"Author");
    setText(db.database(), "author", narrow(author));
    ZuvObject& king = person(name, "male");
    setText(king, "occupation", narrow(occupation));
    const auto event = [&](const std::wstring& eventName, const char* kind, const char* subClass) {
        const ZuvUIdent ident = model().addEvent(eventName, "1700");
        setText(model().object(ident), "class", kind);
        setText(model().object(ident), "sub-class", subClass);
        model().aggregate(king.getOId(), ident);
        return ident;
    };
    event(title, "monarchy", "other");
    const ZuvUIdent birth = event(L"Birth", "life", "birth");
    ZuvLogicalLocation location;
    location.setName(0, place);
    ZuvReference link(db.database().getUri(), ZUV_REF_LOC, db.database().addLocation(location),
                      ZUV_LINK);
    db.database().addReference(birth.getLocalIdent(), link, false);

    const std::string text = exported();
    EXPECT_EQ(structureProblems(text), std::vector<std::string>{}) << text;
    GedcomDatabase back("back");
    ASSERT_TRUE(back.import(text));
    ZuvObject* read = nullptr;
    ASSERT_NO_THROW(read = &back.person(name));
    EXPECT_EQ(urdal::test::propertyOf(*read, "occupation"), narrow(occupation));
    EXPECT_EQ(urdal::test::propertyOf(back.database(), "author"), narrow(author));
    std::vector<std::wstring> events;
    for (const ZuvObject* made : back.events(*read)) {
        std::wstring where;
        ZuvGedcomPlace(back.database(), made, where);
        events.push_back(where.empty() ? made->getName(0) : where);
    }
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::wstring>{place + L",", title}));
}

TEST_F(GedcomWriteTest, PlacesThatHoldEachOtherAreNamedOnce) {
    ZuvObject& person = this->person(L"Walker", "male");
    const ZuvUIdent birth = model().addEvent(L"Birth", "1700");
    setText(model().object(birth), "class", "life");
    setText(model().object(birth), "sub-class", "birth");
    model().aggregate(person.getOId(), birth);
    ZuvDatabaseInstance& database = db.database();
    const auto place = [&](const wchar_t* name) {
        ZuvLogicalLocation location;
        location.setName(0, name);
        return database.addLocation(location);
    };
    const int town = place(L"Town");
    const int county = place(L"County");
    // Each holds the other.
    const auto hold = [&](int holder, int held) {
        ZuvReference aggregation(database.getUri(), ZUV_REF_LOC, held, ZUV_AGG);
        database.addReference(ZuvLocalIdent(holder, ZUV_LOCATION), aggregation, false);
    };
    hold(county, town);
    hold(town, county);
    ZuvReference link(database.getUri(), ZUV_REF_LOC, town, ZUV_LINK);
    database.addReference(birth.getLocalIdent(), link, false);

    std::wstring where;
    ZuvGedcomPlace(database, &model().object(birth), where);
    EXPECT_EQ(where, L"Town,County,");
    const std::vector<std::string> lines = linesOf(exported());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "2 PLAC Town,County,"), lines.end());
}

TEST_F(GedcomWriteTest, EventsWithTheirDatesAndPlaces) {
    ZuvObject& king = person(L"King", "");
    const auto event = [&](const char* kind, const char* subClass, const EventTime& when) {
        const ZuvUIdent ident = model().addEvent(L"Reign");
        ZuvObject& made = model().object(ident);
        setText(made, "class", kind);
        setText(made, "sub-class", subClass);
        made.setWhen(when);
        model().aggregate(king.getOId(), ident);
        return ident;
    };
    const ZuvCalendar* julian = ZuvCalendar::find("julian");
    const ZuvUIdent birth =
        event("life", "birth",
              EventTime(ZuvTime("12/03/1700", "DD/MM/YYYY", ZuvTimeModifier::MOD_AROUND, julian)));
    event("monarchy", "other",
          EventTime(ZuvTimeRange(ZuvTime(1720, ZuvTimeModifier::MOD_NONE),
                                 ZuvTime(1750, ZuvTimeModifier::MOD_NONE))));
    event("life", "death",
          EventTime(ZuvTime("05/06/1750 14:30", "DD/MM/YYYY HH24:MI", ZuvTimeModifier::MOD_NONE,
                            nullptr)));
    event("war", "other", EventTime(ZuvTime(1740, ZuvTimeModifier::MOD_NONE)));
    // The birth place: a town in a land, the land in a land that holds it back.
    ZuvLogicalLocation town;
    town.setName(0, L"Town");
    ZuvLogicalLocation land;
    land.setName(0, L"Land");
    const int townId = db.database().addLocation(town);
    const int landId = db.database().addLocation(land);
    const auto reference = [&](const ZuvLocalIdent& holder, int target, int ckind) {
        ZuvReference made(db.database().getUri(), ZUV_REF_LOC, target, ckind);
        db.database().addReference(holder, made, false);
    };
    reference(birth.getLocalIdent(), townId, ZUV_LINK);
    reference(ZuvLocalIdent(landId, ZUV_LOCATION), townId, ZUV_AGG);
    reference(ZuvLocalIdent(townId, ZUV_LOCATION), landId, ZUV_AGG);

    const std::string text = exported();
    EXPECT_EQ(structureProblems(text), std::vector<std::string>{});
    EXPECT_NE(text.find("1 BIRT\n2 DATE ABT @#DJULIAN@ 12 MAR 1700\n2 PLAC Town,Land,\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("1 TITL Reign\n2 DATE BET 1720 AND 1750\n"), std::string::npos);
    EXPECT_NE(text.find("1 DEAT\n2 DATE 05 JUN 1750\n3 TIME 14:30\n"), std::string::npos);
    EXPECT_EQ(text.find("1740"), std::string::npos);
}

TEST(GedcomDateTest, DateTexts) {
    const ZuvCalendar* julian = ZuvCalendar::find("julian");
    const ZuvCalendar* french = ZuvCalendar::find("french");
    const ZuvCalendar* islamic = ZuvCalendar::find("islamic");
    const struct {
        ZuvTime date;
        const char* text;
        const char* time;
    } kCases[] = {
        {ZuvTime(1900, ZuvTimeModifier::MOD_NONE), "1900", ""},
        {ZuvTime(1900, ZuvTimeModifier::MOD_BEFORE), "BEF 1900", ""},
        // GEDCOM has no year 0: a year before 1 is its number and B.C.
        {ZuvTime(-1, ZuvTimeModifier::MOD_NONE), "1 B.C.", ""},
        {ZuvTime("12/03/0000", "DD/MM/YYYY", ZuvTimeModifier::MOD_NONE, nullptr), "12 MAR 1 B.C.",
         ""},
        {ZuvTime(-44, ZuvTimeModifier::MOD_AFTER), "AFT 44 B.C.", ""},
        {ZuvTime("15/03/-43", "DD/MM/YYYY", ZuvTimeModifier::MOD_NONE, julian),
         "@#DJULIAN@ 15 MAR 44 B.C.", ""},
        {ZuvTime("03/1700", "MM/YYYY", ZuvTimeModifier::MOD_AFTER, nullptr), "AFT MAR 1700", ""},
        // The calendar escape is part of the date, which the qualifier precedes.
        {ZuvTime("12/03/1700", "DD/MM/YYYY", ZuvTimeModifier::MOD_AROUND, julian),
         "ABT @#DJULIAN@ 12 MAR 1700", ""},
        {ZuvTime("01/01/0002", "DD/MM/YYYY", ZuvTimeModifier::MOD_FROM, french), "FROM 22 SEP 1793",
         ""},
        {ZuvTime("05/06/1750 14:30", "DD/MM/YYYY HH24:MI", ZuvTimeModifier::MOD_TO, nullptr),
         "TO 05 JUN 1750", "14:30"},
        {ZuvTime("05/06/1750 14", "DD/MM/YYYY HH24", ZuvTimeModifier::MOD_NONE, nullptr),
         "05 JUN 1750", "14:00"},
        {ZuvTime("01/01/1400", "DD/MM/YYYY", ZuvTimeModifier::MOD_NONE, islamic), "", ""},
        {ZuvTime(), "", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        std::wstring date;
        std::wstring time = L"stale";
        ZuvGedcomDate(c.date, date, time);
        if (c.date.getCalendar() == islamic) {
            // Converted to the Gregorian day: 1979.
            EXPECT_EQ(narrow(date).substr(narrow(date).size() - 4), "1979");
            continue;
        }
        EXPECT_EQ(narrow(date), c.text);
        EXPECT_EQ(narrow(time), c.time);
    }
    EXPECT_STREQ(ZuvGedcomPedigreeName(ZuvChildRelation::kNone), "birth");
    EXPECT_STREQ(ZuvGedcomAdopterName(ZuvGedcomAdopter::kNone), "BOTH");
}

TEST_F(GedcomWriteTest, AFileWrittenInPiecesHoldsTheWholeText) {
    // Long names make the export larger than one piece that goes to the file.
    for (int i = 0; i < 1500; ++i) person(longText(std::to_wstring(i)), i % 2 ? "male" : "female");
    ZuvGedcomWriter inMemory;
    ZuvWriteGedcom(db.database(), inMemory);
    ASSERT_TRUE(inMemory.close());
    ASSERT_GT(inMemory.getText().size(), std::size_t{2} << 20);
    EXPECT_EQ(exported(), inMemory.getText());
}

TEST_F(GedcomWriteTest, AFailedWriteLeavesWhatWasThere) {
    person(L"Somebody", "male");
    EXPECT_FALSE(ZuvExportGedcom(db.database(), (db.folder.path() / "no/such/out.ged").string()));
    // A folder in the way cannot be replaced, not even by the superuser.
    db.folder.write("taken.ged/inside", "kept");
    const auto before = std::distance(std::filesystem::directory_iterator(db.folder.path()),
                                      std::filesystem::directory_iterator());
    EXPECT_FALSE(ZuvExportGedcom(db.database(), (db.folder.path() / "taken.ged").string()));
    EXPECT_EQ(db.folder.read("taken.ged/inside"), "kept");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(db.folder.path()),
                            std::filesystem::directory_iterator()),
              before);
}

}  // namespace
