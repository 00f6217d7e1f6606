/*
 * Translates between GEDCOM's words and the model's values: calendar key names to their escapes,
 * date qualifiers to time modifiers and back, adopter words to ZuvGedcomAdopter and back, and PEDI
 * words to child relations and back. Each lookup walks a small constant table in order, so the
 * first matching entry wins. Each lookup falls back to a fixed answer, or to null or an empty
 * view, when nothing matches, and none of them fails.
 */
#include "timeline/storage/gedcom_words.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace {

// GEDCOM's word for a plain child link; its other pedigree words are the
// model's own sub-classes.
constexpr const char* kBirth = "birth";

// kNone has no entry here, so ZuvGedcomAdopterName falls through to its "BOTH" default for it.
constexpr std::array<std::pair<ZuvGedcomAdopter, const char*>, 3> kAdopterWords = {{
    {ZuvGedcomAdopter::kHusband, "HUSB"},
    {ZuvGedcomAdopter::kWife, "WIFE"},
    {ZuvGedcomAdopter::kBoth, "BOTH"},
}};

// Whether the decoded text is the word, letter for letter.
bool isWord(std::wstring_view text, std::string_view word) {
    // Widens each letter and compares it as it stands. Lengths must agree and case is not folded,
    // so "abt" does not match "ABT".
    return std::equal(text.begin(), text.end(), word.begin(), word.end(),
                      [](wchar_t c, char letter) { return c == static_cast<wchar_t>(letter); });
}

}  // namespace

// The Gregorian entry has a null calendar and is skipped, so no key name finds it and the
// Gregorian calendar gets null. For example, L"julian" gives the "@#DJULIAN@" entry.
const ZuvGedcomCalendarEscape* ZuvGedcomEscapeOf(std::wstring_view calendar) {
    for (const ZuvGedcomCalendarEscape& escape : kZuvGedcomCalendarEscapes) {
        if (escape.calendar != nullptr && calendar == escape.calendar) return &escape;
    }
    return nullptr;
}

// FROM and TO are range words outside the qualifier table, so they are tried first. Any other
// non-empty word not in the table, such as "XYZ", becomes MOD_AROUND.
ZuvTimeModifier ZuvGedcomModifierOf(std::wstring_view qualifier) {
    using namespace ZuvGedcomRangeWord;
    if (qualifier.empty()) return ZuvTimeModifier::MOD_NONE;
    if (isWord(qualifier, kFrom)) return ZuvTimeModifier::MOD_FROM;
    if (isWord(qualifier, kTo)) return ZuvTimeModifier::MOD_TO;
    for (const ZuvGedcomQualifier& known : kZuvGedcomQualifiers) {
        if (isWord(qualifier, known.word)) return known.modifier;
    }
    return ZuvTimeModifier::MOD_AROUND;
}

// Walks the table in order, so MOD_AROUND writes "ABT" and never "CAL" or "EST".
std::string_view ZuvGedcomQualifierOf(ZuvTimeModifier modifier) {
    if (modifier == ZuvTimeModifier::MOD_FROM) return ZuvGedcomRangeWord::kFrom;
    if (modifier == ZuvTimeModifier::MOD_TO) return ZuvGedcomRangeWord::kTo;
    for (const ZuvGedcomQualifier& known : kZuvGedcomQualifiers) {
        if (known.modifier == modifier) return known.word;
    }
    return {};
}

const char* ZuvGedcomAdopterName(ZuvGedcomAdopter adopter) {
    for (const auto& [known, word] : kAdopterWords) {
        if (known == adopter) return word;
    }
    return "BOTH";
}

// The match is exact, so "husb" or an empty word gives kBoth.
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

// When ZuvChildRelationOf gives kNone for the word, the result becomes kChild, so this never
// returns kNone.
ZuvChildRelation ZuvGedcomPedigreeOf(std::string_view word) {
    // "birth", and "child" as earlier exports wrote it, fall to a plain link.
    const ZuvChildRelation relation = ZuvChildRelationOf(std::string(word));
    return relation == ZuvChildRelation::kNone ? ZuvChildRelation::kChild : relation;
}
