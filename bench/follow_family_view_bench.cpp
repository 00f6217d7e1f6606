// Imports a family-tree GEDCOM file, opens an event view over it in date
// order, shown in a window at its last rows, and times what the view does to
// follow single edits as a front end sends them: 1,000 renamed persons and
// 1,000 re-dated births, each its own batch through the application's
// notifier, beside a fresh layout of the whole view. After the edits the
// open view must hold the rows and the items of a view laid out afresh.
// Prints "PERSONS LAYOUT EDITS COUNT": the fresh layout and the edits whole
// (model changes and notifications), in milliseconds of thread CPU time, as
// the machine is shared. The edits are timed as one span: reading the clock
// around each would cost as much as a notification.
#include "arguments.h"
#include "family_tree.h"
#include "view_shape.h"

#include "timeline/model/reference.h"
#include "timeline/views/overview_cache_follower.h"
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/time_unit.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kEdits = 1000;

// `count` of the entries, spread over them.
template <typename Entry>
std::vector<Entry> spread(const std::vector<Entry>& all, int count) {
    std::vector<Entry> picked;
    for (int i = 0; i < count; ++i)
        picked.push_back(all[static_cast<long long>(i) * all.size() / count]);
    return picked;
}

// The event of the person's birth; null when it has none with a date.
ZuvObject* birthOf(const ZuvObject& person) {
    for (const ZuvReference& reference : ZuvGetDatabaseGroup().getReferences(person.getOId())) {
        if (!reference.isAggregation()) continue;
        ZuvObject* event = reference.getObject();
        if (event != nullptr && event->getProperties().getText("sub-class") == "birth") {
            return std::as_const(*event).getWhen().isValid() ? event : nullptr;
        }
    }
    return nullptr;
}

[[gnu::noinline]] void renamePersons(const std::vector<ZuvObject*>& persons) {
    int renamed = 0;
    for (ZuvObject* person : persons) {
        person->setName(0, L"Renamed " + std::to_wstring(++renamed));
        dispatchAlone(ZUV_OP_MODIFIED, person->getOId(), ZuvUIdent());
    }
}

// Each birth moves by one to seven years.
[[gnu::noinline]] void redateBirths(const std::vector<std::pair<ZuvObject*, ZuvObject*>>& births) {
    int redated = 0;
    for (const auto& [person, birth] : births) {
        const int year = std::as_const(*birth).getWhen().getStart(ZuvTimeUnit::YEAR).getYear() + 1 +
                         redated++ % 7;
        birth->setWhen(EventTime(std::to_string(year) + "/03/21", "ADYYYY/MM/DD"));
        dispatchAlone(ZUV_OP_MODIFIED, birth->getOId(), person->getOId());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "follow_family_view_bench FILE.ged", 1, 1);
    const int dbid = importFile(arguments.operand(1, "FILE.ged"));
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    ZuvDatabaseInstance& database = group.getDatabase(dbid);
    sizePersons(database);
    GTimeUnit::createUnits();
    ZuvOVCache& cache = ZuvOVCacheRepository::getInstance()->create(ZuvViewKey("evv", 1));
    cache.setSortCriterion(ZUV_SORT_DATE);
    ZuvOVCacheFollower follower;
    application().addListener(&follower, true);

    const double start = cpuMilliseconds();
    cache.remap(group);
    const double layout = cpuMilliseconds() - start;
    check(cache.getRowCount() > 0, "the view shows nothing");
    cache.setSize(800, 600);
    cache.setFirstRow(cache.getRowCount() - cache.getVisibleRows());

    // The births are found in one pass over every person, as a front end
    // has the event at hand when its date is edited: the edits time what
    // an edit costs, and leave no person fresher in the cache than another.
    std::vector<ZuvObject*> all;
    std::vector<std::pair<ZuvObject*, ZuvObject*>> births;
    for (const auto& [lid, person] : database.getFolder(ZUV_TYPE_PERSON).getObjects()) {
        all.push_back(person);
        if (ZuvObject* birth = birthOf(*person)) births.emplace_back(person, birth);
    }
    check(births.size() >= kEdits, "too few persons have a dated birth");
    const std::vector<ZuvObject*> renamed = spread(all, kEdits);
    const auto redated = spread(births, kEdits);
    const double editsStart = cpuMilliseconds();
    renamePersons(renamed);
    redateBirths(redated);
    const double edits = cpuMilliseconds() - editsStart;

    ZuvOVCache fresh(ZuvViewKey("evv", 1));
    fresh.remap(group);
    check(viewShape(cache) == viewShape(fresh), "the open view differs from a fresh one");

    std::printf("%zu %.3f %.3f %d\n", all.size(), layout, edits, 2 * kEdits);
    application().removeListener(&follower);
    ZuvOVCacheRepository::releaseInstance();
    group.removeDatabase(dbid, false);
    return 0;
}
