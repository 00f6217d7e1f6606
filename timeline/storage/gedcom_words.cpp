#include "timeline/storage/gedcom_words.h"

#include <array>
#include <utility>

namespace {

// The words of the file are the model's own sub-classes.
constexpr std::array<std::pair<ZuvChildRelation, const char*>, 4> kPedigreeWords = {{
    {ZuvChildRelation::kChild, "child"},
    {ZuvChildRelation::kAdopted, "adopted"},
    {ZuvChildRelation::kFoster, "foster"},
    {ZuvChildRelation::kSealing, "sealing"},
}};

constexpr std::array<std::pair<ZuvGedcomAdopter, const char*>, 3> kAdopterWords = {{
    {ZuvGedcomAdopter::kHusband, "HUSB"},
    {ZuvGedcomAdopter::kWife, "WIFE"},
    {ZuvGedcomAdopter::kBoth, "BOTH"},
}};

// The word of the value in the table, or the table's first word.
template <class Value, std::size_t kSize>
const char* wordOf(const std::array<std::pair<Value, const char*>, kSize>& words, Value value,
                   const char* otherwise) {
    for (const auto& [known, word] : words) {
        if (known == value) return word;
    }
    return otherwise;
}

// The value of the word in the table, or `otherwise`.
template <class Value, std::size_t kSize>
Value valueOf(const std::array<std::pair<Value, const char*>, kSize>& words, std::string_view word,
              Value otherwise) {
    for (const auto& [value, known] : words) {
        if (known == word) return value;
    }
    return otherwise;
}

}  // namespace

const char* ZuvGedcomAdopterName(ZuvGedcomAdopter adopter) {
    return wordOf(kAdopterWords, adopter, "BOTH");
}

ZuvGedcomAdopter ZuvGedcomAdopterOf(std::string_view word) {
    return valueOf(kAdopterWords, word, ZuvGedcomAdopter::kBoth);
}

const char* ZuvGedcomPedigreeName(ZuvChildRelation relation) {
    return wordOf(kPedigreeWords, relation, "child");
}

ZuvChildRelation ZuvGedcomPedigreeOf(std::string_view word) {
    return valueOf(kPedigreeWords, word, ZuvChildRelation::kChild);
}
