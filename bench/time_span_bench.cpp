// Builds a database of n events and asks the database group for its time
// span at a unit, as the application does to size its views. Prints n and
// the best time of the runs in milliseconds; with one run it asks once, for
// a count of instructions under callgrind. It uses nothing newer than the
// database group itself, and bench/arguments.h copied beside it, so that a
// tree from before the order of dates builds it too.
#include "bench/arguments.h"
#include "bench/event_database.h"
#include "bench/stopwatch.h"
#include "timeline/model/database_group.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "time_span_bench EVENTS day|century RUNS", 3, 3);
    const int count = arguments.wholeNumber(1, "EVENTS", 0);
    const ZuvTimeUnit unit = arguments.word(2, "unit", {"day", "century"}) == 0
                                 ? ZuvTimeUnit::DAY
                                 : ZuvTimeUnit::CENTURY;
    const int runs = arguments.wholeNumber(3, "RUNS", 0);
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    const int dbid = group.addDatabase("bench");
    fillBenchDatabase(group.getDatabase(dbid), count);
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const BenchClock::time_point start = BenchClock::now();
        const EventTime span = group.getTimeSpan(unit);
        best = std::min(best, millisecondsSince(start));
        if (!span.isValid()) std::abort();
    }
    std::printf("%d %.3f\n", count, best);
    group.removeDatabase(dbid, false);
    return 0;
}
