#include "base/huge_page_regions.h"

#include <sys/mman.h>

#include <algorithm>

namespace {

std::uintptr_t roundUp(std::uintptr_t value, std::size_t alignment) {
    return (value + alignment - 1) & ~(static_cast<std::uintptr_t>(alignment) - 1);
}

}  // namespace

void* VwHugePageRegions::take(std::size_t size, std::size_t alignment) {
    alignment = std::max<std::size_t>(alignment, 1);
    std::uintptr_t start = roundUp(next_, alignment);
    if (next_ == 0 || start + size > end_ || start + size < start) {
        if (!reserve(size, alignment)) return nullptr;
        start = roundUp(next_, alignment);
    }
    next_ = start + size;
    return reinterpret_cast<void*>(start);
}

bool VwHugePageRegions::reserve(std::size_t size, std::size_t alignment) {
    // The slack lets the region start on a huge page and the piece on its
    // alignment whatever address the system gives.
    const std::size_t slack = std::max(kHugePage, alignment);
    const std::size_t bytes = std::max(kRegion, size) + slack;
    if (bytes < size) return false;
    void* region = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region == MAP_FAILED) return false;
    const auto begin = reinterpret_cast<std::uintptr_t>(region);
    next_ = roundUp(begin, kHugePage);
    end_ = begin + bytes;
    // A kernel that refuses the advice still serves small pages.
    madvise(reinterpret_cast<void*>(next_), end_ - next_, MADV_HUGEPAGE);
    return true;
}
