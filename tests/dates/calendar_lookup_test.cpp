/*
 * Checks the five calendar singletons through the base class: lookup by key and by list position,
 * the order of the list, display labels per language id, the year each era gives for one day, and
 * remaking a released singleton. The tests share the singletons and the language registry. That is
 * why the label test releases three calendars: they are rebuilt after its language ids exist.
 */
#include "dates/calendar.h"
#include "dates/french_calendar.h"
#include "dates/gregorian_calendar.h"
#include "dates/indian_calendar.h"
#include "dates/islamic_calendar.h"
#include "dates/julian_calendar.h"
#include "dates/language_registry.h"

#include <gtest/gtest.h>

#include <list>

namespace {

// With a null fallback the lookup is case-sensitive, so "Islamic" finds nothing, and each key
// comes back as its calendar's name.
TEST(CalendarLookupTest, FindsAllFiveByKey) {
    EXPECT_EQ(ZuvCalendar::find("french", nullptr), ZuvFrenchCalendar::instance());
    EXPECT_EQ(ZuvCalendar::find("indian", nullptr), ZuvIndianCalendar::instance());
    EXPECT_EQ(ZuvCalendar::find("islamic", nullptr), ZuvIslamicCalendar::instance());
    EXPECT_EQ(ZuvCalendar::find("Islamic", nullptr), nullptr);
    for (const char* key : {"gregorian", "julian", "french", "indian", "islamic"}) {
        EXPECT_EQ(ZuvCalendar::find(key)->getName(), key);
    }
}

TEST(CalendarLookupTest, ListAndCodesFollowTheListOrder) {
    std::list<const ZuvCalendar*> calendars;
    ZuvCalendar::list(calendars, false);
    const std::list<const ZuvCalendar*> expected = {
        ZuvGregorianCalendar::instance(), ZuvJulianCalendar::instance(),
        ZuvIndianCalendar::instance(), ZuvFrenchCalendar::instance(),
        ZuvIslamicCalendar::instance()};
    EXPECT_EQ(calendars, expected);
    // Codes are positions in the list above, so 2 is the Indian calendar. Its own type is 3, so
    // type and code differ. Code 5 lies past the five entries and gives the Gregorian calendar.
    EXPECT_EQ(ZuvCalendar::findByCode(2), ZuvIndianCalendar::instance());
    EXPECT_EQ(ZuvCalendar::findByCode(2)->getType(), 3);
    EXPECT_EQ(ZuvCalendar::findByCode(3), ZuvFrenchCalendar::instance());
    EXPECT_EQ(ZuvCalendar::findByCode(4), ZuvIslamicCalendar::instance());
    EXPECT_EQ(ZuvCalendar::findByCode(5), ZuvGregorianCalendar::instance());
}

TEST(CalendarLookupTest, DisplayNames) {
    // The English name goes under the id that "en" has when the calendar is made.
    ZuvLanguageRegistry* registry = ZuvLanguageRegistry::instance();
    registry->getId("en");
    // After a release, the next instance() builds a new calendar, so labels are taken under the
    // language ids registered by then.
    ZuvFrenchCalendar::release();
    ZuvIndianCalendar::release();
    ZuvIslamicCalendar::release();
    const int french = registry->getId("fr");
    const int german = registry->getId("ge");
    EXPECT_EQ(ZuvFrenchCalendar::instance()->getLabel(french),
              L"R\u00e9volutionnaire Fran\u00e7ais");
    EXPECT_EQ(ZuvIndianCalendar::instance()->getLabel(french), L"Civil Indien");
    EXPECT_EQ(ZuvIslamicCalendar::instance()->getLabel(french), L"Islamique");
    EXPECT_EQ(ZuvIslamicCalendar::instance()->getLabel(german), L"Islamische");
    EXPECT_EQ(ZuvIslamicCalendar::instance()->getLabel(ZuvEnglishLanguageId), L"Islamic");
    EXPECT_EQ(ZuvIndianCalendar::instance()->getLabel(ZuvEnglishLanguageId), L"Indian civil");
    EXPECT_EQ(ZuvFrenchCalendar::instance()->getLabel(ZuvEnglishLanguageId),
              L"French revolutionary");
}

TEST(CalendarLookupTest, YearsOfTheSameDayInOtherEras) {
    const ZuvCalendar* gregorian = ZuvGregorianCalendar::instance();
    const ZuvTime day(2024, gregorian->getSecondsBeforeDay(2024, 3, 11), ZuvTimePrecision::DATE,
                      ZuvTimeModifier::MOD_NONE, gregorian);
    EXPECT_EQ(day.getFrenchYear(), 232);
    EXPECT_EQ(day.getIndianYear(), 1945);
    EXPECT_EQ(day.getIslamicYear(), 1445);
    ZuvTime islamic = day;
    islamic.setCalendar(ZuvIslamicCalendar::instance(), true);
    EXPECT_EQ(islamic.getChristianYear(), 2024);
    ZuvTime indian = day;
    indian.setCalendar(ZuvIndianCalendar::instance(), true);
    // The Indian copy reports 1945 + 78 = 2023, one less than the Gregorian year of the day, while
    // the Islamic and French copies report 2024.
    EXPECT_EQ(indian.getChristianYear(), 1945 + 78);
    ZuvTime french = day;
    french.setCalendar(ZuvFrenchCalendar::instance(), true);
    EXPECT_EQ(french.getChristianYear(), 2024);
    EXPECT_EQ(french.getAstronomicalYear(), 2024);
}

TEST(CalendarLookupTest, ReleasedCalendarsAreMadeAnew) {
    ZuvIndianCalendar::release();
    // A second release in a row does no harm, and the next lookup finds the newly made instance.
    ZuvIndianCalendar::release();
    EXPECT_EQ(ZuvCalendar::find("indian", nullptr), ZuvIndianCalendar::instance());
    EXPECT_EQ(ZuvIndianCalendar::instance()->getName(), "indian");
}

}  // namespace
