/*
 * Tests that date formatting translates its name tokens (weekday, month, calendar, modifier and
 * ordinal suffix) through the dictionary of the current language. The fixture first runs the base
 * SetUp, then writes a French and a German dictionary from one shared table of keys and texts.
 * Each test picks a language and compares formatted text with what that language should give. The
 * second test replaces the French dictionary to show what missing words give.
 */
#include "dates/time_value.h"

#include "calendar_test_support.h"
#include "dates/gregorian_calendar.h"
#include "dates/julian_calendar.h"
#include "dictionary_test_support.h"

#include <gtest/gtest.h>

namespace {

using urdal::test::dayOf;

// Returns a changed copy, so a modifier can be set on a const date inside a case's initializer.
ZuvTime withModifier(ZuvTime date, ZuvTimeModifier modifier) {
    date.setModifier(modifier);
    return date;
}

struct Word {
    const char* key;
    const char* french;
    const char* german;
};

// The suffix keys "st", "nd", "rd" and "th" become "er" or "e" in French and "." in German, which
// gives the "01er", "02e" and "02." of the cases.
constexpr Word kWords[] = {
    {"january", "janvier", "januar"},
    {"december", "décembre", "Dezember"},
    {"friday", "vendredi", "freitag"},
    {"sunday", "dimanche", "Sonntag"},
    {"gregorian-cal", "calendrier grégorien", "gregorianischer Kalender"},
    {"julian-cal", "calendrier julien", "julianischer Kalender"},
    {"ar.", "vers", "um"},
    {"bef.", "avant", "vor"},
    {"st", "er", "."},
    {"nd", "e", "."},
    {"rd", "e", "."},
    {"th", "e", "."},
};

// The printer's name tokens, translated through the dictionary of the current
// language that the dates context names from its home directory.
class TranslatedTokensTest : public urdal::test::DictionaryFixture {
  protected:
    void SetUp() override {
        DictionaryFixture::SetUp();
        context.setDefaultLanguage(english);
        writeWords("fr", &Word::french);
        writeWords("de", &Word::german);
    }

    // The dictionary of the code, with the texts of one column of the table.
    void writeWords(const std::string& code, const char* Word::*text) const {
        // Adds one element per table row, e.g. key "january" with code "fr" gives <word
        // label="january" lg="fr" val="janvier"/>.
        std::string words;
        for (const Word& word : kWords) {
            words += std::string("<word label=\"") + word.key + "\" lg=\"" + code + "\" val=\"" +
                     word.*text + "\"/>\n";
        }
        writeDictionary(code, words);
    }
};

TEST_F(TranslatedTokensTest, NameTokensInTwoLanguages) {
    const ZuvCalendar* gregorian = ZuvGregorianCalendar::instance();
    const ZuvTime friday = dayOf(gregorian, 2009, 1, 2);
    const ZuvTime julianSunday = dayOf(ZuvJulianCalendar::instance(), 1941, 12, 1);
    // A date of only the year 1941, marked "before"; the last case shows its day and month tokens
    // print nothing.
    const ZuvTime year = ZuvTime(1941, ZuvTimeModifier::MOD_BEFORE);
    struct Case {
        ZuvTime date;
        const char* pattern;
        const wchar_t* french;
        const wchar_t* german;
    };
    const Case cases[] = {
        {friday, "SDW SDD SM ADYYYY", L"Vendredi 02e Janvier 2009", L"Freitag 02. Januar 2009"},
        {julianSunday, "SDW SDD SM ADYYYY", L"Dimanche 01er Décembre 1941",
         L"Sonntag 01. Dezember 1941"},
        {friday, "CAL", L"Calendrier grégorien", L"Gregorianischer Kalender"},
        {julianSunday, "CAL", L"Calendrier julien", L"Julianischer Kalender"},
        {friday, "MOD|", L"|", L"|"},
        {withModifier(friday, ZuvTimeModifier::MOD_AROUND), "MOD SDD", L"vers 02e", L"um 02."},
        {year, "MOD SDEC|SCDEC|USCDEC", L"avant 195e| 5e| 5e", L"vor 195.| 5.| 5."},
        {ZuvTime(-15, ZuvTimeModifier::MOD_NONE), "SCDEC|USCDEC", L"-2e| 2e", L"-2.| 2."},
        // The day and month names of a year date are left out.
        {year, "SDW|SDD|SM|ADYYYY", L"|||1941", L"|||1941"},
    };
    // Column 0 selects the French expectation and 1 the German, so one case table serves both
    // languages.
    for (const auto& [languageId, column] : {std::pair{french, 0}, std::pair{german, 1}}) {
        setCurrentLanguage(languageId);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.pattern) + " in " + std::to_string(languageId));
            EXPECT_EQ(c.date.format(c.pattern), column == 0 ? c.french : c.german);
        }
    }
}

TEST_F(TranslatedTokensTest, WordsMissingFromTheDictionary) {
    // Overwrites the French dictionary from SetUp with "march" alone, so friday's weekday, month
    // and calendar names all miss; the calendar, like the month, prints nothing.
    writeDictionary("fr", R"(<word label="march" lg="fr" val="mars"/>)");
    setCurrentLanguage(french);
    const ZuvTime friday = dayOf(ZuvGregorianCalendar::instance(), 2009, 1, 2);
    // A missing weekday falls back to its key, a missing month to nothing.
    EXPECT_EQ(friday.format("SDW|SM|SDD|CAL"), L"Friday||02|");
}

}  // namespace
