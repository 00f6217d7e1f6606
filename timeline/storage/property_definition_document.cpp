#include "timeline/storage/property_definition_document.h"

#include "timeline/model/identifiers.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/native_writer_elements.h"

#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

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

// One "enumeration" element as the reader rebuilds it: the values of one
// (object, parent) pair that were registered under one super value. Object
// kind 0 stands for the values that no pair lists.
struct ValueList {
    int objectKind;
    int parentKind;
    int superValue;
    ZuvIdList values;
};

std::map<int, int> superValues(const ZuvPropertyClass& definition) {
    std::map<int, int> superOf;
    for (const auto& [superValue, values] : definition.getSubEnumerations()) {
        for (const int id : values) superOf.emplace(id, superValue);
    }
    return superOf;
}

// Every value of the definition lands in some list, so that none is lost
// when the document is read back; pairs keep their order by kind.
std::vector<ValueList> valueLists(const ZuvPropertyClass& definition) {
    const std::map<int, int> superOf = superValues(definition);
    std::set<int> listed;
    std::vector<ValueList> lists;
    for (const auto& [objectKind, parents] : definition.getEnumerations()) {
        for (const auto& [parentKind, values] : parents) {
            std::map<int, ZuvIdList> bySuper;
            if (values.empty()) bySuper[0];
            for (const int id : values) {
                const auto found = superOf.find(id);
                bySuper[found == superOf.end() ? 0 : found->second].push_back(id);
                listed.insert(id);
            }
            for (auto& [superValue, ids] : bySuper) {
                lists.push_back({objectKind, parentKind, superValue, std::move(ids)});
            }
        }
    }
    for (const auto& [superValue, values] : definition.getSubEnumerations()) {
        ZuvIdList unlisted;
        for (const int id : values) {
            if (!listed.count(id)) unlisted.push_back(id);
        }
        if (!unlisted.empty()) lists.push_back({0, 0, superValue, std::move(unlisted)});
    }
    return lists;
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

// A typed property's own value, "<string>" and the like, that a pair
// element stands for.
std::string placeholderValue(int kind) {
    std::string value = "<";
    value += ZuvPropertyTypeName(kind);
    value += '>';
    return value;
}

// A typed pair is written as its bare element while it holds nothing but
// the value that such an element gives back when read.
bool isBarePair(const ValueList& list, const ZuvPropertyClass& definition) {
    if (ZuvPropertyTypeName(definition.getKind()).empty() || list.objectKind == 0 ||
        list.superValue != 0 || list.values.size() > 1) {
        return false;
    }
    if (list.values.empty()) return true;
    const int id = list.values.front();
    return definition.getValues().at(id).getName() == placeholderValue(definition.getKind()) &&
           definition.getValueNames(id).getTexts().empty();
}

void appendBarePair(DOMElement* property, const ValueList& list, const ZuvPropertyClass& definition,
                    DOMDocument* document) {
    const int kind = definition.getKind();
    const std::string elementName = ZuvPropertyTypeName(kind);
    const std::u16string name(elementName.begin(), elementName.end());
    DOMElement* pair = ZuvAppendElement(property, document, name.c_str());
    if (isObjectKind(kind)) ZuvSetAttribute(pair, u"type", ZuvPropertyObjectTypeName(kind));
    setPair(pair, list.objectKind, list.parentKind);
}

// Kind 0 is written as "none" except in a plain enumeration, where the
// spelling of sub-enumeration lists leaves both kinds out: inside a typed
// property an empty "object" would stand for the database.
void appendValueList(DOMElement* property, const ValueList& list,
                     const ZuvPropertyClass& definition, const ZuvPropertyManager& manager,
                     DOMDocument* document) {
    DOMElement* enumeration = ZuvAppendElement(property, document, u"enumeration");
    if (list.objectKind != 0 || definition.getKind() != ZUV_PROPERTY_ENUMERATION) {
        setPair(enumeration, list.objectKind, list.parentKind);
    }
    if (list.superValue != 0) {
        ZuvSetAttribute(enumeration, u"super", shortName(manager, list.superValue));
    }
    appendValues(enumeration, list.values, definition, manager, document);
}

void appendLists(DOMElement* property, const ZuvPropertyClass& definition,
                 const ZuvPropertyManager& manager, DOMDocument* document) {
    const bool typed = definition.getKind() != ZUV_PROPERTY_ENUMERATION;
    for (const ValueList& list : valueLists(definition)) {
        if (typed && isBarePair(list, definition)) {
            appendBarePair(property, list, definition, document);
        } else {
            appendValueList(property, list, definition, manager, document);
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
    // Any kind keeps its super property, not only a sub-enumeration.
    if (definition.getPid() != 0) {
        ZuvSetAttribute(property, u"super", definitions.getName(definition.getPid()));
    }
    ZuvSetBoolAttribute(definition.isReadonly(), "readonly", property);
    ZuvSetBoolAttribute(definition.isPersistent(), "persistent", property);
    ZuvSetBoolAttribute(definition.isInternal(), "internal", property);
    manager->appendChild(property);
    ZuvWriteNames(definition.getNames(), property, document);

    if (!type.empty()) appendLists(property, definition, definitions, document);
}

}  // namespace

namespace {

// The properties whose values or names a property's lists and "super" refer to.
std::set<int> referencedProperties(const ZuvPropertyClass& definition,
                                   const ZuvPropertyClassMap& classes) {
    std::set<int> ids;
    if (definition.getPid() != 0) ids.insert(definition.getPid());
    for (const auto& entry : definition.getSubEnumerations()) {
        if (entry.first != 0) ids.insert(classes.findClassOfValue(entry.first));
    }
    ids.erase(0);
    return ids;
}

// The reader resolves a super property and super values by the names read so
// far: what a property refers to is written before it, in name order
// otherwise. A property is marked before its references are followed, so
// that definitions that refer to each other in a loop end.
class PropertyOrder {
  public:
    explicit PropertyOrder(const ZuvPropertyClassMap& classes) : classes_(classes) {
        for (const auto& [name, definition] : classes.getMap()) {
            byId_.emplace(definition.getId(), name);
        }
        for (const auto& entry : classes.getMap()) visit(entry.first);
    }

    const std::vector<std::string>& names() const { return order_; }

  private:
    void visit(const std::string& name) {
        if (!visited_.insert(name).second) return;
        for (const int id : referencedProperties(classes_.getClass(name), classes_)) {
            const auto found = byId_.find(id);
            if (found != byId_.end()) visit(found->second);
        }
        order_.push_back(name);
    }

    const ZuvPropertyClassMap& classes_;
    std::map<int, std::string> byId_;
    std::set<std::string> visited_;
    std::vector<std::string> order_;
};

}  // namespace

void ZuvWritePropertyManager(const ZuvPropertyManager& manager, DOMElement* parent,
                             DOMDocument* document) {
    DOMElement* element = ZuvAppendElement(parent, document, u"property-manager");
    ZuvSetAttribute(element, u"version", kManagerVersion);
    const ZuvPropertyClassMap& classes = manager.getClasses();
    const PropertyOrder order(classes);
    for (const std::string& name : order.names()) {
        appendProperty(element, name, classes.getClass(name), manager, document);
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
