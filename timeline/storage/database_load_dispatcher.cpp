#include "timeline/storage/database_load_dispatcher.h"

#include "base/message_sink.h"
#include "base/xml_string.h"
#include "timeline/storage/native_format.h"
#include "timeline/storage/native_reader.h"
#include "timeline/storage/native_reader_10.h"
#include "timeline/storage/native_reader_11.h"

#include <xercesc/sax/AttributeList.hpp>

#include <memory>
#include <string_view>

XERCES_CPP_NAMESPACE_USE

ZuvDatabaseReadHandler::ZuvDatabaseReadHandler(ZuvDatabaseInstance* target, SAXParser* parser,
                                               ZuvProgress* progress)
    : VwSaxHandler(parser), target_(target), progress_(progress) {}

void ZuvDatabaseReadHandler::startElement(const XMLCh* const name, AttributeList& attributes) {
    if (std::u16string_view(name) != ZuvUdx::kDatabase) {
        VwGetMessageSink()->error("Missing ur-dal database markup.", 0);
        throw 0;
    }
    setDone();
    const XMLCh* attribute = attributes.getValue(ZuvUdx::kVersion);
    const std::u16string_view version = attribute ? attribute : u"";
    std::unique_ptr<VwSaxHandler> reader;
    if (version.empty() || version == u"1.0") {
        reader = std::make_unique<ZuvReadHandler10>(getParser(), *target_);
    } else if (version == u"1.1") {
        reader = std::make_unique<ZuvReadHandler11>(getParser(), *target_);
    } else if (version == u"1.2") {
        reader = std::make_unique<ZuvReadHandler12>(getParser(), *target_, progress_, true);
    } else if (version == u"1.3" || version == u"1.4") {
        reader = std::make_unique<ZuvReadHandler12>(getParser(), *target_, progress_, false);
    } else {
        VwGetMessageSink()->error(
            getLocation(name) + ", Invalid database version: " + VwLocalString(attribute).getText(),
            0);
        throw 0;
    }
    setSubHandler(std::move(reader));
}

VwSaxHandler* ZuvDatabaseReadHandlerFactory::createHandler(void* target, SAXParser* parser,
                                                           void* context) {
    return new ZuvDatabaseReadHandler(static_cast<ZuvDatabaseInstance*>(target), parser,
                                      static_cast<ZuvProgress*>(context));
}

void ZuvDatabaseReadHandlerFactory::destroyHandler(VwSaxHandler* handler) { delete handler; }
