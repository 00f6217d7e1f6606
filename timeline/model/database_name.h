#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A database's unique name as references carry it: a 32-bit handle on the
// one copy of the text that the whole process keeps. Handles of equal texts
// are equal, so that comparing two costs no string comparison, and copying
// one costs no allocation however long the name; being half a pointer, it
// keeps the hundreds of thousands of references of a large database small.
// Texts are kept until the process ends (there are as many as database names
// ever met), so the text a handle gives stays valid for as long as anything
// holds the handle. Safe to make from any thread.
class ZuvDatabaseName {
  public:
    // The empty name.
    ZuvDatabaseName() = default;
    explicit ZuvDatabaseName(const std::string& text);

    const std::string& get() const {
        return index_ == 0 ? kEmpty : *kTexts[index_ >> kBlockBits][index_ & (kBlockSize - 1)];
    }
    bool empty() const { return index_ == 0; }
    // Equal for equal names, as the handle stands for the text.
    size_t hash() const { return index_; }

    bool operator==(const ZuvDatabaseName& other) const { return index_ == other.index_; }

  private:
    static constexpr unsigned kBlockBits = 16;
    static constexpr uint32_t kBlockSize = uint32_t{1} << kBlockBits;
    inline static const std::string kEmpty;
    // The texts by handle, in blocks that are filled once and never move, so
    // that a handle is read without a lock: a handle made by one thread and
    // passed to another carries the ordering that makes its text visible.
    inline static const std::string** kTexts[size_t{1} << (32 - kBlockBits)] = {};

    static uint32_t intern(const std::string& text);

    uint32_t index_ = 0;
};
