/*
 * Tests GISWriteDatabase by reading back what a file would hold. WrittenGis writes the instance
 * into a database document, serialises it and parses the text with Xerces into a DOM, and the
 * tests then check element names, attributes and children. They cover the gis element and
 * manifolds, node labels, owned line strings as opposed to references by id, texts inside
 * manifolds and the digits of coordinates.
 */
#include "gis/xml_writer.h"

#include "base/xml_document.h"
#include "gis/chain.h"
#include "gis/db_instance.h"
#include "gis/line_string.h"
#include "gis/node_label.h"
#include "gis/text.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Brings the Xerces names into scope, so DOMElement and the parser need no namespace prefix.
XERCES_CPP_NAMESPACE_USE

namespace {

// Writes the instance into a database document, serialises it and parses the
// text again, so that the tests look at what a reader of the file sees.
class WrittenGis {
  public:
    // The parser is kept as a member because it owns the parsed document, and every element that
    // gis() and children() hand out lives inside that document.
    explicit WrittenGis(const GISDbInstance& instance) {
        VwXmlDocument document("database");
        EXPECT_TRUE(GISWriteDatabase(instance, document.getRoot(), document.getDocument()));
        text_ = document.serialize();
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(text_.data()), text_.size(),
                                 "gis");
        parser_ = std::make_unique<XercesDOMParser>();
        parser_->parse(source);
        EXPECT_EQ(parser_->getErrorCount(), 0u);
    }

    // Returns the first gis element anywhere under the root. DOM's item(0) on an empty list gives
    // null, which the first test asserts against.
    DOMElement* gis() const {
        return static_cast<DOMElement*>(
            parser_->getDocument()->getDocumentElement()->getElementsByTagName(u"gis")->item(0));
    }

    // The element children of a parent, in order.
    static std::vector<DOMElement*> children(const DOMElement* parent) {
        std::vector<DOMElement*> elements;
        // Walking element siblings skips text nodes, such as whitespace between tags.
        for (DOMElement* child = parent->getFirstElementChild(); child;
             child = child->getNextElementSibling()) {
            elements.push_back(child);
        }
        return elements;
    }

    static std::u16string name(const DOMElement* element) { return element->getTagName(); }
    // getAttribute returns an empty string for a missing attribute, so only has can tell an absent
    // attribute from an empty one, as the fc checks need.
    static bool has(const DOMElement* element, const char16_t* attribute) {
        return element->getAttributeNode(attribute) != nullptr;
    }
    static std::u16string value(const DOMElement* element, const char16_t* attribute) {
        return element->getAttribute(attribute);
    }

  private:
    std::string text_;
    std::unique_ptr<XercesDOMParser> parser_;
};

using W = WrittenGis;

TEST(GISWriterTest, GisElementAndManifoldLayers) {
    GISDbInstance instance;
    instance.setId(12);
    // Manifold 3 keeps its default layer and manifold 5 gets layer 0. Neither has setId called,
    // yet the first element's id is 3, the key it was created under.
    instance.getOrCreateManifold(3).setLabel(L"all layers");
    instance.getOrCreateManifold(5).setLayer(0);
    const WrittenGis written(instance);
    DOMElement* gis = written.gis();
    ASSERT_NE(gis, nullptr);
    EXPECT_EQ(W::value(gis, u"id"), u"12");
    EXPECT_EQ(W::value(gis, u"version"), u"1.0");
    const auto manifolds = W::children(gis);
    ASSERT_EQ(manifolds.size(), 2u);
    EXPECT_EQ(W::name(manifolds[0]), u"gt");
    EXPECT_EQ(W::value(manifolds[0], u"id"), u"3");
    EXPECT_EQ(W::value(manifolds[0], u"label"), u"all layers");
    EXPECT_TRUE(W::has(manifolds[0], u"accuracy"));
    // The default layer still writes fc, but empty, while layer 0 writes "PO".
    EXPECT_TRUE(W::has(manifolds[0], u"fc"));
    EXPECT_EQ(W::value(manifolds[0], u"fc"), u"");
    EXPECT_EQ(W::value(manifolds[1], u"fc"), u"PO");
}

TEST(GISWriterTest, NodeLabels) {
    GISDbInstance instance;
    instance.addObject(new GISNodeLabel(GISPoint(1.5, -2), 0));
    auto* named = new GISNodeLabel(GISPoint(3, 4), 2);
    named->setLabel(L"Orl\u00e9ans");
    named->setId(7);
    instance.addObject(named);
    const WrittenGis written(instance);
    const auto labels = W::children(written.gis());
    ASSERT_EQ(labels.size(), 2u);
    // la holds x and lo holds y. A label with layer 0 and no id set gets neither fc nor id nor a
    // name child. The named label writes layer 2 as "HY" and its label as a name element with lg
    // "fr".
    EXPECT_EQ(W::value(labels[0], u"la"), u"1.5");
    EXPECT_EQ(W::value(labels[0], u"lo"), u"-2");
    EXPECT_FALSE(W::has(labels[0], u"fc"));
    EXPECT_FALSE(W::has(labels[0], u"id"));
    EXPECT_TRUE(W::children(labels[0]).empty());
    EXPECT_EQ(W::value(labels[1], u"fc"), u"HY");
    EXPECT_EQ(W::value(labels[1], u"id"), u"7");
    const auto names = W::children(labels[1]);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(W::name(names[0]), u"name");
    EXPECT_EQ(W::value(names[0], u"lg"), u"fr");
    EXPECT_EQ(W::value(names[0], u"val"), u"Orl\u00e9ans");
}

TEST(GISWriterTest, OwnedStringsInFullAndReferencesById) {
    GISDbInstance instance;
    auto* line = new GISLineString;
    line->setId(4);
    line->addPoint(GISPoint(1, 2));
    line->addPoint(GISPoint(3, 4));
    instance.addObject(line);
    auto* chain = new GISChain;
    chain->setId(9);
    chain->setLayer(3);
    chain->addObject(line, false);
    instance.addObject(chain);
    GISManifold& manifold = instance.getOrCreateManifold(1);
    manifold.addObject(line, false);
    manifold.addObject(chain, false);

    const WrittenGis written(instance);
    // The instance owns the line string, so it is written in full at the top with its points. The
    // chain and the manifold only refer to it, so their ls children carry the id and nothing else.
    const auto top = W::children(written.gis());
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(W::name(top[0]), u"ls");
    const auto points = W::children(top[0]);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(W::name(points[1]), u"ne");
    EXPECT_EQ(W::value(points[1], u"la"), u"3");
    EXPECT_EQ(W::value(points[1], u"lo"), u"4");

    EXPECT_EQ(W::name(top[1]), u"ru");
    // The chain's layer 3 is written twice: as the number in level and as its code "RD" in fc.
    EXPECT_EQ(W::value(top[1], u"level"), u"3");
    EXPECT_EQ(W::value(top[1], u"fc"), u"RD");
    EXPECT_EQ(W::value(top[1], u"id"), u"9");
    const auto chainStrings = W::children(top[1]);
    ASSERT_EQ(chainStrings.size(), 1u);
    EXPECT_EQ(W::value(chainStrings[0], u"id"), u"4");
    EXPECT_TRUE(W::children(chainStrings[0]).empty());

    // The manifold's references are empty elements named after their kind, ls and ru, in the order
    // they were added.
    const auto listed = W::children(top[2]);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(W::name(listed[0]), u"ls");
    EXPECT_TRUE(W::children(listed[0]).empty());
    EXPECT_EQ(W::name(listed[1]), u"ru");
    EXPECT_TRUE(W::children(listed[1]).empty());
}

TEST(GISWriterTest, TextsInManifoldsAreWritten) {
    GISDbInstance instance;
    instance.getOrCreateManifold(1).addObject(new GISText(GISPoint(0.25, 8), L"Loire"), true);
    const WrittenGis written(instance);
    // Manifold 1 owns the text and is the gis element's only child; the text is written inside it
    // as txt, with its position and its content in the txt attribute.
    const auto texts = W::children(W::children(written.gis())[0]);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(W::name(texts[0]), u"txt");
    EXPECT_EQ(W::value(texts[0], u"la"), u"0.25");
    EXPECT_EQ(W::value(texts[0], u"txt"), u"Loire");
}

TEST(GISWriterTest, CoordinatesKeepEveryDigit) {
    struct Case {
        double value;
        const char16_t* text;
    };
    // Each value is written with just enough digits to read back as the same double: 1234.5678
    // stays as written, 0.1 + 0.2 needs seventeen digits, 1e300 and 5e-324 use exponents, and zero
    // is written as "0".
    const Case kCases[] = {
        {1234.5678, u"1234.5678"},     {0.1 + 0.2, u"0.30000000000000004"},
        {-48.8566101, u"-48.8566101"}, {1e300, u"1e+300"},
        {5e-324, u"5e-324"},           {0, u"0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value);
        GISDbInstance instance;
        instance.addObject(new GISNodeLabel(GISPoint(c.value, 0), 0));
        const WrittenGis written(instance);
        EXPECT_EQ(W::value(W::children(written.gis())[0], u"la"), c.text);
    }
}

}  // namespace
