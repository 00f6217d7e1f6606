#include "timeline/model/application.h"

#include "base/date_record.h"
#include "base/message_sink.h"
#include "base/output_stream.h"
#include "dates/dictionary_repository.h"
#include "dates/language_registry.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

struct ApplicationRegistry {
    std::mutex guard;
    std::map<int, std::unique_ptr<ZuvApplication>> applications;
};

// Lives until the end of the process, so that no application object is
// destroyed while static objects of other files may still reach it.
ApplicationRegistry& registry() {
    static ApplicationRegistry* applications = new ApplicationRegistry();
    return *applications;
}

}  // namespace

ZuvApplication* ZuvApplication::getInstance(int key) {
    ApplicationRegistry& instances = registry();
    std::lock_guard<std::mutex> lock(instances.guard);
    std::unique_ptr<ZuvApplication>& application = instances.applications[key];
    if (application == nullptr) {
        application.reset(new ZuvApplication(key));
    }
    return application.get();
}

// The object under key 0 drives the dates; made afresh, it gives them the
// languages as they are now and no home directory.
ZuvApplication::ZuvApplication(int key) : dates(key == 0 ? ZuvDatesContext::current() : ownDates) {
    dates.reset();
}

void ZuvApplication::setCurrentLanguage(int languageId) {
    const int current =
        ZuvDictionaryRepository::instance()->changeCurrentLanguage(dates, languageId);
    vwlog() << VwDate() << ": SET CURRENT LANGUAGE " << ZuvGetLanguageCode(current) << vwendl;
}

void ZuvApplication::setDefaultLanguage(int languageId) {
    dates.setDefaultLanguage(languageId);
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
