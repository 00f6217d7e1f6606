// Compiled into every program that links tcmalloc through urdal_allocator:
// tcmalloc takes the memory of its heap from huge-page regions, falling back
// to its own system allocator when they are refused.
#include "base/huge_page_regions.h"

#include <gperftools/malloc_extension.h>

#include <cstddef>

namespace {

class VwHugePageSysAllocator final : public SysAllocator {
  public:
    explicit VwHugePageSysAllocator(SysAllocator* fallback) : fallback_(fallback) {}

    void* Alloc(std::size_t size, std::size_t* actualSize, std::size_t alignment) override {
        if (void* memory = regions_.take(size, alignment)) {
            if (actualSize != nullptr) *actualSize = size;
            return memory;
        }
        return fallback_ != nullptr ? fallback_->Alloc(size, actualSize, alignment) : nullptr;
    }

  private:
    SysAllocator* fallback_;
    VwHugePageRegions regions_;
};

// Installed before main, and never destroyed: tcmalloc may still grow its
// heap while static objects are destroyed.
const bool kInstalled = [] {
    MallocExtension* extension = MallocExtension::instance();
    extension->SetSystemAllocator(new VwHugePageSysAllocator(extension->GetSystemAllocator()));
    return true;
}();

}  // namespace
