/*
 * Checks that lazily made singletons come out as one object each when many threads ask for them at
 * once. These are the five calendars, the language registry, the null time object and the dates
 * context. Each test first calls release(), so the making itself happens during the race.
 * askFromThreads runs the lambda on several threads and returns every thread's answer, and each
 * test then compares those answers.
 */
#include "dates/dates_context.h"
#include "dates/french_calendar.h"
#include "dates/gregorian_calendar.h"
#include "dates/indian_calendar.h"
#include "dates/islamic_calendar.h"
#include "dates/julian_calendar.h"
#include "dates/language_registry.h"
#include "dates/time_object.h"
#include "support/concurrent_calls.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace {

using urdal::test::askFromThreads;

using Calendars = std::array<const ZuvCalendar*, 5>;

// A fixed order lets arrays from different threads be compared element by element.
Calendars everyCalendar() {
    return {ZuvGregorianCalendar::instance(), ZuvJulianCalendar::instance(),
            ZuvFrenchCalendar::instance(), ZuvIndianCalendar::instance(),
            ZuvIslamicCalendar::instance()};
}

// Each test releases what it asks for, so that the threads meet on its making.
TEST(DatesSingletonThreadTest, OneCalendarOfEachKindForAllThreads) {
    ZuvGregorianCalendar::release();
    ZuvJulianCalendar::release();
    ZuvFrenchCalendar::release();
    ZuvIndianCalendar::release();
    ZuvIslamicCalendar::release();
    const auto answers = askFromThreads([](int) { return everyCalendar(); });
    for (const Calendars& calendars : answers) {
        EXPECT_EQ(calendars, answers.front());
    }
    EXPECT_EQ(answers.front(), everyCalendar());
    // The five pointers must also all differ, so that no calendar stands in for another.
    EXPECT_EQ(std::set<const ZuvCalendar*>(answers.front().begin(), answers.front().end()).size(),
              5u);
}

TEST(DatesSingletonThreadTest, OneLanguageRegistryHandingOutDistinctIds) {
    ZuvLanguageRegistry::release();
    const auto answers = askFromThreads([](int index) {
        ZuvLanguageRegistry* registry = ZuvLanguageRegistry::instance();
        // Each thread registers its own name, so each must get its own id.
        return std::pair{registry, registry->getId("thread-" + std::to_string(index))};
    });
    std::set<int> ids;
    for (const auto& [registry, id] : answers) {
        EXPECT_EQ(registry, ZuvLanguageRegistry::instance());
        ids.insert(id);
    }
    // The ids must be exactly 1 to 8. This holds only if the released registry starts again at 1
    // and never hands out an id twice.
    EXPECT_EQ(ids, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(DatesSingletonThreadTest, OneNullTimeObjectAndOneContext) {
    ZuvNullTimeObject::release();
    const int createdBefore = ZuvTimeObject::getCreatedCount();
    const auto answers = askFromThreads([](int) {
        return std::pair{ZuvNullTimeObject::instance(), &ZuvDatesContext::current()};
    });
    for (const auto& answer : answers) {
        EXPECT_EQ(answer, answers.front());
    }
    // Exactly one ZuvTimeObject is made across all threads: the null object. The final release
    // leaves it unmade after the test.
    EXPECT_EQ(ZuvTimeObject::getCreatedCount(), createdBefore + 1);
    ZuvNullTimeObject::release();
}

}  // namespace
