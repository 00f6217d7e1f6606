/*
 * Answers family questions from the person references in each person's database. Ties come two
 * ways: heldTies reads the references a person holds, tiesTo reads the mirrors of references
 * pointing at it, and both keep only ties with a relation object and a target. Spouses come from
 * union sub-classes on both sides, children from held child relations, parents from pointing ones.
 * Parent couples pair parents through their spouses; getChildRelations groups children by the
 * other parent their couples give, and getGenerationDepth walks parentsOf with a depth kept per
 * ancestor.
 */
#include "timeline/model/person.h"

#include "base/output_stream.h"
#include "base/trace_scope.h"
#include "timeline/model/database_group.h"
#include "timeline/model/visited_set.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

// One family tie seen from a person: the person at its other end and what
// the relation says the tie is.
struct Tie {
    ZuvObject* other;
    std::string subClass;
};

// The database is looked up anew on each call, by the database id in the person's object id.
ZuvDatabaseInstance& databaseOf(const ZuvObject& person) {
    return ZuvGetDatabaseGroup().findDatabase(person.getOId().getDbid());
}

// The relation is read with the holder's database id; a tie is kept only when both the relation
// and the target object are found.
void addTie(const ZuvReference& reference, int holderDbid, std::vector<Tie>& ties) {
    const ZuvObject* relation = reference.getRelation(holderDbid);
    if (relation == nullptr) return;
    ZuvObject* other = reference.getObject();
    if (other != nullptr) ties.push_back({other, relation->getProperties().getText("sub-class")});
}

// The person references that the person holds.
std::vector<Tie> heldTies(const ZuvObject& person) {
    std::vector<Tie> ties;
    for (const ZuvSourcedReference& reference :
         databaseOf(person).collectReferences(person.getLocalOId(), ZUV_REF_PERSON, false, false)) {
        addTie(reference, person.getOId().getDbid(), ties);
    }
    return ties;
}

// The person references that designate the person, seen through their mirrors.
std::vector<Tie> tiesTo(const ZuvObject& person) {
    ZuvReferenceList mirrors;
    databaseOf(person).getReferrers(mirrors, person.getOId(), 0, true);
    std::vector<Tie> ties;
    for (const ZuvReference& mirror : mirrors) {
        // A mirror stands in the referring person's database, so its relation is read there;
        // referrers of other kinds are dropped.
        if (mirror.getKind() == ZUV_REF_PERSON) addTie(mirror, mirror.getDbid(), ties);
    }
    return ties;
}

bool isUnion(const std::string& subClass) {
    return subClass == "mariage" || subClass == "concubinage";
}

// Child relations are held by the parent and point at the child, so the parents are the pointing
// ties; each keeps its code, 1 to 4.
ZuvRelativeList parentsOf(const ZuvObject& person) {
    ZuvRelativeList parents;
    for (const Tie& tie : tiesTo(person)) {
        if (ZuvIsChildRelation(tie.subClass)) {
            parents.push_back({tie.other, ZuvChildRelationCode(tie.subClass)});
        }
    }
    return parents;
}

bool contains(const ZuvPersonList& persons, const ZuvObject* person) {
    return std::find(persons.begin(), persons.end(), person) != persons.end();
}

// The child's other parent as the couples of its parents give it: null when
// none does, nothing when that parent is to be passed over.
bool otherParentOf(const ZuvObject& person, const ZuvObject& child, const ZuvPersonList& passOver,
                   ZuvObject*& other) {
    ZuvCoupleList couples;
    ZuvPerson::getParentCouples(child, couples);
    other = nullptr;
    // Only the first couple holding the person decides, but one holding it with a null partner is
    // passed by: with couples (person, null) then (X, person), the other parent is X.
    for (const ZuvCouple& couple : couples) {
        ZuvObject* partner = couple.first == &person    ? couple.second
                             : couple.second == &person ? couple.first
                                                        : nullptr;
        if (partner == nullptr) continue;
        if (contains(passOver, partner)) return false;
        other = partner;
        return true;
    }
    return true;
}

// The sub-class of each child relation, at the relation's code.
constexpr std::array<const char*, 5> kChildRelationNames = {"", "child", "adopted", "foster",
                                                            "sealing"};

}  // namespace

const char* ZuvChildRelationName(ZuvChildRelation relation) {
    // A code past the table, as a cast can give, answers empty text.
    const auto code = static_cast<std::size_t>(relation);
    return code < kChildRelationNames.size() ? kChildRelationNames[code] : "";
}

ZuvChildRelation ZuvChildRelationOf(const std::string& subClass) {
    // Code 0 is skipped; text matching none of the four falls to kNone below.
    for (std::size_t code = 1; code < kChildRelationNames.size(); ++code) {
        if (subClass == kChildRelationNames[code]) return static_cast<ZuvChildRelation>(code);
    }
    return ZuvChildRelation::kNone;
}

bool ZuvIsChildRelation(const std::string& subClass) {
    return ZuvChildRelationOf(subClass) != ZuvChildRelation::kNone;
}

int ZuvChildRelationCode(const std::string& subClass) {
    return static_cast<int>(ZuvChildRelationOf(subClass));
}

bool ZuvFirstIsHusband(const std::string& firstGender, bool secondIsMale) {
    // An "undetermined" first with a male second is not the husband; a "female" first never is,
    // whatever the second.
    return firstGender == "male" || (firstGender == "undetermined" && !secondIsMale);
}

void ZuvAddParentCouple(ZuvObject* first, ZuvObject* second, int code, ZuvCoupleList& couples) {
    if (first == nullptr) return;
    // A missing second parent counts as not male, so a lone "undetermined" parent goes first.
    const bool secondIsMale =
        second != nullptr && second->getProperties().getText("gender") == "male";
    const bool husband = ZuvFirstIsHusband(first->getProperties().getText("gender"), secondIsMale);
    // When the first is not the husband the pair swaps, so a lone female parent gives {null,
    // parent}.
    couples.push_back(husband ? ZuvCouple{first, second, code} : ZuvCouple{second, first, code});
}

void ZuvPerson::getSpouses(const ZuvObject& person, ZuvPersonList& spouses) {
    spouses.clear();
    // Held unions come before pointing ones, each in the order found.
    for (const std::vector<Tie>& ties : {heldTies(person), tiesTo(person)}) {
        for (const Tie& tie : ties) {
            if (isUnion(tie.subClass)) spouses.push_back(tie.other);
        }
    }
}

void ZuvPerson::getChildren(const ZuvObject& person, ZuvRelativeList& children) {
    children.clear();
    for (const Tie& tie : heldTies(person)) {
        const ZuvChildRelation relation = ZuvChildRelationOf(tie.subClass);
        if (relation != ZuvChildRelation::kNone) {
            // Foster and sealing also become 1, so getChildRelations cannot tell them from a born
            // child.
            children.push_back({tie.other, relation == ZuvChildRelation::kAdopted ? 2 : 1});
        }
    }
}

void ZuvPerson::getParentCouples(const ZuvObject& person, ZuvCoupleList& couples) {
    couples.clear();
    ZuvRelativeList parents = parentsOf(person);
    // With more than two biological parents, the first and the last stay.
    ZuvObject* first = nullptr;
    ZuvObject* second = nullptr;
    // Only code 1 parents fill the pair; a single such parent gives a couple with a null second.
    for (const ZuvRelative& parent : parents) {
        if (parent.code != 1) continue;
        (first == nullptr ? first : second) = parent.person;
    }
    // With the biological parents gone, the loop below pairs only adoptive, foster and sealing
    // parents.
    std::erase_if(parents, [](const ZuvRelative& parent) { return parent.code == 1; });
    ZuvAddParentCouple(first, second, 1, couples);
    // Each turn takes the front parent and looks among those still left for its first spouse; the
    // partner's own code is not compared, and the couple takes the code of the parent taken first.
    while (!parents.empty()) {
        const ZuvRelative parent = parents.front();
        parents.erase(parents.begin());
        ZuvPersonList spouses;
        getSpouses(*parent.person, spouses);
        ZuvObject* partner = nullptr;
        for (ZuvObject* spouse : spouses) {
            auto found =
                std::find_if(parents.begin(), parents.end(),
                             [spouse](const ZuvRelative& left) { return left.person == spouse; });
            if (found == parents.end()) continue;
            partner = spouse;
            // Erasing the partner keeps it from forming a couple of its own later.
            parents.erase(found);
            break;
        }
        // With no spouse among the others the parent stands alone, placed first or second by its
        // gender.
        ZuvAddParentCouple(parent.person, partner, parent.code, couples);
    }
}

void ZuvPerson::getChildRelations(const ZuvObject& person, ZuvObject* other,
                                  ZuvCoupleList& relations, const ZuvPersonList& passOver,
                                  std::vector<int>& counts) {
    VwTraceScope scope("\"ZuvPerson::getChildRelations\"", __FILE__, __LINE__, VwLevelDebug);
    VwFileLine(vwout(), __FILE__, __LINE__) << vwendl;
    relations.clear();
    ZuvRelativeList children;
    getChildren(person, children);
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "child(s): " << static_cast<int>(children.size()) << vwendl;
    // With a given other parent, passOver is not used and exactly one count is appended, possibly
    // 0; a child is shared only when both list it under the same code, so one side's adopted child
    // that is the other's born child is left out.
    if (other != nullptr) {
        ZuvRelativeList shared;
        getChildren(*other, shared);
        for (const ZuvRelative& child : children) {
            const bool common =
                std::any_of(shared.begin(), shared.end(), [&](const ZuvRelative& c) {
                    return c.person == child.person && c.code == child.code;
                });
            if (common) relations.push_back({other, child.person, child.code});
        }
        // counts is never cleared: each call appends to what the caller already holds.
        counts.push_back(static_cast<int>(relations.size()));
        return;
    }
    // Groups in the order their other parent first appears, the one
    // without another parent first.
    std::vector<std::pair<ZuvObject*, ZuvCoupleList>> groups = {{nullptr, {}}};
    // The null group is seeded first so it leads whatever the child order; a child with no parent
    // couple holding the person falls in it.
    for (const ZuvRelative& child : children) {
        ZuvObject* otherParent = nullptr;
        // A child whose other parent is passed over is dropped altogether, not moved to the null
        // group.
        if (!otherParentOf(person, *child.person, passOver, otherParent)) continue;
        auto group = std::find_if(groups.begin(), groups.end(), [otherParent](const auto& entry) {
            return entry.first == otherParent;
        });
        // Groups are found by a linear search and appended when new, keeping first-appearance
        // order.
        if (group == groups.end()) group = groups.insert(groups.end(), {otherParent, {}});
        group->second.push_back({otherParent, child.person, child.code});
    }
    for (const auto& [otherParent, entries] : groups) {
        // The seeded null group stays empty when every child has another parent, and is skipped so
        // no 0 count is appended.
        if (entries.empty()) continue;
        relations.insert(relations.end(), entries.begin(), entries.end());
        counts.push_back(static_cast<int>(entries.size()));
    }
}

int ZuvPerson::getGenerationDepth(const ZuvObject& person) {
    // Depth first without recursion, so that a long line of ancestors read
    // from a file cannot exhaust the stack; each ancestor's depth is kept, so
    // that a pedigree whose lines meet again is walked once.
    struct Frame {
        const ZuvObject* person;
        ZuvRelativeList parents;
        // Index of the next parent to look at in parents.
        size_t next;
        // Greatest depth among the parents looked at so far; -1 so that a person with no parents
        // gets depth 0.
        int deepest;
    };
    std::map<ZuvUIdent, int> depths;
    // A person entered but not yet in depths is still on the stack, so reaching it again is a loop
    // and that parent is passed over.
    ZuvVisitedSet entered;
    std::vector<Frame> stack;
    auto enter = [&](const ZuvObject& next) {
        entered.visit(next.getOId());
        stack.push_back({&next, parentsOf(next), 0, -1});
    };
    enter(person);
    while (true) {
        // top is fetched anew each turn, because enter pushes onto the stack and may move its
        // frames.
        Frame& top = stack.back();
        if (top.next < top.parents.size()) {
            // The pointer is non-null: addTie keeps no tie without its object.
            const ZuvObject& parent = *top.parents[top.next++].person;
            auto known = depths.find(parent.getOId());
            if (known != depths.end()) {
                top.deepest = std::max(top.deepest, known->second);
            } else if (!entered.contains(parent.getOId())) {
                enter(parent);
            }
            continue;
        }
        // All parents done: a parent with no parents gets 0 and passes it up, so its child gets 1.
        const int depth = top.deepest + 1;
        depths[top.person->getOId()] = depth;
        stack.pop_back();
        if (stack.empty()) return depth;
        // The finished depth folds into the frame that entered this parent.
        stack.back().deepest = std::max(stack.back().deepest, depth);
    }
}
