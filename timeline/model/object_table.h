#pragma once

#include <cstddef>
#include <iterator>
#include <limits>
#include <map>
#include <utility>
#include <vector>

class ZuvObject;

// Objects by local id, in id order; the table does not own them. Databases
// hand out ids in sequence, so most ids index a slot of one pointer (a
// deleted id leaves an empty slot, and nothing moves). Ids that a slot
// cannot hold without reserving far more slots than there are objects
// (negative ids, or ids far past the count, as a file may give) go to an
// ordered map, so no id makes the table allocate beyond its objects.
class ZuvObjectTable {
    using Sparse = std::map<int, ZuvObject*>;

  public:
    using key_type = int;
    using mapped_type = ZuvObject*;
    using value_type = std::pair<int, ZuvObject*>;
    using size_type = std::size_t;

    // Entries are made on reading: the iterator answers a pair by value.
    class const_iterator {
      public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = ZuvObjectTable::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = value_type;
        struct pointer {
            value_type entry;
            const value_type* operator->() const { return &entry; }
        };

        const_iterator() = default;
        value_type operator*() const;
        pointer operator->() const { return {**this}; }
        const_iterator& operator++();
        const_iterator operator++(int);
        const_iterator& operator--();
        const_iterator operator--(int);
        bool operator==(const const_iterator& other) const;

      private:
        friend class ZuvObjectTable;
        static constexpr size_type kInSparse = static_cast<size_type>(-1);

        const_iterator(const ZuvObjectTable* table, size_type slot, Sparse::const_iterator sparse)
            : table_(table), slot_(slot), sparse_(sparse) {}

        const ZuvObjectTable* table_ = nullptr;
        // A slot index, or kInSparse when the entry (or the end) is in the map.
        size_type slot_ = kInSparse;
        Sparse::const_iterator sparse_;
    };
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    ZuvObjectTable() = default;

    size_type size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const_iterator begin() const { return lower_bound(std::numeric_limits<int>::min()); }
    const_iterator end() const { return {this, const_iterator::kInSparse, sparse_.end()}; }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    // Null when absent.
    ZuvObject* get(int lid) const;
    const_iterator find(int lid) const;
    size_type count(int lid) const { return get(lid) != nullptr ? 1 : 0; }
    // std::out_of_range when absent.
    ZuvObject* at(int lid) const;
    // The first entry whose id is not less than lid.
    const_iterator lower_bound(int lid) const;

    // Stores a non-null object under lid and answers the one it displaced
    // (null when there was none), for its owner to delete.
    ZuvObject* put(int lid, ZuvObject* object);
    // Answers the object removed, null when absent.
    ZuvObject* erase(int lid);
    void clear();

  private:
    // Whether lid may have a slot without the slots outgrowing the objects.
    bool fitsSlots(int lid) const;
    void growSlots(int lid);
    // The first entry at or after the slot.
    const_iterator fromSlot(size_type slot) const;
    // The last entry before the slot.
    const_iterator beforeSlot(size_type slot) const;
    // Where the map's entries past the slots begin.
    Sparse::const_iterator upperSparse() const { return sparse_.lower_bound(0); }

    // Slot i holds id i; every id in the map is negative or past the slots.
    std::vector<ZuvObject*> slots_;
    Sparse sparse_;
    size_type count_ = 0;
};
