#pragma once

#include <cstddef>
#include <cstdint>

// Hands out memory for an allocator's heap from large regions of address
// space that the kernel may back with huge pages. A large heap filled one
// small page at a time pays a page fault for every 4 KiB, which dominates the
// first load of a big database; a huge page costs one fault for 2 MiB and
// spares the processor's page-table walks on the random lookups that follow.
// Pieces are never given back: the allocator above keeps its heap. Not
// locked: the allocator calls it under its own lock.
class VwHugePageRegions {
  public:
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
    // Address space reserved at a time; only what is touched becomes memory.
    static constexpr std::size_t kRegion = std::size_t{64} << 20;

    // `size` bytes aligned on `alignment` (a power of two), or null when the
    // system refuses the address space.
    void* take(std::size_t size, std::size_t alignment);

  private:
    bool reserve(std::size_t size, std::size_t alignment);

    std::uintptr_t next_ = 0;
    std::uintptr_t end_ = 0;
};
