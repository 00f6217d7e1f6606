/*
 * Reads files in the older layouts and checks the model they give and the errors they report.
 * Version 1.1 has separate events, locations and media sections, and version 1.0 has bare times.
 * The tests also check that writing such a model with the current writer and reading it back keeps
 * it. Each read uses its own NativeRead, so databases and error sinks are never shared between
 * reads. The upgrade check compares text descriptions of the two models, after dropping the
 * defaults that only a current file carries.
 */
#include "native_read_support.h"
#include "timeline/support/native_round_trip.h"

#include "timeline/model/logical_location.h"
#include "timeline/model/media_object.h"
#include "timeline/storage/native_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace urdal::test {
namespace {

// Turns a language code into its id, so expectations can name languages by code.
int language(const char* code) { return ZuvGetLanguageId(code, false); }

// Every element that the version 1.1 reader knows.
const char kVersion11[] = R"(<?xml version="1.0"?>
<database version="1.1" name="old">
  <evcontainer><evm pid="0" cid="1" pos="3"/><evm pid="1" cid="2"/><evm cid="9"/></evcontainer>
  <events>
    <event id="1"><name lg="en" val="War"/><desc lg="en" val="Long"/>
      <when typ="interval"/><time typ="4" year="1900"/><time typ="4" y="1910" mod="6"/>
      <references><ev id="3"/><child-ev id="2"/><loc id="5" dbname="other"/><mobj id="7"/></references>
      <mobjects><mobj id="7"/></mobjects><locations><loc id="5"/></locations>
      <rgis id="1"/><gt id="2"/></event>
    <event id="2"><desc lg="en">a&amp;</desc><desc lg="en">b</desc><desc lg="fr">c</desc>
      <when typ="interval"/><when typ="undef"/><time typ="13" c="19"/><time typ="9" year="1916" sec="86400"/></event>
    <event id="3"><when typ="punctual"/><time typ="8" year="1918" sec="864000" mod="2"/>
      <time typ="7" year="1"/></event>
  </events>
  <locations>
    <loc id="5"><name lg="en" val="Paris"/><rgis id="4" dbname="maps"/><rgt id="6"/><gt id="8"/></loc>
  </locations>
  <mobjects><picture id="7">http://h/p.png?a=1&amp;b=2</picture><picture id="8"/></mobjects>
  <gis><event id="99"/></gis>
</database>)";

TEST(NativeReaderOld, VersionOneOneGivesTheExpectedModel) {
    NativeRead r;
    ASSERT_TRUE(r.read(kVersion11));
    ZuvDatabaseInstance& database = r.database();
    // The root's name attribute becomes the uri.
    EXPECT_EQ(database.getUri(), "old");
    // Positions come from the evcontainer entries, keyed by parent and child. pid 0 with cid 1 and
    // pos 3 yields 3, an entry without pos yields -1, and an entry without a pid leaves its child
    // unplaced.
    EXPECT_EQ(database.getPosition(0, 1), 3);
    EXPECT_EQ(database.getPosition(1, 2), -1);
    EXPECT_FALSE(database.isPlaced(9));
    // The event inside the gis section is not read as an event, so only three are counted.
    ASSERT_EQ(database.getEvents().size(), 3u);

    const ZuvObject& war = *r.object(1, ZUV_EVENT);
    EXPECT_EQ(war.getNames().getText(language("en"), true), L"War");
    EXPECT_EQ(war.getComment(language("en"), true), L"Long");
    ASSERT_EQ(war.getWhen().getType(), EventTime::kInterval);
    EXPECT_EQ(war.getWhen().getBound(0).getYear(), 1900);
    EXPECT_EQ(war.getWhen().getBound(1).getYear(), 1910);
    // The mod attribute on the second time sets the end bound's modifier.
    EXPECT_EQ(war.getWhen().getBound(1).getModifier(), ZuvTimeModifier::MOD_BEFORE);
    const ZuvReferenceSpan references = database.getReferences(ZuvLocalIdent(1, ZUV_EVENT));
    // There are six references: the four inside the references element, plus the media object and
    // the location listed again under mobjects and locations.
    ASSERT_EQ(references.size(), 6u);
    EXPECT_EQ(references[0].getKind(), ZUV_REF_EVENT);
    EXPECT_EQ(references[1].getKind(), ZUV_REF_EVENT);
    EXPECT_TRUE(references[1].isAggregation());
    // Only the loc with a dbname points to another database. Every other reference takes the
    // root's name, as the loop below checks.
    EXPECT_EQ(references[2].getDatabaseName(), "other");
    EXPECT_EQ(references[3].getKind(), ZUV_REF_MOBJ);
    for (const ZuvReference& reference : references) {
        if (&reference != &references[2]) {
            EXPECT_EQ(reference.getDatabaseName(), "old");
        }
    }
    const std::string file = r.database().getPath();
    // Each report gives the file, line and column. The rgis and gt under an event, and time type 7
    // of event 3, are all reported, yet the read still succeeds.
    EXPECT_EQ(r.sink.errors,
              (std::vector<std::string>{
                  file + ", line 9, column 21: rgis or rgt tag cannot be included in event.",
                  file + ", line 9, column 33: gt tag cannot be included in event.",
                  file + ", line 13, column 31: Invalid time type: 7"}));

    // "undef" leaves the kind as it was: a century start and a date-time end.
    const ZuvObject& battle = *r.object(2, ZUV_EVENT);
    // The entity is decoded and the two English descriptions are joined, while the French one
    // stays separate.
    EXPECT_EQ(battle.getComment(language("en"), true), L"a&b");
    EXPECT_EQ(battle.getComment(language("fr"), true), L"c");
    ASSERT_EQ(battle.getWhen().getType(), EventTime::kInterval);
    EXPECT_EQ(battle.getWhen().getBound(0).getPrecision(), ZuvTimePrecision::DATE_CENTURY);
    EXPECT_EQ(battle.getWhen().getBound(1).getPrecision(), ZuvTimePrecision::DATE_TIME);
    EXPECT_EQ(battle.getWhen().getBound(1).getDay(), 2);
    // The child-ev inside event 1 makes event 1 the parent of event 2.
    EXPECT_EQ(battle.getParent(), r.object(1, ZUV_EVENT));

    const ZuvObject& truce = *r.object(3, ZUV_EVENT);
    ASSERT_EQ(truce.getWhen().getType(), EventTime::kSingleDate);
    EXPECT_EQ(truce.getWhen().getTime().getDay(), 11);
    EXPECT_EQ(truce.getWhen().getTime().getModifier(), ZuvTimeModifier::MOD_AROUND);

    const ZuvObject& paris = *r.object(5, ZUV_LOCATION);
    EXPECT_EQ(paris.getNames().getText(language("en"), true), L"Paris");
    const ZuvReferenceSpan gis = database.getReferences(ZuvLocalIdent(5, ZUV_LOCATION));
    // At a location, unlike at an event, rgis, rgt and gt are all taken as GIS references. The
    // rgis keeps its dbname, and the rgt takes the database's own name.
    ASSERT_EQ(gis.size(), 3u);
    EXPECT_EQ(gis[0].getDatabaseName(), "maps");
    EXPECT_EQ(gis[1].getDatabaseName(), "old");
    EXPECT_EQ(gis[2].getId(), 8);
    for (const ZuvReference& reference : gis) EXPECT_EQ(reference.getKind(), ZUV_REF_GIS);

    const MObjectMap& media = database.getMObjectDatabase().getObjects();
    ASSERT_EQ(media.size(), 2u);
    // A picture's text content is its path, with the entity decoded. An empty element gives an
    // empty path.
    EXPECT_EQ(database.getMObjectDatabase().find(7)->path(false), "http://h/p.png?a=1&b=2");
    EXPECT_EQ(database.getMObjectDatabase().find(8)->path(false), "");
    // A file in the old layout reports the current format name, not its own version.
    EXPECT_EQ(database.getFormat(), "UDX (1.3)");
}

TEST(NativeReaderOld, VersionOneZeroGivesTheExpectedModel) {
    NativeRead r;
    ASSERT_TRUE(r.read(R"(<database name="first"><list>
      <event id="3"><name lg="en" val="E"/><desc lg="en" val="D"/><when typ="1"/>
        <time val="1900"/></event>
      <event id="4"><when typ="0"/><time val="1900"/><time val="1910"/></event>
      <event id="5"><when typ="2"/><time val="?"/></event>
      <event id="6"><when typ="1"/><time val=""/></event>
      <event id="7"><when typ="2"/><time val="1914"/><time val="1918"/></event>
    </list></database>)",
                       "first.udx"));
    ZuvDatabaseInstance& database = r.database();
    EXPECT_EQ(database.getUri(), "first");
    // All five events are read from the list element.
    ASSERT_EQ(database.getEvents().size(), 5u);
    const ZuvObject& e3 = *r.object(3, ZUV_EVENT);
    EXPECT_EQ(e3.getNames().getText(language("en"), true), L"E");
    EXPECT_EQ(e3.getComment(language("en"), true), L"D");
    EXPECT_EQ(e3.getWhen().getType(), EventTime::kSingleDate);
    EXPECT_EQ(e3.getWhen().getTime().getYear(), 1900);
    const EventTime& e4 = r.object(4, ZUV_EVENT)->getWhen();
    ASSERT_EQ(e4.getType(), EventTime::kInterval);
    EXPECT_EQ(e4.getBound(1).getYear(), 1910);
    // The one "time" of event 5 starts an interval that it never ends.
    EXPECT_EQ(r.object(5, ZUV_EVENT)->getWhen().getType(), EventTime::kUnknown);
    // An empty time value leaves the dating invalid, not of unknown kind.
    EXPECT_FALSE(r.object(6, ZUV_EVENT)->getWhen().isValid());
    // Event 7 starts afresh: its first time is its start, not event 5's end.
    const EventTime& e7 = r.object(7, ZUV_EVENT)->getWhen();
    ASSERT_EQ(e7.getType(), EventTime::kInterval);
    EXPECT_EQ(e7.getBound(0).getYear(), 1914);
    EXPECT_EQ(e7.getBound(1).getYear(), 1918);
    // As with 1.1, the format reported is the current one.
    EXPECT_EQ(database.getFormat(), "UDX (1.3)");
}

// The database's own default properties, which a file of the current
// version always has and older files never had.
std::string withoutNewDefaults(const std::string& description) {
    // A line is dropped only when it names one of the three properties with an empty value. A file
    // that did set an author keeps that line in both descriptions.
    std::istringstream lines(description);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line != "  property author=" && line != "  property copyright=" &&
            line != "  property version=") {
            kept += line + "\n";
        }
    }
    return kept;
}

// Read, written by the current writer, read again: the same model.
void expectUpgradeKeepsEverything(const std::string& oldFile) {
    // The folder is declared outside the block, so the written file outlives the first reader and
    // the folder that reader made for itself.
    TempDir folder;
    const std::string upgraded = (folder.path() / "upgraded.udx").string();
    std::string before;
    {
        NativeRead old;
        ASSERT_TRUE(old.read(oldFile));
        before = describeDatabase(old.database());
        // Writes the model as it was read, in the current layout, into the outer folder.
        ASSERT_TRUE(ZuvWriteDatabase(old.database(), false, upgraded));
    }
    NativeRead current;
    current.database().setPath(upgraded);
    // No progress object is passed here, and the read must still succeed.
    ASSERT_TRUE(ZuvRepository::getInstance()->read(current.database(), nullptr));
    EXPECT_EQ(withoutNewDefaults(describeDatabase(current.database())), before);
}

TEST(NativeReaderOld, UpgradedFilesGiveTheSameModel) {
    struct Case {
        const char* name;
        const char* file;
    };
    // Each case is a whole file in an older layout. Its name goes to SCOPED_TRACE, so a failure
    // shows which file it came from.
    const Case cases[] = {
        {"1.1", kVersion11},
        {"1.0",
         R"(<database name="first"><event id="3"><name lg="en" val="E"/><desc lg="fr" val="D"/>
            <when typ="1"/><time val="1900"/></event><event id="4"><desc lg="fr" val=""/><when typ="0"/>
            <time val="1900"/><time val="1910"/></event></database>)"},
        // An event without an id is numbered when it is added: the event
        // that aggregates it under that number is its parent from the start.
        {"aggregated event without an id", R"(<database version="1.1"><events>
            <event id="1"><references><child-ev id="2"/></references></event><event/>
            </events></database>)"},
        {"aggregating event without an id", R"(<database version="1.1"><events>
            <event id="0"><references><child-ev id="2"/><ev id="2"/></references></event>
            <event id="2"/></events></database>)"},
        // Whatever order the file names them in, the least aggregator is the parent.
        {"event of two aggregations", R"(<database version="1.1" name="old"><events>
            <event id="3"><references><child-ev id="2"/></references></event><event id="2"/>
            <event id="1"><references><child-ev id="2"/></references></event>
            </events></database>)"},
        // Only the root names the database: the aggregation filed under the
        // name keeps its event's parent.
        {"database element within the root", R"(<database version="1.1" name="old"><events>
            <event id="1"><references><child-ev id="2"/></references></event><event id="2"/>
            </events><database name="other"/></database>)"},
        // Without a name, the database still holds what its aggregations name.
        {"event aggregating itself", R"(<database version="1.1"><events>
            <event id="1"><references><child-ev id="1"/></references></event>
            </events></database>)"},
        // A missing or unreadable year reads as 0, which no date has, and a
        // year beyond the dates would not read back.
        {"year 0 of version 1.1", R"(<database version="1.1"><events>
            <event id="1"><when typ="interval"/><time typ="4" year="0A50" mod="2"/><time typ="4" year="1900"/></event>
            <event id="2"><when typ="interval"/><time typ="5"/><time typ="13" c="0" mod="2"/></event>
            <event id="3"><when typ="punctual"/><time typ="4" mod="8"/></event>
            <event id="4"><when typ="interval"/><time typ="8" year="99999999999" mod="2"/>
            <time typ="13" c="-30000000"/></event>
            </events></database>)"},
        {"year 0 of version 1.0", R"(<database name="first">
            <event id="3"><when typ="2"/><time val="05/0000"/><time val="1910"/></event></database>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectUpgradeKeepsEverything(c.file);
    }
}

// The dating of one object never reaches the next: an event whose time is
// not read has no date, and an interval after one left half-read has its own.
TEST(NativeReaderOld, EachObjectIsDatedByItsOwnTimes) {
    NativeRead r;
    ASSERT_TRUE(r.read(R"(<database version="1.1"><events>
        <event id="1"><when typ="punctual"/><time typ="4" year="1900"/></event>
        <event id="2"><when typ="punctual"/><time typ="6" year="1905"/></event>
        <event id="3"><when typ="interval"/><time typ="4" year="1700"/></event>
        <event id="4"><when typ="interval"/><time typ="4" year="1800"/><time typ="4" year="1850"/></event>
        <event id="5"><time typ="4" year="1950"/></event>
        <event id="6"><when typ="interval"/><time typ="6" year="1"/><time typ="4" year="1990"/></event>
        </events></database>)"));
    EXPECT_EQ(r.object(1, ZUV_EVENT)->getWhen().getTime().getYear(), 1900);
    // Time type 6 is reported and leaves event 2 with no date.
    EXPECT_EQ(r.object(2, ZUV_EVENT)->getWhen().getType(), EventTime::kUnknown);
    // An interval without its end is not given one.
    EXPECT_EQ(r.object(3, ZUV_EVENT)->getWhen().getType(), EventTime::kUnknown);
    const EventTime& fourth = r.object(4, ZUV_EVENT)->getWhen();
    ASSERT_EQ(fourth.getType(), EventTime::kInterval);
    EXPECT_EQ(fourth.getBound(0).getYear(), 1800);
    EXPECT_EQ(fourth.getBound(1).getYear(), 1850);
    // Without a "when", a time is a single date, whatever came before.
    ASSERT_EQ(r.object(5, ZUV_EVENT)->getWhen().getType(), EventTime::kSingleDate);
    EXPECT_EQ(r.object(5, ZUV_EVENT)->getWhen().getTime().getYear(), 1950);
    // A start that is not read leaves the interval open there.
    const EventTime& sixth = r.object(6, ZUV_EVENT)->getWhen();
    ASSERT_EQ(sixth.getType(), EventTime::kInterval);
    EXPECT_FALSE(sixth.getBound(0).isValid());
    EXPECT_EQ(sixth.getBound(1).getYear(), 1990);
    const std::string file = r.database().getPath();
    // Only the two type-6 times are reported, each at its own line and column. The half-read
    // interval of event 3 adds no report.
    EXPECT_EQ(r.sink.errors,
              (std::vector<std::string>{file + ", line 3, column 72: Invalid time type: 6",
                                        file + ", line 7, column 69: Invalid time type: 6"}));
}

TEST(NativeReaderOld, OnlyTheRootNamesTheDatabase) {
    // The first file is version 1.1. The second has no version attribute and puts an event after
    // the nested database element.
    for (const char* file :
         {R"(<database version="1.1" name="old"><database name="other"/></database>)",
          R"(<database name="old"><database name="other"/><event id="3"/></database>)"}) {
        SCOPED_TRACE(file);
        NativeRead r;
        ASSERT_TRUE(r.read(file));
        EXPECT_EQ(r.database().getUri(), "old");
    }
}

TEST(NativeReaderOld, TheYearZeroIsRefused) {
    NativeRead r;
    ASSERT_TRUE(r.read(R"(<database version="1.1"><events>
        <event id="1"><when typ="punctual"/><time typ="4" year="0"/></event>
        <event id="2"><when typ="punctual"/><time typ="4" year="-1"/></event></events></database>)"));
    // Year 0 gives an invalid date, while -1 is read as written, so negative years are kept.
    EXPECT_FALSE(r.object(1, ZUV_EVENT)->getWhen().isValid());
    EXPECT_EQ(r.object(2, ZUV_EVENT)->getWhen().getTime().getYear(), -1);
    NativeRead first;
    // The 1.0 layout also refuses year 0 when it is written as month and year.
    ASSERT_TRUE(first.read(R"(<database name="first"><event id="3"><when typ="1"/>
        <time val="05/0000"/></event></database>)"));
    EXPECT_FALSE(first.object(3, ZUV_EVENT)->getWhen().isValid());
    // Only the sink of the 1.1 read is checked here. Its one report names year 0, and year -1 adds
    // none.
    ASSERT_EQ(r.sink.errors.size(), 1u);
    EXPECT_NE(r.sink.errors[0].find("year 0"), std::string::npos);
}

}  // namespace
}  // namespace urdal::test
