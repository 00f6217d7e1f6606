#pragma once

#include "base/prefetch.h"
#include "timeline/model/reference.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

// The references that one object holds, or the mirrors filed under one
// target, as a view: valid until that list or its table changes.
class ZuvReferenceSpan : public std::span<const ZuvReference> {
  public:
    using std::span<const ZuvReference>::span;
    ZuvReferenceSpan(std::span<const ZuvReference> items) : std::span<const ZuvReference>(items) {}

    // Throws std::out_of_range past the end, as a vector's does.
    const ZuvReference& at(size_t index) const {
        if (index >= size()) throw std::out_of_range("ZuvReferenceSpan::at");
        return (*this)[index];
    }
};

// One list of references. Most objects hold one reference and most targets
// have one referrer: that one is kept in place, and only a longer list takes
// an array of its own, grown by half so that it wastes little. A list takes
// 20 bytes and needs only 4-byte alignment, so that it follows its key with
// no gap: after a key of 12 bytes, an entry of a table takes 32.
class ZuvReferenceRun {
  public:
    ZuvReferenceRun() = default;
    ZuvReferenceRun(const ZuvReferenceRun& other) {
        if (other.size() > 1) reserve(other.size());
        append(other.items());
    }
    ZuvReferenceRun(ZuvReferenceRun&& other) noexcept { swap(other); }
    ZuvReferenceRun& operator=(ZuvReferenceRun other) noexcept {
        swap(other);
        return *this;
    }
    ~ZuvReferenceRun() {
        if (onHeap()) delete[] heapData();
    }

    std::span<ZuvReference> items() { return {data(), size()}; }
    ZuvReferenceSpan items() const { return ZuvReferenceSpan(data(), size()); }
    size_t size() const { return count_ & ~kOnHeap; }
    bool empty() const { return size() == 0; }

    void push_back(const ZuvReference& reference) {
        const size_t count = size();
        if (count == 0 && !onHeap()) {
            std::construct_at(&storage_.one, reference);
        } else {
            if (count == capacity()) reserve(count + count / 2 + 1);
            heapData()[count] = reference;
        }
        ++count_;
    }
    void append(ZuvReferenceSpan references) {
        for (const ZuvReference& reference : references) push_back(reference);
    }
    void erase(size_t index) {
        std::span<ZuvReference> all = items();
        std::move(all.begin() + index + 1, all.end(), all.begin() + index);
        --count_;
    }
    // Keeps the order of what stays; answers how many went.
    template <class Removes>
    size_t eraseIf(Removes removes) {
        size_t kept = 0;
        for (ZuvReference& reference : items()) {
            if (!removes(reference)) data()[kept++] = reference;
        }
        const size_t removed = size() - kept;
        count_ = (count_ & kOnHeap) | static_cast<uint32_t>(kept);
        return removed;
    }
    void clear() { *this = ZuvReferenceRun(); }

  private:
    // The array's address is kept in two halves, which keeps the alignment
    // of the whole at that of a reference.
    struct Heap {
        uint32_t address[2];
        uint32_t capacity;
    };
    // A union member of a type without a trivial default constructor is made
    // alive explicitly; references are trivially copyable and destroyed.
    union Storage {
        Storage() : heap{} {}
        ZuvReference one;
        Heap heap;
    };
    static_assert(sizeof(ZuvReference*) == sizeof(Heap::address));
    // The top bit of the count tells an array from the reference in place.
    static constexpr uint32_t kOnHeap = uint32_t{1} << 31;

    bool onHeap() const { return (count_ & kOnHeap) != 0; }
    size_t capacity() const { return onHeap() ? storage_.heap.capacity : 1; }
    ZuvReference* heapData() const {
        ZuvReference* address = nullptr;
        std::memcpy(&address, storage_.heap.address, sizeof(address));
        return address;
    }
    ZuvReference* data() { return onHeap() ? heapData() : &storage_.one; }
    const ZuvReference* data() const { return onHeap() ? heapData() : &storage_.one; }
    void reserve(size_t capacity) {
        auto* grown = new ZuvReference[capacity];
        std::copy(data(), data() + size(), grown);
        if (onHeap()) delete[] heapData();
        Heap heap{{}, static_cast<uint32_t>(capacity)};
        std::memcpy(heap.address, &grown, sizeof(grown));
        storage_.heap = heap;
        count_ |= kOnHeap;
    }
    void swap(ZuvReferenceRun& other) noexcept {
        std::swap(count_, other.count_);
        std::swap(storage_, other.storage_);
    }

    uint32_t count_ = 0;
    Storage storage_;
};

static_assert(sizeof(ZuvReferenceRun) == 20 && alignof(ZuvReferenceRun) == 4);

// Lists of references filed under keys, for the hundreds of thousands of
// holders and targets of a large database: the lists lie side by side in
// blocks that never move (a list found stays where it is while others are
// filed), and a table of 32-bit slots finds them by key with linear probing.
// A list found is valid until its key is erased or it changes itself: erasing
// moves the last list into the gap.
template <class Key, class Hash>
class ZuvReferenceTable {
  public:
    struct Entry {
        Key key;
        ZuvReferenceRun list;
    };

    template <class Table, class Value>
    class Iterator {
      public:
        Iterator(Table* table, size_t index) : table_(table), index_(index) {}
        Value& operator*() const { return table_->entry(index_); }
        Value* operator->() const { return &table_->entry(index_); }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

      private:
        Table* table_;
        size_t index_;
    };
    using iterator = Iterator<ZuvReferenceTable, Entry>;
    using const_iterator = Iterator<const ZuvReferenceTable, const Entry>;

    ZuvReferenceTable() = default;
    ZuvReferenceTable(const ZuvReferenceTable& other) : slots_(other.slots_), shift_(other.shift_) {
        for (const Entry& entry : other) appendEntry(entry);
    }
    ZuvReferenceTable(ZuvReferenceTable&& other) noexcept { swap(other); }
    ZuvReferenceTable& operator=(ZuvReferenceTable other) noexcept {
        swap(other);
        return *this;
    }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size_); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Null when nothing is filed under the key.
    ZuvReferenceRun* find(const Key& key) {
        const size_t slot = slotOf(key);
        return slots_.empty() || slots_[slot] == 0 ? nullptr : &entry(slots_[slot] - 1).list;
    }
    const ZuvReferenceRun* find(const Key& key) const {
        return const_cast<ZuvReferenceTable*>(this)->find(key);
    }
    // The empty view when nothing is filed under the key.
    ZuvReferenceSpan lookup(const Key& key) const {
        const ZuvReferenceRun* list = find(key);
        return list == nullptr ? ZuvReferenceSpan() : list->items();
    }
    // The lists of many keys into `lists`, which has a place for each key
    // (std::invalid_argument otherwise), in the keys' order. Each pass over a
    // run of keys asks for the memory that the next one reads, so that the
    // cache misses of the run overlap, where lookups one after the other
    // would wait for each in turn; the last asks for the lists' own
    // references.
    void lookup(std::span<const Key> keys, std::span<ZuvReferenceSpan> lists) const {
        if (keys.size() != lists.size()) {
            throw std::invalid_argument("ZuvReferenceTable::lookup: not one list for each key");
        }
        for (size_t first = 0; first < keys.size(); first += kLookupRun) {
            const size_t count = std::min(kLookupRun, keys.size() - first);
            lookupRun(keys.subspan(first, count), lists.subspan(first, count));
        }
    }
    // Files an empty list under a new key.
    ZuvReferenceRun& operator[](const Key& key) {
        if ((size_ + 1) * 4 > slots_.size() * 3) rehash(slots_.empty() ? 16 : slots_.size() * 2);
        const size_t slot = slotOf(key);
        if (slots_[slot] == 0) {
            appendEntry(Entry{key, {}});
            slots_[slot] = static_cast<uint32_t>(size_);
        }
        return entry(slots_[slot] - 1).list;
    }
    // Takes the list filed under the key out of the table (an empty one when none).
    ZuvReferenceRun take(const Key& key) {
        const size_t slot = slots_.empty() ? 0 : slotOf(key);
        if (slots_.empty() || slots_[slot] == 0) return {};
        const size_t index = slots_[slot] - 1;
        ZuvReferenceRun list = std::move(entry(index).list);
        vacate(slot);
        fillGap(index);
        return list;
    }
    bool erase(const Key& key) {
        const size_t before = size_;
        take(key);
        return size_ != before;
    }
    void clear() { *this = ZuvReferenceTable(); }

  private:
    static constexpr size_t kBlockBits = 8;
    // The keys that a lookup of many hashes at once, their home slots kept on
    // the stack: enough for the misses of a run to overlap as far as the
    // processor can have them outstanding. The export of 100,000 persons,
    // which looks up its holders 512 at a time, takes no longer than with one
    // run of 512 (370 against 379 ms, medians of 15 alternated processes).
    static constexpr size_t kLookupRun = 64;
    static constexpr size_t kBlockSize = size_t{1} << kBlockBits;

    Entry& entry(size_t index) { return blocks_[index >> kBlockBits][index & (kBlockSize - 1)]; }
    const Entry& entry(size_t index) const {
        return blocks_[index >> kBlockBits][index & (kBlockSize - 1)];
    }
    // Fibonacci hashing: keys whose hashes differ only in their high bits
    // (kinds sharing a local id) still land apart.
    size_t homeOf(const Key& key) const {
        return static_cast<size_t>((uint64_t{Hash()(key)} * 0x9E3779B97F4A7C15ULL) >> shift_);
    }
    size_t mask() const { return slots_.size() - 1; }
    // The slot of the key, or the empty slot where it would go.
    size_t slotOf(const Key& key) const { return slots_.empty() ? 0 : probe(key, homeOf(key)); }
    // The same from the key's home slot, in a table with slots.
    size_t probe(const Key& key, size_t slot) const {
        while (slots_[slot] != 0 && !(entry(slots_[slot] - 1).key == key)) {
            slot = (slot + 1) & mask();
        }
        return slot;
    }
    // A run of at most kLookupRun keys, each hashed once.
    void lookupRun(std::span<const Key> keys, std::span<ZuvReferenceSpan> lists) const {
        if (slots_.empty()) {
            std::fill(lists.begin(), lists.end(), ZuvReferenceSpan());
            return;
        }
        size_t homes[kLookupRun];
        for (size_t at = 0; at < keys.size(); ++at) {
            homes[at] = homeOf(keys[at]);
            VwPrefetch(&slots_[homes[at]]);
        }
        for (size_t at = 0; at < keys.size(); ++at) {
            if (const uint32_t index = slots_[homes[at]]; index != 0) {
                VwPrefetch(&entry(index - 1));
            }
        }
        for (size_t at = 0; at < keys.size(); ++at) {
            const uint32_t index = slots_[probe(keys[at], homes[at])];
            lists[at] = index == 0 ? ZuvReferenceSpan() : entry(index - 1).list.items();
            VwPrefetch(lists[at].data());
        }
    }
    void appendEntry(const Entry& added) {
        if ((size_ >> kBlockBits) == blocks_.size()) {
            blocks_.push_back(std::make_unique<Entry[]>(kBlockSize));
        }
        entry(size_++) = added;
    }
    void swap(ZuvReferenceTable& other) noexcept {
        std::swap(slots_, other.slots_);
        std::swap(blocks_, other.blocks_);
        std::swap(size_, other.size_);
        std::swap(shift_, other.shift_);
    }
    void rehash(size_t capacity) {
        slots_.assign(capacity, 0);
        shift_ = 64;
        for (size_t bits = capacity; bits > 1; bits >>= 1) --shift_;
        for (size_t index = 0; index < size_; ++index) {
            size_t slot = homeOf(entry(index).key);
            while (slots_[slot] != 0) slot = (slot + 1) & mask();
            slots_[slot] = static_cast<uint32_t>(index + 1);
        }
    }
    // Empties a slot and shifts back the slots after it that probing would
    // otherwise no longer reach.
    void vacate(size_t hole) {
        for (size_t next = (hole + 1) & mask(); slots_[next] != 0; next = (next + 1) & mask()) {
            const size_t home = homeOf(entry(slots_[next] - 1).key);
            if (((next - home) & mask()) >= ((next - hole) & mask())) {
                slots_[hole] = slots_[next];
                hole = next;
            }
        }
        slots_[hole] = 0;
    }
    // Moves the last entry into the gap at `index`, so that the entries stay dense.
    void fillGap(size_t index) {
        const size_t last = size_ - 1;
        if (index != last) {
            slots_[slotOf(entry(last).key)] = static_cast<uint32_t>(index + 1);
            entry(index) = std::move(entry(last));
        }
        entry(last) = Entry();
        --size_;
    }

    std::vector<uint32_t> slots_;
    std::vector<std::unique_ptr<Entry[]>> blocks_;
    size_t size_ = 0;
    int shift_ = 64;
};
