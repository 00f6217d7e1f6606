#include "timeline/support/random_view_edits.h"

#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/filter_operators.h"
#include "timeline/model/filters.h"
#include "timeline/support/fixture_database.h"
#include "timeline/support/model_consistency.h"
#include "timeline/support/random_model.h"
#include "timeline/views/event_tree.h"
#include "timeline/views/gui_context.h"
#include "timeline/views/overview_cache.h"
#include "timeline/views/overview_cache_follower.h"
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/workspace.h"

#include <array>
#include <iterator>
#include <map>
#include <sstream>
#include <utility>

namespace urdal::test {
namespace {

ZuvApplication& application() { return *ZuvApplication::getInstance(0); }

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
    explicit UserExpansions(uint64_t seed) : draw(seed) {}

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

std::string checkViewsFollowEdits(uint64_t seed, int batches) {
    constexpr int kEditsPerBatch = 6;
    constexpr int kBatchesBeforeViews = 4;
    // Small enough that every view laid out afresh after each batch is quick.
    constexpr RandomDatabaseSize kContent{8, 4, 4, 2, 1};
    guiWorkspace().clear();
    ZuvOVCacheRepository::releaseInstance();
    FixtureDatabase fixture("random");
    const RegisteredFollower follower;
    RandomModel edits(fixture.database(), seed);
    edits.setClosesCompanion(false);
    edits.start(kContent);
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

}  // namespace urdal::test
