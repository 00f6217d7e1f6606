// Builds a database of n events, one in ten without a date as in real files,
// lays out an event view over it in date order, shown in a window scrolled to
// its last rows, then times what the view does to follow the model: 1,000
// deletions, 1,000 changes of date, 1,000 dates taken away and 1,000
// creations, each posted as its notification to the view's follower; beside
// one full remap of the same view. Each batch is
// timed whole (model change and notification) and for its notifications
// alone. Times are the CPU time of the thread, in milliseconds: the machines
// that run this are shared, and a notification lasts microseconds. Then a
// view open for a long time: 32,000 more changes of date, with the process's
// resident memory and the tree's slots and items before and after.
#include "bench/arguments.h"
#include "bench/event_database.h"
#include "dates/event_time.h"
#include "timeline/model/database_group.h"
#include "timeline/model/event.h"
#include "timeline/model/notifications.h"
#include "timeline/views/overview_cache_follower.h"
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/time_unit.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kBatch = 1000;
// The changes of date made to a view open for a long time.
constexpr int kLongRun = 32000;
// Every event whose local id is a multiple of this has no date.
constexpr int kUndatedEvery = 10;

double cpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Stands for the model's notifier, which the front end owns.
class Notifier : public ZuvNotifier {};

struct BatchTimes {
    double total = 0;   // model changes and notifications
    double notify = 0;  // the notifications alone
};

// Runs the change of each identifier, then posts its notification, timing both.
BatchTimes runBatch(Notifier& notifier, int op, const std::vector<ZuvUIdent>& idents,
                    const std::function<ZuvUIdent(const ZuvUIdent&)>& change) {
    BatchTimes times;
    for (const ZuvUIdent& ident : idents) {
        const double start = cpuMilliseconds();
        const ZuvUIdent changed = change(ident);
        const double posted = cpuMilliseconds();
        notifier.postAndDispatch(ZuvNotification(op, changed, ZuvUIdent(), false), nullptr);
        const double done = cpuMilliseconds();
        times.notify += done - posted;
        times.total += done - start;
    }
    return times;
}

// kBatch of the `count` events first made, spread over them by local id;
// batches of different offsets share none, and none is undated.
std::vector<ZuvUIdent> spreadEvents(int dbid, int count, int offset) {
    std::vector<ZuvUIdent> idents;
    for (int i = 0; i < kBatch; ++i) {
        const int lid = 1 + offset + static_cast<int>(static_cast<long long>(i) * count / kBatch);
        idents.push_back(ZuvUIdent(dbid, lid, ZUV_EVENT));
    }
    return idents;
}

// The resident memory of the process, in kilobytes (0 when unknown).
long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "follow_view_bench [COUNT]", 0, 1);
    // Each batch takes events spread evenly over them, none undated, and
    // apart from every other batch's.
    constexpr int kEvenly = kBatch * kUndatedEvery;
    const int count = arguments.wholeNumber(1, "COUNT", 100000, kEvenly);
    if (count % kEvenly != 0) {
        arguments.refuse("COUNT: a multiple of " + std::to_string(kEvenly) + ", not \"" +
                         std::to_string(count) + "\"");
    }
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    const int dbid = group.addDatabase("bench");
    ZuvDatabaseInstance& database = group.getDatabase(dbid);
    fillBenchDatabase(database, count);
    for (int lid = kUndatedEvery; lid <= count; lid += kUndatedEvery) {
        group.findObject(ZuvUIdent(dbid, lid, ZUV_EVENT))->setWhen(EventTime());
    }
    const int dated = count - count / kUndatedEvery;
    GTimeUnit::createUnits();
    ZuvOVCache& cache = ZuvOVCacheRepository::getInstance()->create(ZuvViewKey("bench", 1));
    cache.setSortCriterion(ZUV_SORT_DATE);
    Notifier notifier;
    ZuvOVCacheFollower follower;
    notifier.addListener(&follower, true);

    const double start = cpuMilliseconds();
    cache.remap(group);
    const double remap = cpuMilliseconds() - start;
    check(cache.getRowCount() == dated, "the remap lost rows");
    // Shown in a window, scrolled to its last rows.
    cache.setSize(800, 600);
    cache.setFirstRow(dated - cache.getVisibleRows());

    const BatchTimes deleted = runBatch(notifier, ZUV_OP_DELETE, spreadEvents(dbid, count, 0),
                                        [&](const ZuvUIdent& ident) {
                                            group.deleteObject(ident, true);
                                            return ident;
                                        });
    check(cache.getRowCount() == dated - kBatch, "a deletion was not followed");

    const BatchTimes modified = runBatch(
        notifier, ZUV_OP_MODIFIED, spreadEvents(dbid, count, 1), [&](const ZuvUIdent& ident) {
            ZuvObject* object = group.findObject(ident);
            const int year =
                1000 +
                (std::as_const(*object).getWhen().getStart(ZuvTimeUnit::YEAR).getYear() * 7 + 3) %
                    1000;
            object->setWhen(EventTime(std::to_string(year) + "/07/14", "ADYYYY/MM/DD"));
            return ident;
        });
    check(cache.getRowCount() == dated - kBatch, "a change was not followed");

    const BatchTimes cleared = runBatch(notifier, ZUV_OP_MODIFIED, spreadEvents(dbid, count, 2),
                                        [&](const ZuvUIdent& ident) {
                                            group.findObject(ident)->setWhen(EventTime());
                                            return ident;
                                        });
    check(cache.getRowCount() == dated - 2 * kBatch, "a date taken away was not followed");

    int created = 0;
    const BatchTimes added =
        runBatch(notifier, ZUV_OP_CREATE, std::vector<ZuvUIdent>(kBatch), [&](const ZuvUIdent&) {
            ZuvEvent event;
            event.setName(0, L"created " + std::to_wstring(created));
            event.setWhen(EventTime(std::to_string(1000 + created++ * 997 % 1000) + "/05/01",
                                    "ADYYYY/MM/DD"));
            return ZuvUIdent(dbid, database.addEvent(event), ZUV_EVENT);
        });
    check(cache.getRowCount() == dated - kBatch, "a creation was not followed");

    // Every change moves a row: its item is freed and made again.
    const long residentBefore = residentKilobytes();
    const int slotsBefore = cache.getTree()->getSlotCount();
    int moved = 0;
    for (int lid = 1; moved < kLongRun; lid = lid % count + 1) {
        ZuvObject* object = group.findObject(ZuvUIdent(dbid, lid, ZUV_EVENT));
        if (object == nullptr || !std::as_const(*object).getWhen().isValid()) continue;
        object->setWhen(
            EventTime(std::to_string(1000 + moved * 7 % 1000) + "/09/01", "ADYYYY/MM/DD"));
        notifier.postAndDispatch(
            ZuvNotification(ZUV_OP_MODIFIED, object->getOId(), ZuvUIdent(), false), nullptr);
        ++moved;
    }
    check(cache.getRowCount() == dated - kBatch, "a long run of changes was not followed");

    std::printf("%d %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %ld %ld %d %d %d\n", count, remap,
                deleted.total, deleted.notify, modified.total, modified.notify, cleared.total,
                cleared.notify, added.total, added.notify, residentBefore, residentKilobytes(),
                slotsBefore, cache.getTree()->getSlotCount(), cache.getTree()->getItemCount());
    ZuvOVCacheRepository::releaseInstance();
    group.removeDatabase(dbid, false);
    return 0;
}
