/*
 * Numbers each distinct id 1, 2, ... in the order it was first added, and finds the number again
 * from the id. The texts sit end to end in one string, with each one's end offset kept by number.
 * The probed table holds only numbers and hash tags, and it is grown before it passes half full.
 */
#include "timeline/storage/gedcom_ids.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

namespace {

constexpr std::size_t kFirstSlots = 64;

std::size_t hashOf(std::string_view id) { return std::hash<std::string_view>()(id); }

// The high bits of the hash: the low ones give the slot's place.
std::uint32_t tagOf(std::size_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

}  // namespace

int ZuvGedcomIds::add(std::string_view id) {
    // This check runs before probing, even for an id that is already held. For example, 32 ids in
    // 64 slots make a 33rd add double the table to 128.
    if ((ends.size() + 1) * 2 > slots.size()) grow();
    const std::size_t hash = hashOf(id);
    Slot& slot = slots[slotOf(id, hash)];
    if (slot.number == 0) {
        texts += id;
        ends.push_back(texts.size());
        slot.number = static_cast<std::uint32_t>(ends.size());
        slot.tag = tagOf(hash);
    }
    return static_cast<int>(slot.number);
}

int ZuvGedcomIds::find(std::string_view id) const {
    if (slots.empty()) return 0;
    return static_cast<int>(slots[slotOf(id, hashOf(id))].number);
}

std::size_t ZuvGedcomIds::slotOf(std::string_view id, std::size_t hash) const {
    const std::size_t mask = slots.size() - 1;
    const std::uint32_t tag = tagOf(hash);
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots[at];
        if (slot.number == 0 || (slot.tag == tag && idOf(slot.number) == id)) return at;
    }
}

std::string_view ZuvGedcomIds::idOf(std::uint32_t number) const {
    // With ends {4, 9}, number 2 reads texts[4, 9).
    const std::size_t start = number == 1 ? 0 : ends[number - 2];
    return std::string_view(texts).substr(start, ends[number - 1] - start);
}

void ZuvGedcomIds::grow() {
    const std::vector<Slot> old =
        std::exchange(slots, std::vector<Slot>(std::max(kFirstSlots, slots.size() * 2)));
    const std::size_t mask = slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.number == 0) continue;
        // The old ids are all distinct, so each one goes to the first empty slot without any
        // compare.
        std::size_t at = hashOf(idOf(slot.number)) & mask;
        while (slots[at].number != 0) at = (at + 1) & mask;
        slots[at] = slot;
    }
}
