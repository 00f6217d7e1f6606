/*
 * Tests GISDbInstance::read on database files: write-and-read round trips judged by comparing
 * describeGis texts, the hand-written element forms the writer never produces, how references find
 * their objects, which elements are read at all, and how failures are reported. The fixture writes
 * each file into a temporary directory. Its CapturingSink collects the error reports a read sends,
 * so a test can check that there are none or exactly one.
 */
#include "gis/xml_reader.h"

#include "base/output_stream.h"
#include "base/xml_document.h"
#include "gis/chain.h"
#include "gis/db_instance.h"
#include "gis/line_string.h"
#include "gis/node_label.h"
#include "gis/text.h"
#include "gis/xml_writer.h"
#include "gis_description.h"
#include "support/capturing_sink.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

namespace {

using urdal::test::CapturingSink;
using urdal::test::TempDir;

class GISReaderTest : public ::testing::Test {
  protected:
    // Reads a file of that content into the instance.
    bool readText(const std::string& content, GISDbInstance& instance) {
        // dir.write stores the content under that name and returns its path, which read takes as a
        // string.
        return instance.read(dir.write("db.xml", content).string());
    }

    // Writes the instance into a database file and reads the file into a new instance.
    std::string roundTrip(const GISDbInstance& written, GISDbInstance& read) {
        // Writes, saves and reads in that order, checking each step. Returning the read instance's
        // description lets the caller compare it with the written one's.
        const std::string path = (dir.path() / "round.xml").string();
        VwXmlDocument document("database");
        EXPECT_TRUE(GISWriteDatabase(written, document.getRoot(), document.getDocument()));
        EXPECT_TRUE(document.save(path));
        EXPECT_TRUE(read.read(path));
        return describeGis(read);
    }

    static std::string gisFile(const std::string& content) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<database><gis id=\"3\" "
               "version=\"1.0\">" +
               content + "</gis></database>\n";
    }

    TempDir dir;
    CapturingSink sink;
};

// Builds a line string on the heap with the given id and points in order, for the test to add to
// an instance or container.
GISLineString* lineString(int id, std::initializer_list<GISPoint> points) {
    auto* line = new GISLineString;
    line->setId(id);
    for (const GISPoint& point : points) line->addPoint(point);
    return line;
}

GISNodeLabel* nodeLabel(int id, GISPoint point, int layer, const std::wstring& label) {
    auto* node = new GISNodeLabel(point, layer);
    node->setId(id);
    node->setLabel(label);
    return node;
}

TEST_F(GISReaderTest, EveryObjectKindSurvivesARoundTrip) {
    GISDbInstance written;
    written.setId(42);
    // The non-ASCII label checks that wide text survives the file's encoding.
    GISNodeLabel* town =
        nodeLabel(1, {48.8566101, 2.3522219}, 5, L"Saint-\u00c9tienne \u65e5\u672c");
    written.addObject(town);
    // Coordinates such as 0.1 + 0.2 and -1e-300 come back unchanged only if they are written at
    // full precision.
    written.addObject(nodeLabel(2, {0.1 + 0.2, -1e-300}, 0, L""));
    GISLineString* river = lineString(4, {{1, 2}, {3.25, 4}, {5, 6}});
    GISLineString* bank = lineString(5, {{5, 6}, {1, 2}});
    written.addObject(river);
    written.addObject(bank);
    auto* ring = new GISChain;
    ring->setId(7);
    ring->setLayer(2);
    // The chain only refers to the two line strings, which the instance's top container owns. If
    // the read made copies, the description would show "owns" here.
    ring->addObject(river, false);
    ring->addObject(bank, false);
    written.addObject(ring);
    auto* chain = new GISChain;
    chain->setId(8);
    written.addObject(chain);
    written.addObject(new GISText(GISPoint(9, 9), L"a top text"));

    // getOrCreateManifold files the manifold under key 3, and setId sets the id that the
    // description prints next to that key.
    GISManifold& place = written.getOrCreateManifold(3);
    place.setId(3);
    place.setLabel(L"[position]");
    place.setLayer(3);
    place.addObject(town, false);
    // This manifold owns the new label and text but only refers to town.
    place.addObject(nodeLabel(0, {7, 8}, 4, L"owned label"), true);
    place.addObject(new GISText(GISPoint(-7.5, 1e-7), L"Texte \u00e0 garder"), true);
    GISManifold& region = written.getOrCreateManifold(6);
    region.setId(6);
    region.setLayer(0);
    region.addObject(ring, false);
    region.addObject(chain, false);

    GISDbInstance read;
    // The descriptions match only if ids, layers, labels, every coordinate digit and which entry
    // owns or refers all survive.
    EXPECT_EQ(roundTrip(written, read), describeGis(written));
    EXPECT_TRUE(sink.errors.empty());
    // Beyond matching text, the read references must point at the very objects read into the top
    // container, which are found here by id and kind.
    const GISObject* readRiver = read.getContainer().findObject(4, GIS_STRING);
    const auto* readRing =
        dynamic_cast<const GISChain*>(read.getContainer().findObject(7, GIS_CHAIN));
    ASSERT_NE(readRing, nullptr);
    EXPECT_EQ(readRing->getEntries().front().getObject(), readRiver);
    EXPECT_EQ(read.getManifold(6).getEntries().front().getObject(), readRing);
}

// A manifold left at its default layer is written with an empty fc, and an empty code reads back
// as layer 0.
TEST_F(GISReaderTest, LayersThatTheFormatCannotHoldReadAsZero) {
    GISDbInstance written;
    written.getOrCreateManifold(1).setId(1);
    GISDbInstance read;
    roundTrip(written, read);
    EXPECT_EQ(read.getManifold(1).getLayer(), 0);
}

TEST_F(GISReaderTest, SpecialCoordinatesSurviveARoundTrip) {
    // Infinities, the signed zero, the smallest subnormals and the extremes of double each go into
    // an instance of their own.
    const double kValues[] = {std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              1e300,
                              -0.0,
                              123456789.123456789,
                              5e-324,
                              -5e-324,
                              std::numeric_limits<double>::denorm_min() * 12345,
                              std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::max(),
                              0.1};
    for (double value : kValues) {
        SCOPED_TRACE(value);
        GISDbInstance written;
        written.addObject(new GISNodeLabel(GISPoint(value, 1), 0));
        GISDbInstance read;
        roundTrip(written, read);
        const auto& label = dynamic_cast<const GISNodeLabel&>(
            *read.getContainer().getEntries().front().getObject());
        // Bit for bit: the sign of a zero and the last bit of a subnormal count.
        EXPECT_EQ(std::bit_cast<uint64_t>(label.getPoint().getX()), std::bit_cast<uint64_t>(value));
    }
    // NaN is checked apart: it compares unequal to itself and its bits need not survive, so the
    // test only requires that the value is still NaN.
    GISDbInstance written;
    written.addObject(new GISNodeLabel(GISPoint(std::nan(""), 1), 0));
    GISDbInstance read;
    roundTrip(written, read);
    EXPECT_TRUE(std::isnan(
        dynamic_cast<const GISNodeLabel&>(*read.getContainer().getEntries().front().getObject())
            .getPoint()
            .getX()));
}

// Forms that only files hold: la "1E2" gives 100 and lo " 2 ", with spaces, gives 2. A name
// child's val becomes the label, and both the nl and the ne children of ls become points. The
// second reference from ru to id 4 adds nothing. Of the gt's children only the reference to the
// label with id 0 stays; the line string reference and the unknown id 9 leave no entry. fc "HY"
// gives the manifold layer 2, and the chain, which has no level, keeps layer -1.
TEST_F(GISReaderTest, ReadsTheFormsThatOnlyFilesHold) {
    GISDbInstance instance;
    ASSERT_TRUE(readText(
        gisFile("<nl la=\"1E2\" lo=\" 2 \"><name lg=\"en\" val=\"Nantes\"/></nl>"
                "<ls id=\"4\"><nl la=\"0\" lo=\"0\" lb=\"start\"/><ne la=\"1\" lo=\"1\"/></ls>"
                "<ru id=\"1\"><ls id=\"4\"/><ls id=\"4\"/></ru>"
                "<gt id=\"2\" label=\"second\" fc=\"HY\"><ls id=\"4\"/><nl id=\"0\"/><nl "
                "id=\"9\"/></gt>"),
        instance));
    EXPECT_EQ(describeGis(instance),
              "gis 3\n"
              "  owns kind 6 id 0 layer 0 label \"Nantes\" at (100,2)\n"
              "  owns kind 4 id 4 layer 0 label \"\" (0,0) (1,1)\n"
              "  owns kind 2 id 1 layer -1 label \"\"\n"
              "    refers to kind 4 id 4 layer 0 label \"\"\n"
              "manifold 2 id 2 layer 2 label \"second\"\n"
              "  refers to kind 6 id 0 layer 0 label \"Nantes\"\n");
}

// The ru names id 4 before the ls with that id is read, so the chain stays empty. The first
// manifold gets the chain, while the second manifold's reference to the same chain gives it no
// entry.
TEST_F(GISReaderTest, ReferencesOnlyToObjectsReadBefore) {
    GISDbInstance instance;
    ASSERT_TRUE(readText(gisFile("<ru id=\"1\"><ls id=\"4\"/></ru><ls id=\"4\"/>"
                                 "<gt id=\"1\" label=\"a\"><ru id=\"1\"/></gt><gt id=\"2\" "
                                 "label=\"b\"><ru id=\"1\"/></gt>"),
                         instance));
    EXPECT_EQ(
        dynamic_cast<const GISChain&>(*instance.getContainer().findObject(1, GIS_CHAIN)).getCount(),
        0);
    EXPECT_EQ(instance.getManifold(1).getCount(), 1);
    EXPECT_EQ(instance.getManifold(2).getCount(), 0);
}

// Only the gis element inside the database root is read. Objects elsewhere are ignored, a file
// without such an element leaves the default id 1, and an empty or missing version is accepted
// without a report.
TEST_F(GISReaderTest, OnlyTheGisElementOfADatabaseIsRead) {
    struct Case {
        const char* name;
        const char* content;
        const char* description;
    };
    const Case kCases[] = {
        {"other elements",
         "<database><name val=\"x\"/><event><nl la=\"1\" lo=\"1\"/></event><gis "
         "id=\"5\"/></database>",
         "gis 5\n"},
        {"no gis element", "<database><nl la=\"1\" lo=\"1\"/></database>", "gis 1\n"},
        {"gis as the root", "<gis id=\"5\"><nl la=\"1\" lo=\"1\"/></gis>", "gis 1\n"},
        {"empty version", "<database><gis id=\"6\" version=\"\"/></database>", "gis 6\n"},
        {"no version", "<database><gis id=\"7\"/></database>", "gis 7\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        GISDbInstance instance;
        EXPECT_TRUE(readText(c.content, instance));
        EXPECT_EQ(describeGis(instance), c.description);
    }
    EXPECT_TRUE(sink.errors.empty());
}

// Each report names the file and where in it the read stopped.
TEST_F(GISReaderTest, FailedReadsAreReportedWhereTheyStopped) {
    const std::string complete = gisFile("<nl la=\"1\" lo=\"2\"/>");
    struct Case {
        const char* name;
        std::string content;
        int line;
        const char* cause;
    };
    const Case kCases[] = {
        {"other version", "<database><gis version=\"1.1\"/></database>", 1,
         "Invalid database version: 1.1"},
        {"missing coordinate", gisFile("<nl la=\"1\"/>"), 2,
         "Missing attribute \"lo\" in the GIS data."},
        {"missing manifold label", gisFile("<gt id=\"1\"/>"), 2,
         "Missing attribute \"label\" in the GIS data."},
        {"missing name value", gisFile("<nl la=\"1\" lo=\"2\"><name lg=\"fr\"/></nl>"), 2,
         "Missing attribute \"val\" in the GIS data."},
        {"missing text", gisFile("<gt id=\"1\" label=\"\"><txt la=\"1\" lo=\"2\"/></gt>"), 2,
         "Missing attribute \"txt\" in the GIS data."},
        {"not a number", gisFile("<nl la=\"north\" lo=\"2\"/>"), 2, "SAX Parser error: "},
        {"empty coordinate", gisFile("<ls><ne la=\"\" lo=\"2\"/></ls>"), 2, "SAX Parser error: "},
        {"truncated in the gis tag", complete.substr(0, 70), 2, "SAX Parser error: "},
        {"truncated after the objects", complete.substr(0, complete.size() - 8), 2,
         "SAX Parser error: "},
        {"not XML", "just words", 1, "SAX Parser error: "},
    };
    // The path in each report must be the one the fixture wrote to.
    const std::string path = (dir.path() / "db.xml").string();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no reports, so that exactly one report can be counted.
        sink.errors.clear();
        GISDbInstance instance;
        EXPECT_FALSE(readText(c.content, instance));
        ASSERT_EQ(sink.errors.size(), 1u);
        const std::string& report = sink.errors.front();
        // rfind from position 0 can match only at the start, so the report must begin with the
        // path, the line and the word column.
        EXPECT_EQ(report.rfind(path + ", line " + std::to_string(c.line) + ", column ", 0), 0u)
            << report;
        EXPECT_NE(report.find(": " + std::string(c.cause)), std::string::npos) << report;
    }
}

TEST_F(GISReaderTest, ParserProblemsAreLoggedOnTheOutputStream) {
    GISDbInstance instance;
    VwIoActivate(true);
    std::ostringstream log;
    std::streambuf* standardOutput = std::cout.rdbuf(log.rdbuf());
    const std::string whole = gisFile("<nl la=\"1\" lo=\"2\"/>");
    EXPECT_FALSE(readText(whole.substr(0, whole.size() - 8), instance));
    std::cout.rdbuf(standardOutput);
    VwIoActivate(false);
    EXPECT_NE(log.str().find("] GISReadHandler10::fatalError: 2 - "), std::string::npos)
        << log.str();
}

// A failed read keeps what it had already taken: the first label and the id from the gis element
// stay.
TEST_F(GISReaderTest, ObjectsReadBeforeAFailureStay) {
    GISDbInstance instance;
    EXPECT_FALSE(
        readText(gisFile("<nl la=\"1\" lo=\"2\" id=\"3\"/><nl la=\"x\" lo=\"2\"/>"), instance));
    EXPECT_EQ(instance.getContainer().getCount(), 1);
    EXPECT_EQ(instance.getId(), 3);
}

// A file that cannot be opened fails the read without sending a report to the sink.
TEST_F(GISReaderTest, MissingFileIsAFailureWithoutMessage) {
    GISDbInstance instance;
    EXPECT_FALSE(instance.read((dir.path() / "absent.xml").string()));
    EXPECT_TRUE(sink.errors.empty());
}

}  // namespace
