#pragma once

#include <bit>
#include <cstddef>
#include <utility>
#include <vector>

// Elements by index, held in segments of doubling capacity, each reserved
// whole. Growing never copies or moves what is held: references stay valid,
// and the element that crosses a capacity costs no more than the others,
// however many are held (a vector copies them all at that moment).
template <typename T>
class ZuvSegmentedVector {
  public:
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }

    T& operator[](std::size_t index) {
        const Place at = placeOf(index);
        return segments[at.segment][at.offset];
    }
    const T& operator[](std::size_t index) const {
        const Place at = placeOf(index);
        return segments[at.segment][at.offset];
    }
    T& back() { return (*this)[count - 1]; }
    const T& back() const { return (*this)[count - 1]; }

    template <typename... Args>
    T& emplace_back(Args&&... args) {
        const Place at = placeOf(count);
        if (at.segment == segments.size()) {
            segments.emplace_back().reserve(kFirstSegment << at.segment);
        }
        ++count;
        return segments[at.segment].emplace_back(std::forward<Args>(args)...);
    }
    // Emptied segments keep their room for the elements that come back.
    void pop_back() { segments[placeOf(--count).segment].pop_back(); }
    // New elements are value-initialised.
    void grow(std::size_t size) {
        while (count < size) emplace_back();
    }
    void clear() {
        segments.clear();
        count = 0;
    }

  private:
    // The capacity of the first segment; each next one doubles it.
    static constexpr std::size_t kFirstSegment = 16;
    struct Place {
        std::size_t segment;
        std::size_t offset;
    };
    // Segment s starts at index kFirstSegment * (2^s - 1).
    static Place placeOf(std::size_t index) {
        const std::size_t segment = std::bit_width(index / kFirstSegment + 1) - 1;
        return {segment, index - kFirstSegment * ((std::size_t{1} << segment) - 1)};
    }

    std::vector<std::vector<T>> segments;
    std::size_t count = 0;
};
