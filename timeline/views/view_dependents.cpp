#include "timeline/views/view_dependents.h"

#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/object.h"
#include "timeline/model/reference.h"

// What a view lays out for a row (a top-level person or event) reads, of
// the model:
// - the object itself: its kind, whether it is a period, whether it has a
//   parent, its date (the row's key), its own attributes (the filter);
// - what it aggregates, down every level: the filter and the sort
//   conditions descend aggregations and may date the row by what matched;
// - the tree below its item: what its aggregations designate and the
//   relation objects of its event and person links, down every level, each
//   with its date and its begin or end mark;
// - where a filter or a condition reads links, the links that it or what it
//   aggregates holds, and those held towards them: of the object at the
//   other end, no more than that it exists.
// A change of an object can therefore change the rows of what holds it
// through aggregation, up to the top level, and for a relation object those
// of every holder of a tie that has it, and on up; with a filter that reads links, one step
// further along a link, since the end that goes or comes decides whether
// the link matches. Links are never followed further: a person's parents,
// spouses and children make no rows of its own. Rows whose trees show the
// object already, or show it as a link's target, are found in each view's
// tree.
namespace {

ZuvDatabaseGroup& group() { return ZuvGetDatabaseGroup(); }

// What holds the object one step up: a relation object is held by every
// holder of a tie that has it, anything else through aggregation. A relation
// that is gone went with its last tie: nothing holds it.
void collectDirectHolders(const ZuvUIdent& ident, std::vector<ZuvUIdent>& holders) {
    if (ident.getKind() == ZUV_RELATION) {
        if (!group().hasDatabase(ident.getDbid())) return;
        for (const ZuvLocalIdent& holder :
             group().findDatabase(ident.getDbid()).getHoldersOfRelation(ident.getLid())) {
            holders.emplace_back(ident.getDbid(), holder);
        }
        return;
    }
    ZuvSourcedReferenceList referrers;
    group().collectReferencesTo(referrers, ident, true);
    for (const ZuvReference& mirror : referrers) {
        if (mirror.isAggregation()) holders.push_back(mirror.getUIdent(true));
    }
}

// The object and its holders up to the top level, into `objects`. An object
// already there has had its holders added, so a cycle of aggregations ends.
void addWithHolders(const ZuvUIdent& ident, std::set<ZuvUIdent>& objects) {
    std::vector<ZuvUIdent> pending{ident};
    while (!pending.empty()) {
        const ZuvUIdent next = pending.back();
        pending.pop_back();
        if (objects.insert(next).second) collectDirectHolders(next, pending);
    }
}

// The objects at the other end of the object's links, either way.
std::vector<ZuvUIdent> linkedTo(const ZuvUIdent& ident) {
    std::vector<ZuvUIdent> ends;
    ZuvSourcedReferenceList referrers;
    group().collectReferencesTo(referrers, ident, true);
    for (const ZuvReference& mirror : referrers) {
        if (!mirror.isAggregation()) ends.push_back(mirror.getUIdent(true));
    }
    if (!group().hasDatabase(ident.getDbid())) return ends;
    for (const ZuvReference& reference : group().getReferences(ident)) {
        if (!reference.isAggregation()) ends.push_back(reference.getUIdent(true));
    }
    return ends;
}

std::vector<ZuvUIdent> baseIdents(const std::vector<ZuvUIdent>& idents) {
    std::vector<ZuvUIdent> base;
    for (const ZuvUIdent& ident : idents) {
        if (ident.isValid())
            base.emplace_back(ident.getDbid(), ident.getLid(), ident.getBaseKind());
    }
    return base;
}

}  // namespace

ZuvViewDependents::ZuvViewDependents(const std::vector<ZuvUIdent>& named,
                                     const std::vector<ZuvUIdent>& relinkedNamed)
    : changed(baseIdents(named)), relinked(baseIdents(relinkedNamed)) {
    for (const ZuvUIdent& ident : changed) addWithHolders(ident, held);
}

const std::set<ZuvUIdent>& ZuvViewDependents::get(bool links) {
    if (!links) return held;
    if (!linked) {
        linked = held;
        for (const ZuvUIdent& ident : changed) {
            for (const ZuvUIdent& end : linkedTo(ident)) addWithHolders(end, *linked);
        }
    }
    return *linked;
}
