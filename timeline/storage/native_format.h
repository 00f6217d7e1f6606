#pragma once

#include "dates/time_codes.h"

#include <string>
#include <string_view>

class ZuvPropertySet;

// The vocabulary of native database files ("UDX"), shared by the readers and
// the writer so that both sides name every element, attribute and value the
// same way. Names are the XML library's UTF-16 strings: the readers compare
// them as the parser hands them over and the writer passes them straight on.
namespace ZuvUdx {

// Elements.
inline constexpr char16_t kDatabase[] = u"database";
inline constexpr char16_t kPropertySet[] = u"property-set";
inline constexpr char16_t kProperty[] = u"property";
inline constexpr char16_t kName[] = u"name";
inline constexpr char16_t kDesc[] = u"desc";
inline constexpr char16_t kGroup[] = u"group";
inline constexpr char16_t kObject[] = u"object";
inline constexpr char16_t kExtends[] = u"extends";
inline constexpr char16_t kDating[] = u"dating";
inline constexpr char16_t kDateTime[] = u"date-time";
inline constexpr char16_t kReference[] = u"reference";
inline constexpr char16_t kGis[] = u"gis";
inline constexpr char16_t kPropertyManager[] = u"property-manager";
inline constexpr char16_t kWorkspace[] = u"workspace";

// Attributes of "database".
inline constexpr char16_t kAbout[] = u"rdf:about";
inline constexpr char16_t kUname[] = u"uname";
inline constexpr char16_t kVersion[] = u"version";
inline constexpr char16_t kUrdalVersion[] = u"ur-dal-version";
// Of "property".
inline constexpr char16_t kPropertyName[] = u"name";
inline constexpr char16_t kPropertyValue[] = u"value";
// Of "name" and "desc".
inline constexpr char16_t kLanguage[] = u"lg";
inline constexpr char16_t kText[] = u"val";
// Of "group".
inline constexpr char16_t kObjectTypeName[] = u"object-type-name";
// Of "object".
inline constexpr char16_t kUrl[] = u"url";
inline constexpr char16_t kPicture[] = u"pic";
inline constexpr char16_t kId[] = u"id";
inline constexpr char16_t kParentId[] = u"pid";
inline constexpr char16_t kParentType[] = u"p-type";
// Of "extends".
inline constexpr char16_t kRemoteId[] = u"rem-id";
inline constexpr char16_t kExtendsDatabase[] = u"dburi";
// Of "dating".
inline constexpr char16_t kAutoSize[] = u"auto-size";
inline constexpr char16_t kAutoSizeLink[] = u"auto-size-link";
// Of "date-time".
inline constexpr char16_t kFormat[] = u"format";
inline constexpr char16_t kCalendar[] = u"calendar";
inline constexpr char16_t kModifier[] = u"mod";
// Of "reference" ("id" as on "object").
inline constexpr char16_t kType[] = u"type";
inline constexpr char16_t kRelationId[] = u"oid";
inline constexpr char16_t kConnectionKind[] = u"c-kind";
inline constexpr char16_t kReferenceDatabase[] = u"db-uri";

// Values.
inline constexpr char16_t kTrue[] = u"true";
inline constexpr char16_t kFalse[] = u"false";
inline constexpr char16_t kNoParent[] = u"null";
inline constexpr char16_t kAggregation[] = u"agg";
// The version that the writer writes, and the product version beside it.
inline constexpr char16_t kWrittenVersion[] = u"1.4";
inline constexpr char16_t kProductVersion[] = u"1.1.5.4";
inline constexpr char kDefaultCalendar[] = "gregorian";

// Namespaces of the root element and of "rdf:about".
inline constexpr char16_t kNamespace[] = u"http://www.sorbek-software.com/2005/ur-dal";
inline constexpr char16_t kRdfNamespace[] = u"http://www.w3.org/1999/02/22-rdf-syntax-ns#";

// The database's "format" property of a native database.
inline constexpr char kFormatProperty[] = "format";
inline constexpr char kFormatValue[] = "UDX (1.3)";
inline constexpr char kUrdalVersionProperty[] = "ur-dal-version";

// The properties that a database read from a file gets when its own
// "property-set" ends, each only when it has none of that name.
struct DefaultProperty {
    const char* name;
    const char* value;
    bool readOnly;
    bool persistent;
};
inline constexpr DefaultProperty kDefaultProperties[] = {
    {"author", "", false, true},       {"version", "", false, true},
    {"copyright", "", false, true},    {kFormatProperty, kFormatValue, true, false},
    {"charset", "UTF-8", true, false},
};

// Adds to the set each default property that it has no property of that
// name for.
void addDefaultProperties(ZuvPropertySet& properties);

// The database's own properties that a file can give but no user may edit.
bool isReadOnlyDatabaseProperty(const std::string& name);

// The word of a date's modifier; empty for none (the attribute is left out).
std::u16string_view modifierWord(ZuvTimeModifier modifier);
// Unknown, empty and "at" words all read as no modifier.
ZuvTimeModifier modifierOfWord(std::u16string_view word);

// The "type" of a reference of that kind ("gt", "location", "mobject",
// "event", "person", "work", "relation"); empty for other kinds.
std::u16string_view referenceTypeName(int referenceKind);
// The kind of reference that a reader records for a "type"; 0 (not
// recorded) for unknown types.
int referenceKindOfType(std::u16string_view type);

}  // namespace ZuvUdx
