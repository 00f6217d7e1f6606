/*
 * Compares a database's relation lookups, the holders of a relation and its least holder, with an
 * oracle that walks every holder's references. It then deletes the relations one by one in an
 * order the seed draws, and after each deletion checks the removal record and the lookups.
 * LookupCheck carries the database, a label for the state and the stream the faults go to; each
 * check stops at its first fault, and the deletions run only when the lookups agreed first.
 * checkRelationLookups checks a random model before and after a round trip through a native file;
 * relationLookupFaults checks a database read from any file, in the as-read shape.
 */
#include "timeline/support/relation_lookup_check.h"

#include "support/draw.h"
#include "timeline/model/database_group.h"
#include "timeline/storage/native_writer.h"
#include "timeline/storage/repository.h"
#include "timeline/support/fixture_database.h"
#include "timeline/support/model_consistency.h"
#include "timeline/support/random_model.h"

#include <algorithm>
#include <climits>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace urdal::test {
namespace {

// The oracle: the holders of a tie with the relation, found by a walk of
// every holder, in identifier order.
std::vector<ZuvLocalIdent> holdersByWalk(const ZuvDatabaseInstance& database, int relid) {
    std::vector<ZuvLocalIdent> holders;
    for (const auto& [holder, list] : database.getReferenceMap()) {
        // Only non-aggregation references count, and a holder is listed once however many of its
        // references carry the relation id.
        if (std::ranges::any_of(list.items(), [relid](const ZuvReference& reference) {
                return !reference.isAggregation() && reference.getRelid() == relid;
            })) {
            holders.push_back(holder);
        }
    }
    // Sorted, so the lookup must also answer in identifier order for the comparison with != to
    // pass.
    std::sort(holders.begin(), holders.end());
    return holders;
}

// A default identifier stands for no holder; the checks test it with isValid, and text prints it
// as none.
ZuvLocalIdent least(const std::vector<ZuvLocalIdent>& idents) {
    return idents.empty() ? ZuvLocalIdent() : idents.front();
}

std::vector<int> relationIds(const ZuvDatabaseInstance& database) {
    std::vector<int> ids;
    for (const auto& [lid, relation] : database.getFolder(ZUV_TYPE_RELATION).getObjects()) {
        ids.push_back(lid);
    }
    return ids;
}

// Two ids just past the relations' that no relation has: above the highest
// where the int range leaves room, else below the lowest. Ids read from a
// file may stand at either end of the range.
std::vector<int> idsNoRelationHas(const std::vector<int>& ids) {
    // Held as long long so that highest + 2 and lowest - 2 cannot overflow int before the range
    // test. For ids {3, 7} the candidates are 8, 9, 2 and 1, and the first two, 8 and 9, are kept;
    // with no ids they are 1 and 2. When the highest is INT_MAX, the two above fall out of range
    // and lowest - 1 and lowest - 2 are taken instead.
    const std::set<long long> taken(ids.begin(), ids.end());
    const long long highest = taken.empty() ? 0 : *taken.rbegin();
    const long long lowest = taken.empty() ? 0 : *taken.begin();
    std::vector<int> unused;
    for (const long long id : {highest + 1, highest + 2, lowest - 1, lowest - 2}) {
        if (unused.size() < 2 && id >= INT_MIN && id <= INT_MAX && !taken.contains(id)) {
            unused.push_back(static_cast<int>(id));
        }
    }
    return unused;
}

class LookupCheck {
  public:
    // A state of the model holds together; a file read as written may hold
    // what does not (a relation without a tie, a reference to what it lacks).
    enum class Shape { kHeldTogether, kAsRead };

    // The database is held by reference and must outlive the check; the state label prefixes each
    // fault.
    LookupCheck(ZuvDatabaseInstance& database, const std::string& state, std::ostream& faults,
                Shape shape = Shape::kHeldTogether)
        : database_(database), state_(state), faults_(faults), shape_(shape) {}

    // Every relation's holders as the walk finds them, and none for the ids
    // just past them, which no relation has.
    bool holdersAsTheWalkFindsThem() {
        // The unused ids must come back with no holders and an invalid least holder.
        std::vector<int> ids = relationIds(database_);
        const std::vector<int> unused = idsNoRelationHas(ids);
        ids.insert(ids.end(), unused.begin(), unused.end());
        for (const int relid : ids) {
            const std::vector<ZuvLocalIdent> found = database_.getHoldersOfRelation(relid);
            const std::vector<ZuvLocalIdent> walked = holdersByWalk(database_, relid);
            // The single-holder lookup must give the first holder in identifier order, not just
            // any of them.
            if (found != walked || database_.getHolderOfRelation(relid) != least(walked)) {
                return fault("the holders of relation " + std::to_string(relid) + " are " +
                             text(found) + ", the walk finds " + text(walked));
            }
        }
        return true;
    }

    bool deletionsUndoTheWalksTies(uint64_t seed) {
        const ZuvRemovalRecordReader reading;
        Draw draw(seed);
        // The ids are read again after every deletion, so the draw picks among the relations still
        // there. The loop ends when none is left or at the first fault; a relation that a deletion
        // leaves in place faults at the stores check instead of looping.
        for (std::vector<int> ids = relationIds(database_); !ids.empty();
             ids = relationIds(database_)) {
            if (!deletionUndoesTheWalksTie(draw.pick(ids))) return false;
        }
        return true;
    }

  private:
    bool deletionUndoesTheWalksTie(int relid) {
        const std::string deleting = "deleting relation " + std::to_string(relid) + ": ";
        const ZuvUIdent relation(database_.getDbid(), relid, ZUV_RELATION);
        // Taken before the deletion, while the walk still sees the ties.
        const ZuvLocalIdent holder = least(holdersByWalk(database_, relid));
        // A relation with no tie is a fault only in a state that holds together. As read, the
        // deletion still runs and the front of the record goes unchecked.
        if (!holder.isValid() && shape_ == Shape::kHeldTogether) {
            return fault(deleting + "no tie has it");
        }
        // Cleared so that the record holds only what this deletion untied.
        database_.clearRemovalRecord();
        database_.deleteObject(relation, true);
        const std::vector<ZuvUIdent>& untied = database_.getRemovalRecord().untied;
        // The record's first untied identifier must be the least holder, under this database's
        // dbid.
        if (holder.isValid() &&
            (untied.empty() || untied.front() != ZuvUIdent(database_.getDbid(), holder))) {
            return fault(deleting + "the tie undone first is not one of " + text(holder) +
                         ", the least holder of a tie that the walk finds");
        }
        if (!holdersByWalk(database_, relid).empty()) return fault(deleting + "a tie still has it");
        if (database_.stores(relation)) return fault(deleting + "it is still there");
        if (shape_ == Shape::kHeldTogether) {
            const std::string inconsistencies = modelInconsistencies(database_);
            if (!inconsistencies.empty()) return fault(deleting + inconsistencies);
        }
        // After each deletion, every remaining relation and the two unused ids are checked again.
        return holdersAsTheWalkFindsThem();
    }

    static std::string text(const ZuvLocalIdent& ident) {
        if (!ident.isValid()) return "none";
        return ZuvObjectKindName(ident.getKind()) + " " + std::to_string(ident.getLid());
    }
    static std::string text(const std::vector<ZuvLocalIdent>& idents) {
        if (idents.empty()) return "none";
        std::string joined;
        for (const ZuvLocalIdent& ident : idents)
            joined += (joined.empty() ? "" : ", ") + text(ident);
        return joined;
    }

    // Returns false so that callers can return it straight away.
    bool fault(const std::string& what) {
        faults_ << state_ << ": " << what << "\n";
        return false;
    }

    ZuvDatabaseInstance& database_;
    std::string state_;
    std::ostream& faults_;
    Shape shape_;
};

}  // namespace

std::string relationLookupFaults(ZuvDatabaseInstance& database, uint64_t seed) {
    std::ostringstream faults;
    LookupCheck check(database, "the database as read", faults, LookupCheck::Shape::kAsRead);
    if (check.holdersAsTheWalkFindsThem()) check.deletionsUndoTheWalksTies(seed);
    return faults.str();
}

RelationLookupCheck checkRelationLookups(uint64_t seed, const std::filesystem::path& folder) {
    RelationLookupCheck result;
    std::ostringstream faults;
    const std::string name = "seed " + std::to_string(seed);
    const std::string path = (folder / ("relations-" + std::to_string(seed) + ".udx")).string();
    {
        FixtureDatabase made("random");
        try {
            makeRandomModel(made.database(), seed, {}, AwkwardTextForm::kSaved);
        } catch (const std::logic_error& error) {
            result.faults = error.what();
            return result;
        }
        // Counted before the check below deletes every relation.
        result.relations = static_cast<int>(relationIds(made.database()).size());
        // Written before the check, because the check deletes every relation of the state.
        if (!ZuvWriteDatabase(made.database(), false, path)) {
            result.faults = name + ": the state is not written\n";
            return result;
        }
        LookupCheck check(made.database(), name + ", state made", faults);
        if (check.holdersAsTheWalkFindsThem()) check.deletionsUndoTheWalksTies(seed);
    }
    FixtureDatabase read("reading");
    read.database().setPath(path);
    // A read that fails is a fault of its own, and the read state goes unchecked.
    if (ZuvRepository::getInstance()->read(read.database(), nullptr)) {
        LookupCheck check(read.database(), name + ", state read", faults);
        if (check.holdersAsTheWalkFindsThem()) check.deletionsUndoTheWalksTies(seed);
    } else {
        faults << name << ": the state does not read back\n";
    }
    result.faults = faults.str();
    return result;
}

}  // namespace urdal::test
