/*
 * Checks that ZuvWriteObjectRelationDocument writes an object's relations as XML, by building
 * objects and references in a FixtureDatabase and reading the written file back with a Xerces DOM
 * parser. write() produces the file in a temporary folder and parses it. attribute() and
 * children() then pick values and direct child elements out of the tree. The parser is kept as a
 * member because it owns the parsed document, so the returned root stays usable only until the
 * next write() or the end of the test.
 */
#include "timeline/storage/object_relation_document.h"

#include "base/xml_environment.h"
#include "base/xml_string.h"
#include "support/capturing_sink.h"
#include "support/run_program.h"
#include "timeline/support/fixture_database.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

using urdal::test::CapturingSink;
using urdal::test::FixtureDatabase;
using urdal::test::TempDir;

std::string attribute(const DOMElement* element, const char16_t* name) {
    return VwLocalString(element->getAttribute(name)).getText();
}

// Looks only at direct element children, in document order; the tests rely on that order, for
// example classes[0] being the relations leading away.
std::vector<const DOMElement*> children(const DOMElement* parent, const char16_t* name) {
    std::vector<const DOMElement*> found;
    for (const DOMElement* child = parent->getFirstElementChild(); child != nullptr;
         child = child->getNextElementSibling()) {
        if (std::u16string(child->getTagName()) == name) found.push_back(child);
    }
    return found;
}

class ObjectRelationDocumentTest : public ::testing::Test {
  protected:
    // Creates a relation object named in language 0 and returns its ident; its lid is what
    // relate() passes as the relation id.
    ZuvUIdent relation(const std::wstring& name) {
        ZuvObject* created =
            fixture.database().createObject(ZuvUIdent(fixture.dbid(), 0, ZUV_RELATION));
        created->setName(0, name);
        return created->getOId();
    }
    // Adds a reference of kind ckind from holder to target, tagged with relationId, which need not
    // name an existing relation object.
    void relate(const ZuvUIdent& holder, const ZuvUIdent& target, int relationId, int ckind) {
        ZuvReference reference(target, ckind);
        reference.setRelid(relationId);
        fixture.database().addReference(holder.getLocalIdent(), reference, false);
    }
    // Uses EXPECT rather than ASSERT, so a failed write still reaches the parse and its checks.
    // Replacing the parser frees any document parsed earlier.
    const DOMElement* write(const ZuvUIdent& ident) {
        const std::string path = (dir.path() / "relations.xml").string();
        EXPECT_TRUE(ZuvWriteObjectRelationDocument(ident, path));
        EXPECT_TRUE(VwXmlInitialize());
        parser = std::make_unique<XercesDOMParser>();
        parser->parse(path.c_str());
        EXPECT_EQ(parser->getErrorCount(), 0u);
        return parser->getDocument()->getDocumentElement();
    }

    FixtureDatabase fixture{"relations"};
    TempDir dir;
    std::unique_ptr<XercesDOMParser> parser;
};

TEST_F(ObjectRelationDocumentTest, RelationsLeadingAwayComeBeforeThoseLeadingTowards) {
    // The name holds XML-special characters, so the zero-error parse also shows that the writer
    // escapes them.
    const ZuvUIdent war = fixture.addEvent(L"War <&> \"1914\"", "1914");
    const ZuvUIdent jean = fixture.addPerson(L"Jean");
    const ZuvUIdent anne = fixture.addPerson(L"Anne");
    const ZuvUIdent fought = relation(L"fought in");
    relate(jean, war, fought.getLid(), ZUV_LINK);  // towards the war
    // No relation object has lid 999, so this reference is written without an oid or an obj-rel
    // element.
    relate(war, anne, 999, ZUV_LINK);              // away, its relation object missing
    const ZuvUIdent battle = fixture.addEvent(L"Battle", "1916");
    relate(war, battle, fought.getLid(), ZUV_AGG);  // aggregations are never listed
    const ZuvObject* verdun =
        fixture.database().createObject(ZuvUIdent(fixture.dbid(), 0, ZUV_LOCATION));
    relate(war, verdun->getOId(), fought.getLid(), ZUV_LINK);  // nor are locations

    const DOMElement* root = write(war);
    EXPECT_EQ(attribute(root, u"uname"), "relations");
    EXPECT_EQ(attribute(root, u"version"), "1.3");
    EXPECT_EQ(attribute(root, u"ur-dal-version"), "1.1.5.4");
    EXPECT_FALSE(root->hasAttribute(u"rdf:about"));
    // A single object element, for the war itself.
    ASSERT_EQ(children(root, u"object").size(), 1u);
    const auto classes = children(root, u"class");
    // Two classes: the relations leading away, then those leading towards. Battle and Verdun add
    // none.
    ASSERT_EQ(classes.size(), 2u);

    // Neither relation object has a class: both land in class 10000, sub-class 0.
    const auto awaySubclasses = children(classes[0], u"subclass");
    ASSERT_EQ(awaySubclasses.size(), 1u);
    EXPECT_EQ(attribute(awaySubclasses[0], u"property"), "other");
    EXPECT_FALSE(awaySubclasses[0]->hasAttribute(u"reverse"));
    const auto away = children(awaySubclasses[0], u"reference");
    ASSERT_EQ(away.size(), 1u);
    EXPECT_FALSE(away[0]->hasAttribute(u"oid"));
    // A reference's id is the lid of the object at its far end, here Anne.
    EXPECT_EQ(attribute(away[0], u"id"), std::to_string(anne.getLid()));
    EXPECT_EQ(children(away[0], u"source").size(), 1u);
    EXPECT_EQ(children(away[0], u"target").size(), 1u);
    EXPECT_TRUE(children(away[0], u"obj-rel").empty());

    const auto towardSubclasses = children(classes[1], u"subclass");
    ASSERT_EQ(towardSubclasses.size(), 1u);
    EXPECT_EQ(attribute(towardSubclasses[0], u"reverse"), "true");
    const auto toward = children(towardSubclasses[0], u"reference");
    ASSERT_EQ(toward.size(), 1u);
    EXPECT_EQ(attribute(toward[0], u"oid"), std::to_string(fought.getLid()));
    EXPECT_EQ(children(toward[0], u"obj-rel").size(), 1u);
    // Read from the war's side the reference has no source: the war is its target.
    ASSERT_EQ(children(toward[0], u"target").size(), 1u);
    EXPECT_EQ(attribute(children(toward[0], u"target")[0], u"id"), std::to_string(war.getLid()));
}

TEST_F(ObjectRelationDocumentTest, ADatabaseHasNoObjectElementAndAClosedOneIsReported) {
    // Writing for the database ident itself yields a root with no object and no class elements.
    const DOMElement* root = write(ZuvUIdent(fixture.dbid(), 0, ZUV_DB));
    EXPECT_TRUE(children(root, u"object").empty());
    EXPECT_TRUE(children(root, u"class").empty());

    // The sink is created before the call so that it captures the one error that the failed write
    // reports for an unknown database id.
    CapturingSink sink;
    EXPECT_FALSE(ZuvWriteObjectRelationDocument(ZuvUIdent(fixture.dbid() + 50, 1, ZUV_EVENT),
                                                (dir.path() / "none.xml").string()));
    EXPECT_EQ(sink.errors.size(), 1u);
}

}  // namespace
