#include "native_read_support.h"

#include "timeline/storage/native_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace urdal::test {
namespace {

// The label's own text of that language id: asking the label for the id 0
// answers the current language.
std::wstring textOf(const ZuvMultiLangLabel& label, int languageId) {
    for (const auto& [id, text] : label.getTexts()) {
        if (id == languageId) return text;
    }
    return L"<none>";
}

// A name or a description without a language keeps none through a write and
// a read, next to those of a language.
TEST(NativeLanguageTest, TextsWithoutALanguageStayWithoutOne) {
    TempDir folder;
    const std::string path = (folder.path() / "neutral.udx").string();
    const int english = ZuvGetLanguageId("en", false);
    {
        FixtureDatabase written("neutral");
        ZuvObject& event = written.object(written.addEvent(L"War"));
        event.setName(0, L"Neutral");
        event.setComment(0, L"No language");
        event.setComment(english, L"English");
        ASSERT_TRUE(ZuvWriteDatabase(written.database(), false, path));
    }
    NativeRead reading;
    ASSERT_TRUE(reading.read(folder.read("neutral.udx")));
    const auto& events = reading.database().getEvents();
    ASSERT_EQ(events.size(), 1u);
    const ZuvObject& event = *events.begin()->second;
    EXPECT_EQ(textOf(event.getNames(), 0), L"Neutral");
    EXPECT_EQ(textOf(event.getComments(), 0), L"No language");
    EXPECT_EQ(textOf(event.getComments(), english), L"English");
}

}  // namespace
}  // namespace urdal::test
