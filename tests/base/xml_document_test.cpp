/*
 * Builds documents through the Xerces DOM that VwXmlDocument exposes, serialises or saves them,
 * and parses the text back with a XercesDOMParser to check the name of the root element. The cases
 * cover UTF-8 output of a non-ASCII attribute and the replacement of characters that XML cannot
 * carry by U+FFFD with a single warning. They also check that save overwrites an existing file and
 * that a save into a missing folder reports one error.
 */
#include "base/xml_document.h"

#include "support/capturing_sink.h"
#include "support/run_program.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <gtest/gtest.h>

XERCES_CPP_NAMESPACE_USE

namespace {

using urdal::test::TempDir;

// Parses a serialised document again; the pretty-print layout is the library's own.
std::u16string rootNameOf(const std::string& text) {
    XercesDOMParser parser;
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "test");
    parser.parse(source);
    // Any parse error or a missing document gives an empty name, so a comparison against the
    // expected root fails instead of dereferencing null.
    if (parser.getErrorCount() != 0 || !parser.getDocument()) return {};
    return parser.getDocument()->getDocumentElement()->getTagName();
}

TEST(XmlDocumentTest, SerialisesAsUtf8) {
    VwXmlDocument document("database");
    ASSERT_NE(document.getRoot(), nullptr);
    DOMElement* child = document.getDocument()->createElement(u"gis");
    child->setAttribute(u"label", u"Montr\u00e9al");
    document.getRoot()->appendChild(child);
    const std::string text = document.serialize();
    EXPECT_NE(text.find("UTF-8"), std::string::npos);
    // C3 A9 is é in UTF-8. The literal is split so that the hex escape does not swallow the
    // following letters "a" and "l".
    EXPECT_NE(text.find("Montr\xC3\xA9"
                        "al"),
              std::string::npos);
    EXPECT_EQ(rootNameOf(text), u"database");
}

// Characters that XML cannot carry, in attributes and text, even a lone
// surrogate: the document is still written, with U+FFFD in their place, and
// one warning names the elements (a valid pair of surrogates stays).
TEST(XmlDocumentTest, CharactersThatXmlCannotCarryAreWrittenAsTheReplacementCharacter) {
    urdal::test::CapturingSink sink;
    VwXmlDocument document("workspace");
    DOMElement* filter = document.getDocument()->createElement(u"filter");
    filter->setAttribute(u"name",
                         u"a\x01"
                         u"z");
    DOMElement* note = document.getDocument()->createElement(u"note");
    note->appendChild(
        document.getDocument()->createTextNode(u"c\xFFFF\xD800"
                                               u"z\xD83D\xDE00"));
    DOMElement* plain = document.getDocument()->createElement(u"plain");
    plain->setAttribute(u"name", u"tab\tend");
    document.getRoot()->appendChild(filter);
    document.getRoot()->appendChild(note);
    document.getRoot()->appendChild(plain);
    const std::string text = document.serialize();
    EXPECT_EQ(rootNameOf(text), u"workspace");
    EXPECT_NE(text.find("name=\"a\uFFFDz\""), std::string::npos) << text;
    EXPECT_NE(text.find("c\uFFFD\uFFFDz\U0001F600"), std::string::npos) << text;
    // The warning quotes the attribute value only for "filter" and names "note" alone. The tab in
    // "plain" is a legal character, so that element is not mentioned.
    EXPECT_TRUE(sink.errors.empty());
    EXPECT_EQ(sink.warnings,
              std::vector<std::string>{"Characters that XML cannot carry were saved as U+FFFD "
                                       "in workspace: filter \"a\uFFFDz\", note"});
}

TEST(XmlDocumentTest, SaveReplacesTheFile) {
    TempDir dir;
    const std::string path = dir.write("db.xml", "old").string();
    VwXmlDocument document("database");
    ASSERT_TRUE(document.save(path));
    EXPECT_EQ(rootNameOf(dir.read("db.xml")), u"database");
}

TEST(XmlDocumentTest, FailedSaveIsReported) {
    TempDir dir;
    urdal::test::CapturingSink sink;
    VwXmlDocument document("database");
    // The folder "no" does not exist, so the write fails and exactly one error is expected.
    EXPECT_FALSE(document.save((dir.path() / "no" / "db.xml").string()));
    EXPECT_EQ(sink.errors.size(), 1u);
}

}  // namespace
