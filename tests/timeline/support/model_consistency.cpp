/*
 * Checks a timeline database's reference bookkeeping against its objects and reports each mismatch
 * as one line of text. ConsistencyCheck makes five passes over the forward reference map, the
 * reverse (mirror) map, every object and the relation folder. Each pass appends to one shared
 * report stream, and run returns the collected text. References and mirrors are both turned into
 * the same Filed tuple, so the two maps can be compared as sorted sequences. tiesByRelation counts
 * relation ties on its own, without the checker.
 */
#include "timeline/support/model_consistency.h"

#include "timeline/model/database_instance.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

namespace urdal::test {
namespace {

// One reference as both sides file it: where its mirror is filed (the
// target's database name and local id), the holder, the connection kind
// and the relation.
using Filed = std::tuple<std::string, int, int, int, int, int, int>;

// Field order is chosen so that a reference from the forward map and its mirror from the reverse
// map give equal tuples: for a mirror, the caller passes the target it is filed under as `target`
// and the ident the mirror designates as `holder`.
Filed filed(const std::string& database, const ZuvLocalIdent& target, const ZuvLocalIdent& holder,
            const ZuvReference& reference) {
    return {database,        target.getKind(),     target.getLid(),     holder.getKind(),
            holder.getLid(), reference.getCKind(), reference.getRelid()};
}

// The local id that a reference designates, in whatever database.
ZuvLocalIdent targetOf(const ZuvReference& reference) {
    // Only the local part is kept; the database that the reference names is read separately
    // through its name.
    return ZuvLocalIdent(reference.getId(), reference.getUIdentKind(true));
}

std::ostream& operator<<(std::ostream& stream, const Filed& entry) {
    const auto& [database, targetKind, targetLid, holderKind, holderLid, ckind, relid] = entry;
    return stream << "holder " << ZuvObjectKindName(holderKind) << " " << holderLid << ", target "
                  << database << " " << ZuvObjectKindName(targetKind) << " " << targetLid
                  << ", ckind " << ckind << ", relid " << relid;
}

class ConsistencyCheck {
  public:
    explicit ConsistencyCheck(ZuvDatabaseInstance& database) : database_(database) {}

    // The passes share report_, so lines appear grouped in this order (holders, targets, mirrors,
    // parents, relations).
    std::string run() {
        checkHolders();
        checkTargets();
        checkMirrors();
        checkParents();
        checkRelations();
        return report_.str();
    }

  private:
    bool exists(const ZuvLocalIdent& local) {
        // A missing location answers as the shared empty one, without an id.
        const ZuvObject* object =
            database_.findObjectQuietly(ZuvUIdent(database_.getDbid(), local));
        // An object that is found but has no valid id counts as gone, as does a null result.
        return object != nullptr && object->getOId().isValid();
    }

    bool designatesThisDatabase(const ZuvReference& reference) const {
        // A reference with no database name points into this database, as does one that names this
        // database's URI name.
        return reference.hasEmptyDatabaseName() ||
               reference.getDatabaseNameHandle() == database_.getUriName();
    }

    void checkHolders() {
        for (const auto& [holder, list] : database_.getReferenceMap()) {
            if (!exists(holder)) {
                report_ << "references filed under a gone holder "
                        << ZuvObjectKindName(holder.getKind()) << " " << holder.getLid() << "\n";
            }
        }
    }

    // GIS objects are kept apart from the database's containers.
    void checkTargets() {
        for (const auto& [holder, list] : database_.getReferenceMap()) {
            for (const ZuvReference& reference : list.items()) {
                const ZuvLocalIdent target = targetOf(reference);
                // References into other databases can't be looked up here, so they are skipped.
                if (!designatesThisDatabase(reference) || target.getKind() == ZUV_GIS) continue;
                if (exists(target)) continue;
                report_ << "a reference to a gone target: "
                        << filed(reference.getDatabaseName(), target, holder, reference) << "\n";
            }
        }
    }

    void checkMirrors() {
        std::vector<Filed> references;
        for (const auto& [holder, list] : database_.getReferenceMap()) {
            for (const ZuvReference& reference : list.items()) {
                references.push_back(
                    filed(reference.getDatabaseName(), targetOf(reference), holder, reference));
            }
        }
        std::vector<Filed> mirrors;
        for (const auto& [target, list] : database_.getReverseReferenceMap()) {
            for (const ZuvReference& mirror : list.items()) {
                // Such a mirror is reported, but it is still compared below under the target it is
                // filed under.
                if (mirror.getDatabaseNameHandle() != database_.getUriName()) {
                    report_ << "a mirror names another database: " << mirror << "\n";
                }
                mirrors.push_back(
                    filed(target.database.get(), target.local, targetOf(mirror), mirror));
            }
        }
        // Both directions are checked because a set difference is one-sided; on sorted vectors it
        // is a multiset difference, so two equal references against one mirror leave one entry
        // reported.
        reportMissing("reference without its mirror", references, mirrors);
        reportMissing("mirror without its reference", mirrors, references);
    }

    // What `present` holds more often than `counterpart`.
    void reportMissing(const char* what, std::vector<Filed> present,
                       std::vector<Filed> counterpart) {
        // set_difference needs both ranges sorted by the same order; the vectors are taken by
        // value, so sorting them leaves the caller's vectors untouched.
        std::ranges::sort(present);
        std::ranges::sort(counterpart);
        std::vector<Filed> missing;
        std::ranges::set_difference(present, counterpart, std::back_inserter(missing));
        for (const Filed& entry : missing) report_ << what << ": " << entry << "\n";
    }

    void checkParents() {
        ZuvObjectMap objects;
        database_.collectObjects(objects, ZUV_ANY, false);
        for (const auto& [ident, object] : objects) {
            const ZuvUIdent& parent = object->getPOId();
            // A parent only has to aggregate the child, not be its least holder, so a valid parent
            // that holds the child is never reported.
            if (parent.isValid() && !holds(parent, ident)) {
                report_ << ident << " has as parent " << parent
                        << ", which is gone or does not aggregate it\n";
            } else if (const ZuvUIdent least = leastHolder(ident);
                       !parent.isValid() && least.isValid()) {
                report_ << ident << " has no parent, though " << least << " aggregates it\n";
            }
        }
    }

    // The least object of this database that aggregates the object, the
    // invalid identifier when none does. A reference without a database
    // name designates this one.
    ZuvUIdent leastHolder(const ZuvUIdent& ident) {
        ZuvUIdent least;
        // Both keys are looked up because a mirror may be filed under either form of this
        // database's name.
        for (const ZuvDatabaseName& name : {database_.getUriName(), ZuvDatabaseName()}) {
            const ZuvReferenceTarget key{name, ident.getLocalIdent()};
            for (const ZuvReference& mirror : database_.getReverseReferenceMap().lookup(key)) {
                // On a mirror, targetOf gives back the ident of the reference's holder.
                const ZuvUIdent holder(database_.getDbid(), targetOf(mirror));
                // Non-aggregating references are ignored; among the holders that aggregate, the
                // smallest by ZuvUIdent's ordering is kept.
                if (mirror.isAggregation() && (!least.isValid() || holder < least)) least = holder;
            }
        }
        return least;
    }

    bool holds(const ZuvUIdent& parent, const ZuvUIdent& child) {
        // A parent in another database, or one that is gone, cannot hold the child.
        if (parent.getDbid() != database_.getDbid() || !exists(parent.getLocalIdent())) {
            return false;
        }
        return std::ranges::any_of(
            database_.getReferences(parent.getLocalIdent()), [&](const ZuvReference& reference) {
                return reference.isAggregation() && designatesThisDatabase(reference) &&
                       targetOf(reference) == child.getLocalIdent();
            });
    }

    // A relation is made after both ends of its tie: neither can be the
    // relation itself.
    void checkRelations() {
        // Maps each relation id to the holders whose ties carry it. The std::set keeps them sorted
        // and unique, and the comparison with getHoldersOfRelation below is element by element in
        // that order.
        std::map<int, std::set<ZuvLocalIdent>> tied;
        for (const auto& [holder, list] : database_.getReferenceMap()) {
            for (const ZuvReference& reference : list.items()) {
                // Aggregations are parent links, not ties, so only non-aggregating references with
                // a relation id count.
                if (reference.isAggregation() || !reference.hasRelid()) continue;
                tied[reference.getRelid()].insert(holder);
                const ZuvLocalIdent relation(reference.getRelid(), ZUV_RELATION);
                // The relation object's ident is built from the relid with kind ZUV_RELATION, so a
                // tie that is held by that object or points at it is circular.
                if (holder == relation ||
                    (designatesThisDatabase(reference) && targetOf(reference) == relation)) {
                    report_ << "relation " << reference.getRelid() << " ties itself\n";
                }
            }
        }
        const ZuvObjectFolder& relations = database_.getFolder(ZUV_TYPE_RELATION);
        for (const auto& [lid, relation] : relations.getObjects()) {
            // A relation object whose lid no tie carries.
            if (tied.count(lid) == 0) report_ << "relation " << lid << " without its tie\n";
        }
        for (const auto& [relid, holders] : tied) {
            if (relations.getObjects().count(relid) == 0) {
                report_ << "a tie names relation " << relid << ", which is gone\n";
            } else if (!std::ranges::equal(database_.getHoldersOfRelation(relid), holders)) {
                report_ << "the holders of relation " << relid << " are not those of its ties\n";
            }
        }
    }

    ZuvDatabaseInstance& database_;
    std::ostringstream report_;
};

}  // namespace

std::string modelInconsistencies(ZuvDatabaseInstance& database) {
    return ConsistencyCheck(database).run();
}

// Counts the same references that checkRelations collects, but per reference rather than per
// holder, so a holder with two ties of one relation adds two.
std::map<int, int> tiesByRelation(const ZuvDatabaseInstance& database) {
    std::map<int, int> ties;
    for (const auto& [holder, list] : database.getReferenceMap()) {
        for (const ZuvReference& reference : list.items()) {
            if (!reference.isAggregation() && reference.hasRelid()) ++ties[reference.getRelid()];
        }
    }
    return ties;
}

}  // namespace urdal::test
