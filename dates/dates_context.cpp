/*
 * Holds the dates' single shared context, built on the first call and set up by reset. Languages
 * are atomics, and a mutex guards the home folder.
 */
#include "dates/dates_context.h"

#include "dates/language_registry.h"

ZuvDatesContext& ZuvDatesContext::current() {
    static ZuvDatesContext context;
    return context;
}

ZuvDatesContext::ZuvDatesContext() { reset(); }

void ZuvDatesContext::reset() {
    setCurrentLanguage(ZuvFrenchLanguageId);
    setDefaultLanguage(ZuvEnglishLanguageId);
    setHomeDirectory("");
}

std::string ZuvDatesContext::getHomeDirectory() const {
    std::lock_guard<std::mutex> lock(homeGuard);
    return homeDirectory;
}

void ZuvDatesContext::setHomeDirectory(const std::string& directory) {
    std::lock_guard<std::mutex> lock(homeGuard);
    homeDirectory = directory;
}
