/*
 * Maps date modifiers to their attribute words and reference kinds to their "type" names, in both
 * directions, using two small tables searched in order. It also fills database properties from the
 * default list and checks names against the read-only list. A lookup returns the first matching
 * entry. A value in neither table gives an empty view, MOD_NONE or ZUV_REF_NONE, so an empty or
 * unknown word reads as nothing recorded.
 */
#include "timeline/storage/native_format.h"

#include "timeline/model/property_bag.h"
#include "timeline/model/reference.h"

#include <algorithm>
#include <iterator>

namespace ZuvUdx {

namespace {

struct ModifierWord {
    ZuvTimeModifier modifier;
    std::u16string_view word;
};

constexpr ModifierWord kModifierWords[] = {
    {ZuvTimeModifier::MOD_AROUND, u"around"},  {ZuvTimeModifier::MOD_BEGINNING, u"begin"},
    {ZuvTimeModifier::MOD_MIDDLE, u"middle"},  {ZuvTimeModifier::MOD_END, u"end"},
    {ZuvTimeModifier::MOD_BEFORE, u"before"},  {ZuvTimeModifier::MOD_AFTER, u"after"},
    {ZuvTimeModifier::MOD_OPEN, u"not-ended"}, {ZuvTimeModifier::MOD_DEATH, u"death"},
    {ZuvTimeModifier::MOD_FROM, u"from"},      {ZuvTimeModifier::MOD_TO, u"to"},
};

struct ReferenceType {
    int kind;
    std::u16string_view type;
};

constexpr ReferenceType kReferenceTypes[] = {
    {ZUV_REF_GIS, u"gt"},
    {ZUV_REF_LOC, u"location"},
    {ZUV_REF_MOBJ, u"mobject"},
    {ZUV_REF_EVENT, u"event"},
    {ZUV_REF_PERSON, u"person"},
    {ZUV_REF_WORK, u"work"},
    {ZUV_REF_RELATION, u"relation"},
};

constexpr const char* kReadOnlyDatabaseProperties[] = {"creation date", "last modification date",
                                                       "URL"};

}  // namespace

// Each default keeps its own read-only and persistent flags and gets false as the last argument,
// where the reader passes ZuvIsInternalProperty for the properties it reads.
void addDefaultProperties(ZuvPropertySet& properties) {
    for (const DefaultProperty& property : kDefaultProperties) {
        properties.add(property.name, ZuvPropertyValue(property.value, property.readOnly,
                                                       property.persistent, false));
    }
}

// The match is exact and case-sensitive: "URL" is read-only, "url" is not.
bool isReadOnlyDatabaseProperty(const std::string& name) {
    return std::find(std::begin(kReadOnlyDatabaseProperties), std::end(kReadOnlyDatabaseProperties),
                     name) != std::end(kReadOnlyDatabaseProperties);
}

// MOD_NONE has no entry, so it gives an empty view; for each listed modifier, modifierOfWord of
// its word returns that modifier again.
std::u16string_view modifierWord(ZuvTimeModifier modifier) {
    for (const ModifierWord& entry : kModifierWords) {
        if (entry.modifier == modifier) return entry.word;
    }
    return {};
}

ZuvTimeModifier modifierOfWord(std::u16string_view word) {
    for (const ModifierWord& entry : kModifierWords) {
        if (entry.word == word) return entry.modifier;
    }
    return ZuvTimeModifier::MOD_NONE;
}

std::u16string_view referenceTypeName(int referenceKind) {
    for (const ReferenceType& entry : kReferenceTypes) {
        if (entry.kind == referenceKind) return entry.type;
    }
    return {};
}

// Type names compare exactly, so "Event" or an empty type gives ZUV_REF_NONE.
int referenceKindOfType(std::u16string_view type) {
    for (const ReferenceType& entry : kReferenceTypes) {
        if (entry.type == type) return entry.kind;
    }
    return ZUV_REF_NONE;
}

}  // namespace ZuvUdx
