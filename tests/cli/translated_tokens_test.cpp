#include "support/run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using urdal::test::runConverter;
using urdal::test::TempDir;

// Dictionaries are loaded only when the application's current language is
// set, which the converter never does: its name tokens print no translated
// words, even with dictionary files at hand in its working directory.
TEST(ConverterTranslatedTokensTest, PrintsNameTokensWithoutTranslations) {
    const TempDir folder;
    const std::string words = R"(<?xml version="1.0" encoding="UTF-8"?>
<dictionary>
  <word label="friday" lg="fr" val="vendredi"><name lg="en" val="Friday!"/></word>
  <word label="january" lg="fr" val="janvier"><name lg="en" val="January!"/></word>
  <word label="december" lg="fr" val="décembre"><name lg="en" val="December!"/></word>
  <word label="gregorian-cal" lg="fr" val="grégorien"><name lg="en" val="Gregorian!"/></word>
  <word label="julian-cal" lg="fr" val="julien"><name lg="en" val="Julian!"/></word>
  <word label="st" lg="fr" val="er"><name lg="en" val="st!"/></word>
  <word label="th" lg="fr" val="e"><name lg="en" val="th!"/></word>
</dictionary>
)";
    for (const char* code : {"fr", "en", "default"}) {
        folder.write(std::string("config/") + code + "_dc.xml", words);
        folder.write(std::string(code) + "_dc.xml", words);
    }
    struct Case {
        const char* outputCalendar;
        const char* format;
        std::string out;
    };
    const Case cases[] = {
        // A missing weekday name falls back to its key; every other name is empty.
        {"gregorian", "SDW SDD SM ADYYYY", "SDW SDD SM ADYYYY(gregorian): Friday 08  2010"},
        {"julian", "SDW SDD SM ADYYYY", "SDW SDD SM ADYYYY(julian): Friday 26  2009"},
        {"gregorian", "CAL|MOD|SDD", "CAL|MOD|SDD(gregorian): ||08"},
        {"julian", "SDEC|SCDEC|USCDEC", "SDEC|SCDEC|USCDEC(julian): 201| 1| 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outputCalendar) + " " + c.format);
        const auto result = runConverter(
            {"-input", "2010-01-08", "-input-calendar", "gregorian", "-output-calendar",
             c.outputCalendar, "-output-format", c.format, "-no-copyright"},
            folder.path());
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
    }
}

}  // namespace
