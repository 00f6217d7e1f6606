#pragma once

#include "timeline/model/event.h"
#include "timeline/storage/native_reader_base.h"

// Reads the first native format, version 1.0 (or a root without version): a
// flat run of events with names, descriptions and times in the event-time
// text form. Elements are known by name wherever they stand.
class ZuvReadHandler10 : public ZuvNativeReadHandler {
  public:
    ZuvReadHandler10(XERCES_CPP_NAMESPACE::SAXParser* parser, ZuvDatabaseInstance& database);

    void startDocument() override;
    void endDocument() override;
    void startElement(const XMLCh* const name,
                      XERCES_CPP_NAMESPACE::AttributeList& attributes) override;
    void endElement(const XMLCh* const name) override;
    // Noted on the output trace stream; the parse driver ends the read on a
    // fatal error all the same.
    void warning(const XERCES_CPP_NAMESPACE::SAXParseException& failure) override;
    void error(const XERCES_CPP_NAMESPACE::SAXParseException& failure) override;
    void fatalError(const XERCES_CPP_NAMESPACE::SAXParseException& failure) override;

  private:
    ZuvEvent event_;
    ZuvOldDating dating_;
};
