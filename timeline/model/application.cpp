#include "timeline/model/application.h"

#include "base/date_record.h"
#include "base/message_sink.h"
#include "base/output_stream.h"
#include "dates/dictionary_repository.h"
#include "dates/language_registry.h"

#include <map>

namespace {

std::map<int, ZuvApplication*>* registry = nullptr;

}  // namespace

ZuvApplication* ZuvApplication::getInstance(int key) {
    if (registry == nullptr) {
        registry = new std::map<int, ZuvApplication*>();
    }
    ZuvApplication*& application = (*registry)[key];
    if (application == nullptr) {
        application = new ZuvApplication();
    }
    return application;
}

ZuvApplication::ZuvApplication()
    : currentLanguage(ZuvFrenchLanguageId), defaultLanguage(ZuvEnglishLanguageId) {}

void ZuvApplication::setCurrentLanguage(int languageId) {
    ZuvDictionaryRepository* dictionaries = ZuvDictionaryRepository::instance();
    if (currentLanguage != getInstance(0)->getDefaultLanguage()) {
        dictionaries->unloadLanguage(currentLanguage);
    }
    currentLanguage = languageId == 0 ? defaultLanguage : languageId;
    if (currentLanguage != defaultLanguage) {
        dictionaries->loadLanguage(currentLanguage);
    }
    vwlog() << VwDate() << ": SET CURRENT LANGUAGE " << ZuvGetLanguageCode(currentLanguage)
            << vwendl;
}

void ZuvApplication::setDefaultLanguage(int languageId) {
    defaultLanguage = languageId;
    vwlog() << VwDate() << ": SET DEFAULT LANGUAGE " << ZuvGetLanguageCode(languageId) << vwendl;
}

ZuvInternetSession* ZuvApplication::setInternetSession(ZuvInternetSession* session) {
    ZuvInternetSession* previous = internetSession;
    internetSession = session;
    return previous;
}

ZuvInternetSession* ZuvApplication::getInternetSession() const {
    if (internetSession == nullptr) {
        VwGetMessageSink()->error("Internet session not initialized.", 0);
        throw 0;
    }
    return internetSession;
}
