#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The record ids of a GEDCOM file ("@I1@"), each given a number in the order
// it was first added: 1, 2, ... A large file holds hundreds of thousands of
// ids, looked up again for every family and every link, so they are kept in
// a few flat arrays rather than a node per id.
class ZuvGedcomIds {
  public:
    // The number of the id; a new id is added and gets the next number.
    int add(std::string_view id);
    // The number of the id, 0 when it was never added.
    int find(std::string_view id) const;
    int size() const { return static_cast<int>(ends.size()); }

  private:
    // An id number (0 for an empty slot) with bits of the id's hash that the
    // slot's place does not give: a slot that differs there is passed over
    // without reading the id. Eight bytes, as a large file has a million.
    struct Slot {
        std::uint32_t number = 0;
        std::uint32_t tag = 0;
    };

    // The slot that holds the id, or the empty slot where it would go.
    std::size_t slotOf(std::string_view id, std::size_t hash) const;
    std::string_view idOf(std::uint32_t number) const;
    void grow();

    std::string texts;              // the ids one after another
    std::vector<std::size_t> ends;  // where each id ends in `texts`
    // Open addressing with linear probing over a power of two of slots, at
    // most half of them used.
    std::vector<Slot> slots;
};
