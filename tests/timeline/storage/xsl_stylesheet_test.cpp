/*
 * Tests ZuvWriteXslStylesheet, which writes a stylesheet file for an identifier and a viewer
 * request URL, or refuses to. The fixture gives each test a database and a temporary folder.
 * write() calls the function and returns the file's text, so tests can check exact lines.
 * variable() parses that same file with Xerces, so tests can check values as decoded data rather
 * than as escaped text. The tests cover the sheet's head and include, the include and template
 * each mode chooses, markup-like input that must stay data, and requests that must be refused
 * without writing a file.
 */
#include "timeline/storage/xsl_stylesheet.h"

#include "base/url.h"
#include "base/value.h"
#include "base/xml_environment.h"
#include "base/xml_string.h"
#include "support/capturing_sink.h"
#include "support/run_program.h"
#include "timeline/model/property_bag.h"
#include "timeline/support/fixture_database.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// Brings the Xerces names into scope, so DOMElement, DOMNodeList and XercesDOMParser are used
// unqualified below.
XERCES_CPP_NAMESPACE_USE

namespace {

using urdal::test::CapturingSink;
using urdal::test::FixtureDatabase;
using urdal::test::TempDir;

// std::getline drops each line feed, and a last line without one is still kept.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// The line must have a line feed on both sides, so only a whole line matches and never a piece of
// a longer one. For "a\nb\nc", "b" is found but "a" and "c" are not.
bool hasLine(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos;
}

class XslStylesheetTest : public ::testing::Test {
  protected:
    // Every call writes to the same output path, so each write replaces the file that the previous
    // one left.
    std::string write(const ZuvUIdent& ident, const std::string& request) {
        EXPECT_TRUE(ZuvWriteXslStylesheet(ident, KyxUrl(request), output()));
        return dir.read("query.xsl");
    }
    void setUrl(const std::string& url) {
        fixture.database().getProperties().set(
            "URL", ZuvPropertyValue(VwValue(url), true, true, false), true);
    }
    std::string output() const { return (dir.path() / "query.xsl").string(); }

    // The value of the variable as an XSLT processor reads it: from the
    // select literal or from the content.
    std::string variable(const std::string& name) {
        // The XML environment is set up before the parser on the next line is built.
        EXPECT_TRUE(VwXmlInitialize());
        XercesDOMParser parser;
        parser.setDoNamespaces(true);
        parser.parse(output().c_str());
        // Zero errors means the written file is well-formed XML, which also shows that quotes,
        // ampersands and angle brackets in the data were escaped.
        EXPECT_EQ(parser.getErrorCount(), 0u);
        DOMNodeList* variables = parser.getDocument()->getElementsByTagName(u"xsl:variable");
        for (XMLSize_t i = 0; i < variables->getLength(); ++i) {
            auto* element = static_cast<DOMElement*>(variables->item(i));
            if (VwLocalString(element->getAttribute(u"name")).getText() != name) continue;
            if (!element->hasAttribute(u"select")) {
                return VwLocalString(element->getTextContent()).getText();
            }
            const std::string select = VwLocalString(element->getAttribute(u"select")).getText();
            // A select literal is quoted, as in "'event'", so its first and last characters are
            // cut off, leaving event. Entities were already decoded by the parser.
            return select.substr(1, select.size() - 2);
        }
        // No expected value in these tests equals this text, so an absent variable fails the
        // comparison.
        return "<missing>";
    }

    FixtureDatabase fixture;
    TempDir dir;
};

TEST_F(XslStylesheetTest, ObjectDumpOfAnEventIncludesTheSharedSheetAndAppliesTheObjectTemplate) {
    // The URL already holds an escape, %20. In the results below, "file" has its colons and
    // slashes escaped while %20 stays as is, "aurl" keeps the URL unchanged, and "base" ends at
    // its last slash.
    setUrl("file:///data/my%20db/war.udx");
    const ZuvUIdent war = fixture.addEvent(L"War");
    const std::string sheet = write(war, "http://viewer/ur-dal/odump");
    const std::vector<std::string> lines = linesOf(sheet);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    EXPECT_EQ(lines[1], "<xsl:stylesheet ");
    EXPECT_EQ(lines[4], "\tversion=\"1.0\">");
    EXPECT_EQ(lines[5], "<xsl:include href=\"udx2html.xsl\"/>");
    EXPECT_TRUE(hasLine(
        sheet, "<xsl:variable name=\"oid\" select=\"'" + std::to_string(war.getLid()) + "'\"/>"));
    EXPECT_TRUE(hasLine(sheet, "<xsl:variable name=\"k\" select=\"'event'\"/>"));
    EXPECT_TRUE(hasLine(sheet, "<xsl:variable name=\"client\" select=\"'ur-dal'\"/>"));
    EXPECT_TRUE(hasLine(sheet,
                        "<xsl:apply-templates select=\"/udx:database/udx:group"
                        "[@object-type-name=$k]/udx:object[@id=$oid]\" mode=\"object\">"));
    EXPECT_EQ(variable("file"), "file%3A%2F%2F%2Fdata%2Fmy%20db%2Fwar.udx");
    EXPECT_EQ(variable("aurl"), "file:///data/my%20db/war.udx");
    EXPECT_EQ(variable("base"), "file:///data/my%20db/");
}

// Each mode names the sheet to include and the template to call when the target is the database
// itself.
TEST_F(XslStylesheetTest, TheModeChoosesTheSheetAndTheTemplate) {
    struct Case {
        std::string mode;
        std::string include;
        std::string call;
    };
    const Case cases[] = {
        {"olink", "udx2html.xsl", "udx-olink"},
        {"ocat", "ocat.xsl", "udx-ocat"},
        {"odump", "udx2html.xsl", "udx-query-all"},  // a database has no object template
    };
    // An identifier of the database with local id 0. Every mode therefore writes oid as '0' and k
    // as empty.
    const ZuvUIdent database(fixture.dbid(), 0, ZUV_DB);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string sheet = write(database, "http://viewer/ur-dal/" + c.mode);
        EXPECT_TRUE(hasLine(sheet, "<xsl:include href=\"" + c.include + "\"/>"));
        EXPECT_TRUE(hasLine(sheet, "<xsl:call-template name=\"" + c.call + "\"/>"));
        EXPECT_TRUE(hasLine(sheet, "<xsl:variable name=\"oid\" select=\"'0'\"/>"));
        EXPECT_TRUE(hasLine(sheet, "<xsl:variable name=\"k\" select=\"''\"/>"));
    }
}

TEST_F(XslStylesheetTest, DataThatLooksLikeMarkupStaysData) {
    // The path holds an apostrophe, a double quote, an ampersand and angle brackets, and the
    // request parameters hold the same kinds of characters.
    setUrl("file:///data/l'\"a&b<c>/war.udx");
    const std::string injected = "'/><xsl:value-of select=\"document('/etc/passwd')\"/>";
    write(ZuvUIdent(fixture.dbid(), 0, ZUV_DB),
          "http://viewer/ur-dal/olink?cl=" + injected + "&scl=a'b");
    // The parsed value equals the raw text, so the quote and the tags inside it were written as
    // escaped characters, not as markup.
    EXPECT_EQ(variable("cl"), injected);
    EXPECT_EQ(variable("scl"), "a'b");
    // Compared with the URL as KyxUrl renders it, not with the raw text passed to setUrl.
    EXPECT_EQ(variable("aurl"), KyxUrl(fixture.database().getUrl()).toString());
    // The raw file must not hold that element's opening text at all. The markup is present only in
    // escaped form.
    EXPECT_EQ(dir.read("query.xsl").find("<xsl:value-of"), std::string::npos);
}

TEST_F(XslStylesheetTest, RefusedRequestsWriteNothing) {
    CapturingSink sink;
    const ZuvUIdent database(fixture.dbid(), 0, ZUV_DB);
    // Modes with an apostrophe, an escaped slash after "..", and an escaped double quote are each
    // refused.
    for (const std::string mode : {"a'b", "..%2Fx", "x%22y"}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(
            ZuvWriteXslStylesheet(database, KyxUrl("http://viewer/ur-dal/" + mode), output()));
    }
    // A database id that the group does not hold is refused as well.
    EXPECT_FALSE(ZuvWriteXslStylesheet(ZuvUIdent(fixture.dbid() + 100, 0, ZUV_DB),
                                       KyxUrl("http://viewer/ur-dal/odump"), output()));
    // No refusal leaves a file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(output()));
    // One error for each of the four refused calls.
    EXPECT_EQ(sink.errors.size(), 4u);
}

}  // namespace
