#pragma once

#include "timeline/model/identifiers.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The holders of every relation's ties, by the relation's id. A relation's
// ties are found here whatever its link names: a front end may give it
// another link, a file may tie other targets through it than the one its
// link leads to, and several holders may share it. Every read and every tie
// made pays for it, so it is small: nearly every relation has one tie, whose
// holder stays in the relation's slot of 12 bytes in a table of open
// addressing; only a relation of several ties takes a list of its own. A
// database of 100,000 ties keeps them in 1.5 MB.
class ZuvRelationTies {
  public:
    // One tie more of the holder with the relation, whose id is not 0.
    void add(int relid, const ZuvLocalIdent& holder);
    // One tie fewer; false when the holder has none with the relation.
    bool remove(int relid, const ZuvLocalIdent& holder);
    bool has(int relid) const;
    // The holders of the relation's ties, each once, in identifier order.
    std::vector<ZuvLocalIdent> holdersOf(int relid) const;
    // The number of relations that ties have.
    size_t size() const { return used_; }
    void clear() { *this = ZuvRelationTies(); }

  private:
    // An empty slot has relation id 0. A relation of several ties keeps,
    // in place of its holder, the index of its list under a kind that no
    // object has.
    struct Slot {
        int32_t relid = 0;
        ZuvLocalIdent holder;
    };
    static_assert(sizeof(Slot) == 12);
    static constexpr int kSharedKind = -1;

    bool isShared(const Slot& slot) const { return slot.holder.getKind() == kSharedKind; }
    std::vector<ZuvLocalIdent>& listOf(const Slot& slot) {
        return shared_[static_cast<size_t>(slot.holder.getLid())];
    }
    const std::vector<ZuvLocalIdent>& listOf(const Slot& slot) const {
        return shared_[static_cast<size_t>(slot.holder.getLid())];
    }
    size_t homeOf(int relid) const;
    size_t mask() const { return slots_.size() - 1; }
    // The slot of the relation, or the empty slot where it would go.
    size_t slotOf(int relid) const;
    void grow();
    // The holder and the one already in the slot go into a list of their own.
    void share(Slot& slot, const ZuvLocalIdent& holder);
    // The list's last holder goes back into the slot, the list to the free ones.
    void unshare(Slot& slot);
    // Empties a slot and shifts back the slots after it that probing would
    // otherwise no longer reach.
    void vacate(size_t hole);

    std::vector<Slot> slots_;
    size_t used_ = 0;
    int shift_ = 64;
    std::vector<std::vector<ZuvLocalIdent>> shared_;
    std::vector<int> freeLists_;
};
