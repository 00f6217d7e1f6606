/*
 * Reads a native database file in a single parse. On the root element, the handler builds the
 * version reader through ZuvMakeDatabaseReader. It wraps that reader in a tee that feeds the same
 * events to the GIS, property-definition and workspace readers, each added with its part's name
 * from ZuvUdx. The tee becomes the sub-handler and owns every reader, while the handler keeps a
 * plain pointer to it to ask which parts failed. The factory copies those names when it destroys
 * the handler, so they outlive the parse.
 */
#include "timeline/storage/database_file_reader.h"

#include "base/sax_tee.h"
#include "base/xml_string.h"
#include "gis/xml_reader.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/property_reader.h"
#include "timeline/storage/database_load_dispatcher.h"
#include "timeline/storage/native_format.h"
#include "timeline/views/workspace_file_reader.h"

#include <memory>

XERCES_CPP_NAMESPACE_USE

ZuvDatabaseFileReadHandler::ZuvDatabaseFileReadHandler(ZuvDatabaseInstance& database,
                                                       ZuvPropertyManager& definitions,
                                                       SAXParser* parser, ZuvProgress* progress)
    : VwSaxHandler(parser), database_(database), definitions_(definitions), progress_(progress) {}

void ZuvDatabaseFileReadHandler::startElement(const XMLCh* const name, AttributeList& attributes) {
    SAXParser* parser = getParser();
    // ZuvMakeDatabaseReader runs before the tee or any part reader exists, so a wrong root or
    // version throws before they are built.
    auto tee = std::make_unique<VwSaxTee>(
        parser, ZuvMakeDatabaseReader(name, attributes, *this, database_, progress_));
    tee->addAlongside(std::make_unique<GISPartReadHandler>(database_.getGis(), parser),
                      ZuvUdx::kGis);
    tee->addAlongside(std::make_unique<ZuvPropertyReadHandler>(definitions_, parser),
                      ZuvUdx::kPropertyManager);
    tee->addAlongside(std::make_unique<ZuvWorkspaceReadHandler>(database_.getWorkspace(), parser),
                      ZuvUdx::kWorkspace);
    // The pointer is taken before the move hands ownership to the base handler; afterwards `tee`
    // is empty.
    tee_ = tee.get();
    setSubHandler(std::move(tee));
}

std::vector<std::string> ZuvDatabaseFileReadHandler::failedParts() const {
    std::vector<std::string> names;
    // No root element was met, for instance because the parse stopped before it, so no part is
    // listed as failed.
    if (!tee_) return names;
    for (const std::u16string& part : tee_->failedParts()) {
        names.push_back(VwLocalString(part.c_str()).getText());
    }
    return names;
}

VwSaxHandler* ZuvDatabaseFileReadHandlerFactory::createHandler(void* target, SAXParser* parser,
                                                               void* context) {
    return new ZuvDatabaseFileReadHandler(*static_cast<ZuvDatabaseInstance*>(target), definitions_,
                                          parser, static_cast<ZuvProgress*>(context));
}

void ZuvDatabaseFileReadHandlerFactory::destroyHandler(VwSaxHandler* handler) {
    // Every handler given to destroy is one that `createHandler` made.
    auto* reader = static_cast<ZuvDatabaseFileReadHandler*>(handler);
    // The names are copied before the delete, because the tee dies with the handler; each
    // destroyed handler replaces the previous list.
    failedParts_ = reader->failedParts();
    delete reader;
}
