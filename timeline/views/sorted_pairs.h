#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

// Lookups in vectors of pairs sorted by their first members: the flat form
// of a map, which a large view builds without an allocation per entry.

// The first entry whose key is not below the one given.
template <typename Pairs, typename Key>
auto ZuvLowerEntry(Pairs& pairs, const Key& key) {
    return std::ranges::lower_bound(
        pairs, key, std::less<>(), [](const auto& entry) -> const auto& { return entry.first; });
}

// The entry of the key, or the end.
template <typename Pairs, typename Key>
auto ZuvFindEntry(Pairs& pairs, const Key& key) {
    const auto entry = ZuvLowerEntry(pairs, key);
    return entry != pairs.end() && !(key < entry->first) ? entry : pairs.end();
}

// Puts the entry in its place, replacing the one of the same key; an entry
// past the last costs no search.
template <typename Key, typename Value>
void ZuvAssignEntry(std::vector<std::pair<Key, Value>>& pairs, const Key& key, const Value& value) {
    if (pairs.empty() || pairs.back().first < key) {
        pairs.emplace_back(key, value);
        return;
    }
    const auto entry = ZuvLowerEntry(pairs, key);
    if (entry != pairs.end() && !(key < entry->first)) {
        entry->second = value;
    } else {
        pairs.emplace(entry, key, value);
    }
}

// Adds entries sorted by key, each replacing the one of the same key: by
// taking or appending them when they all come after the last, else by one
// merge.
template <typename Key, typename Value>
void ZuvMergeEntries(std::vector<std::pair<Key, Value>>& pairs,
                     std::vector<std::pair<Key, Value>>&& entries) {
    if (entries.empty()) return;
    if (pairs.empty()) {
        pairs = std::move(entries);
        return;
    }
    if (pairs.back().first < entries.front().first) {
        pairs.insert(pairs.end(), std::make_move_iterator(entries.begin()),
                     std::make_move_iterator(entries.end()));
        return;
    }
    std::vector<std::pair<Key, Value>> merged;
    merged.reserve(pairs.size() + entries.size());
    const auto key = [](const auto& entry) -> const auto& { return entry.first; };
    std::ranges::set_union(entries, pairs, std::back_inserter(merged), std::less<>(), key, key);
    pairs = std::move(merged);
}
