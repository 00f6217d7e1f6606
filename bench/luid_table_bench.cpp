// Times the group's LUID tables over one database of many events and persons,
// each beside a bare pass over the same containers.
#include "bench/arguments.h"
#include "bench/stopwatch.h"
#include "timeline/model/database_group.h"
#include "timeline/model/event.h"

#include <cstdio>

// Fills one database with EVENTS events (100000 by default) and a tenth as many persons, then
// times a bare pass over both containers, the group's first event count, 1000 further counts, and
// a lookup of every LUID. Each LUID figure is printed beside the bare pass, and the sums are kept
// so that no pass can be skipped.
int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "luid_table_bench [EVENTS]", 0, 1);
    const int events = arguments.wholeNumber(1, "EVENTS", 100000);
    const int repeats = 1000;
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    const int dbid = group.addDatabase("bench");
    ZuvDatabaseInstance& database = group.getDatabase(dbid);

    BenchClock::time_point start = BenchClock::now();
    for (int i = 0; i < events; ++i) {
        ZuvEvent event;
        database.addEvent(event);
    }
    // Integer division: 100000 events give 10000 persons, and fewer than 10 events give none.
    for (int i = 0; i < events / 10; ++i) database.createObject(ZuvUIdent(dbid, 0, ZUV_PERSON));
    const double filling = millisecondsSince(start);

    start = BenchClock::now();
    long bare = 0;
    // Summing the local ids gives the pass a result that the exit code uses.
    for (const auto& entry : database.getEvents()) bare += entry.second->getOId().getLid();
    for (const auto& entry : database.getFolder(ZUV_TYPE_PERSON).getObjects()) {
        bare += entry.second->getOId().getLid();
    }
    const double barePass = millisecondsSince(start);

    start = BenchClock::now();
    // Only this first count is timed as the table build; the repeats after it are reported as
    // counts without a rebuild.
    const int count = group.getEventCount();
    const double build = millisecondsSince(start);

    start = BenchClock::now();
    long counted = 0;
    for (int i = 0; i < repeats; ++i) counted += group.getEventCount();
    const double repeated = millisecondsSince(start);

    start = BenchClock::now();
    long resolved = 0;
    // This dereferences every result, so it needs each LUID from 1 to count to name an object.
    for (int luid = 1; luid <= count; ++luid) resolved += group.getObjectByLuid(luid)->getId();
    const double lookups = millisecondsSince(start);

    std::printf("events and persons:        %d\n", count);
    std::printf("filling the database:      %.1f ms\n", filling);
    std::printf("bare pass over both:       %.2f ms\n", barePass);
    std::printf("LUID table build:          %.2f ms (%.1fx the bare pass)\n", build,
                build / barePass);
    std::printf("%d counts, no rebuild:   %.3f ms\n", repeats, repeated);
    std::printf("every LUID resolved:       %.2f ms (%.1fx the bare pass)\n", lookups,
                lookups / barePass);
    // Exits with 1 only when all three sums are zero.
    return bare + counted + resolved == 0 ? 1 : 0;
}
