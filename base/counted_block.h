#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

template <class Block>
class VwBlockHolder;

// A block of data that copies share until one of them changes it, counting
// its holders itself so that each holder pays one pointer. A block derives
// from it and starts with one holder, which a VwBlockHolder takes over.
class VwCountedBlock {
  public:
    VwCountedBlock() = default;
    VwCountedBlock(const VwCountedBlock&) = delete;
    VwCountedBlock& operator=(const VwCountedBlock&) = delete;

  protected:
    ~VwCountedBlock() = default;

  private:
    template <class Block>
    friend class VwBlockHolder;

    std::atomic<std::uint32_t> holders_{1};
};

// One holder of a counted block, or of none. Copies share the block and the
// last holder to let go deletes it. A holder alone with its block may change
// it in place (`exclusive`); a change to a shared block is made in a new
// block of the changer's own.
//
// The holders of one block may live on several threads. A new share needs no
// ordering, as it is copied from a holder that already keeps the block alive.
// Letting go publishes the holder's reads of the block (release); the last
// holder, before it deletes the block, and a holder that finds itself alone,
// before it changes the block, see them all (acquire).
template <class Block>
class VwBlockHolder {
  public:
    VwBlockHolder() = default;
    // Takes over the one holder that a new block starts with.
    explicit VwBlockHolder(Block* made) noexcept : block_(made) {}
    VwBlockHolder(const VwBlockHolder& other) noexcept : block_(other.block_) {
        if (block_) holders().fetch_add(1, std::memory_order_relaxed);
    }
    VwBlockHolder(VwBlockHolder&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    VwBlockHolder& operator=(VwBlockHolder other) noexcept {
        std::swap(block_, other.block_);
        return *this;
    }
    ~VwBlockHolder() { reset(); }

    const Block* get() const noexcept { return block_; }
    const Block* operator->() const noexcept { return block_; }
    explicit operator bool() const noexcept { return block_ != nullptr; }

    // The block, to change in place, when no other holder shares it; null
    // when it is shared or there is none.
    Block* exclusive() noexcept {
        return block_ && holders().load(std::memory_order_acquire) == 1 ? block_ : nullptr;
    }

    // Lets go of the block; the last holder deletes it.
    void reset() noexcept {
        if (block_ && holders().fetch_sub(1, std::memory_order_acq_rel) == 1) delete block_;
        block_ = nullptr;
    }

  private:
    std::atomic<std::uint32_t>& holders() const noexcept {
        return static_cast<VwCountedBlock*>(block_)->holders_;
    }

    Block* block_ = nullptr;
};
