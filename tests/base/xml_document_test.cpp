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
    EXPECT_NE(text.find("Montr\xC3\xA9"
                        "al"),
              std::string::npos);
    EXPECT_EQ(rootNameOf(text), u"database");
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
    EXPECT_FALSE(document.save((dir.path() / "no" / "db.xml").string()));
    EXPECT_EQ(sink.errors.size(), 1u);
}

}  // namespace
