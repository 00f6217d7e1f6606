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

size_t ZuvRelationTies::homeOf(int relid) const {
    return static_cast<size_t>((uint64_t{static_cast<uint32_t>(relid)} * 0x9E3779B97F4A7C15ULL) >>
                               shift_);
}

size_t ZuvRelationTies::slotOf(int relid) const {
    size_t slot = homeOf(relid);
    while (slots_[slot].relid != 0 && slots_[slot].relid != relid) slot = (slot + 1) & mask();
    return slot;
}

void ZuvRelationTies::add(int relid, const ZuvLocalIdent& holder) {
    if ((used_ + 1) * kLoadDenominator > slots_.size() * kLoadNumerator) grow();
    Slot& slot = slots_[slotOf(relid)];
    if (slot.relid == 0) {
        slot = Slot{relid, holder};
        ++used_;
    } else if (isShared(slot)) {
        listOf(slot).push_back(holder);
    } else {
        share(slot, holder);
    }
}

bool ZuvRelationTies::remove(int relid, const ZuvLocalIdent& holder) {
    if (slots_.empty()) return false;
    const size_t at = slotOf(relid);
    Slot& slot = slots_[at];
    if (slot.relid == 0) return false;
    if (!isShared(slot)) {
        if (slot.holder != holder) return false;
        vacate(at);
        --used_;
        return true;
    }
    std::vector<ZuvLocalIdent>& list = listOf(slot);
    const auto found = std::ranges::find(list, holder);
    if (found == list.end()) return false;
    list.erase(found);
    if (list.size() == 1) unshare(slot);
    return true;
}

bool ZuvRelationTies::has(int relid) const {
    return !slots_.empty() && slots_[slotOf(relid)].relid != 0;
}

std::vector<ZuvLocalIdent> ZuvRelationTies::holdersOf(int relid) const {
    if (slots_.empty()) return {};
    const Slot& slot = slots_[slotOf(relid)];
    if (slot.relid == 0) return {};
    if (!isShared(slot)) return {slot.holder};
    std::vector<ZuvLocalIdent> holders = listOf(slot);
    std::sort(holders.begin(), holders.end());
    holders.erase(std::unique(holders.begin(), holders.end()), holders.end());
    return holders;
}

void ZuvRelationTies::grow() {
    std::vector<Slot> old = std::exchange(
        slots_, std::vector<Slot>(slots_.empty() ? kFirstCapacity : slots_.size() * 2));
    shift_ = 64 - std::countr_zero(slots_.size());
    for (const Slot& slot : old) {
        if (slot.relid != 0) slots_[slotOf(slot.relid)] = slot;
    }
}

void ZuvRelationTies::share(Slot& slot, const ZuvLocalIdent& holder) {
    int index = 0;
    if (freeLists_.empty()) {
        index = static_cast<int>(shared_.size());
        shared_.emplace_back();
    } else {
        index = freeLists_.back();
        freeLists_.pop_back();
    }
    shared_[static_cast<size_t>(index)] = {slot.holder, holder};
    slot.holder = ZuvLocalIdent(index, kSharedKind);
}

void ZuvRelationTies::unshare(Slot& slot) {
    std::vector<ZuvLocalIdent>& list = listOf(slot);
    const int index = slot.holder.getLid();
    slot.holder = list.front();
    list = {};
    freeLists_.push_back(index);
}

void ZuvRelationTies::vacate(size_t hole) {
    for (size_t next = (hole + 1) & mask(); slots_[next].relid != 0; next = (next + 1) & mask()) {
        const size_t home = homeOf(slots_[next].relid);
        if (((next - home) & mask()) >= ((next - hole) & mask())) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole] = Slot();
}
