#pragma once

#include "base/sax_handler.h"

#include <string>

class ZuvDictionary;

// Reads a dictionary file: "word" elements (key "label", language "lg", text
// "val") inside "dictionary", each with further "name" translations ("lg",
// "val"). Elements are followed in the order they come, not by their nesting:
// an unexpected element is ignored but its children are still read.
class ZuvDictionaryReadHandler : public VwSaxHandler {
  public:
    ZuvDictionaryReadHandler(ZuvDictionary& dictionary, XERCES_CPP_NAMESPACE::SAXParser* parser);

    void startElement(const XMLCh* const name,
                      XERCES_CPP_NAMESPACE::AttributeList& attributes) override;
    void endElement(const XMLCh* const name) override;
    // The parse driver reports a fatal fault and ends the read; the words read
    // so far stay.
    void fatalError(const XERCES_CPP_NAMESPACE::SAXParseException&) override {}

  private:
    enum class State { OUTSIDE, IN_DICTIONARY, IN_WORD };

    // Adds the "val" text in the "lg" language to the current key; a missing
    // or empty code or text adds nothing.
    void addTranslation(XERCES_CPP_NAMESPACE::AttributeList& attributes);

    ZuvDictionary& dictionary;
    State state = State::OUTSIDE;
    std::string key;
};

// Makes the reader of the ZuvDictionary given as the target.
class ZuvDictionaryReadHandlerFactory : public VwSaxHandlerFactory {
  public:
    VwSaxHandler* createHandler(void* target, XERCES_CPP_NAMESPACE::SAXParser* parser,
                                void* context) override;
    void destroyHandler(VwSaxHandler* handler) override;
};
