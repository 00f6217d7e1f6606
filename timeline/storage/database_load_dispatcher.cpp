/*
 * Chooses the reader of a native database document from its root element, and provides the plain
 * root handler and factory used for a repository read. ZuvMakeDatabaseReader checks that the root
 * is "database" and maps its "version" attribute to a reader; any other root or version throws
 * VwXmlReadError. Both this file's root handler and the file read handler call it on the root
 * element, so the version rules live in one place. The root handler then passes the rest of the
 * document to the reader it was given.
 */
#include "timeline/storage/database_load_dispatcher.h"

#include "base/xml_read_error.h"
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

std::unique_ptr<VwSaxHandler> ZuvMakeDatabaseReader(const XMLCh* name, AttributeList& attributes,
                                                    const VwSaxHandler& root,
                                                    ZuvDatabaseInstance& target,
                                                    ZuvProgress* progress) {
    if (!VwXmlNameIs(name, ZuvUdx::kDatabase))
        throw VwXmlReadError("Missing ur-dal database markup.");
    const XMLCh* attribute = attributes.getValue(ZuvUdx::kVersion);
    // A missing attribute becomes an empty view, which is read as version 1.0 just below.
    const std::u16string_view version = attribute ? attribute : u"";
    SAXParser* parser = root.getParser();
    if (version.empty() || version == u"1.0") {
        return std::make_unique<ZuvReadHandler10>(parser, target);
    }
    if (version == u"1.1") return std::make_unique<ZuvReadHandler11>(parser, target);
    // Versions 1.2, 1.3 and 1.4 share ZuvReadHandler12 and differ only in its last argument, which
    // is true for 1.2 alone; the 1.0 and 1.1 readers take no progress object.
    if (version == u"1.2") {
        return std::make_unique<ZuvReadHandler12>(parser, target, progress, true);
    }
    if (version == u"1.3" || version == u"1.4") {
        return std::make_unique<ZuvReadHandler12>(parser, target, progress, false);
    }
    // The attribute is never null here: a null attribute gave an empty version, which returned
    // above.
    throw VwXmlReadError(std::string("Invalid database version: ") +
                         VwLocalString(attribute).getText());
}

void ZuvDatabaseReadHandler::startElement(const XMLCh* const name, AttributeList& attributes) {
    setDone();
    // If ZuvMakeDatabaseReader throws, no sub-handler is set and the error leaves startElement.
    setSubHandler(ZuvMakeDatabaseReader(name, attributes, *this, *target_, progress_));
}

VwSaxHandler* ZuvDatabaseReadHandlerFactory::createHandler(void* target, SAXParser* parser,
                                                           void* context) {
    return new ZuvDatabaseReadHandler(static_cast<ZuvDatabaseInstance*>(target), parser,
                                      static_cast<ZuvProgress*>(context));
}

// Only deletes; the file-read factory instead casts first so it can keep the failed parts.
void ZuvDatabaseReadHandlerFactory::destroyHandler(VwSaxHandler* handler) { delete handler; }
