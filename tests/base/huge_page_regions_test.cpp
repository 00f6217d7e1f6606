/*
 * Tests VwHugePageRegions::take, which hands out memory pieces of a given size and alignment.
 * Pieces come back aligned, writable and at rising addresses, and a request larger than kRegion
 * still succeeds. A size that cannot be met gives null and does not stop later requests from being
 * served.
 */
#include "base/huge_page_regions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

std::uintptr_t address(const void* piece) { return reinterpret_cast<std::uintptr_t>(piece); }

TEST(HugePageRegionsTest, PiecesAreAlignedWritableAndApart) {
    VwHugePageRegions regions;
    struct Case {
        std::size_t size;
        std::size_t alignment;
    };
    // Sizes and alignments range from 1 byte up to 2 MiB, including a 3-byte piece aligned to 2
    // MiB.
    const Case cases[] = {{100, 1}, {8192, 8192}, {1 << 20, 4096}, {3, 2 << 20}, {8192, 8192}};
    std::uintptr_t lastEnd = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        void* piece = regions.take(c.size, c.alignment);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(address(piece) % c.alignment, 0u);
        // Pieces of one region follow one another.
        EXPECT_GE(address(piece), lastEnd);
        std::memset(piece, 0xA5, c.size);
        lastEnd = address(piece) + c.size;
    }
}

TEST(HugePageRegionsTest, ARequestBeyondARegionGetsOneOfItsOwn) {
    VwHugePageRegions regions;
    ASSERT_NE(regions.take(16, 16), nullptr);
    // kRegion plus three huge pages is more than one region holds, so the test writes its first
    // and last byte.
    const std::size_t large = VwHugePageRegions::kRegion + 3 * VwHugePageRegions::kHugePage;
    auto* piece = static_cast<unsigned char*>(regions.take(large, 8192));
    ASSERT_NE(piece, nullptr);
    piece[0] = 1;
    piece[large - 1] = 2;
    EXPECT_EQ(piece[0] + piece[large - 1], 3);
    // What the large piece left of its region serves the next request.
    EXPECT_NE(regions.take(64, 64), nullptr);
}

TEST(HugePageRegionsTest, AnImpossibleRequestAnswersNull) {
    VwHugePageRegions regions;
    // A size near the largest size_t cannot be served; take must answer null, and the object must
    // still serve a small request.
    EXPECT_EQ(regions.take(std::numeric_limits<std::size_t>::max() - 100, 8), nullptr);
    EXPECT_NE(regions.take(64, 64), nullptr);
}

}  // namespace
