#include "timeline/storage/native_writer_elements.h"

#include "base/message_sink.h"
#include "base/xml_string.h"
#include "dates/calendar.h"
#include "dates/event_time.h"
#include "dates/multi_lang_label.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/object.h"
#include "timeline/model/property_bag.h"
#include "timeline/model/reference.h"
#include "timeline/storage/native_format.h"

#include <xercesc/dom/DOM.hpp>

#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

std::u16string asciiText(const std::string& text) { return {text.begin(), text.end()}; }

void appendLanguageElements(const ZuvMultiLangLabel& label, DOMElement* parent,
                            DOMDocument* document, const char16_t* elementName, bool asContent) {
    for (const auto& [languageId, text] : label.getTexts()) {
        DOMElement* element = ZuvAppendElement(parent, document, elementName);
        // The language-neutral text has the empty code, which reads back as
        // itself; the registry names it "default", a language of its own.
        ZuvSetAttribute(element, ZuvUdx::kLanguage,
                        languageId == 0 ? std::string() : ZuvGetLanguageCode(languageId));
        if (asContent) {
            element->appendChild(document->createTextNode(VwWideToXmlCh(text).c_str()));
        } else {
            ZuvSetWideAttribute(element, ZuvUdx::kText, text);
        }
    }
}

bool isWrittenWithoutDate(ZuvTimeModifier modifier) {
    return modifier == ZuvTimeModifier::MOD_OPEN || modifier == ZuvTimeModifier::MOD_DEATH;
}

void appendDating(DOMElement* element, const ZuvObject& object, DOMDocument* document) {
    DOMElement* dating = ZuvCreateElement(document, ZuvUdx::kDating);
    if (object.isAutoSize()) dating->setAttribute(ZuvUdx::kAutoSize, ZuvUdx::kTrue);
    if (object.isAutoSizeLink()) dating->setAttribute(ZuvUdx::kAutoSizeLink, ZuvUdx::kTrue);
    const EventTime& when = object.getWhen();
    switch (when.getType()) {
        case EventTime::kUnknown:
            break;
        case EventTime::kSingleDate: {
            const ZuvTime date = when.getFirst().getTime();
            if (date.isValid()) dating->appendChild(ZuvWriteDateTime(document, date));
            break;
        }
        case EventTime::kInterval:
            // Each bound as it is: an open side reads back open.
            dating->appendChild(ZuvWriteDateTime(document, when.getBound(0)));
            dating->appendChild(ZuvWriteDateTime(document, when.getBound(1)));
            break;
        default:
            VwGetMessageSink()->error("Unsupported time type.", 0);
            throw 0;
    }
    element->appendChild(dating);
}

}  // namespace

DOMElement* ZuvCreateElement(DOMDocument* document, const char16_t* name) {
    const DOMElement* root = document->getDocumentElement();
    return document->createElementNS(root ? root->getNamespaceURI() : nullptr, name);
}

DOMElement* ZuvAppendElement(DOMElement* parent, DOMDocument* document, const char16_t* name) {
    DOMElement* element = ZuvCreateElement(document, name);
    parent->appendChild(element);
    return element;
}

void ZuvSetAttribute(DOMElement* element, const char16_t* name, const std::string& value) {
    element->setAttribute(name, VwXmlChString(value.c_str()).get());
}

void ZuvSetWideAttribute(DOMElement* element, const char16_t* name, const std::wstring& value) {
    element->setAttribute(name, VwWideToXmlCh(value).c_str());
}

void ZuvSetIntAttribute(DOMElement* element, const char16_t* name, int value) {
    element->setAttribute(name, asciiText(std::to_string(value)).c_str());
}

void ZuvSetBoolAttribute(bool flag, const char* name, DOMElement* element) {
    element->setAttribute(VwXmlChString(name).get(), flag ? ZuvUdx::kTrue : ZuvUdx::kFalse);
}

void ZuvWriteNames(const ZuvMultiLangLabel& label, DOMElement* parent, DOMDocument* document) {
    appendLanguageElements(label, parent, document, ZuvUdx::kName, false);
}

void ZuvWriteDescriptions(const ZuvMultiLangLabel& label, DOMElement* parent,
                          DOMDocument* document) {
    appendLanguageElements(label, parent, document, ZuvUdx::kDesc, true);
}

void ZuvWritePropertySet(DOMElement* parent, const ZuvPropertySet& set, DOMDocument* document) {
    if (set.getMap().empty()) return;
    DOMElement* element = ZuvAppendElement(parent, document, ZuvUdx::kPropertySet);
    for (const auto& [name, value] : set.getMap()) {
        if (!value.isPersistent()) continue;
        DOMElement* property = ZuvAppendElement(element, document, ZuvUdx::kProperty);
        ZuvSetAttribute(property, ZuvUdx::kPropertyName, name);
        ZuvSetAttribute(property, ZuvUdx::kPropertyValue, value.getValue().asString());
    }
}

DOMElement* ZuvWriteDateTime(DOMDocument* document, const ZuvTime& date) {
    DOMElement* element = ZuvCreateElement(document, ZuvUdx::kDateTime);
    const std::string pattern = date.getDefaultFormat();
    const bool withDate = !isWrittenWithoutDate(date.getModifier());
    if (withDate) ZuvSetAttribute(element, ZuvUdx::kFormat, pattern);
    const ZuvCalendar* calendar = date.getCalendar();
    if (calendar && calendar->getName() != ZuvUdx::kDefaultCalendar) {
        ZuvSetAttribute(element, ZuvUdx::kCalendar, calendar->getName());
    }
    const std::u16string_view word = ZuvUdx::modifierWord(date.getModifier());
    if (!word.empty()) element->setAttribute(ZuvUdx::kModifier, std::u16string(word).c_str());
    if (withDate) {
        element->appendChild(document->createTextNode(VwWideToXmlCh(date.format(pattern)).c_str()));
    }
    return element;
}

void ZuvWriteReference(const ZuvReference& reference, const ZuvDatabaseInstance& database,
                       DOMElement* parent, DOMDocument* document) {
    DOMElement* element = ZuvAppendElement(parent, document, ZuvUdx::kReference);
    element->setAttribute(ZuvUdx::kType,
                          std::u16string(ZuvUdx::referenceTypeName(reference.getKind())).c_str());
    if (reference.hasRelid())
        ZuvSetIntAttribute(element, ZuvUdx::kRelationId, reference.getRelid());
    if (reference.isAggregation()) {
        element->setAttribute(ZuvUdx::kConnectionKind, ZuvUdx::kAggregation);
    }
    ZuvSetIntAttribute(element, ZuvUdx::kId, reference.getId());
    if (reference.getDatabaseName() != database.getUri()) {
        ZuvSetAttribute(element, ZuvUdx::kReferenceDatabase, reference.getDatabaseName());
    }
}

bool ZuvWriteObjectElements(DOMElement* element, const ZuvLocalIdent& ident,
                            const ZuvObject* object, const ZuvDatabaseInstance& database,
                            DOMDocument* document) {
    if (object == nullptr || ident.getLid() == 0) {
        VwGetMessageSink()->error(
            "ZuvWriteObjectElements: Undefined object identifier. Skip the object.", 0);
        return false;
    }
    ZuvSetIntAttribute(element, ZuvUdx::kId, ident.getLid());
    if (object->isTopLevel()) {
        element->setAttribute(ZuvUdx::kParentId, ZuvUdx::kNoParent);
    } else {
        ZuvSetIntAttribute(element, ZuvUdx::kParentId, object->getPOId().getLid());
        ZuvSetAttribute(element, ZuvUdx::kParentType,
                        ZuvObjectKindName(object->getPOId().getKind()));
    }
    if (object->hasLink()) {
        DOMElement* extends = ZuvAppendElement(element, document, ZuvUdx::kExtends);
        ZuvSetIntAttribute(extends, ZuvUdx::kRemoteId, object->getLinkId());
        ZuvSetAttribute(extends, ZuvUdx::kExtendsDatabase, object->getLinkDatabaseName());
    } else {
        ZuvWriteNames(object->getNames(), element, document);
        appendDating(element, *object, document);
        ZuvWriteDescriptions(object->getComments(), element, document);
        ZuvWritePropertySet(element, object->getProperties(), document);
    }
    for (const ZuvReference& reference : database.getReferences(ident)) {
        ZuvWriteReference(reference, database, element, document);
    }
    if (object->getType() == ZUV_TYPE_RELATION) {
        ZuvWriteReference(object->getLink(), database, element, document);
    }
    return true;
}
