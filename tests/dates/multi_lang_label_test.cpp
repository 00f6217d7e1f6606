#include "dates/multi_lang_label.h"

#include "base/output_stream.h"

#include "dates/dates_context.h"
#include "dates/gregorian_calendar.h"
#include "dates/language_registry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Labels read the current language of the dates' context, which starts
// with the id of "fr": the calendars register that code when they are made.
class MultiLangLabelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ZuvGregorianCalendar::instance();
        french = ZuvGetLanguageId("fr", false);
        english = ZuvGetLanguageId("en", false);
        ASSERT_EQ(ZuvDatesContext::current().getCurrentLanguage(), french);
        label.setText(L"Gregorian", english);
        label.setText(L"Grégorien", "fr");
    }

    ZuvMultiLangLabel label;
    int french = 0;
    int english = 0;
};

TEST_F(MultiLangLabelTest, FallsBackToTheCurrentLanguage) {
    const int other = ZuvGetLanguageId("label-test-other", false);
    EXPECT_EQ(label.getText(english, false), L"Gregorian");
    EXPECT_EQ(label.getText(other, false), L"Grégorien");
    EXPECT_EQ(label.getText(other, true), L"");
    EXPECT_EQ(label.getText(0, false), L"Grégorien");
    EXPECT_EQ(label.getText("en", false), L"Gregorian");
    EXPECT_FALSE(label.hasText(0));
    EXPECT_TRUE(label.hasText(english));
}

TEST_F(MultiLangLabelTest, WithoutTheCurrentLanguageTheLowestIdAnswers) {
    ZuvMultiLangLabel other;
    other.setText(L"second", english + french + 2);
    other.setText(L"first", english + french + 1);
    EXPECT_EQ(other.getText(0, false), L"first");
    EXPECT_EQ(ZuvMultiLangLabel().getText(0, false), L"");
}

TEST_F(MultiLangLabelTest, MergeNeverOverwritesAndEqualityUsesTheCurrentLanguage) {
    ZuvMultiLangLabel other;
    other.setText(L"Autre", french);
    label.mergeInto(other);
    EXPECT_EQ(other.getText(french, true), L"Autre");
    EXPECT_EQ(other.getText(english, true), L"Gregorian");
    EXPECT_FALSE(other == label);
    other.setText(L"Grégorien", french);
    other.setText(L"Other", english);
    EXPECT_TRUE(other == label);
    other.transform([](const std::wstring& text) { return text + L"!"; });
    EXPECT_EQ(other.getText(english, true), L"Other!");
    other.clear();
    EXPECT_TRUE(other.getTexts().empty());
}

TEST_F(MultiLangLabelTest, TextsStaySortedWithOneALanguageFromTheFirstTextOn) {
    using Texts = std::vector<ZuvMultiLangLabel::Text>;
    const auto textsOf = [](const ZuvMultiLangLabel& one) {
        return Texts(one.getTexts().begin(), one.getTexts().end());
    };
    ZuvMultiLangLabel one;
    one.setText(L"a", 7);
    one.setText(L"b", 7);
    EXPECT_EQ(textsOf(one), (Texts{{7, L"b"}}));
    one.transform([](const std::wstring& text) { return text + L"!"; });
    const ZuvMultiLangLabel single = one;
    EXPECT_EQ(textsOf(single), (Texts{{7, L"b!"}}));
    one.setText(L"c", 3);
    one.setText(L"d", 9);
    one.setText(L"e", 5);
    one.setText(L"f", 5);
    EXPECT_EQ(textsOf(one), (Texts{{3, L"c"}, {5, L"f"}, {7, L"b!"}, {9, L"d"}}));
    EXPECT_EQ(one.getText(9, true), L"d");
    EXPECT_EQ(textsOf(single), (Texts{{7, L"b!"}}));
    one.clear();
    one.setText(L"g", 4);
    EXPECT_EQ(textsOf(one), (Texts{{4, L"g"}}));
}

TEST_F(MultiLangLabelTest, TraceFormHasOneLineAText) {
    ZuvLanguageRegistry::instance()->setLanguageName(english, french, L"Anglais");
    std::ostringstream text;
    VwOstream stream;
    stream.setStream(&text);
    stream.activate();
    stream << label;
    const bool englishFirst = english < french;
    EXPECT_EQ(text.str(), englishFirst ? "[Anglais: Gregorian]\n[: Grégorien]\n"
                                       : "[: Grégorien]\n[Anglais: Gregorian]\n");
}

TEST_F(MultiLangLabelTest, LanguageCodesAndIds) {
    EXPECT_EQ(ZuvGetLanguageId("uk", true), english);
    EXPECT_NE(ZuvGetLanguageId("uk", false), english);
    EXPECT_EQ(ZuvGetLanguageCode(french), "fr");
    EXPECT_EQ(ZuvGetLanguageCode(-5), "default");
    EXPECT_EQ(ZuvGetLanguageName(french, english), L"");
}

}  // namespace
