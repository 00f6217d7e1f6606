#include "timeline/model/database_name.h"

#include <deque>
#include <mutex>
#include <string_view>
#include <unordered_map>

// Never destroyed: handles held by other statics may outlive any table that
// static destruction would take away. A deque keeps its texts where they are
// when it grows.
uint32_t ZuvDatabaseName::intern(const std::string& text) {
    static std::mutex mutex;
    static auto* texts = new std::deque<std::string>();
    static auto* indices = new std::unordered_map<std::string_view, uint32_t>();
    const std::lock_guard<std::mutex> lock(mutex);
    if (auto found = indices->find(text); found != indices->end()) return found->second;
    // Index 0 is the empty name, which needs no text.
    const auto index = static_cast<uint32_t>(texts->size() + 1);
    const std::string& kept = texts->emplace_back(text);
    // Only the slots of handles given out are ever read: a block's memory
    // is left untouched until names fill it.
    const std::string**& block = kTexts[index >> kBlockBits];
    if (block == nullptr) block = new const std::string*[kBlockSize];
    block[index & (kBlockSize - 1)] = &kept;
    indices->emplace(kept, index);
    return index;
}

ZuvDatabaseName::ZuvDatabaseName(const std::string& text)
    : index_(text.empty() ? 0 : intern(text)) {}
