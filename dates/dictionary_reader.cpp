#include "dates/dictionary_reader.h"

#include "base/text_transcoding.h"
#include "base/xml_string.h"
#include "dates/dictionary.h"
#include "dates/language_registry.h"

#include <xercesc/sax/AttributeList.hpp>

#include <string_view>

XERCES_CPP_NAMESPACE_USE

namespace {

bool named(const XMLCh* name, std::u16string_view expected) {
    return std::u16string_view(name) == expected;
}

}  // namespace

ZuvDictionaryReadHandler::ZuvDictionaryReadHandler(ZuvDictionary& dictionary, SAXParser* parser)
    : VwSaxHandler(parser), dictionary(dictionary) {}

void ZuvDictionaryReadHandler::startElement(const XMLCh* const name, AttributeList& attributes) {
    if (state == State::OUTSIDE && named(name, u"dictionary")) {
        state = State::IN_DICTIONARY;
    } else if (state == State::IN_DICTIONARY && named(name, u"word")) {
        state = State::IN_WORD;
        key = VwLocalString(attributes.getValue(u"label")).getText();
        addTranslation(attributes);
    } else if (state == State::IN_WORD && named(name, u"name")) {
        addTranslation(attributes);
    }
}

void ZuvDictionaryReadHandler::endElement(const XMLCh* const name) {
    if (state == State::IN_DICTIONARY && named(name, u"dictionary")) {
        state = State::OUTSIDE;
    } else if (state == State::IN_WORD && named(name, u"word")) {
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
