#pragma once

#include "dates/time_codes.h"
#include "dates/time_parser.h"
#include "timeline/model/person.h"

#include <cstdint>
#include <string_view>

// GEDCOM's words that the reader, the import and the export share: the tags
// of the events that they carry, the words of dates, the words of child
// links, and the property that keeps a family role.

// The events that the import makes and the export writes.
namespace ZuvGedcomTag {
inline constexpr const char* kBirth = "BIRT";
inline constexpr const char* kDeath = "DEAT";
inline constexpr const char* kTitle = "TITL";
inline constexpr const char* kMarriage = "MARR";
inline constexpr const char* kEngagement = "ENGA";
}  // namespace ZuvGedcomTag

// A calendar escape, which starts a date of its calendar ("@#DJULIAN@ 1700").
struct ZuvGedcomCalendarEscape {
    std::string_view text;
    const wchar_t* calendar;  // the calendar's key name; null for the Gregorian calendar
    // Whether the calendar's years were once counted from 25 March, so that
    // its dates may bear a dual year ("16 JAN 1725/26").
    bool dualYears;
};

inline constexpr ZuvGedcomCalendarEscape kZuvGedcomCalendarEscapes[] = {
    {"@#DGREGORIAN@", nullptr, true},   {"@#DJULIAN@", L"julian", true},
    {"@#DFRENCH R@", L"french", false}, {"@#DHEBREW@", L"hebrew", false},
    {"@#DROMAN@", L"roman", false},     {"@#DUNKNOWN@", L"unknown", false},
};

// The escape of the calendar of the key name; null for the Gregorian one.
const ZuvGedcomCalendarEscape* ZuvGedcomEscapeOf(std::wstring_view calendar);

// The months of the Gregorian and the Julian calendar: the words that the
// date parser reads, so that it reads GEDCOM's dates.
inline constexpr const auto& kZuvGedcomMonths = kZuvMonthWords;
// The word after a year before the year 1 ("44 B.C.", "15 MAR 44 B.C."):
// GEDCOM counts no year 0.
inline constexpr std::string_view kZuvGedcomBeforeChrist = "B.C.";
// The spellings of that word that the import reads, in any case: GEDCOM's
// own, which the export writes, and those of other programs ("0201 BC",
// "11 MAR 585 BCE").
inline constexpr std::string_view kZuvGedcomBeforeChristSpellings[] = {
    kZuvGedcomBeforeChrist, "B.C", "BC", "BCE", "B.C.E."};
// The months of the French republican calendar, in its order: the
// complementary days are its thirteenth month.
inline constexpr std::string_view kZuvGedcomRepublicanMonths[] = {
    "VEND", "BRUM", "FRIM", "NIVO", "PLUV", "VENT", "GERM",
    "FLOR", "PRAI", "MESS", "THER", "FRUC", "COMP"};

// A word before a date alone and the modifier of the time that it gives.
struct ZuvGedcomQualifier {
    std::string_view word;
    ZuvTimeModifier modifier;
};

// The qualifiers of a date alone; the first of a modifier is the one written.
// These words, those of ranges and periods and INT are read in any case, and
// the abbreviations among them with a full stop ("Abt.", "Bet."), as other
// programs write them; the export writes them in capitals.
inline constexpr ZuvGedcomQualifier kZuvGedcomQualifiers[] = {
    {"ABT", ZuvTimeModifier::MOD_AROUND}, {"CAL", ZuvTimeModifier::MOD_AROUND},
    {"EST", ZuvTimeModifier::MOD_AROUND}, {"BEF", ZuvTimeModifier::MOD_BEFORE},
    {"AFT", ZuvTimeModifier::MOD_AFTER},
};

// The words of ranges ("BET 1900 AND 1910") and periods ("FROM 1900 TO
// 1910"). FROM or TO alone qualifies its date: a period open at one side.
namespace ZuvGedcomRangeWord {
inline constexpr std::string_view kBetween = "BET";
inline constexpr std::string_view kAnd = "AND";
inline constexpr std::string_view kFrom = "FROM";
inline constexpr std::string_view kTo = "TO";
}  // namespace ZuvGedcomRangeWord
// The word before an interpreted date, whose phrase in brackets follows it
// ("INT 1900 (in the war)"); the date is read as the date it stands for.
inline constexpr std::string_view kZuvGedcomInterpreted = "INT";

// The modifier of a qualifier, FROM and TO included; MOD_NONE for an empty
// word and MOD_AROUND for one not known.
ZuvTimeModifier ZuvGedcomModifierOf(std::wstring_view qualifier);
// The qualifier that the export writes for the modifier; empty for one that
// GEDCOM has no word for.
std::string_view ZuvGedcomQualifierOf(ZuvTimeModifier modifier);

// Who adopted a child of a family: the "3 ADOP" line under an adoption's
// FAMC.
enum class ZuvGedcomAdopter : std::uint8_t { kNone = 0, kHusband, kWife, kBoth };

// "HUSB", "WIFE", "BOTH"; "BOTH" for kNone, as an adoption that names no
// adopter is the couple's.
const char* ZuvGedcomAdopterName(ZuvGedcomAdopter adopter);
// kHusband for "HUSB", kWife for "WIFE", kBoth for any other word.
ZuvGedcomAdopter ZuvGedcomAdopterOf(std::string_view word);

// The PEDI word of a child relation: "birth" for a plain child link (and for
// kNone), the relation's own sub-class otherwise.
const char* ZuvGedcomPedigreeName(ZuvChildRelation relation);
// The child relation of a PEDI word; kChild for any word but "adopted",
// "foster" and "sealing" ("birth" and "child" among them).
ZuvChildRelation ZuvGedcomPedigreeOf(std::string_view word);

// The property of a family tie (a marriage, an engagement, a child relation)
// that keeps the role, "husband" or "wife", that the tie's holder had in the
// family read from a file, so that the family is written back with the same
// roles. Kept only where the sexes alone would not give those roles.
inline constexpr const char* kZuvGedcomFamilyRole = "family role";
