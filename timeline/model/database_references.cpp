/*
 * Keeps a database instance's references in two indexes that must change together: references_,
 * the references each holder holds, and reverse_, a mirror of each filed under the target it
 * designates (database name and local identifier). Relation ties, references with a relation that
 * are not aggregations, are also counted per relation in relationTies_, and an aggregation makes
 * its holder the target's parent. Filing goes through fileReference. Removal goes through
 * unfileReferences, which takes references with their mirrors and marks the last tie of each
 * relation; undoReferences then erases relations left without ties and recomputes the parents of
 * children that lost an aggregation. Renaming rewrites names in references and mirrors and refiles
 * the mirrors, and the rest reads the indexes to list referrers, owners, relations and
 * reachability.
 */
#include "timeline/model/database_instance.h"

#include "base/output_stream.h"
#include "base/trace_scope.h"
#include "dates/time_order.h"
#include "timeline/model/database_group.h"
#include "timeline/model/event.h"
#include "timeline/model/object_factory.h"
#include "timeline/model/visited_set.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The local identifier of what a reference designates, in whatever database.
ZuvLocalIdent targetOf(const ZuvReference& reference) {
    return ZuvLocalIdent(reference.getId(), reference.getUIdentKind(true));
}

// Where the mirror of a reference is filed.
ZuvReferenceTarget keyOf(const ZuvReference& reference) {
    // Keys carry the interned name handle, so comparing keys compares handles, not text.
    return ZuvReferenceTarget{reference.getDatabaseNameHandle(), targetOf(reference)};
}

// The holder that a mirror names.
ZuvLocalIdent holderOf(const ZuvReference& mirror) {
    // A mirror carries its holder's id and kind where a reference carries its target's.
    return ZuvLocalIdent(mirror.getId(), mirror.getUIdentKind(true));
}

// The least holder with a reference that `matches`, the invalid identifier
// when none has: the map is hashed, and the answer must not hang on its order.
template <class Matches>
ZuvLocalIdent leastHolder(const ZuvReferenceMap& references, Matches matches) {
    ZuvLocalIdent least;
    for (const auto& [holder, list] : references) {
        // A holder not below the least found so far is skipped before its list is scanned.
        if (least.isValid() && !(holder < least)) continue;
        if (std::ranges::any_of(list.items(), matches)) least = holder;
    }
    return least;
}

// The position of the first reference of the list that `matches`, the
// list's size when none does.
template <class Matches>
size_t indexWhere(const ZuvReferenceRun& list, Matches matches) {
    const ZuvReferenceSpan items = list.items();
    // The distance from the span's start, which is the size when find_if reaches the end.
    return static_cast<size_t>(std::find_if(items.begin(), items.end(), matches) - items.begin());
}

// Whether the filed reference, or mirror, is the given one; one that names
// no relation stands for a tie of any.
auto isSameConnectionAs(const ZuvReference& given) {
    return [&given](const ZuvReference& filed) {
        // With a relation, connection identity decides; without one, equality together with the
        // connection kind.
        if (given.hasRelid()) return filed.isSameConnection(given);
        return filed == given && filed.getCKind() == given.getCKind();
    };
}

// Whether the reference, or the mirror, is the tie of the relation: equality
// leaves the connection kind and the relation out.
auto isTieOf(int relid) {
    return [relid](const ZuvReference& reference) {
        // Aggregations are never ties.
        return !reference.isAggregation() && reference.getRelid() == relid;
    };
}

}  // namespace

ZuvReferenceTarget ZuvDatabaseInstance::ownTarget(const ZuvLocalIdent& target) const {
    // A target of this database, keyed under its own unique name.
    return ZuvReferenceTarget{getUriName(), target};
}

ZuvReference ZuvDatabaseInstance::mirrorOf(const ZuvLocalIdent& holder,
                                           const ZuvReference& reference) {
    // Built without the group: a kind that no reference can designate is
    // reported and refused here, before anything has changed.
    ZuvReference mirror(ZuvUIdent(0, holder), reference.getCKind());
    mirror.setDatabaseName(getUriName());
    mirror.setRelid(reference.getRelid());
    return mirror;
}

bool ZuvDatabaseInstance::designatesThisDatabase(const ZuvReference& reference) const {
    return reference.hasEmptyDatabaseName() || hasUri(reference.getDatabaseName());
}

void ZuvDatabaseInstance::addReference(const ZuvLocalIdent& holder, ZuvReference& reference,
                                       bool /*notify*/) {
    ZuvReference mirror = mirrorOf(holder, reference);
    // A link without a relation gets one made for it, and both the caller's reference, through the
    // non-const parameter, and the mirror carry its id.
    if (!reference.hasRelid() && reference.getCKind() == ZUV_LINK) {
        reference.setRelid(addRelationOf(reference, 0));
        mirror.setRelid(reference.getRelid());
    }
    fileReference(holder, reference, mirror);
}

void ZuvDatabaseInstance::fileReference(const ZuvLocalIdent& holder,
                                        const ZuvReference& reference) {
    fileReference(holder, reference, mirrorOf(holder, reference));
}

int ZuvDatabaseInstance::addRelationOf(const ZuvReference& tie, int relid) {
    // The relation takes the names and time of the tie's target when that resolves, else starts
    // without them.
    std::unique_ptr<ZuvObject> relation(ZuvCreateObject(ZuvUIdent(dbid_, relid, ZUV_RELATION)));
    if (const ZuvObject* target = tie.getObject()) {
        relation->setNames(target->getNames());
        relation->setWhen(target->getWhen());
    }
    // Its link is the tie without a relation id, so the link does not name the relation itself.
    ZuvReference link = tie;
    link.setRelid(0);
    relation->setLink(link);
    // The folder takes the relation; the lid it returns is the relation id.
    return getFolder(ZUV_TYPE_RELATION).add(relation.release());
}

void ZuvDatabaseInstance::relateTie(const ZuvLocalIdent& holder, size_t index, int relid) {
    // The holder must hold a reference at index, and its mirror must be filed: both finds are
    // dereferenced unchecked.
    ZuvReference& tie = references_.find(holder)->items()[index];
    const ZuvReference mirror = mirrorOf(holder, tie);
    ZuvReferenceRun& mirrors = *reverse_.find(keyOf(tie));
    // The mirror is found with one built from the tie as it stands, before its relation changes.
    const size_t found = indexWhere(
        mirrors, [&mirror](const ZuvReference& filed) { return filed.isSameConnection(mirror); });
    // A tie already related leaves its old relation's count before joining the new one; the old
    // relation object stays.
    if (tie.hasRelid()) relationTies_.remove(tie.getRelid(), holder);
    tie.setRelid(addRelationOf(tie, relid));
    // The mirror is given the same relation id as the tie.
    mirrors.items()[found].setRelid(tie.getRelid());
    relationTies_.add(tie.getRelid(), holder);
    setModified();
}

void ZuvDatabaseInstance::fileReference(const ZuvLocalIdent& holder, const ZuvReference& reference,
                                        const ZuvReference& mirror) {
    // Nothing is merged: each filing adds one more reference and one more mirror.
    references_[holder].push_back(reference);
    reverse_[keyOf(reference)].push_back(mirror);
    if (reference.isAggregation()) {
        // An aggregation makes the holder the parent of a child that resolves, replacing any
        // earlier parent.
        if (ZuvObject* target = childOf(reference)) target->setPOId(ZuvUIdent(dbid_, holder));
    } else if (reference.hasRelid()) {
        // Other references count as ties only when they carry a relation.
        relationTies_.add(reference.getRelid(), holder);
    }
    setModified();
}

ZuvObject* ZuvDatabaseInstance::childOf(const ZuvReference& aggregation) {
    // An empty database name resolves inside this database; any other through the reference
    // itself.
    return aggregation.hasEmptyDatabaseName()
               ? findObjectQuietly(ZuvUIdent(dbid_, targetOf(aggregation)))
               : aggregation.getObject();
}

ZuvUIdent ZuvDatabaseInstance::designatedBy(const ZuvReference& reference) const {
    return reference.hasEmptyDatabaseName() ? ZuvUIdent(dbid_, targetOf(reference))
                                            : reference.getUIdent(true);
}

template <class Takes>
bool ZuvDatabaseInstance::unfileReferences(const ZuvLocalIdent& holder, Takes takes, bool firstOnly,
                                           std::vector<Unfiled>& unfiled) {
    // Taken references are appended after those already in unfiled, and under firstOnly at most
    // one per call is taken.
    ZuvReferenceRun* list = references_.find(holder);
    if (list == nullptr) return false;
    const size_t first = unfiled.size();
    list->eraseIf([&](const ZuvReference& reference) {
        // Once one is taken under firstOnly, the rest are kept.
        if ((firstOnly && unfiled.size() > first) || !takes(reference)) return false;
        unfiled.push_back(Unfiled{holder, reference});
        return true;
    });
    // A removal that finds nothing changes nothing: the user is not asked to
    // save a database that an unlinking of a tie it never held left as it was.
    if (unfiled.size() == first) return false;
    // A holder left with no references leaves the index.
    if (list->empty()) references_.erase(holder);
    for (auto taken = unfiled.begin() + static_cast<std::ptrdiff_t>(first); taken != unfiled.end();
         ++taken) {
        const ZuvReference& reference = taken->reference;
        // Each taken reference's mirror goes. lastTie is set when removing this holder's tie
        // leaves the relation with no holder at all.
        removeMirror(holder, reference);
        const int relid = reference.getRelid();
        taken->lastTie = !reference.isAggregation() && relid != 0 &&
                         relationTies_.remove(relid, holder) && !relationTies_.has(relid);
    }
    setModified();
    return true;
}

void ZuvDatabaseInstance::undoReferences(const std::vector<Unfiled>& unfiled) {
    for (const Unfiled& taken : unfiled) undoReference(taken);
}

void ZuvDatabaseInstance::undoReference(const Unfiled& unfiled) {
    const ZuvLocalIdent& holder = unfiled.holder;
    const ZuvReference& reference = unfiled.reference;
    if (keepsRemovals_) {
        // With removals kept, the holder and a target that resolves are noted as untied.
        removals_.untied.emplace_back(dbid_, holder);
        if (const ZuvUIdent target = designatedBy(reference); target.isValid()) {
            removals_.untied.push_back(target);
        }
    }
    if (!reference.isAggregation()) {
        // A relation that another tie still has is that tie's too: it stays.
        if (unfiled.lastTie) eraseObject(ZuvLocalIdent(reference.getRelid(), ZUV_RELATION), true);
        return;
    }
    // A relation holds the aggregation that is its link, which a read of the
    // saved file gives it again: a link whose held copy goes, goes too.
    if (holder.getKind() == ZUV_RELATION) {
        ZuvObject* relation = findObjectQuietly(ZuvUIdent(dbid_, holder));
        if (relation != nullptr && relation->getLink().isSameConnection(reference)) {
            relation->setLink(ZuvReference());
        }
    }
    // The target loses its parent only when that parent is this very
    // holder: an object of this database that merely shares the target's
    // kind and lid is left alone.
    ZuvObject* child = childOf(reference);
    if (child != nullptr && child->getPOId() == ZuvUIdent(dbid_, holder)) {
        // A child of another database is filed under that database's name,
        // one of this database under its own, which a name left empty means.
        const ZuvReferenceTarget key =
            reference.hasEmptyDatabaseName() ? ownTarget(targetOf(reference)) : keyOf(reference);
        // The new parent is the least holder still aggregating the child, the leaving one
        // excluded, or none.
        setParentFromReferrers(*child, key, holder);
    }
}

void ZuvDatabaseInstance::setParentFromReferrers(ZuvObject& object, const ZuvReferenceTarget& key,
                                                 const ZuvLocalIdent& leaving) {
    ZuvUIdent least;
    // Only aggregation mirrors count; taking the least holder makes the result independent of
    // filing order.
    for (const ZuvReference& mirror : reverse_.lookup(key)) {
        if (!mirror.isAggregation() || holderOf(mirror) == leaving) continue;
        const ZuvUIdent holder(dbid_, mirror.getId(), mirror.getUIdentKind(true));
        if (!least.isValid() || holder < least) least = holder;
    }
    // An invalid identifier, when no holder is left, clears the parent.
    object.setPOId(least);
}

bool ZuvDatabaseInstance::removeReferencesTo(const ZuvLocalIdent& target) {
    // A reference without a database name counts as one into this database.
    const ZuvReferenceTarget keys[] = {ownTarget(target), ZuvReferenceTarget{{}, target}};
    return removeReferencesFiledUnder(keys, [&](const ZuvReference& reference) {
        // Mirrors under either key lead to holders; only references naming this very target in
        // this database are unfiled.
        return targetOf(reference) == target && designatesThisDatabase(reference);
    });
}

bool ZuvDatabaseInstance::removeReferencesTo(const ZuvUIdent& target) {
    if (target.getDbid() == dbid_) return removeReferencesTo(target.getLocalIdent());
    // Another database is known by its unique name, which an unloaded one
    // has lost: its objects cannot be told from this database's own.
    const ZuvDatabaseName& name = ZuvGetDatabaseGroup().findDatabase(target.getDbid()).getUriName();
    // When the other database's unique name is this one's, references to it cannot be told from
    // references into this database, so nothing is removed.
    if (name.empty() || name == getUriName()) return false;
    const ZuvReferenceTarget keys[] = {{name, target.getLocalIdent()}};
    return removeReferencesFiledUnder(
        keys, [&](const ZuvReference& reference) { return keyOf(reference) == keys[0]; });
}

template <class Designates>
bool ZuvDatabaseInstance::removeReferencesFiledUnder(std::span<const ZuvReferenceTarget> keys,
                                                     Designates designates) {
    // The mirrors filed under the keys go as whole runs, which the step then
    // finds gone: taken one by one, each would cost a pass over its run.
    std::set<ZuvLocalIdent> holders;
    for (const ZuvReferenceTarget& key : keys) {
        // take removes the whole run, so its mirrors are gone before the references are unfiled.
        const ZuvReferenceRun mirrors = reverse_.take(key);
        for (const ZuvReference& mirror : mirrors.items()) holders.insert(holderOf(mirror));
    }
    // No mirror means no referrer: nothing changes and false is returned.
    if (holders.empty()) return false;
    std::vector<Unfiled> unfiled;
    for (const ZuvLocalIdent& holder : holders) {
        // Every holder's references gather in one list and are undone together, after all mirrors
        // and ties are unfiled.
        unfileReferences(holder, designates, false, unfiled);
    }
    undoReferences(unfiled);
    setModified();
    return true;
}

bool ZuvDatabaseInstance::dissociate(const ZuvLocalIdent& holder, const ZuvReference& reference) {
    VwTraceScope scope("ZuvDatabaseInstance::dissociate", __FILE__, __LINE__, VwLevelApp0);
    VwFileLine(vwout(), __FILE__, __LINE__) << "UNLINK " << holder << ", " << reference << vwendl;
    std::vector<Unfiled> unfiled;
    // Only the first matching reference of the holder goes.
    if (!unfileReferences(holder, isSameConnectionAs(reference), true, unfiled)) {
        // A mirror left without its reference goes all the same.
        if (!removeMirror(holder, reference)) return false;
        setModified();
        return true;
    }
    undoReferences(unfiled);
    return true;
}

bool ZuvDatabaseInstance::removeMirror(const ZuvLocalIdent& holder, const ZuvReference& reference) {
    const ZuvReferenceTarget key = keyOf(reference);
    ZuvReferenceRun* mirrors = reverse_.find(key);
    // The mirror is made only once there are mirrors to look through: it
    // takes the unique name, which costs a look at the properties.
    if (mirrors == nullptr) return false;
    const ZuvReference mirror = mirrorOf(holder, reference);
    const size_t found = indexWhere(*mirrors, isSameConnectionAs(mirror));
    if (found == mirrors->size()) return false;
    mirrors->erase(found);
    // A run left empty is dropped, so reverse_ holds no empty runs.
    if (mirrors->empty()) reverse_.erase(key);
    return true;
}

bool ZuvDatabaseInstance::undoTiesOf(int relid) {
    bool undone = false;
    while (undoTieOf(relid)) undone = true;
    return undone;
}

bool ZuvDatabaseInstance::undoTieOf(int relid) {
    std::vector<Unfiled> unfiled;
    // Stops at the first holder that gave up a tie; the next pass reads the holders afresh.
    for (const ZuvLocalIdent& holder : relationTies_.holdersOf(relid)) {
        if (unfileReferences(holder, isTieOf(relid), true, unfiled)) break;
    }
    if (unfiled.empty()) return false;
    undoReferences(unfiled);
    return true;
}

void ZuvDatabaseInstance::dropReferencesHeldBy(const ZuvLocalIdent& holder) {
    const auto every = [](const ZuvReference&) { return true; };
    std::vector<Unfiled> unfiled;
    // All references the holder has go, and their effects are undone; whether any were found is
    // not needed.
    unfileReferences(holder, every, false, unfiled);
    undoReferences(unfiled);
}

bool ZuvDatabaseInstance::renameDatabase(const std::string& oldName, const std::string& newName) {
    // Returns true in every case.
    for (auto& entry : references_) {
        for (ZuvReference& reference : entry.list.items()) {
            reference.renameDatabase(oldName, newName);
        }
    }
    for (auto& entry : reverse_) {
        for (ZuvReference& mirror : entry.list.items()) mirror.renameDatabase(oldName, newName);
    }
    // Mirror keys move after the names inside references and mirrors are rewritten.
    refileMirrors(ZuvDatabaseName(oldName), ZuvDatabaseName(newName));
    for (const auto& entry : events_) entry.second->renameLinkDatabase(oldName, newName);
    for (const auto& folder : folders_) {
        for (const auto& entry : folder.second.getObjects()) {
            entry.second->renameLinkDatabase(oldName, newName);
        }
    }
    return true;
}

void ZuvDatabaseInstance::refileMirrors(const ZuvDatabaseName& oldName,
                                        const ZuvDatabaseName& newName) {
    // Equal handles mean equal names, so there is nothing to move.
    if (oldName == newName) return;
    std::vector<ZuvLocalIdent> moved;
    for (const auto& entry : reverse_) {
        // Keys are gathered before any run moves, so the walk does not see reverse_ change under
        // it.
        if (entry.key.database == oldName) moved.push_back(entry.key.local);
    }
    for (const ZuvLocalIdent& local : moved) {
        const ZuvReferenceRun list = reverse_.take(ZuvReferenceTarget{oldName, local});
        // A run moved onto a key that already had mirrors is appended to them.
        reverse_[ZuvReferenceTarget{newName, local}].append(list.items());
    }
}

void ZuvDatabaseInstance::sortReferences(const ZuvLocalIdent& holder, int referenceKind) {
    // Only person references are ordered.
    if (referenceKind != ZUV_REF_PERSON) return;
    ZuvReferenceRun* list = references_.find(holder);
    if (list == nullptr) return;
    struct Placed {
        ZuvReference reference;
        const ZuvObject* target;
    };
    std::vector<Placed> sorted;
    // Insertion by start time: a reference with a target goes before the first placed one that
    // starts later; those without a target go last. Example: starts 1900, 1850 and none give 1850,
    // 1900, none; equal starts keep their order.
    for (const ZuvReference& reference : list->items()) {
        const ZuvObject* target = reference.getObject();
        auto position = sorted.end();
        if (target != nullptr) {
            const ZuvTime& start = target->getWhen().getTime();
            position = std::find_if(sorted.begin(), sorted.end(), [&start](const Placed& placed) {
                return placed.target != nullptr &&
                       ZuvTimeOrder()(start, placed.target->getWhen().getTime());
            });
        }
        sorted.insert(position, Placed{reference, target});
    }
    // Written back in place; the count is unchanged.
    std::ranges::transform(sorted, list->items().begin(),
                           [](const Placed& placed) { return placed.reference; });
    setModified();
}

ZuvSourcedReferenceList ZuvDatabaseInstance::collectReferences(const ZuvLocalIdent& holder,
                                                               int kind, bool exclude,
                                                               bool recursive) {
    ZuvSourcedReferenceList result;
    ZuvVisitedSet visited;
    collectReferences(holder, kind, exclude, recursive, result, visited);
    return result;
}

void ZuvDatabaseInstance::collectReferences(const ZuvLocalIdent& holder, int kind, bool exclude,
                                            bool recursive, ZuvSourcedReferenceList& result,
                                            ZuvVisitedSet& visited) {
    ZuvObject* source = getObject(ZuvUIdent(dbid_, holder));
    // The holder is marked visited before its references are walked.
    visited.visit(ZuvUIdent(dbid_, holder));
    const ZuvReferenceRun* list = references_.find(holder);
    if (list == nullptr) return;
    const ZuvReferenceRun references = *list;
    for (const ZuvReference& reference : references.items()) {
        // Kind 0 takes all; exclude takes every kind but the given one.
        const bool taken =
            kind == 0 || (exclude ? reference.getKind() != kind : reference.getKind() == kind);
        if (taken) {
            result.emplace_back(reference);
            result.back().setSource(source);
        }
        // Recursion follows only aggregations into this database, each target once.
        if (!recursive || !reference.isAggregation() || reference.getDbid() != dbid_) continue;
        const ZuvObject* target = reference.getObject();
        if (target != nullptr && visited.visit(target->getOId())) {
            collectReferences(target->getLocalOId(), kind, exclude, true, result, visited);
        }
    }
}

ZuvReferenceSpan ZuvDatabaseInstance::findMirrors(const ZuvUIdent& ident) const {
    const ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    // A database the group does not have gives no mirrors.
    if (ident.getDbid() != dbid_ && !group.hasDatabase(ident.getDbid())) return {};
    const ZuvDatabaseInstance& database =
        ident.getDbid() == dbid_ ? *this : group.findDatabase(ident.getDbid());
    // Mirrors are filed under the designated database's name, so a target in another database is
    // looked up under that database's key.
    return reverse_.lookup(database.ownTarget(ident.getLocalIdent()));
}

void ZuvDatabaseInstance::getReferrers(ZuvSourcedReferenceList& list, const ZuvUIdent& ident,
                                       int kind, bool clear) const {
    if (clear) list.clear();
    for (const ZuvReference& mirror : findMirrors(ident)) {
        if (kind == 0 || mirror.getKind() == kind) list.emplace_back(mirror);
    }
}

void ZuvDatabaseInstance::getReferrers(ZuvReferenceList& list, const ZuvUIdent& ident, int kind,
                                       bool clear) const {
    if (clear) list.clear();
    const ZuvReferenceSpan mirrors = findMirrors(ident);
    if (mirrors.empty()) return;
    // With no kind filter the whole span is copied at once.
    if (kind == 0) {
        list.assign(mirrors.begin(), mirrors.end());
        return;
    }
    for (const ZuvReference& mirror : mirrors) {
        if (mirror.getKind() == kind) list.push_back(mirror);
    }
}

ZuvLocalIdent ZuvDatabaseInstance::getHolderOfRelation(int relid) const {
    const std::vector<ZuvLocalIdent> holders = getHoldersOfRelation(relid);
    // The first of the relation's holders, invalid when there is none.
    return holders.empty() ? ZuvLocalIdent() : holders.front();
}

std::vector<ZuvLocalIdent> ZuvDatabaseInstance::getHoldersOfRelation(int relid) const {
    // A relation missing from the folder has no holders, whatever ties are counted.
    if (getFolder(ZUV_TYPE_RELATION).find(ZuvLocalIdent(relid, ZUV_RELATION)) == nullptr) return {};
    return relationTies_.holdersOf(relid);
}

ZuvUIdent ZuvDatabaseInstance::findRelationFor(const ZuvUIdent& holder, const ZuvUIdent& target) {
    const ZuvSourcedReferenceList references = collectReferences(
        holder.getLocalIdent(), ZuvReferenceKindOf(target.getBaseKind()), false, false);
    for (const ZuvReference& reference : references) {
        if (!reference.isAggregation() && reference.getDbid() == target.getDbid() &&
            reference.getId() == target.getLid()) {
            // The relation of the first tie, not aggregation, that reaches the target.
            return ZuvUIdent(dbid_, reference.getRelid(), ZUV_RELATION);
        }
    }
    return ZuvUIdent();
}

int ZuvDatabaseInstance::countReferencesTo(const ZuvReference& reference, bool sameKind) const {
    int count = 0;
    for (const auto& [holder, list] : references_) {
        if (sameKind && holder.getKind() != reference.getUIdentKind(true)) continue;
        for (const ZuvReference& held : list.items()) {
            if (held.isAggregation() && held == reference) ++count;
        }
    }
    return count;
}

ZuvObject* ZuvDatabaseInstance::findOwner(const ZuvUIdent& ident) {
    if (ident.getKind() == ZUV_RELATION) {
        // A relation's owner is its first holder.
        const ZuvLocalIdent holder = getHolderOfRelation(ident.getLid());
        return holder.isValid() ? getObject(ZuvUIdent(dbid_, holder)) : nullptr;
    }
    const ZuvObject* object = ZuvGetDatabaseGroup().findObject(ident);
    // A linked object is owned by the object it links to.
    if (object != nullptr && object->hasLink()) return object->getLinkedObject();
    // Otherwise the owner is the least holder aggregating the object.
    const ZuvLocalIdent holder = leastHolder(references_, [&ident](const ZuvReference& reference) {
        return reference.isAggregation() && reference.getUIdent(true) == ident;
    });
    return holder.isValid() ? getObject(ZuvUIdent(dbid_, holder)) : nullptr;
}

ZuvUIdent ZuvDatabaseInstance::findChildByName(const ZuvUIdent& holder, const std::wstring& name) {
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    for (const ZuvReference& reference : getReferences(holder.getLocalIdent())) {
        const ZuvUIdent child = reference.getUIdent(true);
        if (child.getKind() != ZUV_EVENT) continue;
        const ZuvObject* event = group.findObject(child);
        // The first event child whose name matches, compared through getName(0, false).
        if (event != nullptr && event->getName(0, false) == name) return child;
    }
    return ZuvUIdent();
}

int ZuvDatabaseInstance::isReachable(const ZuvUIdent& from, const ZuvUIdent& target,
                                     bool recursive) {
    ZuvVisitedSet visited;
    return isReachable(from, target, recursive, visited);
}

int ZuvDatabaseInstance::isReachable(const ZuvUIdent& from, const ZuvUIdent& target, bool recursive,
                                     ZuvVisitedSet& visited) {
    // A target that is not of a base kind gives 0.
    if (!target.isBaseKind()) return 0;
    // A source already visited gives 0, which also ends cycles.
    if (!visited.visit(from)) return 0;
    for (const ZuvReference& reference : getReferences(from.getLocalIdent())) {
        const ZuvUIdent next = reference.getUIdent(true);
        // A reference that resolves to dbid 0 gives 2 at once, before the target is compared.
        if (next.getDbid() == 0) return 2;
        if (next == target) return 1;
        if (!recursive) continue;
        ZuvDatabaseInstance* database = nullptr;
        try {
            // findDatabase throwing an int for an unknown database ends the search with 0.
            database = &ZuvGetDatabaseGroup().findDatabase(next.getDbid());
        } catch (int) {
            return 0;
        }
        // The search continues in the target's database, sharing the visited set.
        if (database->isReachable(next, target, true, visited) != 0) return 1;
    }
    return 0;
}
