#include "timeline/storage/property_definition_document.h"

#include "timeline/model/identifiers.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/native_writer_elements.h"

#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <array>
#include <map>

XERCES_CPP_NAMESPACE_USE

namespace {

constexpr const char* kManagerVersion = "1.1.5.4";

// Names by kind 1 to 12; kinds 5 to 10 are objects of some kind.
constexpr std::array<const char*, 12> kKindNames = {"enumeration", "string",  "integer",  "date",
                                                    "object",      "event",   "location", "person",
                                                    "work",        "mobject", "exif",     "intra"};
constexpr std::array<const char*, 4> kGroupNames = {"object", "prop", "exif", "ged"};

bool isObjectKind(int kind) { return kind >= ZUV_PROPERTY_OBJECT && kind <= ZUV_PROPERTY_MOBJECT; }

// "type" of a property: a kind 1 with a super property is a sub-enumeration.
std::string typeAttribute(const ZuvPropertyClass& definition) {
    const int kind = definition.getKind();
    if (kind < 1 || kind > static_cast<int>(kKindNames.size())) return {};
    if (kind == ZUV_PROPERTY_ENUMERATION && definition.getPid() != 0) return "sub-enumeration";
    return kKindNames[kind - 1];
}

// The document carries the name part of "number::name".
std::string shortName(const ZuvPropertyManager& manager, int id) {
    int number = 0;
    std::string name;
    ZuvSplitQualifiedName(manager.getName(id), number, name);
    return name;
}

void setPair(DOMElement* element, int objectKind, int parentKind) {
    ZuvSetAttribute(element, u"object", ZuvObjectKindName(objectKind));
    ZuvSetAttribute(element, u"parent", ZuvObjectKindName(parentKind));
}

// Lists keep the order in which values were added; files hold them by id.
void appendValues(DOMElement* enumeration, const ZuvIdList& values,
                  const ZuvPropertyClass& definition, const ZuvPropertyManager& manager,
                  DOMDocument* document) {
    ZuvIdList sorted = values;
    std::sort(sorted.begin(), sorted.end());
    for (const int id : sorted) {
        DOMElement* value = ZuvAppendElement(enumeration, document, u"value");
        ZuvSetAttribute(value, u"name", shortName(manager, id));
        ZuvWriteNames(definition.getValueNames(id), value, document);
    }
}

void appendEnumerations(DOMElement* property, const ZuvPropertyClass& definition,
                        const ZuvPropertyManager& manager, DOMDocument* document) {
    for (const auto& [objectKind, parents] : definition.getEnumerations()) {
        for (const auto& [parentKind, values] : parents) {
            DOMElement* enumeration = ZuvAppendElement(property, document, u"enumeration");
            setPair(enumeration, objectKind, parentKind);
            appendValues(enumeration, values, definition, manager, document);
        }
    }
}

void appendSubEnumerations(DOMElement* property, const ZuvPropertyClass& definition,
                           const ZuvPropertyManager& manager, DOMDocument* document) {
    for (const auto& [superValue, values] : definition.getSubEnumerations()) {
        DOMElement* enumeration = ZuvAppendElement(property, document, u"enumeration");
        ZuvSetAttribute(enumeration, u"super", shortName(manager, superValue));
        appendValues(enumeration, values, definition, manager, document);
    }
}

// One element per (object, parent) pair; the values of such pairs are not kept.
void appendPairs(DOMElement* property, const ZuvPropertyClass& definition, DOMDocument* document) {
    const int kind = definition.getKind();
    const std::string elementName = ZuvPropertyTypeName(kind);
    const std::u16string name(elementName.begin(), elementName.end());
    for (const auto& [objectKind, parents] : definition.getEnumerations()) {
        for (const auto& entry : parents) {
            DOMElement* pair = ZuvAppendElement(property, document, name.c_str());
            if (isObjectKind(kind)) ZuvSetAttribute(pair, u"type", ZuvPropertyObjectTypeName(kind));
            setPair(pair, objectKind, entry.first);
        }
    }
}

void appendProperty(DOMElement* manager, const std::string& name,
                    const ZuvPropertyClass& definition, const ZuvPropertyManager& definitions,
                    DOMDocument* document) {
    DOMElement* property = ZuvCreateElement(document, u"property");
    ZuvSetAttribute(property, u"name", name);
    ZuvSetAttribute(property, u"class", definition.getClassName());
    const int group = definition.getGroup();
    if (group >= 0 && group < static_cast<int>(kGroupNames.size())) {
        ZuvSetAttribute(property, u"group", kGroupNames[group]);
    }
    const std::string type = typeAttribute(definition);
    if (!type.empty()) ZuvSetAttribute(property, u"type", type);
    if (type == "sub-enumeration") {
        ZuvSetAttribute(property, u"super", definitions.getName(definition.getPid()));
    }
    ZuvSetBoolAttribute(definition.isReadonly(), "readonly", property);
    ZuvSetBoolAttribute(definition.isPersistent(), "persistent", property);
    ZuvSetBoolAttribute(definition.isInternal(), "internal", property);
    manager->appendChild(property);
    ZuvWriteNames(definition.getNames(), property, document);

    if (definition.getKind() == ZUV_PROPERTY_ENUMERATION) {
        if (definition.getPid() == 0) {
            appendEnumerations(property, definition, definitions, document);
        } else {
            appendSubEnumerations(property, definition, definitions, document);
        }
    } else if (!ZuvPropertyTypeName(definition.getKind()).empty()) {
        appendPairs(property, definition, document);
    }
}

}  // namespace

void ZuvWritePropertyManager(const ZuvPropertyManager& manager, DOMElement* parent,
                             DOMDocument* document) {
    DOMElement* element = ZuvAppendElement(parent, document, u"property-manager");
    ZuvSetAttribute(element, u"version", kManagerVersion);
    for (const auto& [name, definition] : manager.getClasses().getMap()) {
        appendProperty(element, name, definition, manager, document);
    }
}

std::string ZuvPropertyTypeName(int kind) {
    if (kind == ZUV_PROPERTY_ENUMERATION || kind == ZUV_PROPERTY_STRING ||
        kind == ZUV_PROPERTY_INTEGER || kind == ZUV_PROPERTY_DATE || kind == ZUV_PROPERTY_EXIF) {
        return kKindNames[kind - 1];
    }
    return isObjectKind(kind) ? "object" : "";
}

std::string ZuvPropertyObjectTypeName(int kind) {
    return isObjectKind(kind) ? kKindNames[kind - 1] : "";
}
