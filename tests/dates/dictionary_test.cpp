/*
 * Covers two classes. ZuvDictionary loads one XML file of words into texts per key and language.
 * ZuvDictionaryRepository loads a language's file from the home directory, translates with a
 * fallback to the current language and gives ordinal suffixes. The fixture supplies a temporary
 * home and the language ids, and puts the shared context back after each test.
 */
#include "dates/dictionary.h"

#include "base/output_stream.h"
#include "dictionary_test_support.h"
#include "support/capturing_sink.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using urdal::test::CapturingSink;
using urdal::test::DictionaryFixture;

class DictionaryTest : public DictionaryFixture {
  protected:
    // Loads the text as a dictionary file.
    bool load(const std::string& text) {
        // The text goes into the test's temporary home under a fixed name, and that file's path is
        // loaded.
        return dictionary.load(home.write("words.xml", text).string());
    }

    ZuvDictionary dictionary;
};

TEST_F(DictionaryTest, ReaderFollowsElementsInTheOrderTheyCome) {
    // Only word elements directly inside a dictionary element are read, and a second dictionary
    // element counts too. Words outside any dictionary, inside another element or inside another
    // word are skipped, as are loose text and a name outside any word.
    ASSERT_TRUE(load(R"(<?xml version="1.0" encoding="UTF-8"?>
<words>
  <word label="before" lg="en" val="Before"/>
  <dictionary>
    <word label="monday" lg="en" val="Monday">text between tags<name lg="fr" val="lundi"/></word>
    <name lg="fr" val="orphan"/>
    <word label="tuesday" lg="" val="Tuesday"><name lg="fr" val="mardi"/></word>
    <word label="wednesday" lg="en" val=""><name lg="fr" val=""/></word>
    <group><word label="thursday" lg="en" val="Thursday"/></group>
    <word label="saturday" lg="en" val="Saturday">
      <word label="inner" lg="en" val="Inner"/>
      <name lg="fr" val="samedi"/>
    </word>
    <word label="december" lg="fr" val="d&#233;cembre &amp; co"/>
  </dictionary>
  <word label="between" lg="en" val="Between"/>
  <dictionary><word label="friday" lg="en" val="Friday"/></dictionary>
</words>)"));
    struct Case {
        const char* key;
        int languageId;
        const wchar_t* text;
    };
    // An empty lg keeps "tuesday" out of English while its French name is kept, and character
    // references in values are decoded.
    const Case cases[] = {
        {"monday", english, L"Monday"},
        {"monday", french, L"lundi"},
        {"", french, L""},
        {"tuesday", english, L""},
        {"tuesday", french, L"mardi"},
        {"wednesday", english, L""},
        {"wednesday", french, L""},
        {"thursday", english, L"Thursday"},
        // The inner word's end tag closed "saturday": the name after it is not read.
        {"saturday", english, L"Saturday"},
        {"saturday", french, L""},
        {"inner", english, L""},
        {"december", french, L"décembre & co"},
        {"before", english, L""},
        {"between", english, L""},
        {"friday", english, L"Friday"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(dictionary.get(c.key, c.languageId), c.text);
    }
}

TEST_F(DictionaryTest, LoadingReplacesTheWordsHeld) {
    dictionary.add(english, "old", L"Old");
    // Loading drops all the words held before, not only those the file defines again.
    ASSERT_TRUE(load(DictionaryFixture::dictionaryXml(R"(<word label="new" lg="en" val="New"/>)")));
    EXPECT_EQ(dictionary.get("old", english), L"");
    EXPECT_EQ(dictionary.get("new", english), L"New");
}

TEST_F(DictionaryTest, MissingFileEmptiesTheDictionaryAndIsTraced) {
    dictionary.add(english, "old", L"Old");
    std::ostringstream trace;
    // The trace output is shut down, pointed at the string stream and turned on; it is shut down
    // again before its text is read.
    VwIoTerminate();
    vwout().setStream(&trace);
    vwout().activate();
    const std::string path = (home.path() / "missing_dc.xml").string();
    EXPECT_FALSE(dictionary.load(path));
    VwIoTerminate();
    EXPECT_EQ(dictionary.get("old", english), L"");
    const std::string text = trace.str();
    for (const std::string& line : std::vector<std::string>{
             "> ZuvDictionary::load() [", "\nfname=\"" + path + "\" \n",
             "\nCannot open dictionary: \"" + path + "\"\n", "< ZuvDictionary::load()\n"}) {
        // Each fragment only has to appear somewhere in the trace, so other trace lines do not
        // matter.
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
    }
}

TEST_F(DictionaryTest, MalformedFileIsReportedAndKeepsTheWordsReadBeforeTheFault) {
    const CapturingSink sink;
    EXPECT_FALSE(load(R"(<dictionary>
<word label="one" lg="en" val="One"/>
<word label="two" lg="en" val="Two">
</dictionary>)"));
    // The unclosed "two" element gives one reported error, yet both words read before the fault
    // stay loaded.
    EXPECT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(dictionary.get("one", english), L"One");
    EXPECT_EQ(dictionary.get("two", english), L"Two");
}

class DictionaryRepositoryTest : public DictionaryFixture {
  protected:
    void SetUp() override {
        DictionaryFixture::SetUp();
        // French holds january and the ordinal suffixes while English holds only march, so a word
        // can be missing in one language and found in the other.
        writeDictionary("fr", R"(<word label="january" lg="fr" val="janvier"/>
<word label="st" lg="fr" val="er"/><word label="nd" lg="fr" val="nd"/>
<word label="rd" lg="fr" val="rd"/><word label="th" lg="fr" val="e"/>)");
        writeDictionary("en", R"(<word label="march" lg="en" val="March"/>)");
    }
};

TEST_F(DictionaryRepositoryTest, WithoutDictionariesEveryTranslationIsEmpty) {
    // Nothing is loaded yet, so even id 0 and the ordinal suffixes give empty text.
    for (int languageId : {0, english, french, german}) {
        SCOPED_TRACE(languageId);
        EXPECT_EQ(repository->translate("january", languageId), L"");
        EXPECT_EQ(repository->getOrdinalSuffix(1, languageId), L"");
    }
}

TEST_F(DictionaryRepositoryTest, MissingWordFallsBackToTheCurrentLanguageOnce) {
    // Making French current loads its file, and English is loaded directly; German, the default,
    // is never loaded.
    context.setDefaultLanguage(german);
    setCurrentLanguage(french);
    repository->loadLanguage(english);
    struct Case {
        const char* key;
        int languageId;
        const wchar_t* text;
    };
    // A word missing from loaded English falls back to current French, as january does. A word
    // missing from French gives empty with no further step. Id 0 stands for the current language,
    // and the unloaded German gives empty instead of falling back.
    const Case cases[] = {
        {"january", 0, L"janvier"},       {"january", french, L"janvier"},
        {"january", english, L"janvier"}, {"march", english, L"March"},
        {"march", french, L""},           {"march", 0, L""},
        {"april", english, L""},          {"january", german, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.languageId));
        EXPECT_EQ(repository->translate(c.key, c.languageId), c.text);
    }
}

TEST_F(DictionaryRepositoryTest, OrdinalSuffixes) {
    context.setDefaultLanguage(german);
    setCurrentLanguage(french);
    // Only exactly 1, 2 and 3 take the st, nd and rd words. 11, 21, 0 and -1 take th, here "e",
    // and id 0 gives the same as French.
    const std::pair<int, const wchar_t*> cases[] = {
        {1, L"er"}, {2, L"nd"}, {3, L"rd"}, {4, L"e"},  {0, L"e"},
        {11, L"e"}, {12, L"e"}, {21, L"e"}, {22, L"e"}, {-1, L"e"},
    };
    for (const auto& [number, suffix] : cases) {
        SCOPED_TRACE(number);
        EXPECT_EQ(repository->getOrdinalSuffix(number, french), suffix);
        EXPECT_EQ(repository->getOrdinalSuffix(number, 0), suffix);
    }
}

TEST_F(DictionaryRepositoryTest, LanguageZeroWithoutACurrentLanguageIsEmpty) {
    context.setDefaultLanguage(0);
    setCurrentLanguage(0);
    // With no current language, id 0 finds nothing even though French is loaded, and a word French
    // lacks is empty.
    ASSERT_EQ(context.getCurrentLanguage(), 0);
    repository->loadLanguage(french);
    EXPECT_EQ(repository->translate("january", 0), L"");
    EXPECT_EQ(repository->translate("january", french), L"janvier");
    EXPECT_EQ(repository->translate("march", french), L"");
}

TEST_F(DictionaryRepositoryTest, UnloadingRemovesTheDictionary) {
    context.setDefaultLanguage(german);
    setCurrentLanguage(english);
    // unloadLanguage answers 0 when no French dictionary is loaded and 1 when it removed one.
    EXPECT_EQ(repository->unloadLanguage(french), 0);
    repository->loadLanguage(french);
    EXPECT_EQ(repository->translate("january", french), L"janvier");
    EXPECT_EQ(repository->unloadLanguage(french), 1);
    EXPECT_EQ(repository->translate("january", french), L"");
    EXPECT_EQ(repository->unloadLanguage(french), 0);
}

TEST_F(DictionaryRepositoryTest, OnlyAPlainLanguageCodeNamesAFile) {
    setCurrentLanguage(0);
    struct Case {
        const char* code;
        bool loads;
    };
    // Of these codes, only the one made of letters, digits, a hyphen and an underscore loads. The
    // codes with path separators, dots, a space or non-ASCII bytes do not.
    const Case cases[] = {
        {"x-plain_2", true}, {"../outside", false}, {"..", false},       {"fr/..", false},
        {"a b", false},      {"fr.x", false},       {"\xC3\xA9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const int id = language(c.code);
        // Put the file where the code would lead the reader.
        writeDictionary(
            c.code, "<word label=\"secret\" lg=\"" + std::string(c.code) + "\" val=\"Secret\"/>");
        repository->loadLanguage(id);
        // The file exists where the code leads, so an empty result means the repository refused
        // the code itself.
        EXPECT_EQ(repository->translate("secret", id), c.loads ? L"Secret" : L"");
    }
}

}  // namespace
