/*
 * Reads the oldest native files as SAX callbacks. Each event's start tag begins a fresh event, the
 * name, desc, when and time elements after it fill it in, and its end tag adds it to the database.
 * Times go through the shared old-dating helper, which sets a single time at once and an interval
 * only once both of its ends are read. Parse problems are only written to the output trace stream.
 */
#include "timeline/storage/native_reader_10.h"

#include "base/output_stream.h"
#include "base/xml_string.h"
#include "timeline/model/database_instance.h"

#include <xercesc/sax/AttributeList.hpp>

#include <string_view>

XERCES_CPP_NAMESPACE_USE

namespace {

// The elements of version 1.0 and their attributes.
constexpr char16_t kDatabase[] = u"database";
constexpr char16_t kDatabaseName[] = u"name";
constexpr char16_t kEvent[] = u"event";
constexpr char16_t kId[] = u"id";
constexpr char16_t kName[] = u"name";
constexpr char16_t kDesc[] = u"desc";
constexpr char16_t kLanguage[] = u"lg";
constexpr char16_t kText[] = u"val";
constexpr char16_t kWhen[] = u"when";
constexpr char16_t kWhenType[] = u"typ";
constexpr char16_t kTime[] = u"time";
constexpr char16_t kTimeText[] = u"val";

void note(const char* line) { vwout() << line << vwendl; }

}  // namespace

ZuvReadHandler10::ZuvReadHandler10(SAXParser* parser, ZuvDatabaseInstance& database)
    : ZuvNativeReadHandler(parser, database, nullptr) {}

void ZuvReadHandler10::startDocument() { note("Begin of document."); }

void ZuvReadHandler10::endDocument() {
    // The base's end of document runs first: it gives the ties read their relation ids and settles
    // each object's parent.
    ZuvNativeReadHandler::endDocument();
    note("EOF.");
}

void ZuvReadHandler10::warning(const SAXParseException&) { note("**** WARNING ****"); }

void ZuvReadHandler10::error(const SAXParseException&) { note("**** ERROR ****"); }

void ZuvReadHandler10::fatalError(const SAXParseException&) { note("**** FATAL ERROR ****"); }

void ZuvReadHandler10::startElement(const XMLCh* const name, AttributeList& attributes) {
    const std::u16string_view element(name);
    ZuvDatabaseInstance& database = getDatabase();
    if (element == kDatabase) {
        nameDatabase(localText(attributes, kDatabaseName));
    } else if (element == kEvent) {
        // A fresh event replaces whatever the last one left behind. The dating is reset at the end
        // tag instead.
        event_ = ZuvEvent(number(attributes, kId), database.getDbid());
    } else if (element == kName) {
        event_.setName(language(attributes, kLanguage, false), wideText(attributes, kText));
    } else if (element == kDesc) {
        event_.setComment(language(attributes, kLanguage, false), wideText(attributes, kText));
    } else if (element == kWhen) {
        // Type "1" is a single time. Any other value, or none, makes an interval that needs two
        // time elements.
        dating_.setKind(text(attributes, kWhenType) == u"1" ? ZuvOldDating::kSingle
                                                            : ZuvOldDating::kInterval);
    } else if (element == kTime) {
        dating_.nextTime() = EventTime::parse(localText(attributes, kTimeText));
        dating_.placeTime(event_);
    }
}

void ZuvReadHandler10::endElement(const XMLCh* const name) {
    // Only the event's end tag adds anything. The event goes in with the times placed so far.
    if (!VwXmlNameIs(name, kEvent)) return;
    getDatabase().addEvent(event_);
    dating_ = ZuvOldDating();
}
