#pragma once

#include "base/sax_handler.h"

#include <string>
#include <vector>

class VwSaxTee;
class ZuvDatabaseInstance;
class ZuvProgress;
class ZuvPropertyManager;

// The root handler of the repository's read of a native database file. On the
// root element it chooses the version reader, as the load dispatcher does, and
// hands the document to it and, in the same pass, to the readers of the
// file's GIS part, of the property definitions it brings and of its
// workspace: the file is parsed once for all its parts. The database's reader
// decides whether the parse succeeds; a failing part is reported, ends only
// that part's read and is named by `failedParts`.
class ZuvDatabaseFileReadHandler : public VwSaxHandler {
  public:
    ZuvDatabaseFileReadHandler(ZuvDatabaseInstance& database, ZuvPropertyManager& definitions,
                               XERCES_CPP_NAMESPACE::SAXParser* parser, ZuvProgress* progress);

    void startElement(const XMLCh* const name,
                      XERCES_CPP_NAMESPACE::AttributeList& attributes) override;

    // The element names of the parts that could not be read.
    std::vector<std::string> failedParts() const;

  private:
    ZuvDatabaseInstance& database_;
    ZuvPropertyManager& definitions_;
    ZuvProgress* progress_;
    // Owned as the sub-handler, once the root element has been met.
    const VwSaxTee* tee_ = nullptr;
};

// Makes the root handler for one file: the target is the database, the context
// the caller's progress object (may be null); the definitions that the file
// brings go into the manager given here. Once the parse is over, the factory
// tells which parts of the file failed.
class ZuvDatabaseFileReadHandlerFactory : public VwSaxHandlerFactory {
  public:
    explicit ZuvDatabaseFileReadHandlerFactory(ZuvPropertyManager& definitions)
        : definitions_(definitions) {}

    VwSaxHandler* createHandler(void* target, XERCES_CPP_NAMESPACE::SAXParser* parser,
                                void* context) override;
    void destroyHandler(VwSaxHandler* handler) override;

    const std::vector<std::string>& failedParts() const { return failedParts_; }

  private:
    ZuvPropertyManager& definitions_;
    std::vector<std::string> failedParts_;
};
