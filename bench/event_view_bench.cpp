// Builds a database of n events, maps them into an event view in date order,
// and times what drawing the view costs once every row is on screen: the
// event table laid out over all rows, then attached and rendered into a
// device that draws nothing; beside a bare sort of the same events by their
// start dates.
#include "bench/arguments.h"
#include "bench/event_database.h"
#include "bench/null_device.h"
#include "bench/stopwatch.h"
#include "dates/calendar.h"
#include "dates/time_order.h"
#include "timeline/model/database_group.h"
#include "timeline/views/event_table.h"
#include "timeline/views/overview_cache.h"
#include "timeline/views/time_unit.h"
#include "timeline/views/view.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

struct ViewTimes {
    double layout;  // the event table built over every row
    double draw;    // attached to a view and rendered, both passes
};

ViewTimes timeView(ZuvOVCache& cache) {
    GEventTableParams params;
    params.cache = &cache;
    params.tree = cache.getTree();
    params.rowCount = cache.getRowCount();
    params.range = EventTime("[1000;1999]");
    params.timeUnit = GTimeUnit::centuryByDecade();
    params.subDivisionUnit = ZuvTimeUnit::DECADE;
    params.subDivisionWidth = 16;
    params.lateX = 2000;
    params.calendar = ZuvCalendar::find("gregorian");

    const BenchClock::time_point start = BenchClock::now();
    auto* table = new GEventTable(params);
    ViewTimes times{millisecondsSince(start), 0};

    GView view(GPoint(1600, 20 * params.rowCount), new BenchNullDevice);
    const BenchClock::time_point drawStart = BenchClock::now();
    view.addChild(table, GPoint(0, 0), true);
    view.render();
    times.draw = millisecondsSince(drawStart);
    if (static_cast<int>(table->getChildren().size()) != params.rowCount) {
        std::fprintf(stderr, "%zu items for %d rows\n", table->getChildren().size(),
                     params.rowCount);
        std::abort();
    }
    return times;
}

// The same events sorted bare by their start dates.
double timeBareSort(ZuvDatabaseGroup& group) {
    const BenchClock::time_point start = BenchClock::now();
    std::vector<std::pair<ZuvTimePlace, ZuvObject*>> events;
    for (const auto& [lid, event] : group.getDatabases().begin()->second.getEvents()) {
        events.emplace_back(ZuvTimePlace(std::as_const(*event).getWhen().getTime()), event);
    }
    std::sort(events.begin(), events.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const double elapsed = millisecondsSince(start);
    if (events.empty()) std::abort();
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "event_view_bench [COUNT]", 0, 1);
    const int count = arguments.wholeNumber(1, "COUNT", 100000);
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    const int dbid = group.addDatabase("bench");
    fillBenchDatabase(group.getDatabase(dbid), count);
    GTimeUnit::createUnits();
    ZuvOVCache cache(ZuvViewKey("bench", 1));
    cache.setSortCriterion(ZUV_SORT_DATE);
    cache.remap(group);
    ViewTimes best{1e300, 1e300};
    double bare = 1e300;
    // The best of three, so that a busy moment of the machine does not count.
    for (int run = 0; run < 3; ++run) {
        const ViewTimes times = timeView(cache);
        best.layout = std::min(best.layout, times.layout);
        best.draw = std::min(best.draw, times.draw);
        bare = std::min(bare, timeBareSort(group));
    }
    std::printf("%d %.3f %.3f %.3f\n", count, best.layout, best.draw, bare);
    group.removeDatabase(dbid, false);
    return 0;
}
