#pragma once

#include <utility>

// The block that the holders of one object share: the object and how many
// holders it has.
template <class T>
struct VwRefPtrBlock {
    T* object;
    int count;
};

// Shares one object among several holders and deletes it, through its virtual
// destructor, when the last holder lets go. Holders of one object are used on
// one thread: the count is a plain integer.
template <class T>
class VwRefPtr {
  public:
    // An empty holder: it shares nothing.
    VwRefPtr() = default;

    // A null object gets a block too, freed with its last holder.
    explicit VwRefPtr(T* object) : block_(new VwRefPtrBlock<T>{object, 1}) {}

    VwRefPtr(const VwRefPtr& other) : block_(other.block_) { share(); }

    VwRefPtr& operator=(const VwRefPtr& other) {
        if (block_ == other.block_) return *this;
        release();
        block_ = other.block_;
        share();
        return *this;
    }

    ~VwRefPtr() { release(); }

    T* get() const { return block_ ? block_->object : nullptr; }
    T* operator->() const { return get(); }

    // Gives up this holder's share; the last one deletes the object. The
    // holder forgets the block either way, so that a released holder is never
    // counted off twice.
    void release() {
        VwRefPtrBlock<T>* block = std::exchange(block_, nullptr);
        if (!block || --block->count > 0) return;
        delete block->object;
        delete block;
    }

  private:
    void share() {
        if (block_) ++block_->count;
    }

    VwRefPtrBlock<T>* block_ = nullptr;
};
