#include "native_read_support.h"
#include "timeline/support/model_consistency.h"
#include "timeline/support/native_round_trip.h"

#include "timeline/storage/native_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace urdal::test {
namespace {

size_t countOf(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

// Read, written, read and written again: both reads give the same model and
// both writes the same bytes.
void expectReadsAgree(const std::string& file, std::string& written) {
    TempDir folder;
    std::string firstModel;
    {
        NativeRead first;
        ASSERT_TRUE(first.read(file));
        firstModel = describeDatabase(first.database());
        ASSERT_TRUE(
            ZuvWriteDatabase(first.database(), false, (folder.path() / "first.udx").string()));
    }
    written = folder.read("first.udx");
    NativeRead second;
    ASSERT_TRUE(second.read(written));
    EXPECT_EQ(describeDatabase(second.database()), firstModel);
    ASSERT_TRUE(
        ZuvWriteDatabase(second.database(), false, (folder.path() / "second.udx").string()));
    EXPECT_EQ(folder.read("second.udx"), written);
}

TEST(NativeRereadTest, ARelationKeepsItsAggregationOnce) {
    std::string written;
    expectReadsAgree(
        udx("<property-set/>" + group("relation", R"(<object id="1" pid="null"><dating/>
        <reference type="event" c-kind="agg" id="3"/></object>)")),
        written);
    EXPECT_EQ(countOf(written, "c-kind=\"agg\""), 1u) << written;
}

TEST(NativeRereadTest, AnObjectWithoutAnIdKeepsItsReferences) {
    const std::string file =
        udx("<property-set/>" + group("event", R"(<object id="1"><dating/></object>)") +
            group("person", R"(<object id="1"><dating/>
        <reference type="event" c-kind="agg" id="1"/></object>
        <object><dating/><reference type="event" c-kind="agg" id="1"/></object>)"));
    {
        NativeRead read;
        ASSERT_TRUE(read.read(file));
        ASSERT_NE(read.object(2, ZUV_PERSON), nullptr);
        EXPECT_EQ(read.database().getReferences(ZuvLocalIdent(2, ZUV_PERSON)).size(), 1u);
        EXPECT_TRUE(read.database().getReferences(ZuvLocalIdent(0, ZUV_PERSON)).empty());
        EXPECT_EQ(read.object(1, ZUV_EVENT)->getPOId(), ZuvUIdent(read.dbid(), 1, ZUV_PERSON));
    }
    std::string written;
    expectReadsAgree(file, written);
    EXPECT_EQ(countOf(written, "pid=\"null\""), 2u) << written;
}

// A file that holds one id twice in a group: the second object takes the
// place of the first, and what the first held goes with it, so that the
// model holds together and a save and a read give it back.
TEST(NativeRereadTest, AnIdReadTwiceKeepsOnlyWhatItsLastObjectHolds) {
    const std::string file =
        udx("<property-set/>" + group("location", R"(<object id="9"><dating/></object>)") +
            group("person", R"(<object id="5"><dating/>
        <reference type="location" c-kind="agg" id="9"/></object>
        <object id="5"><dating/></object>)"));
    {
        NativeRead read;
        ASSERT_TRUE(read.read(file));
        EXPECT_TRUE(read.database().getReferences(ZuvLocalIdent(5, ZUV_PERSON)).empty());
        EXPECT_FALSE(read.object(9, ZUV_LOCATION)->getPOId().isValid());
        EXPECT_EQ(modelInconsistencies(read.database()), "");
    }
    std::string written;
    expectReadsAgree(file, written);
    EXPECT_EQ(countOf(written, "c-kind=\"agg\""), 0u) << written;
}

// An object held by two holders passes to the other when its parent lets it
// go, here as a person read twice under one id takes the place of the first.
TEST(NativeRereadTest, AnObjectLetGoByItsParentPassesToItsOtherHolder) {
    const std::string file = udx("<property-set/>" + group("location", R"(<object id="1"><dating/>
        <reference type="location" c-kind="agg" id="4"/></object>
        <object id="4"><dating/></object>)") +
                                 group("person", R"(<object id="3"><dating/>
        <reference type="location" c-kind="agg" id="4"/></object>
        <object id="3"><dating/></object>)"));
    {
        NativeRead read;
        ASSERT_TRUE(read.read(file));
        EXPECT_EQ(read.object(4, ZUV_LOCATION)->getPOId(), ZuvUIdent(read.dbid(), 1, ZUV_LOCATION));
        EXPECT_EQ(modelInconsistencies(read.database()), "");
    }
    std::string written;
    expectReadsAgree(file, written);
}

// An event of an old file read twice under one id, the first holding
// itself: the second takes no parent from what went with the first, and
// keeps what it holds itself.
TEST(NativeRereadTest, AnOldEventReadTwiceTakesNoParentFromTheFirst) {
    const std::string file = R"(<database version="1.1"><events>
        <event id="2"><references><child-ev id="2"/></references></event>
        <event id="2"><references><ev id="3"/></references></event>
        <event id="3"></event></events></database>)";
    NativeRead read;
    ASSERT_TRUE(read.read(file));
    EXPECT_FALSE(read.object(2, ZUV_EVENT)->getPOId().isValid());
    const ZuvReferenceSpan held = read.database().getReferences(ZuvLocalIdent(2, ZUV_EVENT));
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].getId(), 3);
    EXPECT_EQ(modelInconsistencies(read.database()), "");
}

// The same for a location of an old file: the second copy holds nothing of
// what the first held, and keeps what it holds itself.
TEST(NativeRereadTest, AnOldLocationReadTwiceKeepsNothingOfTheFirst) {
    struct Case {
        const char* secondCopy;
        int eventHeld;
    };
    constexpr Case kCases[] = {
        {R"(<loc id="5"/>)", 0},
        {R"(<loc id="5"><references><child-ev id="2"/></references></loc>)", 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.secondCopy);
        const std::string file = std::string(R"(<database version="1.1"><locations>
            <loc id="5"><references><loc id="6"/><child-ev id="1"/></references></loc>)") +
                                 c.secondCopy + R"(<loc id="6"/></locations>
            <events><event id="1"/><event id="2"/></events></database>)";
        NativeRead read;
        ASSERT_TRUE(read.read(file));
        ASSERT_NE(read.object(5, ZUV_LOCATION), nullptr);
        const ZuvReferenceSpan held = read.database().getReferences(ZuvLocalIdent(5, ZUV_LOCATION));
        ASSERT_EQ(held.size(), c.eventHeld == 0 ? 0u : 1u);
        if (c.eventHeld != 0) {
            EXPECT_EQ(held[0].getId(), c.eventHeld);
        }
        EXPECT_FALSE(read.object(1, ZUV_EVENT)->getPOId().isValid());
        EXPECT_EQ(modelInconsistencies(read.database()), "");
    }
}

// A relation is stored at its end, after its references are filed: read
// again under its id, it keeps what it holds itself and nothing of the first.
TEST(NativeRereadTest, ARelationReadTwiceKeepsWhatItsSecondCopyHolds) {
    const std::string file =
        udx("<property-set/>" + group("location", R"(<object id="3"><dating/></object>
        <object id="4"><dating/></object>)") +
            group("relation", R"(<object id="2"><dating/>
        <reference type="location" c-kind="agg" id="4"/></object>
        <object id="2"><dating/><reference type="location" c-kind="agg" id="3"/></object>)"));
    {
        NativeRead read;
        ASSERT_TRUE(read.read(file));
        const ZuvReferenceSpan held = read.database().getReferences(ZuvLocalIdent(2, ZUV_RELATION));
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0].getId(), 3);
        EXPECT_FALSE(read.object(4, ZUV_LOCATION)->getPOId().isValid());
    }
    std::string written;
    expectReadsAgree(file, written);
}

TEST(NativeRereadTest, ADateThatReadsAsNoneLeavesTheTimeUnknown) {
    const std::string file = udx("<property-set/>" + group("event", R"(<object id="1"><dating>
        <date-time format="ADYTYY-MM-DD" calendar="julian" mod="around">1700-03-12</date-time>
        </dating></object>)"));
    {
        NativeRead read;
        ASSERT_TRUE(read.read(file));
        EXPECT_EQ(read.object(1, ZUV_EVENT)->getWhen().getType(), EventTime::kUnknown);
    }
    std::string written;
    expectReadsAgree(file, written);
}

// A database made here has none of the properties that a read gives every
// database, empty: saved, read and saved again, it gives the same bytes.
TEST(NativeRereadTest, ANewDatabaseSavedTwiceGivesTheSameBytes) {
    TempDir folder;
    {
        FixtureDatabase made("made");
        made.addEvent(L"Only");
        ASSERT_TRUE(
            ZuvWriteDatabase(made.database(), false, (folder.path() / "first.udx").string()));
    }
    NativeRead read;
    ASSERT_TRUE(read.read(folder.read("first.udx")));
    ASSERT_TRUE(ZuvWriteDatabase(read.database(), false, (folder.path() / "second.udx").string()));
    EXPECT_EQ(folder.read("second.udx"), folder.read("first.udx"));
}

}  // namespace
}  // namespace urdal::test
