#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ZuvObject;

// Family ties are person references that carry a relation object, whose
// "sub-class" says what the tie is: the unions "mariage" and "concubinage",
// or a child relation held by the parent and pointing at the child.

// What a child relation makes of the child, by the relation's sub-class
// "child", "adopted", "foster" or "sealing"; the numbers are the codes that
// the family questions answer.
enum class ZuvChildRelation : std::uint8_t { kNone = 0, kChild, kAdopted, kFoster, kSealing };

// kNone for any text but the four sub-classes, exactly.
ZuvChildRelation ZuvChildRelationOf(const std::string& subClass);
// The sub-class; empty for kNone.
const char* ZuvChildRelationName(ZuvChildRelation relation);
// "child", "adopted", "foster" or "sealing", exactly.
bool ZuvIsChildRelation(const std::string& subClass);
// "child" 1, "adopted" 2, "foster" 3, "sealing" 4; any other text 0.
int ZuvChildRelationCode(const std::string& subClass);

// A person with the code of its tie.
struct ZuvRelative {
    ZuvObject* person = nullptr;
    int32_t code = 0;
};

// Two persons and a code. In a couple of parents the first is the husband
// and the second the wife; in a child entry the first is the other parent
// and the second the child. Either may be null.
struct ZuvCouple {
    ZuvObject* first = nullptr;
    ZuvObject* second = nullptr;
    int32_t code = 0;
};

using ZuvPersonList = std::vector<ZuvObject*>;
using ZuvRelativeList = std::vector<ZuvRelative>;
using ZuvCoupleList = std::vector<ZuvCouple>;

// The family questions asked of a person. Each finds the person's database
// by its identifier and throws the integer 0 when that database is not
// open; ties without a relation object, and persons that cannot be found,
// are passed over.
class ZuvPerson {
  public:
    // Partners of the unions the person holds, then of those that designate
    // it: a partner linked both ways is listed twice.
    static void getSpouses(const ZuvObject& person, ZuvPersonList& spouses);
    // Code 2 for an adopted child, 1 for any other.
    static void getChildren(const ZuvObject& person, ZuvRelativeList& children);
    // The biological parents as one couple, then each other parent with the
    // first of its spouses that is also a parent, under the child-relation code.
    static void getParentCouples(const ZuvObject& person, ZuvCoupleList& couples);
    // The children as (other parent, child, code) entries. With another
    // parent, the children shared with it; without, every child grouped by
    // its other parent, those without one first, leaving out children whose
    // other parent is in `passOver`. Each group's size is appended to `counts`.
    static void getChildRelations(const ZuvObject& person, ZuvObject* other,
                                  ZuvCoupleList& relations, const ZuvPersonList& passOver,
                                  std::vector<int>& counts);
    // The number of ancestor generations. Each ancestor is counted once
    // however many lines lead to it; a parent tie that loops back to a
    // person being counted adds nothing.
    static int getGenerationDepth(const ZuvObject& person);
};

// Whether the first of two parents is the husband: when "male", or when
// "undetermined" and the second is not "male".
bool ZuvFirstIsHusband(const std::string& firstGender, bool secondIsMale);
// Appends the couple with its husband first; nothing without a first person.
void ZuvAddParentCouple(ZuvObject* first, ZuvObject* second, int code, ZuvCoupleList& couples);
