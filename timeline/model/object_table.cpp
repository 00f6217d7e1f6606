/*
 * Keeps object pointers by local id in two stores. A vector of slots holds ids from 0 up to its
 * size, and an ordered map holds negative ids and ids past the slots. Iteration runs through the
 * map's negative entries, then the filled slots, then the rest of the map, which gives id order
 * throughout. put grows the slots when an id is close enough to the count and moves in any map
 * entries that now fit. erase trims empty slots off the end, and count_ counts live entries in
 * both stores.
 */
#include "timeline/model/object_table.h"

#include <stdexcept>

namespace {

// Slots the table may hold beyond twice its objects, so that a small table
// that starts at a modest id still indexes it.
constexpr std::size_t kSlotSlack = 1024;

}  // namespace

ZuvObjectTable::value_type ZuvObjectTable::const_iterator::operator*() const {
    // A slot entry is built from its index; a map entry is copied out.
    if (slot_ != kInSparse) return {static_cast<int>(slot_), table_->slots_[slot_]};
    return *sparse_;
}

ZuvObjectTable::const_iterator& ZuvObjectTable::const_iterator::operator++() {
    // From the last negative map entry the next step goes to the filled slots. With ids -3, 0 and
    // 5, the step after -3 reaches slot 0.
    if (slot_ != kInSparse) return *this = table_->fromSlot(slot_ + 1);
    const bool below = sparse_->first < 0;
    ++sparse_;
    if (below && (sparse_ == table_->sparse_.end() || sparse_->first >= 0)) {
        *this = table_->fromSlot(0);
    }
    return *this;
}

ZuvObjectTable::const_iterator ZuvObjectTable::const_iterator::operator++(int) {
    const_iterator before = *this;
    ++*this;
    return before;
}

ZuvObjectTable::const_iterator& ZuvObjectTable::const_iterator::operator--() {
    if (slot_ != kInSparse) return *this = table_->beforeSlot(slot_);
    // Stepping back from the first non-negative map entry, or from end(), goes to the last filled
    // slot. When there is none, beforeSlot falls back to the last negative map entry.
    if (sparse_ == table_->upperSparse()) return *this = table_->beforeSlot(table_->slots_.size());
    --sparse_;
    return *this;
}

ZuvObjectTable::const_iterator ZuvObjectTable::const_iterator::operator--(int) {
    const_iterator before = *this;
    --*this;
    return before;
}

bool ZuvObjectTable::const_iterator::operator==(const const_iterator& other) const {
    // Slot iterators compare by index alone. Their map iterator plays no part.
    return slot_ == other.slot_ && (slot_ != kInSparse || sparse_ == other.sparse_);
}

ZuvObject* ZuvObjectTable::get(int lid) const {
    if (lid >= 0 && static_cast<size_type>(lid) < slots_.size()) return slots_[lid];
    auto found = sparse_.find(lid);
    return found == sparse_.end() ? nullptr : found->second;
}

ZuvObjectTable::const_iterator ZuvObjectTable::find(int lid) const {
    if (lid >= 0 && static_cast<size_type>(lid) < slots_.size()) {
        // An erased slot still exists but is empty, so it answers end() rather than pointing at
        // it.
        return slots_[lid] != nullptr ? const_iterator(this, lid, sparse_.end()) : end();
    }
    // A missing id gives the map's end(), which compares equal to end().
    return {this, const_iterator::kInSparse, sparse_.find(lid)};
}

ZuvObject* ZuvObjectTable::at(int lid) const {
    ZuvObject* object = get(lid);
    if (object == nullptr) throw std::out_of_range("no object under this local id");
    return object;
}

ZuvObjectTable::const_iterator ZuvObjectTable::lower_bound(int lid) const {
    // Past the slots, only the map can hold the id.
    if (lid >= 0 && static_cast<size_type>(lid) >= slots_.size()) {
        return {this, const_iterator::kInSparse, sparse_.lower_bound(lid)};
    }
    if (lid >= 0) return fromSlot(lid);
    auto found = sparse_.lower_bound(lid);
    // A negative lid starts at the first negative map entry at or above it, and otherwise at slot
    // 0.
    if (found != sparse_.end() && found->first < 0) return {this, const_iterator::kInSparse, found};
    return fromSlot(0);
}

ZuvObject* ZuvObjectTable::put(int lid, ZuvObject* object) {
    // In an empty table, id 1000 is below 2 × 1 + 1024 = 1026 and takes a slot, while id 5000 goes
    // to the map.
    if (lid >= 0 && static_cast<size_type>(lid) >= slots_.size() && fitsSlots(lid)) {
        growSlots(lid);
    }
    ZuvObject* displaced = nullptr;
    if (lid >= 0 && static_cast<size_type>(lid) < slots_.size()) {
        displaced = std::exchange(slots_[lid], object);
    } else {
        ZuvObject*& entry = sparse_[lid];
        displaced = std::exchange(entry, object);
    }
    // count_ grows only for a new id; replacing an object leaves it as it was.
    if (displaced == nullptr) ++count_;
    return displaced;
}

ZuvObject* ZuvObjectTable::erase(int lid) {
    ZuvObject* removed = nullptr;
    if (lid >= 0 && static_cast<size_type>(lid) < slots_.size()) {
        removed = std::exchange(slots_[lid], nullptr);
        // Deleting the newest objects gives their slots back.
        while (!slots_.empty() && slots_.back() == nullptr) slots_.pop_back();
    } else if (auto found = sparse_.find(lid); found != sparse_.end()) {
        removed = found->second;
        sparse_.erase(found);
    }
    if (removed != nullptr) --count_;
    return removed;
}

void ZuvObjectTable::clear() {
    slots_.clear();
    sparse_.clear();
    count_ = 0;
}

bool ZuvObjectTable::fitsSlots(int lid) const {
    // count_ + 1 counts the object about to be stored.
    return static_cast<size_type>(lid) < 2 * (count_ + 1) + kSlotSlack;
}

void ZuvObjectTable::growSlots(int lid) {
    const size_type oldSize = slots_.size();
    slots_.resize(static_cast<size_type>(lid) + 1, nullptr);
    // Ids that waited in the map for their slot move into it.
    auto first = sparse_.lower_bound(static_cast<int>(oldSize));
    auto last = sparse_.upper_bound(lid);
    for (auto it = first; it != last; ++it) slots_[it->first] = it->second;
    sparse_.erase(first, last);
}

ZuvObjectTable::const_iterator ZuvObjectTable::fromSlot(size_type slot) const {
    for (; slot < slots_.size(); ++slot) {
        if (slots_[slot] != nullptr) return {this, slot, sparse_.end()};
    }
    // When no filled slot is left, iteration goes on at the map's first non-negative entry, which
    // may be end().
    return {this, const_iterator::kInSparse, upperSparse()};
}

ZuvObjectTable::const_iterator ZuvObjectTable::beforeSlot(size_type slot) const {
    while (slot > 0) {
        --slot;
        if (slots_[slot] != nullptr) return {this, slot, sparse_.end()};
    }
    // When no filled slot comes before, the answer is the map entry just before upperSparse, which
    // is the last negative one.
    return {this, const_iterator::kInSparse, std::prev(upperSparse())};
}
