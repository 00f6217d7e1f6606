/*
 * Maps relation ids to the holders of their ties in an open-addressing table with linear probing
 * and backward-shift deletion. Each 8-byte slot holds either one packed holder or, with the top
 * bit set, an index into lists_. Freed entries of lists_ are reused through freeLists_. add grows
 * the table before it probes, and remove turns a list back into a packed holder when one packable
 * holder remains.
 */
#include "timeline/model/relation_ties.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

// Grown past four fifths full: relation ids are dense, and Fibonacci
// hashing lays dense keys out with few collisions, so that probes stay short
// where a sparser table would cost a read more memory.
constexpr size_t kLoadNumerator = 4;
constexpr size_t kLoadDenominator = 5;
constexpr size_t kFirstCapacity = 16;

}  // namespace

// A kind below 32 above a local id below 2^26 fills at most 31 bits, so a packed holder never has
// the kListed bit set.
bool ZuvRelationTies::packs(const ZuvLocalIdent& holder) {
    return holder.getKind() >= 0 && holder.getKind() < (1 << kKindBits) && holder.getLid() >= 0 &&
           holder.getLid() < (1 << kLidBits);
}

uint32_t ZuvRelationTies::packed(const ZuvLocalIdent& holder) {
    return (static_cast<uint32_t>(holder.getKind()) << kLidBits) |
           static_cast<uint32_t>(holder.getLid());
}

// Passes the low 26 bits first and the kind second. For kind 3 and local id 5, packed gives (3 <<
// 26) | 5, and this splits it back.
ZuvLocalIdent ZuvRelationTies::unpacked(uint32_t holder) {
    return ZuvLocalIdent(static_cast<int>(holder & ((uint32_t{1} << kLidBits) - 1)),
                         static_cast<int>(holder >> kLidBits));
}

// Takes as many top bits of the 64-bit product as the table has index bits. With 16 slots shift_
// is 60, so the home is 0 to 15. Callers reach it only once the table has slots.
size_t ZuvRelationTies::homeOf(int relid) const {
    return static_cast<size_t>((uint64_t{static_cast<uint32_t>(relid)} * 0x9E3779B97F4A7C15ULL) >>
                               shift_);
}

// The probe ends because the load limit always leaves at least one slot empty.
size_t ZuvRelationTies::slotOf(int relid) const {
    size_t slot = homeOf(relid);
    while (slots_[slot].relid != 0 && slots_[slot].relid != relid) slot = (slot + 1) & mask();
    return slot;
}

void ZuvRelationTies::add(int relid, const ZuvLocalIdent& holder) {
    // Checked before it is known whether the relation is new. With 16 slots the 13th relation
    // grows the table, since 13 * 5 > 16 * 4.
    if ((used_ + 1) * kLoadDenominator > slots_.size() * kLoadNumerator) grow();
    Slot& slot = slots_[slotOf(relid)];
    if (slot.relid == 0) {
        slot.relid = relid;
        ++used_;
        if (packs(holder)) {
            slot.holder = packed(holder);
        } else {
            list(slot, {holder});
        }
    } else if (isListed(slot)) {
        listOf(slot).push_back(holder);
    } else {
        // A holder added twice is kept as a second entry, which is why holdersOf removes
        // duplicates and remove erases only one.
        list(slot, {unpacked(slot.holder), holder});
    }
}

bool ZuvRelationTies::remove(int relid, const ZuvLocalIdent& holder) {
    if (slots_.empty()) return false;
    const size_t at = slotOf(relid);
    Slot& slot = slots_[at];
    if (slot.relid == 0) return false;
    if (isListed(slot)) {
        std::vector<ZuvLocalIdent>& holders = listOf(slot);
        const auto found = std::ranges::find(holders, holder);
        if (found == holders.end()) return false;
        holders.erase(found);
        if (!holders.empty()) {
            unlistIfOne(slot);
            return true;
        }
        // Assigning an empty vector releases the list's memory before its index joins freeLists_.
        holders = {};
        freeLists_.push_back(slot.holder & ~kListed);
    } else if (!packs(holder) || slot.holder != packed(holder)) {
        return false;
    }
    vacate(at);
    --used_;
    return true;
}

bool ZuvRelationTies::has(int relid) const {
    return !slots_.empty() && slots_[slotOf(relid)].relid != 0;
}

std::vector<ZuvLocalIdent> ZuvRelationTies::holdersOf(int relid) const {
    if (slots_.empty()) return {};
    const Slot& slot = slots_[slotOf(relid)];
    if (slot.relid == 0) return {};
    if (!isListed(slot)) return {unpacked(slot.holder)};
    std::vector<ZuvLocalIdent> holders = listOf(slot);
    std::sort(holders.begin(), holders.end());
    holders.erase(std::unique(holders.begin(), holders.end()), holders.end());
    return holders;
}

void ZuvRelationTies::grow() {
    std::vector<Slot> old = std::exchange(
        slots_, std::vector<Slot>(slots_.empty() ? kFirstCapacity : slots_.size() * 2));
    // With 32 slots shift_ becomes 59, so homeOf yields five bits. List indexes carry over
    // unchanged because lists_ is not touched.
    shift_ = 64 - std::countr_zero(slots_.size());
    for (const Slot& slot : old) {
        if (slot.relid != 0) slots_[slotOf(slot.relid)] = slot;
    }
}

void ZuvRelationTies::list(Slot& slot, std::vector<ZuvLocalIdent> holders) {
    uint32_t index = 0;
    if (freeLists_.empty()) {
        index = static_cast<uint32_t>(lists_.size());
        lists_.emplace_back();
    } else {
        index = freeLists_.back();
        freeLists_.pop_back();
    }
    lists_[index] = std::move(holders);
    slot.holder = kListed | index;
}

void ZuvRelationTies::unlistIfOne(Slot& slot) {
    std::vector<ZuvLocalIdent>& holders = listOf(slot);
    // A single holder whose id does not pack stays listed.
    if (holders.size() != 1 || !packs(holders.front())) return;
    const uint32_t index = slot.holder & ~kListed;
    slot.holder = packed(holders.front());
    lists_[index] = {};
    freeLists_.push_back(index);
}

void ZuvRelationTies::vacate(size_t hole) {
    for (size_t next = (hole + 1) & mask(); slots_[next].relid != 0; next = (next + 1) & mask()) {
        const size_t home = homeOf(slots_[next].relid);
        // The entry at next may fill the hole only if the hole lies on its probe path from its
        // home. With mask 15, hole 3 and next 5, an entry homed at 2 moves (3 >= 2), but one homed
        // at 4 stays (1 < 2).
        if (((next - home) & mask()) >= ((next - hole) & mask())) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole] = Slot();
}
