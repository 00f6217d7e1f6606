#pragma once

#include "dates/dictionary_repository.h"
#include "dates/language_registry.h"
#include "support/run_program.h"
#include "timeline/model/application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace urdal::test {

// Gives each test a temporary home directory for dictionary files, and puts
// the application object's home directory and languages back afterwards with
// no dictionary of the test left loaded.
class DictionaryFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Registered before the application object is made, which takes the
        // ids of "fr" and "en" as its languages.
        french = language("fr");
        english = language("en");
        german = language("de");
        application = ZuvApplication::getInstance(0);
        savedHome = application->getHomeDirectory();
        savedCurrent = application->getCurrentLanguage();
        savedDefault = application->getDefaultLanguage();
        application->setHomeDirectory(home.path().string());
    }

    void TearDown() override {
        application->setCurrentLanguage(0);
        for (int id : languages) {
            repository->unloadLanguage(id);
        }
        application->setHomeDirectory(savedHome);
        application->setDefaultLanguage(savedDefault);
        application->setCurrentLanguage(savedCurrent);
        if (savedCurrent != savedDefault) {
            repository->unloadLanguage(savedCurrent);
        }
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

    ZuvApplication* application = nullptr;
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
