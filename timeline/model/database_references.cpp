#include "timeline/model/database_instance.h"

#include "base/output_stream.h"
#include "base/trace_scope.h"
#include "timeline/model/database_group.h"
#include "timeline/model/event.h"
#include "timeline/model/object_factory.h"
#include "timeline/model/visited_set.h"

#include <algorithm>
#include <memory>

namespace {

const ZuvReferenceList& emptyReferences() {
    static const ZuvReferenceList empty;
    return empty;
}

// The local identifier of what a reference designates, in whatever database.
ZuvLocalIdent targetOf(const ZuvReference& reference) {
    return ZuvLocalIdent(reference.getId(), reference.getUIdentKind(true));
}

// Where the mirror of a reference is filed.
ZuvReferenceTarget keyOf(const ZuvReference& reference) {
    return ZuvReferenceTarget{reference.getDatabaseNameHandle(), targetOf(reference)};
}

// The holder that a mirror names.
ZuvLocalIdent holderOf(const ZuvReference& mirror) {
    return ZuvLocalIdent(mirror.getId(), mirror.getUIdentKind(true));
}

// The least holder with a reference that `matches`, the invalid identifier
// when none has: the map is hashed, and the answer must not hang on its order.
template <class Matches>
ZuvLocalIdent leastHolder(const ZuvReferenceMap& references, Matches matches) {
    ZuvLocalIdent least;
    for (const auto& [holder, list] : references) {
        if (least.isValid() && !(holder < least)) continue;
        if (std::any_of(list.begin(), list.end(), matches)) least = holder;
    }
    return least;
}

}  // namespace

ZuvReferenceTarget ZuvDatabaseInstance::ownTarget(const ZuvLocalIdent& target) const {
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
    if (!reference.hasRelid() && reference.getCKind() == ZUV_LINK) {
        std::unique_ptr<ZuvObject> relation(ZuvCreateObject(ZuvUIdent(dbid_, 0, ZUV_RELATION)));
        if (const ZuvObject* target = reference.getObject()) {
            relation->setNames(target->getNames());
            relation->setWhen(target->getWhen());
        }
        relation->setLink(reference);
        ZuvObjectFolder& relations = getFolder(ZUV_TYPE_RELATION);
        reference.setRelid(relations.add(relation.release()));
        mirror.setRelid(reference.getRelid());
    }
    references_[holder].push_back(reference);
    reverse_[keyOf(reference)].push_back(mirror);
    if (reference.isAggregation()) {
        if (ZuvObject* target = childOf(reference)) target->setPOId(ZuvUIdent(dbid_, holder));
    }
    setModified();
}

ZuvObject* ZuvDatabaseInstance::childOf(const ZuvReference& aggregation) {
    return aggregation.hasEmptyDatabaseName()
               ? findObjectQuietly(ZuvUIdent(dbid_, targetOf(aggregation)))
               : aggregation.getObject();
}

void ZuvDatabaseInstance::undoReference(const ZuvLocalIdent& holder,
                                        const ZuvReference& reference) {
    if (!reference.isAggregation()) {
        if (reference.hasRelid()) getFolder(ZUV_TYPE_RELATION).remove(reference.getRelid());
        return;
    }
    // The target loses its parent only when that parent is this very
    // holder: an object of this database that merely shares the target's
    // kind and lid is left alone.
    ZuvObject* child = childOf(reference);
    if (child != nullptr && child->getPOId() == ZuvUIdent(dbid_, holder)) {
        child->setPOId(ZuvUIdent());
    }
}

bool ZuvDatabaseInstance::removeReferencesTo(const ZuvLocalIdent& target) {
    // A reference without a database name counts as one into this database.
    const ZuvReferenceTarget keys[] = {ownTarget(target), ZuvReferenceTarget{{}, target}};
    std::set<ZuvLocalIdent> holders;
    for (const ZuvReferenceTarget& key : keys) {
        auto entry = reverse_.find(key);
        if (entry == reverse_.end()) continue;
        for (const ZuvReference& mirror : entry->second) holders.insert(holderOf(mirror));
        reverse_.erase(entry);
    }
    if (holders.empty()) return false;
    for (const ZuvLocalIdent& holder : holders) {
        auto list = references_.find(holder);
        if (list == references_.end()) continue;
        std::erase_if(list->second, [&](const ZuvReference& reference) {
            if (targetOf(reference) != target || !designatesThisDatabase(reference)) return false;
            undoReference(holder, reference);
            return true;
        });
    }
    setModified();
    return true;
}

bool ZuvDatabaseInstance::dissociate(const ZuvLocalIdent& holder, const ZuvReference& reference) {
    VwTraceScope scope("ZuvDatabaseInstance::dissociate", __FILE__, __LINE__, VwLevelApp0);
    VwFileLine(vwout(), __FILE__, __LINE__) << "UNLINK " << holder << ", " << reference << vwendl;
    auto list = references_.find(holder);
    if (list != references_.end()) {
        auto found = std::find(list->second.begin(), list->second.end(), reference);
        if (found != list->second.end()) {
            const ZuvReference removed = *found;
            list->second.erase(found);
            undoReference(holder, removed);
        }
        if (list->second.empty()) references_.erase(list);
        setModified();
    }
    const ZuvReference mirror = mirrorOf(holder, reference);
    auto mirrors = reverse_.find(keyOf(reference));
    if (mirrors == reverse_.end()) return false;
    auto found = std::find(mirrors->second.begin(), mirrors->second.end(), mirror);
    if (found == mirrors->second.end()) return false;
    mirrors->second.erase(found);
    if (mirrors->second.empty()) reverse_.erase(mirrors);
    setModified();
    return true;
}

bool ZuvDatabaseInstance::renameDatabase(const std::string& oldName, const std::string& newName) {
    for (auto& entry : references_) {
        for (ZuvReference& reference : entry.second) reference.renameDatabase(oldName, newName);
    }
    for (auto& entry : reverse_) {
        for (ZuvReference& mirror : entry.second) mirror.renameDatabase(oldName, newName);
    }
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
    if (oldName == newName) return;
    std::vector<ZuvReverseReferenceMap::node_type> moved;
    for (auto entry = reverse_.begin(); entry != reverse_.end();) {
        const auto next = std::next(entry);
        if (entry->first.database == oldName) moved.push_back(reverse_.extract(entry));
        entry = next;
    }
    for (ZuvReverseReferenceMap::node_type& node : moved) {
        node.key().database = newName;
        auto result = reverse_.insert(std::move(node));
        if (result.inserted) continue;
        ZuvReferenceList& kept = result.position->second;
        const ZuvReferenceList& added = result.node.mapped();
        kept.insert(kept.end(), added.begin(), added.end());
    }
}

void ZuvDatabaseInstance::sortReferences(const ZuvLocalIdent& holder, int referenceKind) {
    if (referenceKind != ZUV_REF_PERSON) return;
    auto list = references_.find(holder);
    if (list == references_.end()) return;
    struct Placed {
        ZuvReference reference;
        const ZuvObject* target;
    };
    std::vector<Placed> sorted;
    for (const ZuvReference& reference : list->second) {
        const ZuvObject* target = reference.getObject();
        auto position = sorted.end();
        if (target != nullptr) {
            const ZuvTime& start = target->getWhen().getTime();
            position = std::find_if(sorted.begin(), sorted.end(), [&start](const Placed& placed) {
                return placed.target != nullptr && placed.target->getWhen().getTime() > start;
            });
        }
        sorted.insert(position, Placed{reference, target});
    }
    list->second.clear();
    for (const Placed& placed : sorted) list->second.push_back(placed.reference);
    setModified();
}

const ZuvReferenceList& ZuvDatabaseInstance::getReferences(const ZuvLocalIdent& holder) const {
    auto found = references_.find(holder);
    return found == references_.end() ? emptyReferences() : found->second;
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
    visited.visit(ZuvUIdent(dbid_, holder));
    auto list = references_.find(holder);
    if (list == references_.end()) return;
    const ZuvReferenceList references = list->second;
    for (const ZuvReference& reference : references) {
        const bool taken =
            kind == 0 || (exclude ? reference.getKind() != kind : reference.getKind() == kind);
        if (taken) {
            result.emplace_back(reference);
            result.back().setSource(source);
        }
        if (!recursive || !reference.isAggregation() || reference.getDbid() != dbid_) continue;
        const ZuvObject* target = reference.getObject();
        if (target != nullptr && visited.visit(target->getOId())) {
            collectReferences(target->getLocalOId(), kind, exclude, true, result, visited);
        }
    }
}

const ZuvReferenceList* ZuvDatabaseInstance::findMirrors(const ZuvUIdent& ident) const {
    const ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    if (ident.getDbid() != dbid_ && !group.hasDatabase(ident.getDbid())) return nullptr;
    const ZuvDatabaseInstance& database =
        ident.getDbid() == dbid_ ? *this : group.findDatabase(ident.getDbid());
    auto mirrors = reverse_.find(database.ownTarget(ident.getLocalIdent()));
    return mirrors == reverse_.end() ? nullptr : &mirrors->second;
}

void ZuvDatabaseInstance::getReferrers(ZuvSourcedReferenceList& list, const ZuvUIdent& ident,
                                       int kind, bool clear) const {
    if (clear) list.clear();
    const ZuvReferenceList* mirrors = findMirrors(ident);
    if (mirrors == nullptr) return;
    for (const ZuvReference& mirror : *mirrors) {
        if (kind == 0 || mirror.getKind() == kind) list.emplace_back(mirror);
    }
}

void ZuvDatabaseInstance::getReferrers(ZuvReferenceList& list, const ZuvUIdent& ident, int kind,
                                       bool clear) const {
    if (clear) list.clear();
    const ZuvReferenceList* mirrors = findMirrors(ident);
    if (mirrors == nullptr) return;
    if (kind == 0) {
        list = *mirrors;
        return;
    }
    for (const ZuvReference& mirror : *mirrors) {
        if (mirror.getKind() == kind) list.push_back(mirror);
    }
}

ZuvLocalIdent ZuvDatabaseInstance::getHolderOfRelation(int relid) const {
    return leastHolder(references_, [relid](const ZuvReference& reference) {
        return reference.getRelid() == relid;
    });
}

ZuvUIdent ZuvDatabaseInstance::findRelationFor(const ZuvUIdent& holder, const ZuvUIdent& target) {
    const ZuvSourcedReferenceList references = collectReferences(
        holder.getLocalIdent(), ZuvReferenceKindOf(target.getBaseKind()), false, false);
    for (const ZuvReference& reference : references) {
        const int dbid = reference.getDbid();
        if (dbid == target.getDbid() && reference.getId() == target.getLid()) {
            return ZuvUIdent(dbid, reference.getRelid(), ZUV_RELATION);
        }
    }
    return ZuvUIdent();
}

int ZuvDatabaseInstance::countReferencesTo(const ZuvReference& reference, bool sameKind) const {
    int count = 0;
    for (const auto& [holder, list] : references_) {
        if (sameKind && holder.getKind() != reference.getUIdentKind(true)) continue;
        for (const ZuvReference& held : list) {
            if (held.isAggregation() && held == reference) ++count;
        }
    }
    return count;
}

ZuvObject* ZuvDatabaseInstance::findOwner(const ZuvUIdent& ident) {
    if (ident.getKind() == ZUV_RELATION) {
        const ZuvLocalIdent holder = getHolderOfRelation(ident.getLid());
        return holder.isValid() ? getObject(ZuvUIdent(dbid_, holder)) : nullptr;
    }
    const ZuvObject* object = ZuvGetDatabaseGroup().findObject(ident);
    if (object != nullptr && object->hasLink()) return object->getLinkedObject();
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
    if (!target.isBaseKind()) return 0;
    if (!visited.visit(from)) return 0;
    for (const ZuvReference& reference : getReferences(from.getLocalIdent())) {
        const ZuvUIdent next = reference.getUIdent(true);
        if (next.getDbid() == 0) return 2;
        if (next == target) return 1;
        if (!recursive) continue;
        ZuvDatabaseInstance* database = nullptr;
        try {
            database = &ZuvGetDatabaseGroup().findDatabase(next.getDbid());
        } catch (int) {
            return 0;
        }
        if (database->isReachable(next, target, true, visited) != 0) return 1;
    }
    return 0;
}
