#include "timeline/storage/native_writer_elements.h"

#include "base/message_sink.h"
#include "base/text_transcoding.h"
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

#include <algorithm>
#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

std::u16string asciiText(const std::string& text) { return {text.begin(), text.end()}; }

void writeLanguageElements(const ZuvMultiLangLabel& label, ZuvElementSink& sink,
                           const char16_t* elementName, bool asContent) {
    for (const auto& [languageId, text] : label.getTexts()) {
        sink.start(elementName);
        // The language-neutral text has the empty code, which reads back as
        // itself; the registry names it "default", a language of its own.
        sink.localAttribute(ZuvUdx::kLanguage,
                            languageId == 0 ? std::string() : ZuvGetLanguageCode(languageId));
        if (asContent) {
            sink.text(text);
        } else {
            sink.wideAttribute(ZuvUdx::kText, text);
        }
        sink.end();
    }
}

// The date in its default pattern, which starts with the year when it has
// one. The reader takes a 0 that fills fewer places than its token for no
// year, so the year 0 of a calendar that counts one fills them all.
std::wstring dateText(const ZuvTime& date, const std::string& pattern) {
    static const std::string kYearToken = "ADYYYY";
    std::wstring text = date.format(pattern);
    if (date.getYear() == 0 && pattern.starts_with(kYearToken) && text.starts_with(L'0')) {
        text.insert(0, kYearToken.size() - 1, L'0');
    }
    return text;
}

bool isWrittenWithoutDate(ZuvTimeModifier modifier) {
    return modifier == ZuvTimeModifier::MOD_OPEN || modifier == ZuvTimeModifier::MOD_DEATH;
}

// A relation's link is its last reference; the reader takes an aggregation
// there as the link, and holds it as well unless the relation holds it
// already. So the held copy of an aggregation link is left out where the
// reader puts it back, as the relation's last reference and its only copy;
// anywhere else every copy is written in its place, and none is added. A tie
// as the link is not held again by the reader, so its held copies are all
// written.
size_t impliedLinkCopy(ZuvReferenceSpan references, const ZuvReference& link) {
    const auto isCopy = [&link](const ZuvReference& held) { return held.isSameConnection(link); };
    if (!link.isAggregation() || references.empty() || !isCopy(references.back()) ||
        std::ranges::count_if(references, isCopy) != 1) {
        return references.size();
    }
    return references.size() - 1;
}

void writeDating(ZuvElementSink& sink, const ZuvObject& object) {
    sink.start(ZuvUdx::kDating);
    if (object.isAutoSize()) sink.attribute(ZuvUdx::kAutoSize, ZuvUdx::kTrue);
    if (object.isAutoSizeLink()) sink.attribute(ZuvUdx::kAutoSizeLink, ZuvUdx::kTrue);
    const EventTime& when = object.getWhen();
    switch (when.getType()) {
        case EventTime::kUnknown:
            break;
        case EventTime::kSingleDate: {
            const ZuvTime date = when.getFirst().getTime();
            if (date.isValid()) ZuvWriteDateTime(sink, date);
            break;
        }
        case EventTime::kInterval:
            // Each bound as it is: an open side reads back open.
            ZuvWriteDateTime(sink, when.getBound(0));
            ZuvWriteDateTime(sink, when.getBound(1));
            break;
        default:
            VwGetMessageSink()->error("Unsupported time type.", 0);
            throw 0;
    }
    sink.end();
}

}  // namespace

DOMElement* ZuvAppendElement(DOMElement* parent, DOMDocument* document, const char16_t* name) {
    DOMElement* element = ZuvCreateElement(document, name);
    parent->appendChild(element);
    return element;
}

void ZuvSetAttribute(DOMElement* element, const char16_t* name, const std::string& value) {
    element->setAttribute(name, VwWideToXmlCh(VwLocalToWide(value)).c_str());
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

void ZuvWriteNames(const ZuvMultiLangLabel& label, ZuvElementSink& sink) {
    writeLanguageElements(label, sink, ZuvUdx::kName, false);
}

void ZuvWriteNames(const ZuvMultiLangLabel& label, DOMElement* parent, DOMDocument* document) {
    ZuvDomElementSink sink(parent, document);
    ZuvWriteNames(label, sink);
}

void ZuvWriteDescriptions(const ZuvMultiLangLabel& label, ZuvElementSink& sink) {
    writeLanguageElements(label, sink, ZuvUdx::kDesc, true);
}

void ZuvWritePropertySet(ZuvElementSink& sink, const ZuvPropertySet& set) {
    if (set.getMap().empty()) return;
    sink.start(ZuvUdx::kPropertySet);
    for (const auto& [name, value] : set.getMap()) {
        if (!value.isPersistent()) continue;
        sink.start(ZuvUdx::kProperty);
        sink.localAttribute(ZuvUdx::kPropertyName, name);
        sink.localAttribute(ZuvUdx::kPropertyValue, value.getValue().asString());
        sink.end();
    }
    sink.end();
}

void ZuvWritePropertySet(DOMElement* parent, const ZuvPropertySet& set, DOMDocument* document) {
    ZuvDomElementSink sink(parent, document);
    ZuvWritePropertySet(sink, set);
}

void ZuvWriteDateTime(ZuvElementSink& sink, const ZuvTime& date) {
    sink.start(ZuvUdx::kDateTime);
    const std::string pattern = date.getDefaultFormat();
    const bool withDate = !isWrittenWithoutDate(date.getModifier());
    if (withDate) sink.localAttribute(ZuvUdx::kFormat, pattern);
    // An open end or a death has no numbers for a calendar to count.
    const ZuvCalendar* calendar = date.getCalendar();
    if (withDate && calendar && calendar->getName() != ZuvUdx::kDefaultCalendar) {
        sink.localAttribute(ZuvUdx::kCalendar, calendar->getName());
    }
    const std::u16string_view word = ZuvUdx::modifierWord(date.getModifier());
    if (!word.empty()) sink.attribute(ZuvUdx::kModifier, word);
    if (withDate) sink.text(dateText(date, pattern));
    sink.end();
}

void ZuvWriteReference(ZuvElementSink& sink, const ZuvReference& reference,
                       const ZuvDatabaseInstance& database) {
    sink.start(ZuvUdx::kReference);
    sink.attribute(ZuvUdx::kType, ZuvUdx::referenceTypeName(reference.getKind()));
    if (reference.hasRelid()) sink.intAttribute(ZuvUdx::kRelationId, reference.getRelid());
    if (reference.isAggregation()) sink.attribute(ZuvUdx::kConnectionKind, ZuvUdx::kAggregation);
    sink.intAttribute(ZuvUdx::kId, reference.getId());
    if (reference.getDatabaseName() != database.getUri()) {
        sink.localAttribute(ZuvUdx::kReferenceDatabase, reference.getDatabaseName());
    }
    sink.end();
}

bool ZuvIsWritableObject(const ZuvLocalIdent& ident, const ZuvObject* object) {
    if (object != nullptr && ident.getLid() != 0) return true;
    VwGetMessageSink()->error(
        "ZuvWriteObjectElements: Undefined object identifier. Skip the object.", 0);
    return false;
}

void ZuvWriteObjectContent(ZuvElementSink& sink, const ZuvLocalIdent& ident,
                           const ZuvObject& object, const ZuvDatabaseInstance& database) {
    sink.intAttribute(ZuvUdx::kId, ident.getLid());
    if (object.isTopLevel()) {
        sink.attribute(ZuvUdx::kParentId, ZuvUdx::kNoParent);
    } else {
        sink.intAttribute(ZuvUdx::kParentId, object.getPOId().getLid());
        sink.localAttribute(ZuvUdx::kParentType, ZuvObjectKindName(object.getPOId().getKind()));
    }
    if (object.hasLink()) {
        sink.start(ZuvUdx::kExtends);
        sink.intAttribute(ZuvUdx::kRemoteId, object.getLinkId());
        sink.localAttribute(ZuvUdx::kExtendsDatabase, object.getLinkDatabaseName());
        sink.end();
    } else {
        ZuvWriteNames(object.getNames(), sink);
        writeDating(sink, object);
        ZuvWriteDescriptions(object.getComments(), sink);
        ZuvWritePropertySet(sink, object.getProperties());
    }
    const ZuvReferenceSpan references = database.getReferences(ident);
    const bool relation = object.getType() == ZUV_TYPE_RELATION;
    const size_t linkCopy =
        relation ? impliedLinkCopy(references, object.getLink()) : references.size();
    for (size_t index = 0; index < references.size(); ++index) {
        if (index != linkCopy) ZuvWriteReference(sink, references[index], database);
    }
    if (relation) ZuvWriteReference(sink, object.getLink(), database);
}

bool ZuvWriteObjectElements(DOMElement* element, const ZuvLocalIdent& ident,
                            const ZuvObject* object, const ZuvDatabaseInstance& database,
                            DOMDocument* document) {
    if (!ZuvIsWritableObject(ident, object)) return false;
    ZuvDomElementSink sink(element, document);
    ZuvWriteObjectContent(sink, ident, *object, database);
    return true;
}
