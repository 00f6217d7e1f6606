/*
 * Builds a DOM document holding one object of an open database and its relations, and saves it to
 * a file. ZuvWriteObjectRelationDocument collects the outgoing references and the referrers and
 * hands both lists to ZuvWriteObjectRelations. That function writes the root attributes and the
 * object, then runs ZuvGroupRelationsByClass and ZuvWriteRelationClasses once for each list.
 * Grouping fills a map from class id to sub-class id to references, and writing walks that map
 * into class, subclass and reference elements. Each reference carries its source, target and
 * relation objects, each written against its own database.
 */
#include "timeline/storage/object_relation_document.h"

#include "base/message_sink.h"
#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "base/xml_document.h"
#include "dates/dictionary_repository.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/object.h"
#include "timeline/model/property_class.h"
#include "timeline/model/property_manager.h"
#include "timeline/model/reference.h"
#include "timeline/storage/native_format.h"
#include "timeline/storage/native_writer_elements.h"

#include <xercesc/dom/DOM.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

// Group key for link references whose relation object is missing or lacks "class" or "sub-class";
// setClassLabels then looks it up like any other class id.
constexpr int kUnclassified = 10000;

// The property holds a short name as text; the property manager maps it back to the value id used
// as the group key.
int valueIdOf(const ZuvObject& relation, const std::string& property) {
    return ZuvPropertyManager::instance()->getIdByShortName(
        relation.getProperties().getText(property));
}

// A reference that an object holds carries that object as its source, and
// its relation lives with it; a mirror of one held elsewhere names its
// holder's database itself.
const ZuvObject* relationOf(const ZuvSourcedReference& reference) {
    // With a source, the relation is looked up in the source's database; without one, in the
    // database the reference itself names.
    const ZuvObject* holder = reference.getSource();
    return reference.getRelation(holder != nullptr ? holder->getOId().getDbid()
                                                   : reference.getDbid());
}

// Only link references with a relation id other than 0 that do not point to a location are
// grouped; all others are skipped.
bool isGrouped(const ZuvReference& reference) {
    return reference.getCKind() == ZUV_LINK && reference.getRelid() != 0 &&
           reference.getKind() != ZUV_REF_LOC;
}

// The "name" and "property" of a class or sub-class value: its name in the
// current language and its short name, or "other" for id 0.
void setClassLabels(DOMElement* element, const char* propertyClass, int valueId) {
    // A value id that the class does not have gets an empty name, but its short name is still
    // taken from getValueName.
    const int languageId = ZuvApplication::getInstance(0)->getCurrentLanguage();
    if (valueId == 0) {
        ZuvSetAttribute(element, u"name",
                        VwWideToLocal(VwCapitalize(
                            ZuvDictionaryRepository::instance()->translate("other", languageId))));
        ZuvSetAttribute(element, u"property", "other");
        return;
    }
    const ZuvPropertyClass& values =
        ZuvPropertyManager::instance()->getClasses().getClass(propertyClass);
    const std::wstring name =
        values.hasValue(valueId) ? values.getValueNames(valueId).getText(languageId, false) : L"";
    ZuvSetAttribute(element, u"name", VwWideToLocal(VwCapitalize(name)));
    ZuvSetAttribute(element, u"property", values.getValueName(valueId));
}

void appendObject(DOMElement* parent, const char16_t* name, const ZuvObject& object,
                  DOMDocument* document) {
    // Each object is written with the database its own identifier names, so a source or target in
    // another open database keeps its own local ids.
    const ZuvDatabaseInstance& database =
        ZuvGetDatabaseGroup().findDatabase(object.getOId().getDbid());
    DOMElement* element = ZuvAppendElement(parent, document, name);
    ZuvWriteObjectElements(element, object.getOId().getLocalIdent(), &object, database, document);
}

// An incoming reference has no source: it shows the root of its target, and
// the target itself below that root.
void appendEnds(DOMElement* element, const ZuvSourcedReference& reference, DOMDocument* document) {
    ZuvObject* target = reference.getObject();
    // With a source, the source comes first and then the target, if known. Without one, for a
    // target C whose root is R, R is written as "target" and C as "source"; when C is its own
    // root, only "target" appears.
    if (reference.getSource() != nullptr) {
        appendObject(element, u"source", *reference.getSource(), document);
        if (target != nullptr) appendObject(element, u"target", *target, document);
        return;
    }
    if (target == nullptr) return;
    ZuvObject* root = target->getRoot();
    appendObject(element, u"target", *root, document);
    if (root != target) appendObject(element, u"source", *target, document);
}

void appendReference(DOMElement* subclass, const ZuvSourcedReference& reference,
                     DOMDocument* document) {
    DOMElement* element = ZuvAppendElement(subclass, document, u"reference");
    // "oid" and the "obj-rel" child appear only when the relation object is found, while "id" is
    // always written; obj-rel follows the ends.
    const ZuvObject* relation = relationOf(reference);
    if (relation != nullptr) ZuvSetIntAttribute(element, u"oid", reference.getRelid());
    ZuvSetIntAttribute(element, u"id", reference.getId());
    appendEnds(element, reference, document);
    if (relation != nullptr) appendObject(element, u"obj-rel", *relation, document);
}

// Null, after a message, when the database is not open.
ZuvDatabaseInstance* openDatabase(int dbid) {
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    // findDatabase yields a reference, so openness is checked with hasDatabase before calling it.
    if (group.hasDatabase(dbid)) return &group.findDatabase(dbid);
    VwGetMessageSink()->error("Database " + std::to_string(dbid) + " is not open.", 0);
    return nullptr;
}

}  // namespace

void ZuvGroupRelationsByClass(ZuvRelationGroups& groups,
                              const ZuvSourcedReferenceList& references) {
    // References are appended to whatever the map already holds, so a caller reusing the map must
    // clear it between lists.
    for (const ZuvSourcedReference& reference : references) {
        if (!isGrouped(reference)) continue;
        const ZuvObject* relation = relationOf(reference);
        int classId = kUnclassified;
        int subClassId = 0;
        // Both properties must be present; with only one, the reference stays under class 10000,
        // sub-class 0.
        if (relation != nullptr && relation->getProperties().has("class") &&
            relation->getProperties().has("sub-class")) {
            classId = valueIdOf(*relation, "class");
            subClassId = valueIdOf(*relation, "sub-class");
        }
        groups[classId][subClassId].push_back(reference);
    }
}

void ZuvWriteRelationClasses(const ZuvUIdent&, const ZuvDatabaseInstance&, bool reverse,
                             const ZuvRelationGroups& groups, DOMElement* parent,
                             DOMDocument* document) {
    // Map iteration writes classes, and sub-classes within them, in ascending id order.
    for (const auto& [classId, subClasses] : groups) {
        DOMElement* classElement = ZuvAppendElement(parent, document, u"class");
        setClassLabels(classElement, "class", classId);
        for (const auto& [subClassId, references] : subClasses) {
            DOMElement* subclass = ZuvAppendElement(classElement, document, u"subclass");
            setClassLabels(subclass, "sub-class", subClassId);
            // Only the incoming groups are marked; outgoing subclasses carry no "reverse"
            // attribute.
            if (reverse) ZuvSetAttribute(subclass, u"reverse", "true");
            for (const ZuvSourcedReference& reference : references) {
                if (reference.getCKind() == ZUV_LINK)
                    appendReference(subclass, reference, document);
            }
        }
    }
}

bool ZuvWriteObjectRelations(const ZuvUIdent& ident, const ZuvSourcedReferenceList& outgoing,
                             const ZuvSourcedReferenceList& incoming,
                             const std::string& outputFile) {
    ZuvDatabaseInstance* database = openDatabase(ident.getDbid());
    if (database == nullptr) return false;
    // The root element is "database" in the native namespace.
    const VwXmlDocument holder(ZuvUdx::kNamespace, "database");
    DOMDocument* document = holder.getDocument();
    if (document == nullptr) return false;
    DOMElement* root = holder.getRoot();
    // The root carries the database URI, the document version and the product version.
    ZuvSetAttribute(root, ZuvUdx::kUname, database->getUri());
    root->setAttribute(ZuvUdx::kVersion, u"1.3");
    root->setAttribute(ZuvUdx::kUrdalVersion, ZuvUdx::kProductVersion);
    // For a database identifier only the relation classes follow the root attributes.
    if (ident.getKind() != ZUV_DB) {
        DOMElement* object = ZuvAppendElement(root, document, ZuvUdx::kObject);
        ZuvWriteObjectElements(object, ident.getLocalIdent(), database->findObject(ident),
                               *database, document);
    }
    ZuvRelationGroups groups;
    ZuvGroupRelationsByClass(groups, outgoing);
    ZuvWriteRelationClasses(ident, *database, false, groups, root, document);
    // Cleared because grouping appends, so the incoming groups do not also contain the outgoing
    // references.
    groups.clear();
    ZuvGroupRelationsByClass(groups, incoming);
    ZuvWriteRelationClasses(ident, *database, true, groups, root, document);
    return holder.save(outputFile);
}

bool ZuvWriteObjectRelationDocument(const ZuvUIdent& ident, const std::string& outputFile) {
    ZuvDatabaseInstance* database = openDatabase(ident.getDbid());
    if (database == nullptr) return false;
    // Outgoing references are collected for the object's local identifier, and incoming ones are
    // gathered by getReferrers into an empty list.
    const ZuvSourcedReferenceList outgoing =
        database->collectReferences(ident.getLocalIdent(), 0, false, true);
    ZuvSourcedReferenceList incoming;
    database->getReferrers(incoming, ident, 0, true);
    return ZuvWriteObjectRelations(ident, outgoing, incoming, outputFile);
}
