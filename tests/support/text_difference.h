#pragma once

#include <sstream>
#include <string>

namespace urdal::test {

// The first line where two long texts part, numbered, with both versions of
// it; empty when the texts are equal. A failure then shows the line at fault
// instead of two texts of many kilobytes.
inline std::string firstDifference(const std::string& left, const std::string& right) {
    std::istringstream a(left);
    std::istringstream b(right);
    std::string lineA;
    std::string lineB;
    for (int number = 1;; ++number) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) return {};
        if (!moreA || !moreB || lineA != lineB) {
            return "line " + std::to_string(number) + ":\n" + lineA + "\n" + lineB;
        }
    }
}

}  // namespace urdal::test
