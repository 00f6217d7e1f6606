#pragma once

#include "timeline/model/person.h"

#include <cstdint>
#include <string_view>

// The words of a GEDCOM file's child links, shared by the import and the
// export, and the property that keeps a family role.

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
