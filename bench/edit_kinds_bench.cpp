// Imports a family-tree GEDCOM file and makes edits of every kind that a
// front end sends, each dispatched alone through the application's notifier,
// with an event view in date order following them ("view") or none ("none"):
// persons renamed, births re-dated and sized, persons and events created,
// events hooked under persons and unhooked, persons tied as parent and child,
// the relations of those ties modified, ties sorted and undone, relations of
// the file's marriages and children deleted, births and persons deleted.
// Each kind takes EDITS edits (50) spread over the tree. Run under callgrind
// with --instr-atstart=no, each kind's edits are counted apart: the counts
// are zeroed before them and dumped after them under the kind's name, and
// what picks the edits' objects is left out. Prints "KIND EDITS CPU-MS" a
// kind (thread CPU time), and with a view aborts unless the open view holds
// the rows and items of one laid out afresh after the edits.
#include "arguments.h"
#include "family_tree.h"
#include "view_shape.h"

#include "base/value.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/event.h"
#include "timeline/model/notifications.h"
#include "timeline/model/object.h"
#include "timeline/model/object_folder.h"
#include "timeline/model/property_bag.h"
#include "timeline/model/reference.h"
#include "timeline/storage/gedcom_import.h"
#include "timeline/storage/gedcom_reader.h"
#include "timeline/views/overview_cache_follower.h"
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/time_unit.h"

#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

ZuvDatabaseGroup& group() { return ZuvGetDatabaseGroup(); }

std::vector<ZuvUIdent> objectsOf(const ZuvDatabaseInstance& database, int type) {
    std::vector<ZuvUIdent> objects;
    for (const auto& [lid, object] : database.getFolder(type).getObjects()) {
        objects.push_back(object->getOId());
    }
    return objects;
}

// `count` of the entries, spread over them from the `offset`-th of `count`
// steps on, so that the edits of two kinds can take apart objects.
template <typename Entry>
std::vector<Entry> spread(const std::vector<Entry>& all, int count, int offset = 0) {
    std::vector<Entry> picked;
    for (int i = 0; i < count; ++i) {
        const long long step = static_cast<long long>(all.size()) / count;
        picked.push_back(all[(i * step + offset) % all.size()]);
    }
    return picked;
}

// The person's birth event; invalid when it has none.
ZuvUIdent birthOf(const ZuvUIdent& person) {
    for (const ZuvReference& reference : group().getReferences(person)) {
        if (!reference.isAggregation()) continue;
        const ZuvObject* event = reference.getObject();
        if (event != nullptr && event->getProperties().getText("sub-class") == "birth") {
            return event->getOId();
        }
    }
    return ZuvUIdent();
}

// Makes the kind's edits, `edit(i)` the i-th, counted and timed apart.
template <typename Edit>
void measure(const char* kind, int count, Edit edit) {
    CALLGRIND_ZERO_STATS;
    const double start = cpuMilliseconds();
    for (int i = 0; i < count; ++i) edit(i);
    const double spent = cpuMilliseconds() - start;
    CALLGRIND_DUMP_STATS_AT(kind);
    std::printf("%s %d %.3f\n", kind, count, spent);
}

struct Tie {
    ZuvUIdent parent;
    ZuvUIdent child;
};

class EditKinds {
  public:
    EditKinds(ZuvDatabaseInstance& database, int edits)
        : database_(database),
          edits_(edits),
          persons_(objectsOf(database, ZUV_TYPE_PERSON)),
          relations_(objectsOf(database, ZUV_TYPE_RELATION)) {
        check(persons_.size() >= static_cast<size_t>(4 * edits), "too few persons");
        check(relations_.size() >= static_cast<size_t>(edits), "too few relations");
    }

    void run() {
        modifyObjects();
        createAndHook();
        tieAndUntie();
        deleteObjects();
    }

  private:
    ZuvObject& object(const ZuvUIdent& ident) {
        ZuvObject* found = database_.findObject(ident);
        check(found != nullptr, "an object to edit is gone");
        return *found;
    }

    std::vector<std::pair<ZuvUIdent, ZuvUIdent>> birthsOf(const std::vector<ZuvUIdent>& persons) {
        std::vector<std::pair<ZuvUIdent, ZuvUIdent>> births;
        for (const ZuvUIdent& person : persons) {
            if (const ZuvUIdent birth = birthOf(person); birth.isValid()) {
                births.emplace_back(birth, person);
            }
        }
        return births;
    }

    void modifyObjects() {
        const std::vector<ZuvUIdent> renamed = spread(persons_, edits_);
        measure("rename-person", edits_, [&](int i) {
            object(renamed[i]).setName(0, L"Renamed " + std::to_wstring(i));
            dispatchAlone(ZUV_OP_MODIFIED, renamed[i], ZuvUIdent());
        });
        const auto births = birthsOf(spread(persons_, 2 * edits_, 1));
        const int count = std::min(edits_, static_cast<int>(births.size()));
        measure("redate-birth", count, [&](int i) {
            const auto& [birth, person] = births[i];
            object(birth).setWhen(EventTime(std::to_string(1700 + i) + "/03/21", "ADYYYY/MM/DD"));
            dispatchAlone(ZUV_OP_MODIFIED, birth, person);
        });
        measure("autosize-person", count, [&](int i) {
            const auto& [birth, person] = births[i];
            object(person).setAutoSize(true, false);
            dispatchAlone(ZUV_OP_AUTOSIZE, birth, person);
        });
    }

    void createAndHook() {
        const int dbid = database_.getDbid();
        measure("create-person", edits_, [&](int i) {
            ZuvObject& person = *database_.createObject(ZuvUIdent(dbid, 0, ZUV_PERSON));
            person.setName(0, L"New " + std::to_wstring(i));
            dispatchAlone(ZUV_OP_CREATE, person.getOId(), ZuvUIdent());
        });
        std::vector<ZuvUIdent> events;
        measure("create-event", edits_, [&](int i) {
            ZuvEvent event;
            event.setName(0, L"Residence " + std::to_wstring(i));
            event.setWhen(EventTime(std::to_string(1800 + i)));
            events.emplace_back(dbid, database_.addEvent(event), ZUV_EVENT);
            dispatchAlone(ZUV_OP_CREATE, events.back(), ZuvUIdent());
        });
        const std::vector<ZuvUIdent> holders = spread(persons_, edits_, 2);
        measure("hook-event", edits_,
                [&](int i) { dispatchAlone(ZUV_OP_ADD, events[i], holders[i]); });
        measure("unhook-event", edits_,
                [&](int i) { dispatchAlone(ZUV_OP_REMOVE, events[i], holders[i]); });
    }

    void tieAndUntie() {
        const std::vector<ZuvUIdent> parents = spread(persons_, edits_, 3);
        const std::vector<ZuvUIdent> children = spread(persons_, edits_, 4);
        measure("link-persons", edits_,
                [&](int i) { dispatchAlone(ZUV_OP_LINK, children[i], parents[i]); });
        std::vector<ZuvUIdent> relations;
        for (int i = 0; i < edits_; ++i) {
            relations.push_back(database_.findRelationFor(parents[i], children[i]));
            check(relations.back().isValid(), "a link made no relation");
        }
        measure("modify-relation", edits_, [&](int i) {
            object(relations[i])
                .getProperties()
                .set("sub-class", ZuvPropertyValue(VwValue("child"), false, true, false), true);
            dispatchAlone(ZUV_OP_MODIFIED, relations[i], parents[i]);
        });
        measure("sort-ties", edits_,
                [&](int i) { dispatchAlone(ZUV_OP_SORT, parents[i], ZuvUIdent()); });
        measure("unlink-persons", edits_,
                [&](int i) { dispatchAlone(ZUV_OP_UNLINK, children[i], parents[i]); });
    }

    void deleteObjects() {
        const std::vector<ZuvUIdent> relations = spread(relations_, edits_);
        std::vector<ZuvUIdent> holders;
        for (const ZuvUIdent& relation : relations) {
            holders.emplace_back(database_.getDbid(),
                                 database_.getHolderOfRelation(relation.getLid()));
        }
        measure("delete-relation", edits_,
                [&](int i) { dispatchAlone(ZUV_OP_DELETE, relations[i], holders[i]); });
        const auto births = birthsOf(spread(persons_, 2 * edits_, 5));
        const int count = std::min(edits_, static_cast<int>(births.size()));
        measure("delete-event", count,
                [&](int i) { dispatchAlone(ZUV_OP_DELETE, births[i].first, births[i].second); });
        const std::vector<ZuvUIdent> persons = spread(persons_, edits_, 6);
        measure("delete-person", edits_,
                [&](int i) { dispatchAlone(ZUV_OP_DELETE, persons[i], ZuvUIdent()); });
    }

    ZuvDatabaseInstance& database_;
    const int edits_;
    const std::vector<ZuvUIdent> persons_;
    const std::vector<ZuvUIdent> relations_;
};

}  // namespace

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "edit_kinds_bench FILE.ged view|none [EDITS]", 2, 3);
    const char* file = arguments.operand(1, "FILE.ged");
    const bool withView = arguments.word(2, "view", {"none", "view"}) == 1;
    const int edits = arguments.wholeNumber(3, "EDITS", 50);
    const int dbid = importFile(file);
    ZuvDatabaseInstance& database = group().getDatabase(dbid);
    sizePersons(database);
    GTimeUnit::createUnits();
    ZuvOVCache* cache = nullptr;
    ZuvOVCacheFollower follower;
    if (withView) {
        cache = &ZuvOVCacheRepository::getInstance()->create(ZuvViewKey("evv", 1));
        cache->setSortCriterion(ZUV_SORT_DATE);
        application().addListener(&follower, true);
        cache->remap(group());
        check(cache->getRowCount() > 0, "the view shows nothing");
        cache->setSize(800, 600);
        cache->setFirstRow(cache->getRowCount() - cache->getVisibleRows());
    }

    CALLGRIND_START_INSTRUMENTATION;
    EditKinds(database, edits).run();
    CALLGRIND_STOP_INSTRUMENTATION;

    if (withView) {
        ZuvOVCache fresh(ZuvViewKey("evv", 1));
        fresh.remap(group());
        check(viewShape(*cache) == viewShape(fresh), "the open view differs from a fresh one");
        application().removeListener(&follower);
        ZuvOVCacheRepository::releaseInstance();
    }
    group().removeDatabase(dbid, false);
    return 0;
}
