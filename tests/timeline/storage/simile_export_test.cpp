/*
 * Tests for the SIMILE timeline export. `ZuvSimileWriteData` writes the rows of an overview cache
 * to an XML data file, and `ZuvHtmlMapper::doMappingSimile` writes an HTML page together with a
 * data file beside it. Each test adds events to the fixture database and calls `remap` to rebuild
 * the cache before exporting. The data file is then parsed with Xerces, and the page is searched
 * for expected lines. When node is installed, the page's script is also checked for syntax.
 */
#include "base/xml_string.h"
#include "dates/calendar_registry.h"
#include "support/capturing_sink.h"
#include "support/run_program.h"
#include "timeline/storage/html_mapper.h"
#include "timeline/support/fixture_database.h"
#include "timeline/views/overview_cache.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

using urdal::test::CapturingSink;
using urdal::test::FixtureDatabase;
using urdal::test::TempDir;

std::string attribute(const DOMElement* element, const char16_t* name) {
    return VwLocalString(element->getAttribute(name)).getText();
}

std::string text(const DOMElement* element) {
    return VwLocalString(element->getTextContent()).getText();
}

// The lines of the page's script, between its comment markers.
std::string scriptOf(const std::string& page) {
    // The script starts just past the 5-character `<!--\n` marker and runs up to, but not
    // including, `//-->`.
    const std::size_t start = page.find("<!--\n") + 5;
    return page.substr(start, page.find("//-->") - start);
}

class SimileExportTest : public ::testing::Test {
  protected:
    void remap() { cache.remap(ZuvGetDatabaseGroup()); }
    ZuvObject& event(const std::wstring& name, const std::string& when) {
        return fixture.object(fixture.addEvent(name, when));
    }

    FixtureDatabase fixture;
    ZuvOVCache cache{ZuvViewKey("tst", 1)};
    TempDir dir;
};

TEST_F(SimileExportTest, DataFileHoldsEveryDatedRowWithItsTextUnchanged) {
    // The name mixes markup, quotes, an ampersand, a CDATA terminator and a non-ASCII letter, so
    // any missing escape either breaks the parse or changes the text that is read back.
    const std::wstring hostile = L"<script>alert(\"x\")</script> & ]]> 'Montr\u00e9al'";
    ZuvObject& battle = event(hostile, "02/01/2009");
    battle.setComment(0, L"line one\n& <b>two</b>");
    event(L"undated", "");
    ZuvObject& julian = event(L"old style", "18/02/1700");
    // Now dated 7 February 1700 in the Julian calendar.
    julian.getWhen().setCalendar(ZuvCalendarOfType(ZuvCalendarType::Julian), true);
    // The cache holds only what the last remap saw, so it must be rebuilt after all the events are
    // added.
    remap();

    ASSERT_TRUE(ZuvSimileWriteData((dir.path() / "view.xml").string(), cache));
    XercesDOMParser parser;
    parser.parse((dir.path() / "view.xml").c_str());
    // A parse error here would mean some character in the hostile text was written unescaped.
    ASSERT_EQ(parser.getErrorCount(), 0u);
    const DOMElement* data = parser.getDocument()->getDocumentElement();
    EXPECT_EQ(std::u16string(data->getTagName()), u"data");
    // There are three events, but the undated one is left out, so only two elements remain.
    ASSERT_EQ(data->getChildElementCount(), 2u);
    const DOMElement* first = data->getFirstElementChild();
    const DOMElement* second = first->getNextElementSibling();
    // The test does not fix the order of the two elements, so each one is identified by its title.
    const DOMElement* hostileEvent = attribute(first, u"title") == "old style" ? second : first;
    const DOMElement* julianEvent = hostileEvent == first ? second : first;
    EXPECT_EQ(attribute(hostileEvent, u"title"),
              "<script>alert(\"x\")</script> & ]]> 'Montr\xc3\xa9"
              "al'");
    EXPECT_EQ(text(hostileEvent), "line one\n& <b>two</b>");
    // The event has a single-day date, so its start and end are the same midnight in GMT.
    EXPECT_EQ(attribute(hostileEvent, u"start"), "Jan 02 2009 00:00:00 GMT");
    EXPECT_EQ(attribute(hostileEvent, u"end"), "Jan 02 2009 00:00:00 GMT");
    // SIMILE reads Gregorian dates.
    EXPECT_EQ(attribute(julianEvent, u"start"), "Feb 18 1700 00:00:00 GMT");
}

TEST_F(SimileExportTest, PageLoadsTheDataBesideItAndItsScriptParses) {
    event(L"battle", "[01/01/1914;11/11/1918]");
    remap();
    // The quote and the apostrophe in the page's name must be escaped inside the JavaScript string
    // that names the data file, as the search below checks.
    const std::filesystem::path page = dir.path() / "it's \"my\" view.html";
    ZuvHtmlMapper mapper;
    ASSERT_TRUE(mapper.doMappingSimile(page.string(), cache));
    // The data file takes the page's stem with an `.xml` extension, in the same folder as the
    // page.
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "it's \"my\" view.xml"));
    const std::string content = dir.read(page.filename().string());
    EXPECT_EQ(content.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
    EXPECT_NE(content.find("  Timeline.loadXML(\"it\\'s \\\"my\\\" view.xml\", function(xml, url) "
                           "{ eventSource.loadXML(xml, url); });\n"),
              std::string::npos);
    // Events spanning about four years use years as the timeline's interval unit.
    EXPECT_NE(content.find("intervalUnit:   Timeline.DateTime.YEAR"), std::string::npos);
    EXPECT_NE(content.find("\t  showEventText:  false,\n"), std::string::npos);

    // The syntax check needs node at this exact path, and the test is skipped on systems without
    // it.
    if (!std::filesystem::exists("/usr/bin/node")) GTEST_SKIP() << "node is not installed";
    const std::filesystem::path script = dir.write("page.js", scriptOf(content));
    const auto checked = urdal::test::runProgram("/usr/bin/node", {"--check", script.string()});
    EXPECT_EQ(checked.status, 0) << checked.err;
}

TEST_F(SimileExportTest, RowsWithoutDatesGiveAnEmptyDataElement) {
    event(L"undated", "");
    remap();
    ASSERT_TRUE(ZuvHtmlMapper().doMappingSimile((dir.path() / "view.html").string(), cache));
    // An export where no row has a date still writes the data file, with an empty `data` element.
    EXPECT_EQ(dir.read("view.xml").find("<event"), std::string::npos);
    EXPECT_NE(dir.read("view.xml").find("<data/>"), std::string::npos);
}

TEST_F(SimileExportTest, FailuresAreReportedAndWriteNothing) {
    CapturingSink sink;
    ZuvHtmlMapper mapper;
    // An empty page path is refused.
    EXPECT_FALSE(mapper.doMappingSimile("", cache));
    // The data file would take the page's own name.
    EXPECT_FALSE(mapper.doMappingSimile((dir.path() / "view.xml").string(), cache));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "view.xml"));
    // A page inside a folder that does not exist fails, and the folder is not created for it.
    EXPECT_FALSE(mapper.doMappingSimile((dir.path() / "missing" / "view.html").string(), cache));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

}  // namespace
