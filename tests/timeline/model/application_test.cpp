#include "timeline/model/application.h"

#include "dates/language_registry.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplicationTest, OneObjectPerKeyWithLanguagesAndHomeDirectory) {
    ZuvApplication* application = ZuvApplication::getInstance(0);
    EXPECT_EQ(ZuvApplication::getInstance(0), application);
    EXPECT_NE(ZuvApplication::getInstance(3), application);
    EXPECT_EQ(application->getCurrentLanguage(), ZuvFrenchLanguageId);
    EXPECT_EQ(application->getDefaultLanguage(), ZuvEnglishLanguageId);
    EXPECT_EQ(application->getHomeDirectory(), "");
    application->setHomeDirectory("/tmp/urdal");
    EXPECT_EQ(ZuvApplication::getInstance(0)->getHomeDirectory(), "/tmp/urdal");
}

}  // namespace
