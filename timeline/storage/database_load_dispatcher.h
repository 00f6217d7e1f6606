#pragma once

#include "base/sax_handler.h"

#include <memory>

class ZuvDatabaseInstance;
class ZuvProgress;

// The reader of a native database document for the version that its root
// element names. A root other than "database" and an unknown version end the
// read (VwXmlReadError). `root` is the handler that met the root element: the
// reader takes its parser.
std::unique_ptr<VwSaxHandler> ZuvMakeDatabaseReader(const XMLCh* name,
                                                    XERCES_CPP_NAMESPACE::AttributeList& attributes,
                                                    const VwSaxHandler& root,
                                                    ZuvDatabaseInstance& target,
                                                    ZuvProgress* progress);

// The root handler of a native database file: it refuses a file whose root
// is not "database" and chooses the reader of the root's "version", to which
// the parse driver then hands the whole file. It owns that reader.
class ZuvDatabaseReadHandler : public VwSaxHandler {
  public:
    ZuvDatabaseReadHandler(ZuvDatabaseInstance* target, XERCES_CPP_NAMESPACE::SAXParser* parser,
                           ZuvProgress* progress);

    void startElement(const XMLCh* const name,
                      XERCES_CPP_NAMESPACE::AttributeList& attributes) override;

  private:
    ZuvDatabaseInstance* target_;
    ZuvProgress* progress_;
};

// Makes the root handler for a read of the repository: the target is the
// database and the context the caller's progress object (may be null).
class ZuvDatabaseReadHandlerFactory : public VwSaxHandlerFactory {
  public:
    VwSaxHandler* createHandler(void* target, XERCES_CPP_NAMESPACE::SAXParser* parser,
                                void* context) override;
    void destroyHandler(VwSaxHandler* handler) override;
};
