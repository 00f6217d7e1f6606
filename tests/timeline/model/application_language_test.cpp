/*
 * Checks how changing the current language of the application under key 0 loads and drops
 * per-language dictionaries. The fixture writes a one-word dictionary for English, French and
 * German, and makes English the default. The tests then ask the repository which dictionary
 * answers. They expect an empty translation and an unloadLanguage result of 0 for a language whose
 * dictionary is not held.
 */
#include "timeline/model/application.h"

#include "dates/dictionary_test_support.h"

#include <gtest/gtest.h>

namespace {

class ApplicationLanguageTest : public urdal::test::DictionaryFixture {
  protected:
    void SetUp() override {
        DictionaryFixture::SetUp();
        writeDictionary("en", R"(<word label="january" lg="en" val="January"/>)");
        writeDictionary("fr", R"(<word label="january" lg="fr" val="janvier"/>)");
        writeDictionary("de", R"(<word label="january" lg="de" val="Januar"/>)");
        application->setDefaultLanguage(english);
    }

    ZuvApplication* application = ZuvApplication::getInstance(0);
};

TEST_F(ApplicationLanguageTest, LanguageZeroMakesTheDefaultCurrentWithoutItsDictionary) {
    // Language 0 stands for the default, so English becomes current, yet its dictionary is not
    // loaded.
    application->setCurrentLanguage(0);
    EXPECT_EQ(application->getCurrentLanguage(), english);
    EXPECT_EQ(repository->translate("january", english), L"");
    EXPECT_EQ(repository->unloadLanguage(english), 0);
}

TEST_F(ApplicationLanguageTest, ChangingTheCurrentLanguageSwapsItsDictionary) {
    application->setCurrentLanguage(french);
    EXPECT_EQ(application->getCurrentLanguage(), french);
    EXPECT_EQ(repository->translate("january", 0), L"janvier");

    // Moving to German drops French: a lookup in French now finds nothing.
    application->setCurrentLanguage(german);
    EXPECT_EQ(repository->translate("january", 0), L"Januar");
    EXPECT_EQ(repository->translate("january", french), L"");
    EXPECT_EQ(repository->unloadLanguage(french), 0);

    application->setCurrentLanguage(english);
    EXPECT_EQ(repository->translate("january", 0), L"");
    EXPECT_EQ(repository->unloadLanguage(german), 0);
}

}  // namespace
