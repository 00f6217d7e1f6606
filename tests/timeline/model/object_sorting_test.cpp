/*
 * Checks sorting a map of objects into a list by date or by name. The objects are events created
 * in a fixture database, and the results are compared through their names in the current language.
 */
#include "timeline/model/object_sorting.h"

#include "timeline/model/application.h"
#include "timeline/support/fixture_database.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

using urdal::test::FixtureDatabase;
using urdal::test::HoursOfOneDay;

std::vector<std::wstring> namesOf(const std::list<ZuvObject*>& objects) {
    // Names are read in the current language of application instance 0.
    const int language = ZuvApplication::getInstance(0)->getCurrentLanguage();
    std::vector<std::wstring> names;
    for (const ZuvObject* object : objects) names.push_back(object->getName(language));
    return names;
}

// Equal keys keep every object, in identifier order.
TEST(ObjectSortingTest, ByDateAndByNameKeepEqualKeys) {
    FixtureDatabase fixture;
    ZuvObjectMap objects;
    for (const auto& [name, when] : std::vector<std::pair<std::wstring, std::string>>{
             {L"Truce", "1918"}, {L"Battle", "1916"}, {L"Armistice", "1918"}, {L"Alpha", "1916"}}) {
        const ZuvUIdent ident = fixture.addEvent(name, when);
        objects[ident] = &fixture.object(ident);
    }
    // The list starts with a nullptr entry, and the result has no such entry, so sorting replaces
    // the list's contents.
    std::list<ZuvObject*> sorted{nullptr};
    // Battle (id 2) comes before Alpha (id 4) in 1916, and Truce (id 1) before Armistice (id 3) in
    // 1918.
    ZuvSortObjectsByDate(objects, sorted);
    EXPECT_EQ(namesOf(sorted),
              (std::vector<std::wstring>{L"Battle", L"Alpha", L"Truce", L"Armistice"}));

    // The twin is named Battle but dated 1700; it has the largest id, so among equal names it
    // comes after the first Battle.
    const ZuvUIdent twin = fixture.addEvent(L"Battle", "1700");
    objects[twin] = &fixture.object(twin);
    ZuvSortObjectsByName(objects, sorted);
    ASSERT_EQ(namesOf(sorted),
              (std::vector<std::wstring>{L"Alpha", L"Armistice", L"Battle", L"Battle", L"Truce"}));
    EXPECT_EQ((*std::next(sorted.begin(), 3))->getOId(), twin);

    // Sorting an empty map empties the list.
    ZuvSortObjectsByDate(ZuvObjectMap(), sorted);
    EXPECT_TRUE(sorted.empty());
}

TEST(ObjectSortingTest, ByDatePlacesTimesOfTwoCalendarsOnOneTimeLine) {
    FixtureDatabase fixture;
    const HoursOfOneDay hours(fixture);
    ZuvObjectMap objects;
    // The map is filled out of time order, so the order checked below comes from the sort.
    for (const ZuvUIdent& ident : {hours.afternoon, hours.noon, hours.morning}) {
        objects[ident] = &fixture.object(ident);
    }
    std::list<ZuvObject*> sorted;
    ZuvSortObjectsByDate(objects, sorted);
    EXPECT_EQ(namesOf(sorted), (std::vector<std::wstring>{L"morning", L"noon", L"afternoon"}));
}

}  // namespace
