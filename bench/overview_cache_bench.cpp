// Builds a database of n events and times what an event view does with it:
// the overview cache's remap in date order (rows collected, sorted and
// numbered, tree built), beside a bare stable sort of the same keys and a
// visit of the objects in that order.
#include "bench/arguments.h"
#include "bench/event_database.h"
#include "bench/stopwatch.h"
#include "dates/event_time.h"
#include "dates/time_order.h"
#include "timeline/model/database_group.h"
#include "timeline/views/overview_cache.h"
#include "timeline/views/time_unit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

struct RemapTimes {
    double remap;  // rows collected, sorted and numbered, tree built
    double tree;   // the tree built again from the rows alone
};

RemapTimes timeRemap(ZuvDatabaseGroup& group) {
    ZuvOVCache cache(ZuvViewKey("bench", 1));
    cache.setSortCriterion(ZUV_SORT_DATE);
    const BenchClock::time_point start = BenchClock::now();
    cache.remap(group);
    RemapTimes times{millisecondsSince(start), 0};
    const BenchClock::time_point treeStart = BenchClock::now();
    cache.resetTree();
    times.tree = millisecondsSince(treeStart);
    if (cache.getRowCount() != group.getDatabases().begin()->second.getEventCount()) {
        std::fprintf(stderr, "%d rows of %d events\n", cache.getRowCount(),
                     group.getDatabases().begin()->second.getEventCount());
        std::abort();
    }
    return times;
}

struct BareTimes {
    double sort;  // the keys alone, stable-sorted
    double walk;  // the same, then every object visited once in that order
};

// The same keys as the view sorts by, sorted bare; then the objects visited
// in date order, which is what any drawing of the rows does and what makes
// memory, not the algorithm, set the pace for large views.
BareTimes timeBareSort(ZuvDatabaseGroup& group) {
    const BenchClock::time_point start = BenchClock::now();
    std::vector<std::pair<ZuvTimePlace, ZuvObject*>> keys;
    for (const auto& [lid, event] : group.getDatabases().begin()->second.getEvents()) {
        keys.emplace_back(ZuvTimePlace(std::as_const(*event).getWhen().getStart(ZuvTimeUnit::HOUR)),
                          event);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    BareTimes times{millisecondsSince(start), 0};
    int visited = 0;
    for (const auto& [key, object] : keys) {
        visited += !object->hasParent() && std::as_const(*object).getWhen().isValid();
    }
    times.walk = millisecondsSince(start);
    if (visited != static_cast<int>(keys.size())) std::abort();
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "overview_cache_bench [COUNT]", 0, 1);
    const int count = arguments.wholeNumber(1, "COUNT", 100000);
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    const int dbid = group.addDatabase("bench");
    fillBenchDatabase(group.getDatabase(dbid), count);
    GTimeUnit::createUnits();
    RemapTimes best{1e300, 1e300};
    BareTimes bare{1e300, 1e300};
    // The best of three, so that a busy moment of the machine does not count.
    for (int run = 0; run < 3; ++run) {
        const RemapTimes times = timeRemap(group);
        best.remap = std::min(best.remap, times.remap);
        best.tree = std::min(best.tree, times.tree);
        const BareTimes bareTimes = timeBareSort(group);
        bare.sort = std::min(bare.sort, bareTimes.sort);
        bare.walk = std::min(bare.walk, bareTimes.walk);
    }
    std::printf("%d %.3f %.3f %.3f %.3f\n", count, best.remap, best.tree, bare.sort, bare.walk);
    group.removeDatabase(dbid, false);
    return 0;
}
