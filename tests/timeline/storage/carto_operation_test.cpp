/*
 * Writes the cartographic operation for an event into a stream and checks the text. The text is a
 * fixed frame holding one nested location element per visited event, each with an id, a parent id
 * and a child count, and every name is XML-escaped. The text ends in a NUL byte. The fixture
 * builds events, places and links in a test database, and expectWellFormed parses the result with
 * Xerces once the terminator is removed.
 */
#include "timeline/storage/carto_operation.h"

#include "base/value.h"
#include "base/xml_environment.h"
#include "dates/multi_lang_label.h"
#include "timeline/model/logical_location.h"
#include "timeline/model/property_bag.h"
#include "timeline/support/fixture_database.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

using urdal::test::FixtureDatabase;

// Every successful write starts with this frame, and an event without a location adds nothing
// before the closing tag.
constexpr char kFrameStart[] =
    "<operation id=\"carto\" version=\"1.0\"><viewport cx=\"800px\" cy=\"500px\" zoom=\"city\"/>";

class CartoOperationTest : public ::testing::Test {
  protected:
    std::string operation(const ZuvUIdent& ident) {
        std::ostringstream out;
        EXPECT_TRUE(ZuvWriteCartoOperation(ident, out));
        return out.str();
    }
    // Creates a location named in language 0. With geolocOut, its geoloc property is set to "out",
    // and the nesting test expects that place to come out as a type="geoloc" leaf.
    ZuvObject& place(const std::wstring& name, bool geolocOut) {
        ZuvObject* created =
            fixture.database().createObject(ZuvUIdent(fixture.dbid(), 0, ZUV_LOCATION));
        created->setName(0, name);
        if (geolocOut) {
            created->getProperties().set(
                "geoloc", ZuvPropertyValue(VwValue("out"), false, true, false), true);
        }
        return *created;
    }
    // The text parses as XML once its terminator is taken off.
    static void expectWellFormed(const std::string& text) {
        ASSERT_FALSE(text.empty());
        ASSERT_EQ(text.back(), '\0');
        // The XML environment must be initialised before a parser is built.
        ASSERT_TRUE(VwXmlInitialize());
        // The length leaves out the final NUL, which is not part of the XML, and the asserts above
        // make size() - 1 valid.
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size() - 1,
                                 "carto");
        XercesDOMParser parser;
        parser.parse(source);
        EXPECT_EQ(parser.getErrorCount(), 0u) << text;
    }

    FixtureDatabase fixture;
};

TEST_F(CartoOperationTest, AnEventWithoutLocationGivesTheBareFrame) {
    const std::string text = operation(fixture.addEvent(L"lost", "1916"));
    EXPECT_EQ(text, std::string(kFrameStart) + "</operation>" + std::string(1, '\0'));
    std::ostringstream out;
    // An invalid identifier makes the write fail and leaves the stream empty.
    EXPECT_FALSE(ZuvWriteCartoOperation(ZuvUIdent(), out));
    EXPECT_TRUE(out.str().empty());
}

TEST_F(CartoOperationTest, SubEventsNestWithTheirLocationsAsLeaves) {
    const ZuvUIdent war = fixture.addEvent(L"War & <peace>", "[01/01/1914;11/11/1918]");
    const ZuvUIdent battle = fixture.addEvent(L"Battle", "21/02/1916");
    const ZuvUIdent truce = fixture.addEvent(L"Truce", "");
    fixture.link(war, battle);
    fixture.link(war, truce);
    ZuvObject& verdun = place(L"Verdun \"sur Meuse\"", true);
    fixture.link(battle, verdun.getOId());
    fixture.object(war).setComment(0, L"a & b");

    const std::string text = operation(war);
    expectWellFormed(text);
    const std::string language = ZuvGetLanguageCode(0);
    // The war is the root, with id 1, pid 0 and two children, and both its name and its comment
    // are escaped.
    EXPECT_EQ(text.rfind(std::string(kFrameStart) +
                             "<location id=\"1\" pid=\"0\" childs=\"2\"><name lg=\"" + language +
                             "\" val=\"War &amp; &lt;peace&gt;\"/><desc lg=\"" + language +
                             "\">a &amp; b</desc><dating><date-time format=",
                         0),
              0u)
        << text;
    // Two bounds for the interval; the battle's leaf is its location, id 2,
    // the counter after its own visit, and the undated truce without a
    // location counts 3 and writes nothing.
    EXPECT_NE(text.find("</date-time><date-time format="), std::string::npos);
    EXPECT_NE(text.find("<location type=\"geoloc\" q=\"Verdun &quot;sur Meuse&quot;\" id=\"2\" "
                        "pid=\"1\" childs=\"0\" seq=\"1\">"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("id=\"3\""), std::string::npos);
    // 24 is the 23 characters of the two closing tags plus the NUL.
    EXPECT_EQ(text.substr(text.size() - 24), "</location></operation>" + std::string(1, '\0'));
}

TEST_F(CartoOperationTest, ReferencesThatLoopEndTheWalk) {
    const ZuvUIdent first = fixture.addEvent(L"first", "1900");
    const ZuvUIdent second = fixture.addEvent(L"second", "1901");
    fixture.link(first, second);
    // The second event links back to the first. It gets id 2 under pid 1 and still counts that
    // child, and the text is well formed because the walk stops instead of looping.
    fixture.link(second, first);
    const std::string text = operation(first);
    expectWellFormed(text);
    EXPECT_NE(text.find("<location id=\"2\" pid=\"1\" childs=\"1\">"), std::string::npos) << text;
}

}  // namespace
