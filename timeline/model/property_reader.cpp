/*
 * Reads a property-manager document with a SAX handler that tracks, in state_, which element it is
 * in. startElement dispatches on state_. The manager's children create operations, algorithms,
 * property classes, object kinds, folders and properties, and nested "name" elements set label
 * texts on whatever name_ currently selects. Inside a property, the type attribute and the child
 * elements choose the property's kind and open value lists. Each value is added with the object
 * kind, parent kind and super value held in the handler's fields. endElement steps back out
 * through a table of state transitions, and read() clears the manager before parsing and stores
 * the path only on success.
 */
#include "timeline/model/property_reader.h"

#include "base/message_sink.h"
#include "base/text_transcoding.h"
#include "base/xml_attributes.h"
#include "base/xml_parse.h"
#include "base/xml_string.h"
#include "dates/multi_lang_label.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/property_manager.h"

#include <xercesc/sax/AttributeList.hpp>

#include <map>
#include <string_view>

XERCES_CPP_NAMESPACE_USE

namespace {

std::string text(AttributeList& attributes, const XMLCh* name) {
    return VwLocalString(attributes.getValue(name)).getText();
}

bool flag(AttributeList& attributes, const char* name) {
    bool found = false;
    return VwXmlGetBoolAttribute(attributes, name, found);
}

int kindCode(AttributeList& attributes, const XMLCh* name) {
    return ZuvObjectKindFromName(text(attributes, name));
}

// The "lg" and "val" attributes of a "name" element, as one text of the label.
void setLabelText(ZuvMultiLangLabel& label, AttributeList& attributes) {
    // The language comes from the "lg" code and the text from "val", converted directly to wide
    // text.
    const int languageId = ZuvGetLanguageId(text(attributes, u"lg"), false);
    label.setText(VwXmlChToWide(attributes.getValue(u"val")), languageId);
}

int groupCode(const std::string& group) {
    // Group names map to fixed codes; any other group, or a missing one, gives 0.
    if (group == "exif") return 2;
    if (group == "prop") return 1;
    if (group == "ged") return 3;
    return 0;
}

// The value type that the writer names in a property's "type" attribute, so
// that a property without children keeps its type; enumeration for any other.
int kindOfType(const std::string& type) {
    // "string" gives 2, while both enumeration forms and any unknown type, the empty one included,
    // give 1.
    static const std::map<std::string, int> kinds = {
        {"enumeration", 1}, {"sub-enumeration", 1}, {"string", 2},   {"integer", 3}, {"date", 4},
        {"object", 5},      {"event", 6},           {"location", 7}, {"person", 8},  {"work", 9},
        {"mobject", 10},    {"exif", 11},           {"intra", 12}};
    const auto found = kinds.find(type);
    return found == kinds.end() ? 1 : found->second;
}

// The kind of an "object" element's "type"; a plain object for any other.
int objectKindOfType(const std::string& type) {
    const int kind = kindOfType(type);
    // Only types that map to 6 through 10 (event, location, person, work, mobject) are kept;
    // "object", "string" or an unknown type gives 5.
    return kind >= 6 && kind <= 10 ? kind : 5;
}

}  // namespace

ZuvPropertyReadHandler::ZuvPropertyReadHandler(ZuvPropertyManager& manager, SAXParser* parser)
    : VwSaxHandler(parser), manager_(manager) {}

ZuvPropertyClass* ZuvPropertyReadHandler::currentClass() {
    ZuvPropertyClassMap& classes = manager_.getClasses();
    // The property is looked up by name_ on each call, so it follows whichever element last set
    // name_; the result is null when the map holds no property of that name.
    return classes.has(name_) ? &classes.getClass(name_) : nullptr;
}

void ZuvPropertyReadHandler::startElement(const XMLCh* const name, AttributeList& attributes) {
    if (skipStartElement(name)) return;
    // OUTSIDE and IN_ROOT are handled alike, so property-manager may appear at the top level or
    // under a database or workspace element.
    switch (state_) {
        case OUTSIDE:
        case IN_ROOT:
            startOutside(name, attributes);
            break;
        case IN_MANAGER:
            startInManager(name, attributes);
            break;
        case IN_PROPERTY_CLASS:
            if (VwXmlNameIs(name, u"algorithm")) {
                // Holds the algorithm's name until its operations arrive, while name_ keeps the
                // property-class name.
                auxiliaryName_ = text(attributes, u"name");
                state_ = IN_CLASS_ALGORITHM;
            }
            break;
        case IN_CLASS_ALGORITHM:
            if (VwXmlNameIs(name, u"operation")) {
                // Each operation is recorded under the current class and algorithm.
                manager_.addClassOperation(name_, auxiliaryName_, text(attributes, u"name"));
            }
            break;
        case IN_PROPERTY:
            startPropertyChild(name, attributes);
            break;
        case IN_VALUE_LIST:
            if (VwXmlNameIs(name, u"value")) {
                ZuvPropertyClass* definition = currentClass();
                // With no current property the value gets id 0, and its name elements then set
                // nothing.
                valueId_ = definition == nullptr
                               ? 0
                               : definition->addValue(text(attributes, u"name"), objectKind_,
                                                      parentKind_, superValueId_, &manager_);
                state_ = IN_VALUE;
            }
            break;
        default:
            startNameOrIgnore(name, attributes);
            break;
    }
}

void ZuvPropertyReadHandler::startOutside(const XMLCh* name, AttributeList& attributes) {
    if (VwXmlNameIs(name, u"database") || VwXmlNameIs(name, u"workspace")) {
        state_ = IN_ROOT;
    } else if (VwXmlNameIs(name, u"property-manager")) {
        manager_.setVersion(text(attributes, u"version"));
        // Saves the state from before the manager, so the end of property-manager returns to
        // whichever level it opened in.
        savedState_ = state_;
        state_ = IN_MANAGER;
    } else {
        // An unknown element is skipped together with all of its children.
        skipSubtree(name);
    }
}

void ZuvPropertyReadHandler::startInManager(const XMLCh* name, AttributeList& attributes) {
    if (VwXmlNameIs(name, u"operation")) {
        name_ = text(attributes, u"name");
        // Each tag is created as its element opens, so its nested name elements find it through
        // name_.
        manager_.addOperation(name_);
        state_ = IN_OPERATION;
    } else if (VwXmlNameIs(name, u"algorithm")) {
        name_ = text(attributes, u"name");
        manager_.addAlgorithm(name_);
        state_ = IN_ALGORITHM;
    } else if (VwXmlNameIs(name, u"property-class")) {
        name_ = text(attributes, u"name");
        manager_.addPropertyClass(name_);
        state_ = IN_PROPERTY_CLASS;
    } else if (VwXmlNameIs(name, u"object-kind")) {
        name_ = text(attributes, u"name");
        manager_.addObjectKind(name_);
        state_ = IN_OBJECT_KIND;
    } else if (VwXmlNameIs(name, u"folder")) {
        name_ = text(attributes, u"object");
        // A folder is keyed by its "object" attribute, and the same name supplies its object kind;
        // a repeated folder replaces the earlier one.
        manager_.setFolderDefinition(
            name_, ZuvFolderDefinition(name_, ZuvObjectKindFromName(name_), -1, -1));
        state_ = IN_FOLDER;
    } else if (VwXmlNameIs(name, u"property")) {
        startProperty(attributes);
        state_ = IN_PROPERTY;
    } else {
        skipSubtree(name);
    }
}

void ZuvPropertyReadHandler::startNameOrIgnore(const XMLCh* name, AttributeList& attributes) {
    // Only "name" children count; any other child of these states is ignored and leaves the state
    // unchanged.
    if (!VwXmlNameIs(name, u"name")) return;
    switch (state_) {
        case IN_OPERATION:
            setLabelText(manager_.getOperation(name_).getNames(), attributes);
            break;
        case IN_ALGORITHM:
            setLabelText(manager_.getAlgorithm(name_).getNames(), attributes);
            break;
        case IN_OBJECT_KIND:
            setLabelText(manager_.getObjectKind(name_).getNames(), attributes);
            break;
        case IN_FOLDER:
            setLabelText(manager_.getFolderDefinition(name_).getNames(), attributes);
            break;
        case IN_VALUE:
            // A value that was not added, and so has id 0, receives no label.
            if (ZuvPropertyClass* definition = currentClass(); definition && valueId_ != 0) {
                setLabelText(definition->getValueNames(valueId_), attributes);
            }
            break;
        default:
            break;
    }
}

void ZuvPropertyReadHandler::startProperty(AttributeList& attributes) {
    name_ = text(attributes, u"name");
    // "::" joins a value's name to its owner's id: a property named so would
    // read as a value of another property. Unnamed, it is skipped whole.
    if (name_.find("::") != std::string::npos) name_.clear();
    auxiliaryName_ = text(attributes, u"super");
    type_ = text(attributes, u"type");
    // The name is registered again even when the property is already defined, so a repeated
    // property leaves one more registered id.
    const int id = manager_.registerName(name_, false);
    // A property defined again keeps its first definition, super property
    // included: its lists already hang on that property's values.
    const bool defined = manager_.getClasses().has(name_);
    manager_.getClasses().add(
        name_,
        ZuvPropertyClass(id, groupCode(text(attributes, u"group")), flag(attributes, "readonly"),
                         flag(attributes, "persistent"), flag(attributes, "internal"),
                         text(attributes, u"class"), kindOfType(type_)));
    ZuvPropertyClass* definition = currentClass();
    // The super property is found by its registered name, so it must appear earlier in the
    // document; otherwise the pid stays 0.
    if (definition != nullptr && !defined && !auxiliaryName_.empty()) {
        definition->setPid(manager_.getId(auxiliaryName_));
    }
}

void ZuvPropertyReadHandler::startPropertyChild(const XMLCh* name, AttributeList& attributes) {
    const std::u16string element(name);
    ZuvPropertyClass* definition = currentClass();
    if (element == u"name") {
        if (definition != nullptr) setLabelText(definition->getNames(), attributes);
        return;
    }
    // startKnownChild runs only when a property exists. It sets the kind and opens the list or
    // pair chosen by the element or by the property's type.
    const bool claimed = definition != nullptr && startKnownChild(*definition, element, attributes);
    // A list that the property's type does not claim still takes its own
    // pair and super value, never those of an element read before.
    if (element == u"enumeration" && !claimed) startValueListOf(attributes);
    // Without a property, a sub-enumeration type enters the value-list state on any child element,
    // and the values read there get id 0.
    if (element == u"enumeration" || (definition == nullptr && type_ == "sub-enumeration")) {
        state_ = IN_VALUE_LIST;
    }
}

bool ZuvPropertyReadHandler::startKnownChild(ZuvPropertyClass& definition,
                                             const std::u16string& element,
                                             AttributeList& attributes) {
    // A sub-enumeration type claims every child, whatever its name. The type can also claim a
    // child of another name: an enumeration child of a string property takes the string branch as
    // a list.
    if ((element == u"enumeration" && type_ == "enumeration") || type_ == "sub-enumeration") {
        definition.setKind(1);
        startValueListOf(attributes);
        state_ = IN_VALUE_LIST;
    } else if (element == u"string" || type_ == "string") {
        startTypedPair(definition, element, 2, "<string>", attributes);
    } else if (element == u"date" || type_ == "date") {
        startTypedPair(definition, element, 4, "<date>", attributes);
    } else if (element == u"object" || type_ == "object") {
        // The object kind comes from the child element's own "type" attribute, not from the
        // property's type.
        const int kind = objectKindOfType(text(attributes, u"type"));
        startTypedPair(definition, element, kind, "<object>", attributes);
    } else if (element == u"exif" || type_ == "exif") {
        startTypedPair(definition, element, 11, "<exif>", attributes);
    } else if (element == u"integer" || type_ == "integer") {
        startTypedPair(definition, element, 3, "<integer>", attributes);
    } else {
        return false;
    }
    return true;
}

void ZuvPropertyReadHandler::startValueListOf(AttributeList& attributes) {
    objectKind_ = kindCode(attributes, u"object");
    parentKind_ = kindCode(attributes, u"parent");
    superValueId_ = superValueOf(attributes);
}

int ZuvPropertyReadHandler::superValueOf(AttributeList& attributes) {
    // An empty name names no value: searched for, it would match any
    // registered name that ends in "::".
    const std::string superValue = text(attributes, u"super");
    return superValue.empty() ? 0 : findSuperValue(superValue);
}

// Among the values of the super property only: another property may hold a
// value of the same name, and which of them a search of every property finds
// first hangs on the order of the document, which a write changes.
int ZuvPropertyReadHandler::findSuperValue(const std::string& name) {
    // Needs the current property's super id, which startProperty sets from its "super" attribute;
    // without one, the answer is 0.
    const ZuvPropertyClass* definition = currentClass();
    const ZuvPropertyClass* superProperty =
        definition ? manager_.findClassById(definition->getPid()) : nullptr;
    return superProperty ? superProperty->findValue(name) : 0;
}

void ZuvPropertyReadHandler::startTypedPair(ZuvPropertyClass& definition,
                                            const std::u16string& element, int kind,
                                            const char* valueName, AttributeList& attributes) {
    definition.setKind(kind);
    const bool isList = element == u"enumeration";
    std::string object = text(attributes, u"object");
    // Values listed directly under a string property belong to the database.
    if (kind == 2 && isList && object.empty()) object = "database";
    objectKind_ = ZuvObjectKindFromName(object);
    parentKind_ = kindCode(attributes, u"parent");
    // Only a list takes a super value; a single typed pair has none.
    superValueId_ = isList ? superValueOf(attributes) : 0;
    if (!isList) {
        // A child that is not a list adds one value named by the marker passed in, such as
        // "<string>".
        valueId_ = definition.addValue(valueName, objectKind_, parentKind_, 0, &manager_);
    }
}

void ZuvPropertyReadHandler::endElement(const XMLCh* const name) {
    if (skipEndElement(name)) return;
    struct Ending {
        int state;
        std::u16string_view element;
        int next;
    };
    // Each entry leaves one state when its element closes, and a closing tag that matches no entry
    // for the current state changes nothing. "algorithm" appears twice, told apart by the state it
    // closes.
    static constexpr Ending kEndings[] = {
        {IN_OPERATION, u"operation", IN_MANAGER},
        {IN_ALGORITHM, u"algorithm", IN_MANAGER},
        {IN_PROPERTY_CLASS, u"property-class", IN_MANAGER},
        {IN_OBJECT_KIND, u"object-kind", IN_MANAGER},
        {IN_FOLDER, u"folder", IN_MANAGER},
        {IN_PROPERTY, u"property", IN_MANAGER},
        {IN_CLASS_ALGORITHM, u"algorithm", IN_PROPERTY_CLASS},
        {IN_VALUE_LIST, u"enumeration", IN_PROPERTY},
        {IN_VALUE, u"value", IN_VALUE_LIST},
    };
    // property-manager is handled separately because its next state is the one saved when it
    // opened.
    if (state_ == IN_MANAGER && VwXmlNameIs(name, u"property-manager")) {
        state_ = savedState_;
        return;
    }
    for (const Ending& ending : kEndings) {
        if (state_ == ending.state && VwXmlNameIs(name, ending.element)) {
            state_ = ending.next;
            return;
        }
    }
}

VwSaxHandler* ZuvPropertyReadHandlerFactory::createHandler(void* target, SAXParser* parser,
                                                           void* /*context*/) {
    // target is the manager that read() passes to VwXmlParseFile; destroyHandler deletes the
    // handler.
    return new ZuvPropertyReadHandler(*static_cast<ZuvPropertyManager*>(target), parser);
}

void ZuvPropertyReadHandlerFactory::destroyHandler(VwSaxHandler* handler) { delete handler; }

bool ZuvPropertyManager::read(const std::string& path) {
    // Clearing comes first, so an empty path leaves the manager empty and path_ unchanged.
    clear();
    if (path.empty()) {
        VwGetMessageSink()->error("Property manager path is empty.", 0);
        return false;
    }
    ZuvPropertyReadHandlerFactory factory;
    if (!VwXmlParseFile(path, this, factory, nullptr, false)) return false;
    // The path is stored only after a successful parse.
    path_ = path;
    return true;
}
