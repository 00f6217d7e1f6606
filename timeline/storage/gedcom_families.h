#pragma once

#include "timeline/model/person.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

class EventTime;
class ZuvGedcomWriter;
class ZuvObject;

// A person as the families see it, read once: the families of a large file
// would otherwise look at every person again, long after it left the caches.
struct ZuvGedcomKin {
    int lid = 0;                          // 0 for none
    const std::string* gender = nullptr;  // null for none
};

// The role that a family tie kept from the family that it was read from.
enum class ZuvGedcomFamilyRole : std::uint8_t { kUnknown, kHusband, kWife };

// The role that the tie kept.
ZuvGedcomFamilyRole ZuvGedcomFamilyRoleOf(const ZuvObject& tie);

// The husband and the wife of the couple of the tie's holder and the partner
// (none when the lid is 0): as the tie kept them, else as the sexes order
// them.
std::pair<int, int> ZuvGedcomRolesOf(ZuvGedcomFamilyRole role, const ZuvGedcomKin& holder,
                                     const ZuvGedcomKin& partner);

// A parent's tie to a child.
struct ZuvGedcomParentTie {
    ZuvGedcomKin parent;
    // The relation's time, read with its class, where its date is made
    // long after.
    const EventTime* when;
    ZuvChildRelation pedigree;
    ZuvGedcomFamilyRole role;
};

// The families of the marriages, engagements and child relations, handed to
// the writer in an order that the model's own data gives: which parents of a
// child make a couple, the families' numbers and the order of their members
// never hang on the order in which the relations were made, so that a file
// exported, read back and exported again is the same file.
class ZuvGedcomFamilies {
  public:
    // In the order that a family's lines list them.
    enum class UnionKind : std::uint8_t { kMarriage, kEngagement };

    // A couple's family holds its marriage and its engagement; a later one of
    // the same kind replaces an earlier one.
    void addUnion(std::pair<int, int> couple, UnionKind kind, const EventTime& when) {
        unions.push_back({couple, kind, &when});
    }
    void addParentTie(int child, const ZuvGedcomParentTie& tie) {
        parentTies.push_back({child, static_cast<std::uint32_t>(parentTies.size()), tie});
    }
    void feed(ZuvGedcomWriter& writer);

  private:
    using Family = std::pair<int, int>;  // husband and wife, 0 for a missing one
    // The relation's date is made only when its family is written, as few
    // persons are married more than once.
    struct Union {
        Family couple;
        UnionKind kind;
        const EventTime* when;
    };
    // Small, as a file holds one or two for most of its persons.
    struct ChildTie {
        int child;
        std::uint32_t order;  // of the ties as they were added
        ZuvGedcomParentTie tie;
    };
    struct Member {
        Family family;
        int child;
        int number = 0;  // the family's place among the families
        // Of the tie whose date the child's link keeps.
        const EventTime* when;
        ZuvChildRelation pedigree;
    };

    // Each couple once with the last event of each kind, in the order of the
    // couples.
    void keepLastUnions();
    std::span<const Union> unionsOf(const Family& couple) const;
    bool married(int first, int second) const;
    void pairParents();
    // The ties of one pedigree, the parents in the order of their ids.
    void pairGroup(int child, std::span<const ZuvGedcomParentTie> group);
    void addMember(int child, const ZuvGedcomParentTie& tie, const ZuvGedcomParentTie* partner);
    // Families numbered by the lower id of their spouses, then by husband and
    // wife.
    static bool comesBefore(const Family& left, const Family& right);

    // Flat arrays, sorted once all is collected: a file holds a union or a
    // tie for most of its persons.
    std::vector<Union> unions;
    std::vector<Family> spouses;  // lower id first
    std::vector<ChildTie> parentTies;
    std::vector<Member> members;
};
