#include "timeline/model/application.h"

#include "dates/dates_context.h"
#include "dates/language_registry.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplicationTest, OneObjectPerKeyWithLanguagesAndHomeDirectory) {
    EXPECT_EQ(ZuvApplication::getInstance(0), ZuvApplication::getInstance(0));
    EXPECT_NE(ZuvApplication::getInstance(3), ZuvApplication::getInstance(0));
    // A key no other test uses: its object is new here, whatever ran before.
    ZuvApplication* application = ZuvApplication::getInstance(41);
    EXPECT_EQ(application->getCurrentLanguage(), ZuvFrenchLanguageId);
    EXPECT_EQ(application->getDefaultLanguage(), ZuvEnglishLanguageId);
    EXPECT_EQ(application->getHomeDirectory(), "");
    application->setHomeDirectory("/tmp/urdal");
    EXPECT_EQ(ZuvApplication::getInstance(41)->getHomeDirectory(), "/tmp/urdal");
}

TEST(ApplicationTest, OnlyTheObjectUnderKeyZeroDrivesTheDates) {
    ZuvDatesContext& dates = ZuvDatesContext::current();
    ZuvApplication* main = ZuvApplication::getInstance(0);
    ZuvApplication* other = ZuvApplication::getInstance(5);
    const std::string savedHome = main->getHomeDirectory();
    const int savedDefault = main->getDefaultLanguage();

    main->setHomeDirectory("/tmp/urdal-main");
    main->setDefaultLanguage(17);
    other->setHomeDirectory("/tmp/urdal-other");
    other->setDefaultLanguage(18);
    EXPECT_EQ(dates.getHomeDirectory(), "/tmp/urdal-main");
    EXPECT_EQ(dates.getDefaultLanguage(), 17);
    EXPECT_EQ(other->getHomeDirectory(), "/tmp/urdal-other");
    EXPECT_EQ(other->getDefaultLanguage(), 18);

    main->setHomeDirectory(savedHome);
    main->setDefaultLanguage(savedDefault);
}

}  // namespace
