/*
 * Evaluates one comparison of a criterion tree. It fetches the entry's side as text, either by
 * built-in id, from the user property registry, or as a list of types. Unless the comparison is
 * case-sensitive, it folds that text to lower case, then passes it with the stored value to the
 * subclass's compare. The operator table gives the parser one maker per word, and toString writes
 * the comparison back in the form the parser reads.
 */
#include "filemanager/filter_comparison.h"

#include "filemanager/content_search.h"
#include "filemanager/entry.h"
#include "filemanager/entry_property.h"
#include "filemanager/filter_text.h"

#include <array>
#include <atomic>

namespace {

void lowerInPlace(std::string& text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
}

// Held atomically so that a registry set from one thread is seen by evaluations running on others;
// each evaluation loads it afresh.
std::atomic<KyxEntryProperty*>& userPropertyRegistry() {
    static std::atomic<KyxEntryProperty*> registry{nullptr};
    return registry;
}

// The entry's side of a comparison goes through one buffer a thread, so a
// comparison allocates nothing once the buffer has grown.
std::string& scratchText() {
    thread_local std::string text;
    return text;
}

template <typename Comparison>
KyxCriterionPtr makeComparison(const KyxProperty& property, bool caseSensitive) {
    return KyxCriterionPtr(new Comparison(property, caseSensitive));
}

// The parser takes the first word found, so a word containing a shorter one precedes it: "!="
// before "=", ">=" before ">".
constexpr std::array<KyxComparisonOperator, 9> kOperators{{
    {"!=", makeComparison<KyxFilterNotEqual>},
    {">=", makeComparison<KyxFilterGreaterOrEqual>},
    {"<=", makeComparison<KyxFilterLessOrEqual>},
    {">", makeComparison<KyxFilterGreater>},
    {"<", makeComparison<KyxFilterLess>},
    {"=", makeComparison<KyxFilterEqual>},
    {"like-cs", makeComparison<KyxFilterLikeCs>},
    {"like", makeComparison<KyxFilterLike>},
    {"contains", makeComparison<KyxFilterContains>},
}};

// Only a name starting with "$" is looked up as a built-in, without the "$"; any other name gets 0
// and is read from the user registry.
int builtInId(const std::string& name) {
    return name.starts_with('$') ? KyxEntry::getPropertyId(name.substr(1)) : 0;
}

// A name that is a logical word is written against its operator, so that
// the word is not read as one.
bool isLogicalWord(const std::string& name) {
    return name == "not" || name == "or" || name == "xor" || name == "and";
}

}  // namespace

std::span<const KyxComparisonOperator> KyxComparisonOperators() { return kOperators; }

KyxFilterComparison::KyxFilterComparison(const KyxProperty& property, bool caseSensitive)
    : property_(property),
      caseSensitive_(caseSensitive),
      propertyId_(builtInId(property.getName())) {}

KyxFilterComparison::KyxFilterComparison(const std::string& name)
    : KyxFilterComparison(KyxProperty(name, ""), false) {}

std::string KyxFilterComparison::toString() const {
    if (property_.isEmpty()) return "\"\"";
    const std::string& name = property_.getName();
    // The "[" marker stands right before the operator, where the parser looks for it; a logical
    // word such as "or" is joined straight to its operator, as in "or=", then a space and the
    // quoted value.
    return KyxEscapeFilterName(name) + (isLogicalWord(name) ? "" : " ") +
           (caseSensitive_ ? "[" : "") + getOperatorName() + " " +
           KyxQuoteFilterValue(property_.getValue());
}

bool KyxFilterComparison::evaluate(const KyxEntry& entry) const {
    if (propertyId_ == 0) return evaluateUserProperty(entry);
    if (propertyId_ == KyxEntry::Type) return evaluateTypes(entry);
    std::string& text = scratchText();
    entry.getProperty(propertyId_, text);
    // Only the entry side is folded, and only ASCII A to Z, since a case-insensitive value was
    // lowered when parsed.
    if (!caseSensitive_) lowerInPlace(text);
    return compare(text, property_.getValue());
}

bool KyxFilterComparison::evaluateUserProperty(const KyxEntry& entry) const {
    KyxEntryProperty* registry = userPropertyRegistry().load();
    if (registry == nullptr) return false;
    std::string& text = scratchText();
    // The buffer first holds the entry's name for the registry lookup, then is overwritten with
    // the stored value before comparing.
    entry.getProperty(KyxEntry::Name, text);
    // The registry reports an empty file name; an entry without name has no properties.
    const KyxFileProperties* properties =
        text.empty() ? nullptr : registry->getProperties(text, false);
    const KyxProperty* stored = properties ? properties->get(property_.getName()) : nullptr;
    if (stored == nullptr) return false;
    text.assign(stored->getValue());
    if (!caseSensitive_) lowerInPlace(text);
    return compare(text, property_.getValue());
}

void KyxSetUserPropertyRegistry(KyxEntryProperty* registry) {
    userPropertyRegistry().store(registry);
}

// "=" holds when one type gives true; any other operator when every type does.
// An entry without types satisfies every comparison on Type.
bool KyxFilterComparison::evaluateTypes(const KyxEntry& entry) const {
    std::list<std::string> types;
    entry.getTypes(types);
    // For example, with types "text" and "source", "= text" returns true at "text", while "!=
    // text" returns false there, since every type must differ.
    const bool any = isSatisfiedByAnyType();
    for (std::string& type : types) {
        if (!caseSensitive_) lowerInPlace(type);
        const bool result = compare(type, property_.getValue());
        if (any && result) return true;
        if (!any && !result) return false;
    }
    return !any || types.empty();
}

bool KyxFilterLikeCs::compare(const std::string& a, const std::string& b) const {
    return KyxWildcard(b, true).matches(a);
}

KyxFilterLike::KyxFilterLike(const KyxProperty& property, bool caseSensitive)
    : KyxFilterComparison(property, caseSensitive), wildcard_(property.getValue(), true) {}

KyxFilterLike::KyxFilterLike(const std::string& name)
    : KyxFilterComparison(name), wildcard_("", true) {}

KyxFilterLike::KyxFilterLike(const KyxFilterLike& other)
    : KyxFilterComparison(other.getProperty(), other.isCaseSensitive()),
      wildcard_(other.wildcard_) {}

KyxCriterionPtr KyxFilterLike::clone() const { return KyxCriterionPtr(new KyxFilterLike(*this)); }

bool KyxFilterLike::compare(const std::string& a, const std::string&) const {
    return wildcard_.matches(a);
}

// The file named by the entry's full name is searched whenever the property is $Content or
// $Location; the entry's own text for that property is never read.
bool KyxFilterContains::evaluate(const KyxEntry& entry) const {
    const int id = getPropertyId();
    if (id != KyxEntry::Content && id != KyxEntry::Location) return false;
    return compare(entry.getFullName(), getValue());
}

bool KyxFilterContains::compare(const std::string& path, const std::string& value) const {
    return KyxFileHasLineWith(path, value, !isCaseSensitive());
}
