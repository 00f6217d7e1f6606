#pragma once

#include <cstddef>

// Asking ahead for memory that a walk reads soon: in a large model the
// objects lie all over the heap, beyond the caches, and a walk that waited
// for each of them in turn would spend most of its time waiting. Built with
// URDAL_NO_PREFETCH, every helper does nothing, so that a benchmark can show
// what the asking earns.

// How many items ahead of its use a walk asks for an item's memory: far
// enough for the memory to arrive, near enough that it is still cached when
// the walk gets there. On the GEDCOM export of 100,000 persons, asking ahead
// saves 15 % of the processor time (332 against 390 ms, medians of eleven
// fresh processes; bench/gedcom_export.sh --without prefetching).
inline constexpr std::size_t kVwPrefetchDistance = 8;

inline constexpr std::size_t kVwCacheLineSize = 64;

// The cache line of the address.
inline void VwPrefetch(const void* address) {
#ifndef URDAL_NO_PREFETCH
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// Every cache line of the bytes.
inline void VwPrefetchBytes(const void* address, std::size_t size) {
    const char* bytes = static_cast<const char*>(address);
    for (std::size_t at = 0; at < size; at += kVwCacheLineSize) VwPrefetch(bytes + at);
    if (size > 0) VwPrefetch(bytes + size - 1);
}

// Every cache line of the object; nothing for null.
template <class Object>
void VwPrefetchObject(const Object* object) {
    if (object != nullptr) VwPrefetchBytes(object, sizeof(Object));
}

// The object of the item that a walk at `at` reaches kVwPrefetchDistance
// items later, when there is one.
template <class Items, class ObjectOf>
void VwPrefetchAhead(const Items& items, std::size_t at, ObjectOf objectOf) {
    if (at + kVwPrefetchDistance < items.size()) {
        VwPrefetchObject(objectOf(items[at + kVwPrefetchDistance]));
    }
}
