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
// holder stays packed into the relation's slot of 8 bytes in a table of open
// addressing; only a relation of several ties, or a holder whose id does not
// pack, takes a list of its own. A database of 100,000 ties keeps them in
// 1 MB.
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
    // An empty slot has relation id 0. The holder is packed, a kind of five
    // bits above a local id of 26, or with the top bit set the rest is the
    // index of the relation's list.
    struct Slot {
        int32_t relid = 0;
        uint32_t holder = 0;
    };
    static_assert(sizeof(Slot) == 8);
    static constexpr uint32_t kListed = uint32_t{1} << 31;
    static constexpr int kLidBits = 26;
    static constexpr int kKindBits = 5;

    static bool packs(const ZuvLocalIdent& holder);
    static uint32_t packed(const ZuvLocalIdent& holder);
    static ZuvLocalIdent unpacked(uint32_t holder);
    static bool isListed(const Slot& slot) { return (slot.holder & kListed) != 0; }
    std::vector<ZuvLocalIdent>& listOf(const Slot& slot) { return lists_[slot.holder & ~kListed]; }
    const std::vector<ZuvLocalIdent>& listOf(const Slot& slot) const {
        return lists_[slot.holder & ~kListed];
    }
    size_t homeOf(int relid) const;
    size_t mask() const { return slots_.size() - 1; }
    // The slot of the relation, or the empty slot where it would go.
    size_t slotOf(int relid) const;
    void grow();
    // The slot's holders go into a list of their own.
    void list(Slot& slot, std::vector<ZuvLocalIdent> holders);
    // The list goes to the free ones; a last holder that packs goes back into
    // the slot.
    void unlistIfOne(Slot& slot);
    // Empties a slot and shifts back the slots after it that probing would
    // otherwise no longer reach.
    void vacate(size_t hole);

    std::vector<Slot> slots_;
    size_t used_ = 0;
    int shift_ = 64;
    std::vector<std::vector<ZuvLocalIdent>> lists_;
    std::vector<uint32_t> freeLists_;
};
