/*
 * Tests of the GEDCOM reader that run text through ZuvGedcomReader and compare the handler calls
 * it makes with expected lists. RecordingHandler writes every call as one line of text, indenting
 * the calls that belong to an individual, so a whole read becomes a vector of strings. readText is
 * the common path: it wraps the text in a string stream, names it "family.ged" and returns those
 * lines. Where warnings or errors matter, a CapturingSink created beside the read collects them.
 * The cases cover date forms and dual years, line endings, character sets (UTF-8, Latin-1, UTF-16,
 * ANSEL), the order of families, date line numbers, a missing trailer, held lines, cancelling,
 * overlong lines and reading from a path.
 */
#include "timeline/storage/gedcom_reader.h"

#include "base/text_transcoding.h"
#include "support/byte_notation.h"
#include "support/capturing_sink.h"
#include "timeline/storage/gedcom_event_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using urdal::test::withBytes;

// Where a date stands is shown apart (`RecordingHandler::dateLines`).
std::string show(const ZuvGedcomProperties& props) {
    // The size test puts a ';' only between entries, because the text holds just "{" until the
    // first one is added. Two properties give "{1=Ann;10=F}" and none give "{}". Entries follow
    // the iteration order of the properties.
    std::string text = "{";
    for (const auto& [key, value] : props) {
        if (text.size() > 1) text += ";";
        // Each wide value is turned back into local text so that it can be compared with plain
        // string literals.
        text += std::to_string(key) + "=" + VwWideToLocal(value);
    }
    return text + "}";
}

// Writes every call it receives as one line of text.
class RecordingHandler : public ZuvGedcomHandler, public ZuvGedcomIndividualSink {
  public:
    // Every read that is not cancelled puts "begin" first and "end" last, so the expected lists
    // open and close with them.
    void begin() override { calls.push_back("begin"); }
    void end() override { calls.push_back("end"); }
    void submitter(const std::string& id, const ZuvGedcomProperties& props) override {
        calls.push_back("submitter " + id + " " + show(props));
    }
    // Returning this sends the individual's events, properties and closing props into the same
    // list, each indented by two spaces under its "individual" line.
    ZuvGedcomIndividualSink* newIndividual(const std::string& id) override {
        calls.push_back("individual " + id);
        return this;
    }
    void header(const ZuvGedcomProperties& props) override {
        calls.push_back("header " + show(props));
        // The header's date is noted under the tag HEAD, which is how DatesTellTheLinesTheyStandOn
        // tells it apart from event dates.
        noteDateLine("HEAD", props);
    }
    void familyEvent(const std::string& husband, const std::string& wife, const std::string& tag,
                     const ZuvGedcomProperties& props) override {
        calls.push_back("family event " + husband + " " + wife + " " + tag + " " + show(props));
        // A family event's date is noted under its own tag, for example "MARR 6".
        noteDateLine(tag, props);
    }
    void child(const std::string& family, const std::string& husband, const std::string& wife,
               const std::string& child) override {
        calls.push_back("child " + family + " " + husband + " " + wife + " " + child);
    }
    void adoption(const std::string& individual, const std::string& family,
                  const std::string& adopter, const ZuvGedcomProperties& props) override {
        calls.push_back("adoption " + individual + " " + family + " " + adopter + " " +
                        show(props));
        // An adoption's date is noted under ADOP, whatever the tag of the record that holds it.
        noteDateLine("ADOP", props);
    }
    // Each query adds one to the counter, and the read is cancelled once the counter passes
    // cancelAfter. With cancelAfter 1 the first query gives 1 > 1, which is false, and the second
    // gives 2 > 1, which is true.
    bool isCancelled() override { return ++records > cancelAfter; }

    void event(const std::string& tag, const ZuvGedcomProperties& props) override {
        // The two leading blanks mark this event as part of the individual opened by the last
        // "individual" line.
        calls.push_back("  event " + tag + " " + show(props));
        noteDateLine(tag, props);
    }
    // The individual's own props, such as name, sex and note, arrive here once all of its lines
    // have been read.
    void end(const ZuvGedcomProperties& props) override { calls.push_back("  end " + show(props)); }
    // A property is shown by its name, for example "  property occupation Miller".
    void property(const std::string& name, const std::wstring& value) override {
        calls.push_back("  property " + name + " " + VwWideToLocal(value));
    }

    // Every handler call in the order it arrived, one string each.
    std::vector<std::string> calls;
    // "TAG LINE" for each date handed over, TAG the event's or the record's.
    std::vector<std::string> dateLines;
    // The number of isCancelled queries made so far.
    int records = 0;
    // The default is high enough that no ordinary test reaches it.
    int cancelAfter = 1 << 30;

  private:
    void noteDateLine(const std::string& tag, const ZuvGedcomProperties& props) {
        // A dateLine of 0 means no date was handed over, so nothing is noted. An empty "2 DATE"
        // line gives no entry for this reason.
        if (props.dateLine != 0) dateLines.push_back(tag + " " + std::to_string(props.dateLine));
    }
};

// The reader gets the name "family.ged", which then shows up as the header's first property and in
// warnings. The read's own result is passed out only when complete is given.
std::vector<std::string> readText(const std::string& text, bool* complete = nullptr) {
    std::istringstream input(text);
    RecordingHandler handler;
    const bool result = ZuvGedcomReader(handler, input, "family.ged").read();
    if (complete) *complete = result;
    return handler.calls;
}

// One individual with the line forms that the variants below rewrite.
const std::string kPerson =
    "0 HEAD\n"
    "1 CHAR UTF-8\n"
    "0 @I1@ INDI\n"
    "1 NAME Anne /Smith/\n"
    "1 _CUSTOM value\n"
    "2 _DEEPER\n"
    "10 NAME Wrong\n"
    "1 SEX F\n"
    "1 BIRT\n"
    "2 DATE 12 MAR 1700\n"
    "3 TIME 10:00\n"
    "2 PLAC Town,\n"
    "3 CONC  Land\n"
    "1 NOTE first\n"
    "2 CONT second\n"
    "0 TRLR\n";

// kPerson should give exactly this list. Its custom _CUSTOM and _DEEPER lines and the stray "10
// NAME Wrong" leave no trace. CONC joins "Town," and " Land" with nothing between them, and CONT
// joins "first" and "second" with a line break.
const std::vector<std::string> kPersonCalls = {
    "begin",
    "header {1=family.ged;14=UTF-8}",
    "individual @I1@",
    "  event BIRT {5=12 MAR 1700;7=10:00;12=Town, Land}",
    "  end {1=Anne /Smith/;10=F;11=first\nsecond}",
    "end",
};

// Each search starts after the text just put in, so a `to` that contains `from` is not replaced
// again. Replacing "\n" with "\r\n" therefore moves past every new "\r\n".
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(GedcomReaderTest, RecordsReachTheHandlerInFileOrder) {
    // The NOTE record @N1@, the FAMS link and the SOUR under DEAT's note are expected to give no
    // call of their own.
    const std::string file =
        "0 HEAD\n"
        "1 SOUR Urdal\n"
        "2 VERS 1.0\n"
        "1 DEST ANY\n"
        "1 GEDC 5.5\n"
        "2 FORM LINEAGE-LINKED\n"
        "1 DATE 1 JAN 2000\n"
        "2 TIME 12:30\n"
        "0 @S1@ SUBM\n"
        "1 NAME Sam\n"
        "0 @I1@ INDI\n"
        "1 NAME John /Doe/\n"
        "1 SEX M\n"
        "1 OCCU Miller\n"
        "1 TITL Duke\n"
        "2 PLAC Castle\n"
        "1 TITL Count\n"
        "2 DATE FROM 1900 TO 1910\n"
        "1 DEAT\n"
        "2 DATE BET 1950 AND 1951\n"
        "2 NOTE long\n"
        "3 CONC er\n"
        "3 SOUR @X@\n"
        "1 FAMS @F1@\n"
        "0 @N1@ NOTE skipped\n"
        "1 CONT too\n"
        "0 TRLR\n";
    // The header's DATE and TIME end up in the header's properties, and OCCU comes out as a
    // property call rather than an event.
    const std::vector<std::string> expected = {
        "begin",
        "header {1=family.ged;2=Urdal;5=1 JAN 2000;7=12:30;13=5.5;15=ANY}",
        "submitter @S1@ {1=Sam}",
        "individual @I1@",
        "  property occupation Miller",
        "  event TITL {1=Duke;6=death;12=Castle}",
        "  event TITL {1=Count;5=1900;6=1910}",
        "  event DEAT {5=1950;6=1951;11=longer}",
        "  end {1=John /Doe/;10=M}",
        "end",
    };
    bool complete = false;
    // The result must match exactly, and the read must report itself complete.
    EXPECT_EQ(readText(file, &complete), expected);
    EXPECT_TRUE(complete);
}

TEST(GedcomReaderTest, DateForms) {
    struct Case {
        const char* value;
        const char* props;
    };
    // An unknown calendar escape keeps the whole value. A range missing its second date gives no
    // properties at all. An empty value still gives an empty entry, "5=".
    const Case cases[] = {
        {"@#DJULIAN@ ABT 12 MAR 1700", "{5=12 MAR 1700;8=ABT;9=julian}"},
        {"@#DFRENCH R@ 1 VEND 10", "{5=1 VEND 10;9=french}"},
        {"@#DGREGORIAN@ 1900", "{5=1900}"},
        {"@#DMAYAN@ 1900", "{5=@#DMAYAN@ 1900}"},
        {"BET 1900 AND 1910", "{5=1900;6=1910}"},
        {"BET 1900", "{}"},
        {"BET 1900 AND", "{}"},
        {"FROM 1900 TO", "{}"},
        {"FROM 1900 TO @#DJULIAN@", "{}"},
        {"FROM 1900", "{5=1900;8=FROM}"},
        {"FROM 1900 TO 1910", "{5=1900;6=1910}"},
        {"TO 1910", "{5=1910;8=TO}"},
        {"BEF 1900", "{5=1900;8=BEF}"},
        {"ABT. 1886", "{5=1886;8=ABT}"},
        {"ABOUT 1886", "{5=ABOUT 1886}"},
        {"  MAR   1700  ", "{5=MAR   1700}"},
        {"INT 1900 (in the war)", "{5=1900}"},
        {"abt. 1886", "{5=1886;8=ABT}"},
        {"Bet. 1900 and 1910", "{5=1900;6=1910}"},
        {"", "{5=}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // There is no header or trailer here: the date stands under a birth of a lone individual.
        const std::vector<std::string> calls =
            readText("0 @I1@ INDI\n1 BIRT\n2 DATE " + std::string(c.value) + "\n");
        // The five calls are begin, individual, the birth event, the individual's empty end and
        // end, so calls[2] is always the event.
        ASSERT_EQ(calls.size(), 5u);
        EXPECT_EQ(calls[2], "  event BIRT " + std::string(c.props));
    }
}

// A dual year is written for a day before 25 March in the years counted from
// that day: the day lies in the later year as years are counted now. No
// date is read earlier than the file says; a year alone spans both years.
// Events, adoptions and the header read their dates alike.
TEST(GedcomReaderTest, DualYearsAreReadAsYearsAreCountedNow) {
    struct Case {
        const char* value;
        const char* props;
    };
    // Each case is read in the header, in a birth and in an adoption, and all three must give the
    // same props.
    const Case cases[] = {
        {"16 JAN 1725/26", "{5=16 JAN 1726}"},
        {"24 MAR 1725/26", "{5=24 MAR 1726}"},
        {"25 MAR 1725/26", "{5=25 MAR 1725}"},
        {"10 APR 1725/26", "{5=10 APR 1725}"},
        {"31 DEC 1725/26", "{5=31 DEC 1725}"},
        {"FEB 1699/00", "{5=FEB 1700}"},
        {"MAR 1725/6", "{5=MAR 1726}"},
        {"APR 1725/26", "{5=APR 1725}"},
        {"1 jan 1699/1700", "{5=1 jan 1700}"},
        {"1725/26", "{5=1725;6=1726}"},
        {"ABT 1725/26", "{5=1725;6=1726;8=ABT}"},
        {"EST 16 JAN 1725/26", "{5=16 JAN 1726;8=EST}"},
        {"BEF 1725/26", "{5=1726;8=BEF}"},
        {"AFT 1725/26", "{5=1725;8=AFT}"},
        {"FROM 1725/26", "{5=1725;8=FROM}"},
        {"TO 1725/26", "{5=1726;8=TO}"},
        {"BEF 16 JAN 1725/26", "{5=16 JAN 1726;8=BEF}"},
        {"BET 1725/26 AND 1730/31", "{5=1725;6=1731}"},
        {"FROM 2 FEB 1725/26 TO 3 MAR 1730/31", "{5=2 FEB 1726;6=3 MAR 1731}"},
        {"BET MAY 1725/26 AND JAN 1730/31", "{5=MAY 1725;6=JAN 1731}"},
        {"@#DJULIAN@ 16 JAN 1725/26", "{5=16 JAN 1726;9=julian}"},
        {"@#DJULIAN@ 1725/26", "{5=1725;6=1726;9=julian;16=julian}"},
        {"@#DGREGORIAN@ 1725/26", "{5=1725;6=1726}"},
        {"BET @#DJULIAN@ 1725/26 AND 1730", "{5=1725;6=1730;9=julian}"},
        {"BET 1720 AND @#DJULIAN@ 1725/26", "{5=1720;6=1726;16=julian}"},
        // Not a dual year: kept as written.
        {"1725/27", "{5=1725/27}"},
        {"16 JAN /26", "{5=16 JAN /26}"},
        {"16 JAN 1725/", "{5=16 JAN 1725/}"},
        {"@#DFRENCH R@ 8/9", "{5=8/9;9=french}"},
        {"@#DHEBREW@ 5760/61", "{5=5760/61;9=hebrew}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string date = "DATE " + std::string(c.value) + "\n";
        const std::vector<std::string> calls =
            readText("0 HEAD\n1 " + date + "0 @I1@ INDI\n1 BIRT\n2 " + date + "1 ADOP\n2 " + date +
                     "2 FAMC @F1@\n3 ADOP BOTH\n0 TRLR\n");
        // The seven calls are begin, header, individual, BIRT, adoption, end of the individual and
        // end.
        ASSERT_EQ(calls.size(), 7u);
        // Adding 1 skips the case's '{', so "{5=16 JAN 1726}" is expected as "header
        // {1=family.ged;5=16 JAN 1726}".
        EXPECT_EQ(calls[1], "header {1=family.ged;" + std::string(c.props + 1));
        EXPECT_EQ(calls[3], "  event BIRT " + std::string(c.props));
        EXPECT_EQ(calls[4], "adoption @I1@ @F1@ BOTH " + std::string(c.props));
    }
}

TEST(GedcomReaderTest, LineFormsOfRealFilesGiveTheSameRecords) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Each variant rewrites kPerson's line forms: CR LF or lone CR endings, a UTF-8 byte-order
    // mark, empty lines, leading blanks, padding, a missing final line end, or text without a
    // level.
    const Case cases[] = {
        {"LF", kPerson},
        {"CR LF", replaceAll(kPerson, "\n", "\r\n")},
        {"lone CR", replaceAll(kPerson, "\n", "\r")},
        {"byte-order mark", "\xEF\xBB\xBF" + kPerson},
        {"empty lines", "\n" + replaceAll(kPerson, "\n", "\n\n  \n")},
        {"leading blanks", replaceAll(kPerson, "\n", "\n  ")},
        {"padded between level and tag", replaceAll(kPerson, "1 SEX", "1    SEX")},
        {"no final line end", kPerson.substr(0, kPerson.size() - 1)},
        {"lines without a level", replaceAll(kPerson, "1 SEX", "stray text\n1 SEX")},
    };
    // Every variant must give exactly kPersonCalls, so none of these forms may add, lose or change
    // a call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readText(c.text), kPersonCalls);
    }
}

TEST(GedcomReaderTest, ValuesEndAtTheLineAndPointersAreTrimmed) {
    // Every value here is empty or padded. HUSB, WIFE and CHIL carry blanks, a tab and a CR around
    // their pointers.
    const std::string file =
        "0 @I1@ INDI\n"
        "1 NOTE\n"
        "1 BIRT\n"
        "2 DATE\n"
        "2 PLAC\n"
        "3 CONT\n"
        "1 NAME\n"
        "0 @F1@ FAM\n"
        "1 HUSB @I1@  \r\n"
        "1 WIFE\t@I2@\n"
        "1 CHIL @I3@ \n";
    // Empty values still give entries ("5=", "11="). PLAC with an empty CONT gives just the line
    // break. The pointers come out without their blanks.
    const std::vector<std::string> expected = {
        "begin",          "individual @I1@",           "  event BIRT {5=;12=\n}",
        "  end {1=;11=}", "child @F1@ @I1@ @I2@ @I3@", "end",
    };
    EXPECT_EQ(readText(file), expected);
}

TEST(GedcomReaderTest, TextsAreUtf8OrLatin1AndHoldOnlyTextCharacters) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The Latin-1 case mixes a lone byte with a well-formed euro sequence. The expected text keeps
    // the euro and reads only the lone byte as Latin-1.
    const Case cases[] = {
        {"UTF-8", "Jos\xC3\xA9 \xE2\x82\xAC"},
        {"Latin-1", "Jos\xE9 \xE2\x82\xAC"},
        {"cut UTF-8 sequence", "Jos\xC3"},
        // No file of the model's formats could hold them.
        {"characters that are not text", "J\x01o\x1Fs\xC3\xA9 \xEF\xBF\xBE\xEF\xBF\xBF"},
    };
    // Entries pair with the cases by index. The cut sequence's lone lead byte is read as Latin-1
    // and comes out as two UTF-8 bytes. Control characters and the two noncharacters each become
    // the replacement character.
    const char* expected[] = {"Jos\xC3\xA9 \xE2\x82\xAC", "Jos\xC3\xA9 \xE2\x82\xAC", "Jos\xC3\x83",
                              "J\xEF\xBF\xBDo\xEF\xBF\xBDs\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::vector<std::string> calls =
            readText("0 @I1@ INDI\n1 NAME " + cases[i].bytes + "\n");
        // Four calls: begin, individual, the individual's end and end. calls[2] holds the name.
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(calls[2], "  end {1=" + std::string(expected[i]) + "}");
    }
}

// Each ASCII character is padded with a zero byte on the side the byte order asks for, with an
// optional byte-order mark in front. A byte above 0x7F is placed as it is, not encoded.
std::string utf16(const std::string& ascii, bool bigEndian, bool marked) {
    std::string bytes = marked ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char c : ascii) {
        bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return bytes;
}

TEST(GedcomReaderTest, Utf16FilesAreConverted) {
    const std::string text = "0 @I1@ INDI\r\n1 NAME Ann\r\n";
    const std::vector<std::string> expected = {"begin", "individual @I1@", "  end {1=Ann}", "end"};
    // All four combinations of byte order and mark must give the same calls, so an unmarked UTF-16
    // file has to be recognised too.
    for (bool bigEndian : {false, true}) {
        for (bool marked : {false, true}) {
            SCOPED_TRACE(std::string(bigEndian ? "big" : "little") + (marked ? " marked" : ""));
            EXPECT_EQ(readText(utf16(text, bigEndian, marked)), expected);
        }
    }
    // A character outside the basic plane, written as a surrogate pair.
    const std::string clef = std::string("\xFF\xFE") + utf16("0 @I1@ INDI\n1 NAME ", false, false) +
                             "\x34\xD8\x1E\xDD" + utf16("\n", false, false);
    EXPECT_EQ(readText(clef)[2], "  end {1=\xF0\x9D\x84\x9E}");
}

// A file of an older program: marks before their letters, letters of ANSEL's
// own, and in the header a CHAR after a text that it rules.
const std::string kAnselPerson = withBytes(
    "0 HEAD\n"
    "1 SOUR Fr<E8>ohlich\n"
    "1 CHAR ANSEL\n"
    "0 @I1@ INDI\n"
    "1 NAME Ren<E2>e /M<E8>uller/\n"
    "1 BIRT\n"
    "2 DATE 2 MAR 1850\n"
    "2 PLAC R<B2>nne\n"
    "1 NOTE <E2>\n"
    "2 CONC a<E2>\n"
    "2 CONT <A1><E2>od<E2>z @@ home\n"
    "0 TRLR\n");

TEST(GedcomReaderTest, AnselFilesGiveTheirCharacters) {
    // The header's SOUR stands before its CHAR ANSEL line yet is read as ANSEL, so the header is
    // not handed over before its CHAR is seen.
    const std::vector<std::string> expected = {
        "begin",
        "header {1=family.ged;2=Fröhlich;14=ANSEL}",
        "individual @I1@",
        "  event BIRT {5=2 MAR 1850;12=Rønne}",
        // A continuation joins a mark to its letter; a mark before a line
        // break has none.
        "  end {1=René /Müller/;11=á\u0301\nŁódź @ home}",
        "end",
    };
    EXPECT_EQ(readText(kAnselPerson), expected);
    // The header's words are what it says.
    std::vector<std::string> lowerCase = expected;
    lowerCase[1] = "header {1=family.ged;2=Fröhlich;14= ansel }";
    EXPECT_EQ(readText(replaceAll(kAnselPerson, "CHAR ANSEL", "CHAR  ansel ")), lowerCase);
}

// What the header says of any other character set leaves the reading as it
// was, and so does ANSEL in a file that shows itself to be Unicode.
TEST(GedcomReaderTest, OnlyAnAnselHeaderMakesTextsAnsel) {
    // Returns the first of the individual's "  end" lines, or an empty string when the read gives
    // none.
    const auto nameRead = [](const std::string& text) {
        const std::vector<std::string> calls = readText(text);
        const auto end = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
            return call.starts_with("  end");
        });
        return end == calls.end() ? std::string() : *end;
    };
    const std::string file =
        withBytes("0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Ren<E2>e /M<E8>uller/\n");
    // The same ANSEL bytes read as Latin-1, which is what every case that does not select ANSEL
    // expects.
    const std::string latin1 = "  end {1=Renâe /Mèuller/}";
    struct Case {
        const char* name;
        std::string text;
        std::string read;
    };
    // A byte-order mark or UTF-16 shows the file to be Unicode, so its CHAR ANSEL is disregarded.
    // In the UTF-16 case the character after "Ren" is a UTF-16 unit, not an ANSEL mark.
    const Case cases[] = {
        {"ANSEL", file, "  end {1=René /Müller/}"},
        {"UTF-8", replaceAll(file, "ANSEL", "UTF-8"), latin1},
        {"UNICODE", replaceAll(file, "ANSEL", "UNICODE"), latin1},
        {"ANSI", replaceAll(file, "ANSEL", "ANSI"), latin1},
        {"a longer name", replaceAll(file, "ANSEL", "ANSELX"), latin1},
        {"no CHAR", replaceAll(file, "1 CHAR ANSEL\n", ""), latin1},
        {"a CHAR below another tag", replaceAll(file, "1 CHAR", "1 GEDC\n2 CHAR"), latin1},
        {"byte-order mark", "\xEF\xBB\xBF" + file, latin1},
        {"UTF-8 behind a byte-order mark",
         "\xEF\xBB\xBF" + replaceAll(file, withBytes("<E2>e"), "é"), "  end {1=René /Mèuller/}"},
        {"UTF-16",
         utf16("0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Ren", false, true) +
             withBytes("<E9><00>") + utf16("\n", false, false),
         "  end {1=René}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nameRead(c.text), c.read);
    }
}

// The names of the individuals that the text gives, in order.
std::vector<std::string> namesRead(const std::vector<std::string>& calls) {
    // Collects the value of key 1 from each individual's end line, up to the next ';' or '}'. "
    // end {1=Ann;10=F}" gives "Ann". End lines that do not start with 1= are passed over.
    std::vector<std::string> names;
    for (const std::string& call : calls) {
        if (!call.starts_with("  end {1=")) continue;
        const std::size_t start = call.find('=') + 1;
        names.push_back(call.substr(start, call.find_first_of(";}", start) - start));
    }
    return names;
}

// A stream that cannot go back, as a pipe.
class ForwardOnlyBuffer : public std::stringbuf {
  public:
    using std::stringbuf::stringbuf;

  protected:
    // Returning -1 reports a failed seek, so the reader cannot go back to the start after looking
    // ahead.
    pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override {
        return pos_type(-1);
    }
    pos_type seekpos(pos_type, std::ios::openmode) override { return pos_type(-1); }
};

// A file labelled ANSEL whose bytes are UTF-8 (a header kept when the text was
// converted, a file edited in a UTF-8 editor) reads as UTF-8. The whole file
// decides, once, the header's own texts included: one byte anywhere that is
// not part of well-formed UTF-8, or no character of more than one byte,
// leaves the file ANSEL, every text of it.
TEST(GedcomReaderTest, AnAnselHeaderOverUtf8TextsIsReadAsUtf8) {
    // The header's SOUR holds a UTF-8 character and stands before CHAR ANSEL, so whether the whole
    // file is UTF-8 also decides how the header is read.
    const std::string header = "0 HEAD\n1 SOUR Fröhlich\n1 CHAR ANSEL\n";
    const std::string rene = "0 @I1@ INDI\n1 NAME René /Müller/\n";
    // Far enough to put what follows past the first pieces that the file is read in.
    const std::string far = "0 @N1@ NOTE " + std::string(200000, 'x') + "\n";
    const std::string krakow = "0 @I2@ INDI\n1 NAME Kraków\n";
    const std::string anselKrakow = withBytes("0 @I2@ INDI\n1 NAME Krak<E2>ow\n");
    // A character whose bytes lie on both sides of 65,536 bytes into the file.
    const std::string straddling =
        "0 @I3@ INDI\n1 NOTE " + std::string(65535 - header.size() - 20, 'x') + "é\n";
    const std::vector<std::string> utf8 = {"René /Müller/", "Kraków"};
    // Read as ANSEL, "é" is "©♭", "ó" is "©đ" and "ö" is "©œ".
    const std::vector<std::string> ansel = {"Ren©♭ /M©ơller/", "Krak©đw"};
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> names;
        const char* source;
    };
    // One byte that is not well-formed UTF-8, anywhere in the file, turns every text to ANSEL.
    // That holds for bytes before the header, a cut character at the end, an encoded surrogate and
    // an overlong form. Only the case with no character of more than one byte keeps the plain
    // names unchanged.
    const Case cases[] = {
        {"UTF-8", header + rene + krakow, utf8, "Fröhlich"},
        {"UTF-8 far on", header + rene + far + krakow, utf8, "Fröhlich"},
        {"a character across pieces", header + straddling + rene + far + krakow, utf8, "Fröhlich"},
        {"an ANSEL mark far on",
         header + rene + far + anselKrakow,
         {"Ren©♭ /M©ơller/", "Kraków"},
         "Fr©œhlich"},
        {"an ANSEL mark before the header", withBytes("Krak<E2>ow\n") + header + rene + krakow,
         ansel, "Fr©œhlich"},
        {"a character cut short at the end", header + rene + krakow + "1 NOTE \xC3", ansel,
         "Fr©œhlich"},
        {"an encoded surrogate", header + rene + krakow + "1 NOTE \xED\xA0\x80\n", ansel,
         "Fr©œhlich"},
        {"an overlong form", header + rene + krakow + "1 NOTE \xC0\xAE\n", ansel, "Fr©œhlich"},
        {"no character of more than one byte",
         header + "0 @I1@ INDI\n1 NAME Rene\n",
         {"Rene"},
         "Fröhlich"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> calls = readText(c.text);
        EXPECT_EQ(namesRead(calls), c.names);
        // calls[1] must be the header, whose SOUR shows which way the whole file was read.
        ASSERT_GE(calls.size(), 2u);
        EXPECT_TRUE(calls[1].starts_with(std::string("header {1=family.ged;2=") + c.source))
            << calls[1];
    }
    // Read from its file, as a user opens it.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "urdal_gedcom_utf8_under_ansel";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "tree.ged").string();
    // The same far text is written to a real file so that ZuvReadGedcomFile, which reads from a
    // path, is tested as well.
    std::ofstream(path, std::ios::binary) << header + rene + far + krakow;
    RecordingHandler handler;
    EXPECT_TRUE(ZuvReadGedcomFile(path, &handler));
    EXPECT_EQ(namesRead(handler.calls), utf8);
    std::filesystem::remove_all(folder);
    // A stream that cannot go back cannot show the whole file: its header
    // holds, and the read goes on where it was.
    ForwardOnlyBuffer bytes(header + rene + far + krakow);
    std::istream forwardOnly(&bytes);
    RecordingHandler forward;
    // Without seeking back the reader cannot look over the whole file first, so the header's ANSEL
    // holds. The read still succeeds, with ANSEL names.
    EXPECT_TRUE(ZuvGedcomReader(forward, forwardOnly, "family.ged").read());
    EXPECT_EQ(namesRead(forward.calls), ansel);
    // Lines of a text in memory.
    for (const auto& [text, utf8] : {std::pair{header + rene, true},
                                     {std::string("0 HEAD\n1 CHAR ANSEL\n"), false},
                                     {header + rene + withBytes("<E2>e"), false}}) {
        SCOPED_TRACE(text);
        ZuvGedcomLineReader lines{std::string_view(text)};
        EXPECT_EQ(lines.readsAsUtf8(), utf8);
    }
}

TEST(GedcomReaderTest, FamiliesBeforeTheirMembersComeAfterEveryIndividual) {
    // F1 names its members before any of them is read. Its MARR and ENGA and its children are
    // expected only after every individual. F2's MARR, which has only a husband, is expected to
    // give no call.
    const std::string file =
        "0 @F1@ FAM\n"
        "1 CHIL @I3@\n"
        "1 MARR\n"
        "2 DATE 1890\n"
        "1 HUSB @I1@\n"
        "1 CHIL @I4@\n"
        "1 WIFE @I2@\n"
        "1 ENGA\n"
        "0 @F2@ FAM\n"
        "1 MARR\n"
        "1 HUSB @I1@\n"
        "0 @I1@ INDI\n"
        "0 @I3@ INDI\n"
        "1 ADOP\n"
        "2 DATE 1900\n"
        "2 FAMC @F1@ \n"
        "3 ADOP HUSB\n"
        "2 DATE 1901\n"
        "2 FAMC @F9@\n"
        "1 NAME Child\n";
    // The adoption into F1 is handed over inside @I3@. The second adoption, into @F9@, gives no
    // call.
    const std::vector<std::string> expected = {
        "begin",
        "individual @I1@",
        "  end {}",
        "individual @I3@",
        "adoption @I3@ @F1@ HUSB {5=1900}",
        "  end {1=Child}",
        "family event @I1@ @I2@ MARR {5=1890}",
        "family event @I1@ @I2@ ENGA {}",
        "child @F1@ @I1@ @I2@ @I3@",
        "child @F1@ @I1@ @I2@ @I4@",
        "end",
    };
    EXPECT_EQ(readText(file), expected);
    // A family whose last line has no line end still gives its child. The husband and wife are
    // empty, hence the three blanks.
    const std::vector<std::string> last = {"begin", "child @F1@   @I1@", "end"};
    EXPECT_EQ(readText("0 @F1@ FAM\n1 CHIL @I1@"), last);
    // A family with no lines gives nothing between begin and end.
    EXPECT_EQ(readText("0 @F1@ FAM"), (std::vector<std::string>{"begin", "end"}));
    // When a family's members are already read, its child call comes right away, before @I2@. Here
    // @I1@ is both the husband and the child, and the wife is empty.
    const std::vector<std::string> inOrder = {
        "begin",           "individual @I1@", "  end {}", "child @F1@ @I1@  @I1@",
        "individual @I2@", "  end {}",        "end",
    };
    EXPECT_EQ(readText("0 @I1@ INDI\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I1@ \n0 @I2@ INDI\n"),
              inOrder);
}

// Programs write a family's CHIL lines before its HUSB and WIFE, between them
// or after them: each child comes with both spouses, after the family's
// events.
TEST(GedcomReaderTest, AFamilysChildrenComeWithBothSpousesWhereverTheirLinesStand) {
    const std::string husband = "1 HUSB @I1@\n";
    const std::string wife = "1 WIFE @I2@\n";
    const std::string marriage = "1 MARR\n2 DATE 1890\n";
    const std::string children = "1 CHIL @I3@\n1 CHIL @I4@\n";
    struct Case {
        const char* name;
        std::string lines;
    };
    // Every order of CHIL, HUSB, WIFE and MARR lines must give the same calls: the event first,
    // then each child with both spouses.
    const Case cases[] = {
        {"spouses first", husband + wife + marriage + children},
        {"children first", children + husband + wife + marriage},
        {"children between the spouses", husband + children + wife + marriage},
        {"children first, wife before husband", children + marriage + wife + husband},
        {"one child on each side", "1 CHIL @I3@\n" + husband + wife + marriage + "1 CHIL @I4@\n"},
    };
    const std::vector<std::string> expected = {
        "begin",
        "family event @I1@ @I2@ MARR {5=1890}",
        "child @F1@ @I1@ @I2@ @I3@",
        "child @F1@ @I1@ @I2@ @I4@",
        "end",
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readText("0 @F1@ FAM\n" + c.lines + "0 TRLR\n"), expected);
    }
}

// A date tells the line that it stands on, counted as an editor counts the
// lines of the file, wherever the record that holds it is handed over: a
// header held until its CHAR, a family that waits for its members, an event
// before the spouses, an adoption.
TEST(GedcomReaderTest, DatesTellTheLinesTheyStandOn) {
    const std::string file =
        "0 HEAD\n"             // 1
        "1 DATE 1 JAN 2000\n"  // 2
        "1 CHAR UTF-8\n"       // 3
        "0 @F1@ FAM\n"         // 4
        "1 MARR\n"             // 5
        "2 DATE 1890\n"        // 6
        "1 HUSB @I1@\n"        // 7
        "1 WIFE @I2@\n"        // 8
        "0 @I1@ INDI\n"        // 9
        "1 BIRT\n"             // 10
        "2 DATE\n"             // 11: no text, no date
        "1 DEAT\n"             // 12
        "2 DATE BET 1950\n"    // 13: a date, though none is read
        "1 ADOP\n"             // 14
        "2 DATE 1900\n"        // 15
        "2 FAMC @F1@\n"        // 16
        "3 ADOP BOTH\n"        // 17
        "0 @I2@ INDI\n"        // 18
        "0 TRLR\n";            // 19
    const std::vector<std::string> lines = {"HEAD 2", "DEAT 13", "ADOP 15", "MARR 6"};
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"LF", file, lines},
        {"CR LF", replaceAll(file, "\n", "\r\n"), lines},
        {"lone CR", replaceAll(file, "\n", "\r"), lines},
        {"byte-order mark", "\xEF\xBB\xBF" + file, lines},
        {"UTF-16", utf16(file, false, true), lines},
        {"leading blanks", replaceAll(file, "\n", "\n  "), lines},
        // Every line counts, those that hold nothing to read too.
        {"an empty line and a line without a level",
         replaceAll(file, "0 @F1@ FAM\n", "\nstray text\r\n0 @F1@ FAM\n"),
         {"HEAD 2", "DEAT 15", "ADOP 17", "MARR 8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream input(c.text);
        RecordingHandler handler;
        // Each line form must give the same numbers, as an editor would count lines in the file as
        // stored.
        EXPECT_TRUE(ZuvGedcomReader(handler, input, "family.ged").read());
        EXPECT_EQ(handler.dateLines, c.lines);
    }
}

// A GEDCOM file ends with its trailer record. One that lacks it may be cut
// short, or still being written as it is read: it is read as far as it goes,
// and the user is told which file and where it ends.
TEST(GedcomReaderTest, ATextWithoutItsTrailerIsReadWithAWarning) {
    const std::string whole =
        "0 HEAD\n1 CHAR UTF-8\n"
        "0 @I1@ INDI\n1 NAME Ann\n1 BIRT\n2 DATE 12 MAR 1850\n"
        "0 @I2@ INDI\n1 NAME Bob\n"
        "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n"
        "0 TRLR\n";
    // Returns whole up to and including the first occurrence of text.
    const auto cutAfter = [&](const std::string& text) {
        return whole.substr(0, whole.find(text) + text.size());
    };
    // The line's text is shown when it is the last line of the file.
    const auto warning = [](int line, const std::string& text) {
        return "The GEDCOM file family.ged ends at line " + std::to_string(line) +
               (text.empty() ? "" : ", \"" + text + "\"") +
               ", without its trailer record (0 TRLR): it may be cut short or still being "
               "written, and what it lacks is not read.";
    };
    const std::string longName(100, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"whole", whole, {}},
        {"whole, CR LF and empty lines after the trailer",
         replaceAll(whole, "\n", "\r\n") + "\r\n\r\n",
         {}},
        {"cut after a record", cutAfter("1 NAME Bob\n"), {warning(8, "1 NAME Bob")}},
        {"cut inside a line", cutAfter("2 DATE 12 MA"), {warning(6, "2 DATE 12 MA")}},
        {"cut, then empty lines and a line without a level",
         cutAfter("1 NAME Bob\n") + "\n\r\n  \nstray\n",
         {warning(8, "")}},
        {"cut, CR LF",
         replaceAll(cutAfter("1 NAME Bob\n"), "\n", "\r\n"),
         {warning(8, "1 NAME Bob")}},
        {"cut inside a family", cutAfter("1 HUSB @I2@\n"), {warning(10, "1 HUSB @I2@")}},
        {"cut before the trailer's line end", cutAfter("0 TRLR"), {}},
        {"a record after the trailer", whole + "0 @I3@ INDI\n", {warning(13, "0 @I3@ INDI")}},
        {"UTF-16, cut", utf16(cutAfter("1 NAME Ann"), true, true), {warning(4, "1 NAME Ann")}},
        {"a long last line",
         "0 @I1@ INDI\n1 NOTE " + longName,
         {warning(2, "1 NOTE " + std::string(73, 'x') + "...")}},
        // No GEDCOM file at all: its read is refused for that.
        {"empty", "", {}},
        {"no record", "hello\nworld\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        urdal::test::CapturingSink sink;
        bool complete = false;
        // Every case, the cut, empty and recordless ones too, must report the read as complete.
        // The only difference between them is the warnings.
        readText(c.text, &complete);
        EXPECT_TRUE(complete);
        // The warnings must match exactly, so a whole file must give none at all.
        EXPECT_EQ(sink.warnings, c.warnings);
    }
}

TEST(GedcomReaderTest, HeldLinesComeBackAsTheyWereSplit) {
    // Rewinds before walking the lines, so a list can be shown more than once. Each line is
    // written as level|id|tag|value.
    const auto show = [](ZuvGedcomHeldLines& held) {
        std::string text;
        held.rewind();
        for (ZuvGedcomLine line; held.next(line);) {
            text += std::to_string(line.level) + "|" + std::string(line.id) + "|" +
                    std::string(line.tag) + "|" + std::string(line.value) + "\n";
        }
        return text;
    };
    ZuvGedcomHeldLines first;
    ZuvGedcomHeldLines second;
    // "12 CHIL  @I1@ " splits into level 12 and tag CHIL with an empty id. Its value " @I1@ "
    // loses only the one separating blank; the rest is kept.
    for (const char* text : {"0 @F1@ FAM", "12 CHIL  @I1@ ", "1 NOTE"}) {
        ZuvGedcomLine line;
        ASSERT_TRUE(ZuvSplitGedcomLine(text, line));
        first.add(line);
    }
    ZuvGedcomLine line;
    ASSERT_TRUE(ZuvSplitGedcomLine("1 HUSB @I2@", line));
    second.add(line);
    const std::string firstLines = "0|@F1@|FAM|\n12||CHIL| @I1@ \n1||NOTE|\n";
    EXPECT_EQ(show(first), firstLines);
    // append adds first's lines after second's own, in their order, and first is shown again
    // afterwards from its own rewind.
    second.append(first);
    EXPECT_EQ(show(second), "1||HUSB|@I2@\n" + firstLines);
    // After clear, a rewound list gives no lines.
    first.clear();
    EXPECT_EQ(show(first), "");
}

TEST(GedcomReaderTest, CancellingStopsWithoutEnd) {
    const std::string file = "0 @I1@ INDI\n0 @I2@ INDI\n0 @F1@ FAM\n1 CHIL @I9@\n";
    struct Case {
        int cancelAfter;
        std::vector<std::string> calls;
    };
    // With cancelAfter 1 only @I1@ is read. With 3 both individuals are read, but the family is
    // not. Neither case ends with "end".
    const Case cases[] = {
        {1, {"begin", "individual @I1@", "  end {}"}},
        {3, {"begin", "individual @I1@", "  end {}", "individual @I2@", "  end {}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancelAfter);
        std::istringstream input(file);
        RecordingHandler handler;
        handler.cancelAfter = c.cancelAfter;
        // A cancelled read reports failure.
        EXPECT_FALSE(ZuvGedcomReader(handler, input, "x.ged").read());
        EXPECT_EQ(handler.calls, c.calls);
    }
}

TEST(GedcomReaderTest, OverlongLineIsCutAndTheReadGoesOn) {
    // The note is 100 characters longer than a line may be.
    const std::string name(ZuvGedcomLineReader::kMaxLineLength + 100, 'a');
    const std::vector<std::string> calls = readText("0 @I1@ INDI\n1 NOTE " + name + "\n1 SEX F\n");
    ASSERT_EQ(calls.size(), 4u);
    // The line is cut to kMaxLineLength characters. "1 NOTE " takes 7 of them, so the note keeps
    // kMaxLineLength - 7 a's. The SEX line after it is still read.
    const std::string note(ZuvGedcomLineReader::kMaxLineLength - 7, 'a');
    EXPECT_EQ(calls[2], "  end {10=F;11=" + note + "}");
}

TEST(GedcomReaderTest, ReadsFilesByPath) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "urdal_gedcom_reader_test";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "tree.ged").string();
    // CR LF endings and no trailer: this test checks the path, not the warnings.
    std::ofstream(path, std::ios::binary) << "0 HEAD\r\n0 @I1@ INDI\r\n";
    RecordingHandler handler;
    EXPECT_TRUE(ZuvReadGedcomFile(path, &handler));
    // When the file is read by path, the header's first property is the file's path, not
    // "family.ged".
    const std::vector<std::string> expected = {"begin", "header {1=" + path + "}",
                                               "individual @I1@", "  end {}", "end"};
    EXPECT_EQ(handler.calls, expected);
    // With no handler the read reports failure.
    EXPECT_FALSE(ZuvReadGedcomFile(path, nullptr));
    RecordingHandler unused;
    urdal::test::CapturingSink sink;
    const std::string missing = (folder / "missing.ged").string();
    // A missing file gives an error with the system's cause, and the handler receives no call at
    // all.
    EXPECT_FALSE(ZuvReadGedcomFile(missing, &unused));
    EXPECT_TRUE(unused.calls.empty());
    EXPECT_EQ(sink.errors, std::vector<std::string>{"Cannot read GEDCOM file " + missing +
                                                    ": No such file or directory"});
    std::filesystem::remove_all(folder);
}

TEST(GedcomReaderTest, DateFormatByNumberOfWords) {
    struct Case {
        const wchar_t* date;
        const char* pattern;
    };
    // The pattern follows the number of words: one or none gives "YYYY", two gives "SM YYYY",
    // three gives "DD SM YYYY". Blanks around and between words do not count, and "INT 12 MAR
    // 1700" gives the three-word pattern too.
    const Case cases[] = {
        {L"1900", "YYYY"},
        {L"", "YYYY"},
        {L"MAR 1700", "SM YYYY"},
        {L" MAR  1700 ", "SM YYYY"},
        {L"12 MAR 1700", "DD SM YYYY"},
        {L"INT 12 MAR 1700", "DD SM YYYY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VwWideToLocal(c.date));
        EXPECT_EQ(ZuvGedcomDateFormat(c.date), c.pattern);
    }
}

TEST(GedcomReaderTest, AFileWhoseReadFailsMidwayIsNoSuccess) {
    // Reading this process's memory from address 0 fails at the first byte.
    const std::string path = "/proc/self/mem";
    // Where this file does not exist, the test is skipped rather than failed.
    if (!std::filesystem::is_regular_file(path)) GTEST_SKIP() << "no " << path;
    RecordingHandler handler;
    urdal::test::CapturingSink sink;
    // The read fails after the file was opened, which is not the missing-file case and has an
    // error of its own.
    EXPECT_FALSE(ZuvReadGedcomFile(path, &handler));
    EXPECT_EQ(sink.errors,
              std::vector<std::string>{"Cannot read GEDCOM file " + path +
                                       ": the read failed before the end of the file"});
}

}  // namespace
