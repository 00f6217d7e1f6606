#include "timeline/model/application.h"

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
