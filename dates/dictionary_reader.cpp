#include "dates/dictionary_reader.h"

#include "base/sax_handler.h"
#include "base/xml_parse.h"
#include "base/xml_string.h"
#include "dates/dictionary.h"
#include "dates/language_registry.h"

#include <xercesc/sax/AttributeList.hpp>

#include <string_view>

XERCES_CPP_NAMESPACE_USE

// The reader of a dictionary file. Elements are followed in the order they
// come, not by their nesting: an unexpected element is ignored but its
// children are still read.
class ZuvDictionaryReadHandler : public VwSaxHandler {
  public:
    ZuvDictionaryReadHandler(ZuvDictionary& dictionary, SAXParser* parser);

    void startElement(const XMLCh* const name, AttributeList& attributes) override;
    void endElement(const XMLCh* const name) override;
    // The parse driver reports a fatal fault and ends the read; the words read
    // so far stay.
    void fatalError(const SAXParseException&) override {}

  private:
    enum class State { OUTSIDE, IN_DICTIONARY, IN_WORD };

    // Adds the "val" text in the "lg" language to the current key; a missing
    // or empty code or text adds nothing.
    void addTranslation(AttributeList& attributes);

    ZuvDictionary& dictionary;
    State state = State::OUTSIDE;
    std::string key;
};

// Makes the reader of the ZuvDictionary given as the target.
class ZuvDictionaryReadHandlerFactory : public VwSaxHandlerFactory {
  public:
    VwSaxHandler* createHandler(void* target, SAXParser* parser, void* context) override;
    void destroyHandler(VwSaxHandler* handler) override;
};

ZuvDictionaryReadHandler::ZuvDictionaryReadHandler(ZuvDictionary& dictionary, SAXParser* parser)
    : VwSaxHandler(parser), dictionary(dictionary) {}

void ZuvDictionaryReadHandler::startElement(const XMLCh* const name, AttributeList& attributes) {
    if (state == State::OUTSIDE && VwXmlNameIs(name, u"dictionary")) {
        state = State::IN_DICTIONARY;
    } else if (state == State::IN_DICTIONARY && VwXmlNameIs(name, u"word")) {
        state = State::IN_WORD;
        key = VwLocalString(attributes.getValue(u"label")).getText();
        addTranslation(attributes);
    } else if (state == State::IN_WORD && VwXmlNameIs(name, u"name")) {
        addTranslation(attributes);
    }
}

void ZuvDictionaryReadHandler::endElement(const XMLCh* const name) {
    if (state == State::IN_DICTIONARY && VwXmlNameIs(name, u"dictionary")) {
        state = State::OUTSIDE;
    } else if (state == State::IN_WORD && VwXmlNameIs(name, u"word")) {
        state = State::IN_DICTIONARY;
    }
}

void ZuvDictionaryReadHandler::addTranslation(AttributeList& attributes) {
    const std::string code = VwLocalString(attributes.getValue(u"lg")).getText();
    const std::wstring text = VwXmlChToWide(attributes.getValue(u"val"));
    if (code.empty() || text.empty()) {
        return;
    }
    if (const int languageId = ZuvLanguageRegistry::instance()->getId(code); languageId != 0) {
        dictionary.add(languageId, key, text);
    }
}

VwSaxHandler* ZuvDictionaryReadHandlerFactory::createHandler(void* target, SAXParser* parser,
                                                             void* /*context*/) {
    return new ZuvDictionaryReadHandler(*static_cast<ZuvDictionary*>(target), parser);
}

void ZuvDictionaryReadHandlerFactory::destroyHandler(VwSaxHandler* handler) { delete handler; }

bool ZuvReadDictionaryFile(const std::string& path, ZuvDictionary& dictionary) {
    ZuvDictionaryReadHandlerFactory factory;
    return VwXmlParseFile(path, &dictionary, factory, nullptr, false);
}
