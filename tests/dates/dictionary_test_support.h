#pragma once

#include "dates/dates_context.h"
#include "dates/dictionary_repository.h"
#include "dates/language_registry.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace urdal::test {

// Gives each test a temporary home directory for dictionary files, and puts
// the dates' home directory and languages back afterwards with no dictionary
// of the test left loaded.
class DictionaryFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Registered before the dates' context is made, which takes the ids
        // of "fr" and "en" as its languages.
        french = language("fr");
        english = language("en");
        german = language("de");
        savedHome = context.getHomeDirectory();
        savedCurrent = context.getCurrentLanguage();
        savedDefault = context.getDefaultLanguage();
        context.setHomeDirectory(home.path().string());
    }

    void TearDown() override {
        for (int id : languages) {
            repository->unloadLanguage(id);
        }
        repository->unloadLanguage(context.getCurrentLanguage());
        context.setHomeDirectory(savedHome);
        context.setDefaultLanguage(savedDefault);
        context.setCurrentLanguage(savedCurrent);
    }

    void setCurrentLanguage(int languageId) {
        repository->changeCurrentLanguage(context, languageId);
    }

    // The id of the code, registered when new; its dictionary goes at the end.
    int language(const std::string& code) {
        const int id = ZuvLanguageRegistry::instance()->getId(code);
        languages.push_back(id);
        return id;
    }

    // Writes "<code>_dc.xml" in the folder "config" of the home directory,
    // with the elements given inside its "dictionary" root.
    void writeDictionary(const std::string& code, const std::string& words) const {
        home.write("config/" + code + "_dc.xml", dictionaryXml(words));
    }

    static std::string dictionaryXml(const std::string& words) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dictionary>\n" + words +
               "\n</dictionary>\n";
    }

    ZuvDatesContext& context = ZuvDatesContext::current();
    ZuvDictionaryRepository* repository = ZuvDictionaryRepository::instance();
    TempDir home;
    int english = 0;
    int french = 0;
    int german = 0;

  private:
    std::string savedHome;
    int savedCurrent = 0;
    int savedDefault = 0;
    std::vector<int> languages;
};

}  // namespace urdal::test
