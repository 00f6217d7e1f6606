#include "timeline/storage/gedcom_ids.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

constexpr std::size_t kFirstSlots = 64;

std::size_t hashOf(std::string_view id) { return std::hash<std::string_view>()(id); }

}  // namespace

int ZuvGedcomIds::add(std::string_view id) {
    if ((ends.size() + 1) * 2 > slots.size()) grow();
    Slot& slot = slots[slotOf(id, hashOf(id))];
    if (slot.number == 0) {
        texts += id;
        ends.push_back(texts.size());
        slot.number = static_cast<std::uint32_t>(ends.size());
        slot.length = static_cast<std::uint8_t>(std::min(id.size(), Slot::kShort + 1));
        id.copy(slot.start, Slot::kShort);
    }
    return static_cast<int>(slot.number);
}

int ZuvGedcomIds::find(std::string_view id) const {
    if (slots.empty()) return 0;
    return static_cast<int>(slots[slotOf(id, hashOf(id))].number);
}

std::size_t ZuvGedcomIds::slotOf(std::string_view id, std::size_t hash) const {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        if (slots[at].number == 0 || holds(slots[at], id)) return at;
    }
}

bool ZuvGedcomIds::holds(const Slot& slot, std::string_view id) const {
    if (id.size() <= Slot::kShort) {
        return slot.length == id.size() && id == std::string_view(slot.start, id.size());
    }
    return slot.length > Slot::kShort && idOf(slot) == id;
}

std::string_view ZuvGedcomIds::idOf(const Slot& slot) const {
    if (slot.length <= Slot::kShort) return std::string_view(slot.start, slot.length);
    const std::size_t start = slot.number == 1 ? 0 : ends[slot.number - 2];
    return std::string_view(texts).substr(start, ends[slot.number - 1] - start);
}

void ZuvGedcomIds::grow() {
    const std::vector<Slot> old =
        std::exchange(slots, std::vector<Slot>(std::max(kFirstSlots, slots.size() * 2)));
    const std::size_t mask = slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.number == 0) continue;
        std::size_t at = hashOf(idOf(slot)) & mask;
        while (slots[at].number != 0) at = (at + 1) & mask;
        slots[at] = slot;
    }
}
