/*
 * Orders a database's object map by a key worked out once per object: its start time or its name.
 * The keys sit beside their objects in a vector, which is stable-sorted by the key's < and then
 * copied into the caller's list. This way no key is computed again during the comparisons.
 */
#include "timeline/model/object_sorting.h"

#include "dates/event_time.h"
#include "dates/time_order.h"
#include "timeline/model/application.h"
#include "timeline/model/object.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The map is in identifier order: a stable sort keeps that order for ties.
template <typename Key, typename KeyOf>
void sortObjects(const ZuvObjectMap& objects, std::list<ZuvObject*>& sorted, KeyOf keyOf) {
    // Reserving the map's size means the vector grows only once.
    std::vector<std::pair<Key, ZuvObject*>> keyed;
    keyed.reserve(objects.size());
    for (const auto& entry : objects) keyed.emplace_back(keyOf(*entry.second), entry.second);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    sorted.clear();
    for (const auto& entry : keyed) sorted.push_back(entry.second);
}

}  // namespace

void ZuvSortObjectsByDate(const ZuvObjectMap& objects, std::list<ZuvObject*>& sorted) {
    sortObjects<ZuvTimePlace>(objects, sorted, [](const ZuvObject& object) {
        // The start at second precision, wrapped in ZuvTimePlace, whose < decides the order.
        return ZuvTimePlace(object.getWhen().getStart(ZuvTimeUnit::SECOND));
    });
}

void ZuvSortObjectsByName(const ZuvObjectMap& objects, std::list<ZuvObject*>& sorted) {
    // The language is read once before sorting, so every key uses the same one.
    const int language = ZuvApplication::getInstance(0)->getCurrentLanguage();
    sortObjects<std::wstring>(objects, sorted, [language](const ZuvObject& object) {
        // getName follows links, so a linked object sorts by its target's name. wstring's <
        // compares character values, with no locale rules.
        return object.getName(language, false);
    });
}
