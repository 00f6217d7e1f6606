#include "timeline/storage/gedcom_words.h"

#include <array>
#include <string>
#include <utility>

namespace {

// GEDCOM's word for a plain child link; its other pedigree words are the
// model's own sub-classes.
constexpr const char* kBirth = "birth";

constexpr std::array<std::pair<ZuvGedcomAdopter, const char*>, 3> kAdopterWords = {{
    {ZuvGedcomAdopter::kHusband, "HUSB"},
    {ZuvGedcomAdopter::kWife, "WIFE"},
    {ZuvGedcomAdopter::kBoth, "BOTH"},
}};

}  // namespace

const char* ZuvGedcomAdopterName(ZuvGedcomAdopter adopter) {
    for (const auto& [known, word] : kAdopterWords) {
        if (known == adopter) return word;
    }
    return "BOTH";
}

ZuvGedcomAdopter ZuvGedcomAdopterOf(std::string_view word) {
    for (const auto& [adopter, known] : kAdopterWords) {
        if (known == word) return adopter;
    }
    return ZuvGedcomAdopter::kBoth;
}

const char* ZuvGedcomPedigreeName(ZuvChildRelation relation) {
    const bool plain = relation == ZuvChildRelation::kNone || relation == ZuvChildRelation::kChild;
    return plain ? kBirth : ZuvChildRelationName(relation);
}

ZuvChildRelation ZuvGedcomPedigreeOf(std::string_view word) {
    // "birth", and "child" as earlier exports wrote it, fall to a plain link.
    const ZuvChildRelation relation = ZuvChildRelationOf(std::string(word));
    return relation == ZuvChildRelation::kNone ? ZuvChildRelation::kChild : relation;
}
