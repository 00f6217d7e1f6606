/*
 * Checks the language registry: ids handed out on first sight of a code, ISO and country codes,
 * names of languages in other languages, clearing, and the process-wide ids of French and English
 * that the registry writes. The fixture uses a registry of its own and puts those ids back after
 * each test. The singleton test goes through instance and release.
 */
#include "dates/language_registry.h"

#include <gtest/gtest.h>

namespace {

// A registry of its own; the process-wide ids of "fr" and "en" are restored.
class LanguageRegistryTest : public ::testing::Test {
  protected:
    void TearDown() override {
        ZuvFrenchLanguageId = savedFrench;
        ZuvEnglishLanguageId = savedEnglish;
    }

    ZuvLanguageRegistry registry;
    // Saved when the fixture is built, before the test body runs, so TearDown can put them back.
    const int savedFrench = ZuvFrenchLanguageId;
    const int savedEnglish = ZuvEnglishLanguageId;
};

TEST_F(LanguageRegistryTest, HandsOutIdsOnFirstSight) {
    EXPECT_EQ(registry.getId("de"), 1);
    // addLanguage on a code already seen returns its existing id.
    EXPECT_EQ(registry.addLanguage("de", "", ""), 1);
    EXPECT_EQ(registry.getId("it"), 2);
    EXPECT_EQ(registry.getId(""), 0);
    EXPECT_EQ(registry.getCode(2), "it");
    // An id never handed out reads as "default", with an empty ISO code.
    EXPECT_EQ(registry.getCode(7), "default");
    EXPECT_EQ(registry.getIsoCode(7), "");
}

TEST_F(LanguageRegistryTest, RemembersTheIdsOfFrenchAndEnglish) {
    const int french = registry.addLanguage("fr", "fra", "");
    EXPECT_EQ(ZuvFrenchLanguageId, french);
    EXPECT_EQ(ZuvEnglishLanguageId, savedEnglish);
    EXPECT_EQ(ZuvEnglishLanguageId = registry.getId("en"), 2);
    // Adding "fr" again keeps its ISO code and takes the new country code, so empty fields don't
    // overwrite.
    registry.addLanguage("fr", "", "FR");
    EXPECT_EQ(registry.getIsoCode(french), "fra");
    EXPECT_EQ(registry.getCountryCode(french), "FR");
}

TEST_F(LanguageRegistryTest, NamesOfLanguages) {
    const int german = registry.getId("ge");
    const int english = registry.getId("xx");
    registry.setLanguageName(german, english, L"German");
    registry.setLanguageName(0, english, L"Nothing");
    EXPECT_EQ(registry.getLanguageName(german, english, true), L"German");
    EXPECT_EQ(registry.getLanguageName(german, german, true), L"");
    EXPECT_TRUE(registry.getLanguageNames(0).getTexts().empty());
    // Clearing forgets every code, and ids restart at 1.
    registry.clear();
    EXPECT_EQ(registry.getCode(german), "default");
    EXPECT_EQ(registry.getId("zz"), 1);
}

TEST_F(LanguageRegistryTest, ClearingForgetsTheIdsOfFrenchAndEnglish) {
    registry.getId("en");
    registry.getId("fr");
    registry.clear();
    EXPECT_EQ(ZuvFrenchLanguageId, 0);
    EXPECT_EQ(ZuvEnglishLanguageId, 0);
    // The first code after clearing takes id 1, which was English's.
    EXPECT_EQ(registry.getId("de"), 1);
    // The global follows the code, not the number: "de" taking 1 leaves English's id at 0.
    EXPECT_EQ(ZuvEnglishLanguageId, 0);
    EXPECT_EQ(registry.getId("fr"), 2);
    EXPECT_EQ(ZuvFrenchLanguageId, 2);
}

TEST(LanguageRegistrySingletonTest, ReleaseGivesAnEmptyRegistry) {
    ZuvLanguageRegistry::instance()->getId("fr");
    ZuvLanguageRegistry::release();
    EXPECT_EQ(ZuvFrenchLanguageId, 0);
    EXPECT_EQ(ZuvLanguageRegistry::instance()->getCode(1), "default");
    EXPECT_EQ(ZuvLanguageRegistry::instance()->getId("en"), 1);
    EXPECT_EQ(ZuvEnglishLanguageId, 1);
}

}  // namespace
