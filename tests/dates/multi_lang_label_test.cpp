/*
 * Checks multilingual labels: lookup that falls back to the current language of the dates'
 * context, merging, equality, transforming and the order of texts. It also covers copies that
 * share texts until one changes, the trace output, and the language code and id helpers. The
 * fixture builds a label with English and French texts after the Gregorian calendar registers
 * "fr". A last test copies and changes one label on several threads.
 */
#include "dates/multi_lang_label.h"

#include "base/output_stream.h"

#include "dates/dates_context.h"
#include "dates/gregorian_calendar.h"
#include "dates/language_registry.h"
#include "support/concurrent_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

using Texts = std::vector<ZuvMultiLangLabel::Text>;

// Copies the texts into a vector so they can be compared with ==.
Texts textsOf(const ZuvMultiLangLabel& label) {
    return Texts(label.getTexts().begin(), label.getTexts().end());
}

Texts sorted(Texts texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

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
    // An id with no text falls back to the current language, French, unless the second argument
    // asks for that id only, which gives the empty string.
    EXPECT_EQ(label.getText(other, false), L"Grégorien");
    EXPECT_EQ(label.getText(other, true), L"");
    EXPECT_EQ(label.getText(0, false), L"Grégorien");
    EXPECT_EQ(label.getText("en", false), L"Gregorian");
    // hasText looks at the id only, so 0 has no text even though getText(0, false) found French.
    EXPECT_FALSE(label.hasText(0));
    EXPECT_TRUE(label.hasText(english));
}

TEST_F(MultiLangLabelTest, WithoutTheCurrentLanguageTheLowestIdAnswers) {
    ZuvMultiLangLabel other;
    // Both ids lie above French's and English's, so neither is the current language, and the lower
    // id answers though it was set second.
    other.setText(L"second", english + french + 2);
    other.setText(L"first", english + french + 1);
    EXPECT_EQ(other.getText(0, false), L"first");
    EXPECT_EQ(ZuvMultiLangLabel().getText(0, false), L"");
}

TEST_F(MultiLangLabelTest, MergeNeverOverwritesAndEqualityUsesTheCurrentLanguage) {
    ZuvMultiLangLabel other;
    other.setText(L"Autre", french);
    // mergeInto adds only the languages other lacks: its French stays and English comes in.
    label.mergeInto(other);
    EXPECT_EQ(other.getText(french, true), L"Autre");
    EXPECT_EQ(other.getText(english, true), L"Gregorian");
    EXPECT_FALSE(other == label);
    other.setText(L"Grégorien", french);
    other.setText(L"Other", english);
    // Equality compares only the current language's text, so the differing English texts don't
    // matter.
    EXPECT_TRUE(other == label);
    other.transform([](const std::wstring& text) { return text + L"!"; });
    EXPECT_EQ(other.getText(english, true), L"Other!");
    other.clear();
    EXPECT_TRUE(other.getTexts().empty());
}

TEST_F(MultiLangLabelTest, TextsStaySortedWithOneALanguageFromTheFirstTextOn) {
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
    // Texts stay sorted by id whatever order they were set in, and a second text for an id
    // replaces the first. single, copied earlier, keeps its one text.
    EXPECT_EQ(textsOf(one), (Texts{{3, L"c"}, {5, L"f"}, {7, L"b!"}, {9, L"d"}}));
    EXPECT_EQ(one.getText(9, true), L"d");
    EXPECT_EQ(textsOf(single), (Texts{{7, L"b!"}}));
    one.clear();
    one.setText(L"g", 4);
    EXPECT_EQ(textsOf(one), (Texts{{4, L"g"}}));
}

// Every database object holds two labels, and relations copy their target's
// names: a label is one pointer, and a copy holds the same strings.
TEST_F(MultiLangLabelTest, CopiesShareTheirTextsUntilOneChanges) {
    EXPECT_EQ(sizeof(ZuvMultiLangLabel), sizeof(void*));
    const Texts original = textsOf(label);
    ZuvMultiLangLabel loner;
    loner.setText(L"Loner", french);
    struct Case {
        const char* change;
        std::function<void(ZuvMultiLangLabel&)> apply;
        Texts expected;
    };
    const int german = ZuvGetLanguageId("de", false);
    const Case cases[] = {
        {"replace a text", [&](auto& copy) { copy.setText(L"Other", english); },
         sorted({{english, L"Other"}, {french, L"Grégorien"}})},
        {"add a text", [](auto& copy) { copy.setText(L"Neu", "de"); },
         sorted({{english, L"Gregorian"}, {french, L"Grégorien"}, {german, L"Neu"}})},
        {"transform", [](auto& copy) { copy.transform([](auto& text) { return text + L"!"; }); },
         sorted({{english, L"Gregorian!"}, {french, L"Grégorien!"}})},
        {"clear", [](auto& copy) { copy.clear(); }, {}},
        {"merge into", [&](auto& copy) { loner.mergeInto(copy); }, original},
        {"assign", [&](auto& copy) { copy = loner; }, {{french, L"Loner"}}},
        {"assign itself", [](auto& copy) { copy = *&copy; }, original},
        {"move away", [](auto& copy) { ZuvMultiLangLabel taken = std::move(copy); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ZuvMultiLangLabel copy = label;
        // Before any change, the copy's English text is the very string object of the original.
        EXPECT_EQ(&copy.getText(english, true), &label.getText(english, true));
        c.apply(copy);
        EXPECT_EQ(textsOf(copy), c.expected);
        EXPECT_EQ(textsOf(label), original);
    }
}

TEST_F(MultiLangLabelTest, TraceFormHasOneLineAText) {
    ZuvLanguageRegistry::instance()->setLanguageName(english, french, L"Anglais");
    std::ostringstream text;
    VwOstream stream;
    stream.setStream(&text);
    stream.activate();
    stream << label;
    // Lines come in order of id, each naming its language in the current language, French: English
    // is "Anglais", and French has no name set, so its name part is empty.
    const bool englishFirst = english < french;
    EXPECT_EQ(text.str(), englishFirst ? "[Anglais: Gregorian]\n[: Grégorien]\n"
                                       : "[: Grégorien]\n[Anglais: Gregorian]\n");
}

TEST_F(MultiLangLabelTest, LanguageCodesAndIds) {
    // With true, "uk" answers English's id; with false it gets an id of its own.
    EXPECT_EQ(ZuvGetLanguageId("uk", true), english);
    EXPECT_NE(ZuvGetLanguageId("uk", false), english);
    EXPECT_EQ(ZuvGetLanguageCode(french), "fr");
    // A negative id reads as "default", and a language with no name set answers the empty string.
    EXPECT_EQ(ZuvGetLanguageCode(-5), "default");
    EXPECT_EQ(ZuvGetLanguageName(french, english), L"");
}

}  // namespace

namespace {

// Views and readers may hold copies of one label on several threads.
TEST(MultiLangLabelThreadTest, CopiesComeAndGoOnSeveralThreads) {
    ZuvMultiLangLabel shared;
    shared.setText(L"shared", 1);
    // Each thread copies the shared label and changes a second copy 2000 times. A thread reports
    // intact only if every first copy still read "shared" and every changed one its own index.
    const auto answers = urdal::test::askFromThreads([&shared](int index) {
        bool intact = true;
        for (int round = 0; round < 2000; ++round) {
            ZuvMultiLangLabel copy = shared;
            ZuvMultiLangLabel changed = copy;
            changed.setText(std::to_wstring(index), 1);
            intact = intact && copy.getText(1, true) == L"shared" &&
                     changed.getText(1, true) == std::to_wstring(index);
        }
        return intact;
    });
    for (const bool intact : answers) EXPECT_TRUE(intact);
    // No copy's change reaches the shared label itself.
    EXPECT_EQ(shared.getText(1, true), L"shared");
}

}  // namespace
