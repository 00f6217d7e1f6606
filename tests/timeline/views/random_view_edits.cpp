#include "tests/timeline/views/random_view_edits.h"

#include "base/value.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/filter_operators.h"
#include "timeline/model/filters.h"
#include "timeline/model/notifications.h"
#include "timeline/model/object_folder.h"
#include "timeline/support/model_consistency.h"
#include "timeline/support/random_database.h"
#include "timeline/views/event_tree.h"
#include "timeline/views/gui_context.h"
#include "timeline/views/overview_cache.h"
#include "timeline/views/overview_cache_follower.h"
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/workspace.h"

#include <array>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

namespace urdal::test {
namespace {

struct TimeText {
    const char* text;
    const char* pattern;
};

// Unknown times, equal years (whose rows keep identifier order), intervals
// and days, one of them the first day of a year given alone: periods of both
// share one date, written two ways.
constexpr std::array kTimes = {
    TimeText{"", ""},
    TimeText{"1700", ""},
    TimeText{"1850", ""},
    TimeText{"1850", ""},
    TimeText{"1916", ""},
    TimeText{"1990", ""},
    TimeText{"[1600;1650]", ""},
    TimeText{"[1914;1918]", ""},
    TimeText{"1850/05/01", "ADYYYY/MM/DD"},
    TimeText{"1916/07/14", "ADYYYY/MM/DD"},
    TimeText{"1850/01/01", "ADYYYY/MM/DD"},
};

// One date, written two ways, as two periods may hold it.
constexpr std::array kYearAndItsFirstDay = {
    TimeText{"1850", ""},
    TimeText{"1850/01/01", "ADYYYY/MM/DD"},
};

// Names the views' free filters and conditions ("a", "e", "r") take or leave.
constexpr std::array kNames = {L"alpha", L"river", L"early riser", L"Eve", L"",
                               L"Rome",  L"mist",  L"ÉTÉ",         L"zed", L"Ra"};

ZuvApplication& application() { return *ZuvApplication::getInstance(0); }

void setPeriod(ZuvObject& event, const char* value) {
    event.getProperties().set("period", ZuvPropertyValue(VwValue(value), false, true, false), true);
}

EventTime timeOf(const TimeText& time) {
    if (*time.text == '\0') return EventTime();
    if (*time.pattern == '\0') return EventTime(time.text);
    return EventTime(time.text, time.pattern);
}

struct FollowedView {
    int criterion;
    const char* freeFilter;
};

// Every sort order, and free filters on dates and on conditions. The
// conditions are "A", names holding an "a", and "R", objects holding an "r"
// or holding something that does, whose date is then that of what matched.
constexpr std::array kFollowedViews = {
    FollowedView{ZUV_SORT_NONE, ""},       FollowedView{ZUV_SORT_DATE, ""},
    FollowedView{ZUV_SORT_DATE, "r"},      FollowedView{ZUV_SORT_CONDITION, ""},
    FollowedView{ZUV_SORT_COND_DATE, ""},  FollowedView{ZUV_SORT_COND_DATE, "e"},
    FollowedView{ZUV_SORT_CONDITION, "i"},
};

VwRefPtr<ZuvFilter> nameHoldingFilter(const std::wstring& text, bool descend) {
    const ZuvFilterOperator* like = ZuvFilterOperator::byName("like-ic");
    const ZuvFilterPattern pattern(L"*" + text + L"*");
    if (descend) return VwRefPtr<ZuvFilter>(new ZuvChildsFilter("event.name", like, pattern));
    return VwRefPtr<ZuvFilter>(new ZuvStrictFilter("event.name", like, pattern));
}

ZuvWorkspace& guiWorkspace() { return ZuvGuiContext::getInstance()->getWorkspace(); }

ZuvOVCache& openView(int number) {
    return ZuvOVCacheRepository::getInstance()->create(ZuvViewKey("evv", number));
}

void openFollowedViews() {
    guiWorkspace().addFilter("A", nameHoldingFilter(L"a", false));
    guiWorkspace().addFilter("R", nameHoldingFilter(L"r", true));
    for (int number = 1; number <= static_cast<int>(kFollowedViews.size()); ++number) {
        for (const char* condition : {"A", "R"}) {
            guiWorkspace().getViews()["evv"][number].getProfile().addSkin(
                ZuvSkin(ZuvSkinKey(condition, 0), ZuvColor(1, 2, 3)));
        }
        openView(number).setSortCriterion(kFollowedViews[number - 1].criterion);
        openView(number).setFreeFilter(kFollowedViews[number - 1].freeFilter);
        openView(number).remap(ZuvGetDatabaseGroup());
    }
}

std::string indentedLines(const std::vector<std::string>& texts) {
    std::string text;
    for (const std::string& line : texts) text += "  " + line + "\n";
    return text;
}

// Both views of the first view that differs from a fresh one; empty when
// none does.
std::string firstDrift() {
    for (int number = 1; number <= static_cast<int>(kFollowedViews.size()); ++number) {
        ZuvOVCache fresh(ZuvViewKey("evv", number));
        fresh.remap(ZuvGetDatabaseGroup());
        const std::vector<std::string> expected = viewShape(fresh);
        const std::vector<std::string> open = viewShape(openView(number));
        // A shape holds its counts even when the view is empty.
        if (expected.size() < 2) return "a fresh view wrote nothing";
        if (open != expected) {
            return "view " + std::to_string(number) + ":\n" + indentedLines(open) + " fresh:\n" +
                   indentedLines(expected);
        }
    }
    return "";
}

// The top-level item of each row that has one, by row number: rows of a
// known date have an item, in row order. Empty when they do not pair so.
std::map<int, int> rowItems(ZuvOVCache& cache) {
    std::map<int, int> items;
    const ZuvTreeItem& root = cache.getTree()->getRoot();
    int item = root.getChildren().front();
    for (const auto& [row, object] : cache.getObjects()) {
        if (!std::as_const(*object).getWhen().isValid()) continue;
        const ZuvObject* shown = cache.getTree()->getItem(item).getData(ZuvTreeItem::OBJECT);
        if (item == 0 || shown != object) return {};
        items[row] = item;
        item = root.getNextChild(item);
    }
    return item == 0 ? items : std::map<int, int>();
}

// Items that the user expanded in the open views. Each is known by its row,
// whose number a row keeps wherever it moves and which is never given
// again, and by what the items from the row's down to it show: while they
// are all there, it stays expanded.
class UserExpansions {
  public:
    explicit UserExpansions(unsigned seed) : draw(seed) {}

    // A few items of each view, as a user opens them between edits.
    void expandSome() {
        for (int view = 1; view <= static_cast<int>(kFollowedViews.size()); ++view) {
            ZuvEventTree& tree = *openView(view).getTree();
            for (const auto& [row, top] : rowItems(openView(view))) {
                if (!draw.chance(20)) continue;
                Expansion expansion{view, row, {}};
                int item = top;
                while (tree.getItem(item).getChildCount() > 0 && draw.chance(60)) {
                    const ZuvChildRange children = tree.getItem(item).getChildren();
                    auto child = children.begin();
                    std::advance(child, draw.below(static_cast<int>(children.size())));
                    expansion.path.push_back(stepTo(tree, item, *child));
                    item = *child;
                }
                tree.getItem(item).setExpanded(true);
                expansions.push_back(std::move(expansion));
            }
        }
    }

    // Called after each dispatch, as the views may lose an item there that
    // a later one brings back afresh.
    void forgetGone() { firstCollapsed(); }

    // The first expansion lost while its row and the items down to it stay;
    // empty when there is none. Expansions whose row or items went are
    // forgotten.
    std::string firstCollapsed() {
        std::vector<Expansion> kept;
        std::string collapsed;
        for (Expansion& expansion : expansions) {
            ZuvOVCache& cache = openView(expansion.view);
            const std::map<int, int> items = rowItems(cache);
            const auto row = items.find(expansion.row);
            const int item = row == items.end() ? 0 : itemAlong(cache, row->second, expansion);
            if (item == 0) continue;
            if (!cache.getTree()->getItem(item).isExpanded() && collapsed.empty()) {
                std::ostringstream text;
                text << "view " << expansion.view << ", row " << expansion.row
                     << ": an item the user expanded is collapsed, below the row at";
                for (const Step& step : expansion.path) text << " " << step.shown.first;
                collapsed = text.str() + "\n";
            }
            kept.push_back(std::move(expansion));
        }
        expansions = std::move(kept);
        return collapsed;
    }

  private:
    // An object as an item shows it: a relation with the target of its tie,
    // as the relation's lid passes to a new tie once the first is undone.
    using Shown = std::pair<ZuvUIdent, ZuvUIdent>;
    // One item below another: what it shows, and how many before it among
    // its siblings show the same (an object aggregated twice shows twice).
    struct Step {
        Shown shown;
        int occurrence;
    };
    struct Expansion {
        int view;
        int row;
        std::vector<Step> path;
    };

    static Shown shown(const ZuvEventTree& tree, int item) {
        const ZuvObject& object = *tree.getItem(item).getData(ZuvTreeItem::OBJECT);
        const bool tie = object.getOId().getKind() == ZUV_RELATION;
        return {object.getOId(), tie ? object.getLink().getUIdent(true) : ZuvUIdent()};
    }

    static Step stepTo(const ZuvEventTree& tree, int parent, int item) {
        Step step{shown(tree, item), 0};
        for (const int child : tree.getItem(parent).getChildren()) {
            if (child == item) break;
            if (shown(tree, child) == step.shown) ++step.occurrence;
        }
        return step;
    }

    // The item that the path leads to from the row's, 0 when there is none.
    static int itemAlong(ZuvOVCache& cache, int top, const Expansion& expansion) {
        const ZuvEventTree& tree = *cache.getTree();
        int item = top;
        for (const Step& step : expansion.path) {
            int occurrence = step.occurrence;
            int next = 0;
            for (const int child : tree.getItem(item).getChildren()) {
                if (shown(tree, child) == step.shown && occurrence-- == 0) {
                    next = child;
                    break;
                }
            }
            if (next == 0) return 0;
            item = next;
        }
        return item;
    }

    Draw draw;
    std::vector<Expansion> expansions;
};

// The follower, registered after the application's own listener as a front
// end registers it, for the span of a check.
class RegisteredFollower {
  public:
    RegisteredFollower() {
        application().clearPending();
        application().addListener(&follower, true);
    }
    ~RegisteredFollower() {
        application().removeListener(&follower);
        application().clearPending();
        ZuvOVCacheRepository::releaseInstance();
        guiWorkspace().clear();
    }
    RegisteredFollower(const RegisteredFollower&) = delete;
    RegisteredFollower& operator=(const RegisteredFollower&) = delete;

  private:
    ZuvOVCacheFollower follower;
};

}  // namespace

std::string checkViewsFollowEdits(unsigned seed, int batches) {
    constexpr int kEditsPerBatch = 6;
    constexpr int kBatchesBeforeViews = 4;
    guiWorkspace().clear();
    ZuvOVCacheRepository::releaseInstance();
    FixtureDatabase fixture("random");
    const RegisteredFollower follower;
    RandomViewEdits edits(fixture, seed);
    UserExpansions expansions(seed);
    edits.setAfterDispatch([&expansions] { expansions.forgetGone(); });
    for (int batch = -kBatchesBeforeViews; batch < batches; ++batch) {
        if (batch == 0) openFollowedViews();
        edits.runBatch(kEditsPerBatch);
        const std::string faults = modelInconsistencies(fixture.database());
        std::string drift = faults.empty() && batch >= 0 ? firstDrift() : "";
        if (drift.empty() && batch >= 0) drift = expansions.firstCollapsed();
        if (!faults.empty() || !drift.empty()) {
            return "seed " + std::to_string(seed) + ", batch " + std::to_string(batch) + ", " +
                   (faults.empty() ? drift : "the model does not hold together:\n" + faults) +
                   "after the edits\n" + indentedLines(edits.getLog());
        }
        if (batch >= 0) expansions.expandSome();
    }
    return "";
}

std::vector<std::string> viewShape(ZuvOVCache& cache) {
    std::vector<std::string> shape;
    const auto line = [&shape](const std::string& kind, const auto&... parts) {
        std::ostringstream text;
        text << kind;
        ((text << " " << parts), ...);
        shape.push_back(text.str());
    };
    const auto identOf = [](const ZuvObject* object) {
        return object == nullptr ? ZuvUIdent() : object->getOId();
    };
    for (const auto& [row, object] : cache.getObjects()) line("row", identOf(object));
    // Every item, parents before their children, whether expanded or not.
    const ZuvEventTree& tree = *cache.getTree();
    int items = 0;
    const auto lineBelow = [&](const ZuvTreeItem& parent, const auto& self) -> void {
        for (const int id : parent.getChildren()) {
            const ZuvTreeItem& item = tree.getItem(id);
            line("item", item.getDepth(), identOf(item.getData(ZuvTreeItem::OBJECT)),
                 identOf(item.getData(ZuvTreeItem::BEGIN)),
                 identOf(item.getData(ZuvTreeItem::END)));
            ++items;
            self(item, self);
        }
    };
    lineBelow(tree.getRoot(), lineBelow);
    line("items", items, tree.getItemCount());
    for (const auto& [date, list] : cache.getPeriods()) {
        for (const ZuvObject* object : list) line("period", date, identOf(object));
    }
    line("dates", cache.getPeriods().size());
    return shape;
}

RandomViewEdits::RandomViewEdits(FixtureDatabase& fixture, unsigned seed)
    : fixture(fixture), draw(seed) {}

void RandomViewEdits::runBatch(int maxEdits) {
    const int edits = draw.between(1, maxEdits);
    dispatchEach = draw.chance(25);
    for (int i = 0; i < edits; ++i) edit();
    postDeferred();
    dispatch();
}

void RandomViewEdits::edit() {
    using Edit = void (RandomViewEdits::*)();
    static constexpr std::array<Edit, 12> kEdits = {
        &RandomViewEdits::createEvent,  &RandomViewEdits::createPerson,
        &RandomViewEdits::redate,       &RandomViewEdits::rename,
        &RandomViewEdits::togglePeriod, &RandomViewEdits::createPeriodsOfOneDate,
        &RandomViewEdits::erase,        &RandomViewEdits::unhook,
        &RandomViewEdits::hook,         &RandomViewEdits::tieChild,
        &RandomViewEdits::untieChild,   &RandomViewEdits::redateBirth,
    };
    (this->*draw.pick(kEdits))();
}

void RandomViewEdits::post(int op, const ZuvUIdent& id, const ZuvUIdent& pid) {
    application().post(ZuvNotification(op, id, pid, false));
    std::ostringstream text;
    text << ZuvNotificationOpName(op) << " " << id << " " << pid;
    log.push_back(text.str());
    if (dispatchEach) dispatch();
    postDeferred();
}

// Where each notification goes out alone, a change is now and then
// announced only after the next one: the views then follow an edit while
// another object has changed unannounced.
void RandomViewEdits::announceChange(const ZuvUIdent& id, const ZuvUIdent& pid) {
    if (dispatchEach && !deferred && draw.chance(30)) {
        deferred = ZuvUIdentPair(id, pid);
        note("announced later", id);
        return;
    }
    post(ZUV_OP_MODIFIED, id, pid);
}

void RandomViewEdits::postDeferred() {
    if (!deferred) return;
    const ZuvUIdentPair change = *std::exchange(deferred, std::nullopt);
    post(ZUV_OP_MODIFIED, change.getOid(), change.getPid());
}

void RandomViewEdits::dispatch() {
    log.push_back("-- dispatch");
    application().dispatch(nullptr);
    doomed.clear();
    if (afterDispatch) afterDispatch();
}

void RandomViewEdits::note(const std::string& what, const ZuvUIdent& id) {
    std::ostringstream text;
    text << what << " " << id;
    log.push_back(text.str());
}

// Half of the times meet on the dates above, the others are of every
// calendar, precision and modifier, which the dates' order must place alike
// whatever order the edits bring them in.
EventTime RandomViewEdits::randomTime() {
    return draw.chance(50) ? timeOf(draw.pick(kTimes)) : randomEventTime(draw);
}

std::wstring RandomViewEdits::randomName() { return draw.pick(kNames); }

ZuvUIdent RandomViewEdits::randomObject(int kind) { return randomOf(objectsOf(kind)); }

std::vector<ZuvUIdent> RandomViewEdits::objectsOf(int kind) {
    std::vector<ZuvUIdent> objects;
    ZuvDatabaseInstance& database = fixture.database();
    if (kind != ZUV_PERSON) {
        for (const auto& [lid, event] : database.getEvents()) objects.push_back(event->getOId());
    }
    if (kind != ZUV_EVENT) {
        for (const auto& [lid, person] : database.getFolder(ZUV_TYPE_PERSON).getObjects()) {
            objects.push_back(person->getOId());
        }
    }
    return objects;
}

std::vector<ZuvUIdent> RandomViewEdits::relations() {
    std::vector<ZuvUIdent> relations;
    for (const auto& [lid, relation] :
         fixture.database().getFolder(ZUV_TYPE_RELATION).getObjects()) {
        relations.push_back(relation->getOId());
    }
    return relations;
}

// Weddings and other events are hooked under the relation of a tie too.
ZuvUIdent RandomViewEdits::randomHolder() {
    std::vector<ZuvUIdent> holders = objectsOf(0);
    const std::vector<ZuvUIdent> ties = relations();
    holders.insert(holders.end(), ties.begin(), ties.end());
    return randomOf(holders);
}

// A person, or the relation of a tie, which ties are made from as well.
ZuvUIdent RandomViewEdits::randomTieEnd(int relationChance) {
    return draw.chance(relationChance) ? randomOf(relations()) : randomObject(ZUV_PERSON);
}

ZuvUIdent RandomViewEdits::randomOf(const std::vector<ZuvUIdent>& objects) {
    std::vector<ZuvUIdent> left;
    for (const ZuvUIdent& ident : objects) {
        if (!isDoomed(ident)) left.push_back(ident);
    }
    return left.empty() ? ZuvUIdent() : draw.pick(left);
}

bool RandomViewEdits::isDoomed(const ZuvUIdent& ident) const {
    std::set<ZuvUIdent> visited;
    return isDoomed(ident, visited);
}

// A relation goes with its tie: with the tie's holder or target, either of
// which may be a relation in turn.
bool RandomViewEdits::isDoomed(const ZuvUIdent& ident, std::set<ZuvUIdent>& visited) const {
    if (doomed.count(ident) != 0) return true;
    if (ident.getKind() != ZUV_RELATION || !visited.insert(ident).second) return false;
    ZuvDatabaseInstance& database = fixture.database();
    const ZuvUIdent holder(fixture.dbid(), database.getHolderOfRelation(ident.getLid()));
    const ZuvUIdent target = fixture.object(ident).getLink().getUIdent(true);
    return isDoomed(holder, visited) || isDoomed(target, visited);
}

ZuvUIdent RandomViewEdits::holderOf(const ZuvUIdent& ident) {
    if (ident.getKind() != ZUV_RELATION) return object(ident).getPOId();
    return ZuvUIdent(fixture.dbid(), fixture.database().getHolderOfRelation(ident.getLid()));
}

std::vector<ZuvUIdent> RandomViewEdits::heldBy(const ZuvUIdent& holder, bool aggregations) {
    std::vector<ZuvUIdent> held;
    for (const ZuvReference& reference : fixture.database().getReferences(holder)) {
        const ZuvUIdent target = reference.getUIdent(true);
        if (reference.isAggregation() == aggregations && !isDoomed(target)) held.push_back(target);
    }
    return held;
}

void RandomViewEdits::createEvent() {
    createEventUnder(draw.chance(40) ? randomHolder() : ZuvUIdent());
}

void RandomViewEdits::createEventUnder(const ZuvUIdent& holder) {
    ZuvEvent event;
    event.setName(0, randomName());
    event.setWhen(randomTime());
    const ZuvUIdent created(fixture.dbid(), fixture.database().addEvent(event), ZUV_EVENT);
    note("create event", created);
    post(ZUV_OP_CREATE, created, ZuvUIdent());
    if (holder.isValid()) post(ZUV_OP_ADD, created, holder);
}

void RandomViewEdits::createPerson() {
    const ZuvUIdent person = fixture.addPerson(randomName());
    if (draw.chance(60)) object(person).setWhen(randomTime());
    note("create person", person);
    post(ZUV_OP_CREATE, person, ZuvUIdent());
}

// The relation of a tie is dated too, as a child's birth dates the tie to
// its parent.
void RandomViewEdits::redate() {
    const ZuvUIdent target = randomHolder();
    if (!target.isValid()) return;
    object(target).setWhen(randomTime());
    note("redate", target);
    announceChange(target, holderOf(target));
}

void RandomViewEdits::rename() {
    const ZuvUIdent target = randomObject(0);
    if (!target.isValid()) return;
    object(target).setName(0, randomName());
    note("rename", target);
    announceChange(target, object(target).getPOId());
}

void RandomViewEdits::togglePeriod() {
    const ZuvUIdent event = randomObject(ZUV_EVENT);
    if (!event.isValid()) return;
    const char* value = draw.chance(50) ? "true" : "false";
    setPeriod(object(event), value);
    note(std::string("period ") + value, event);
    announceChange(event, object(event).getPOId());
}

// A year and its first day, written apart, are one date: the two periods
// share a list, which later edits may split or join.
void RandomViewEdits::createPeriodsOfOneDate() {
    for (const TimeText& time : kYearAndItsFirstDay) {
        ZuvEvent event;
        event.setName(0, randomName());
        event.setWhen(timeOf(time));
        setPeriod(event, "true");
        const ZuvUIdent created(fixture.dbid(), fixture.database().addEvent(event), ZUV_EVENT);
        note("create period", created);
        post(ZUV_OP_CREATE, created, ZuvUIdent());
    }
}

// What the object holds is sometimes unhooked first, and its ties undone;
// otherwise the deletion itself lets them go.
void RandomViewEdits::erase() {
    const ZuvUIdent target = randomObject(0);
    if (!target.isValid()) return;
    if (draw.chance(50)) {
        for (const ZuvUIdent& child : heldBy(target, true)) post(ZUV_OP_REMOVE, child, target);
        for (const ZuvUIdent& tied : heldBy(target, false)) post(ZUV_OP_UNLINK, tied, target);
    }
    post(ZUV_OP_DELETE, target, object(target).getPOId());
    doomed.insert(target);
}

void RandomViewEdits::unhook() {
    const ZuvUIdent event = randomObject(ZUV_EVENT);
    if (!event.isValid() || !object(event).hasParent()) return;
    post(ZUV_OP_REMOVE, event, object(event).getPOId());
}

void RandomViewEdits::hook() {
    const ZuvUIdent event = randomObject(ZUV_EVENT);
    const ZuvUIdent holder = randomHolder();
    if (!event.isValid() || !holder.isValid() || event == holder) return;
    if (object(event).hasParent()) post(ZUV_OP_REMOVE, event, object(event).getPOId());
    post(ZUV_OP_ADD, event, holder);
}

// Ties are made from relations too, to any depth, and now and then to a
// relation.
void RandomViewEdits::tieChild() {
    const ZuvUIdent parent = randomTieEnd(30);
    const ZuvUIdent child = randomTieEnd(10);
    if (!parent.isValid() || !child.isValid() || parent == child) return;
    post(ZUV_OP_LINK, child, parent);
    dispatch();
    const ZuvUIdent relation = fixture.database().findRelationFor(parent, child);
    if (!relation.isValid()) return;
    object(relation).getProperties().set(
        "sub-class", ZuvPropertyValue(VwValue("child"), false, true, false), true);
    post(ZUV_OP_MODIFIED, relation, parent);
}

void RandomViewEdits::untieChild() {
    const ZuvUIdent parent = randomTieEnd(30);
    if (!parent.isValid()) return;
    const std::vector<ZuvUIdent> tied = heldBy(parent, false);
    if (tied.empty()) return;
    const ZuvUIdent child = draw.pick(tied);
    // Of several ties to the child, each undoing takes the first one left.
    for (const ZuvReference& reference : fixture.database().getReferences(parent)) {
        const ZuvUIdent relation(fixture.dbid(), reference.getRelid(), ZUV_RELATION);
        if (reference.isAggregation() || reference.getUIdent(true) != child) continue;
        if (doomed.insert(relation).second) break;
    }
    post(ZUV_OP_UNLINK, child, parent);
}

// A person's birth is an event it holds; the person's time may follow it.
void RandomViewEdits::redateBirth() {
    const ZuvUIdent person = randomObject(ZUV_PERSON);
    if (!person.isValid()) return;
    std::vector<ZuvUIdent> events = heldBy(person, true);
    if (events.empty()) {
        createEventUnder(person);
        return;
    }
    const ZuvUIdent birth = draw.pick(events);
    object(birth).setWhen(randomTime());
    note("redate birth", birth);
    post(ZUV_OP_MODIFIED, birth, person);
    if (draw.chance(50)) {
        object(person).setAutoSize(true, false);
        post(ZUV_OP_AUTOSIZE, birth, person);
    }
}

}  // namespace urdal::test
