#include "filemanager/filter_comparison.h"

#include "base/file_utils.h"
#include "filemanager/content_search.h"
#include "filemanager/entry.h"

#include <algorithm>
#include <array>

namespace {

// Lowers ASCII capitals in place: the entry's text goes through one buffer a
// thread, so a comparison allocates nothing once the buffer has grown.
void lowerInPlace(std::string& text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
}

std::string& scratchText() {
    thread_local std::string text;
    return text;
}

template <typename Comparison>
KyxCriterionPtr makeComparison(const std::string& name, const std::string& value,
                               bool caseSensitive) {
    return KyxCriterionPtr(new Comparison(name, value, caseSensitive));
}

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

int builtInId(const std::string& name) {
    return name.starts_with('$') ? KyxEntry::getPropertyId(name.substr(1)) : 0;
}

}  // namespace

std::span<const KyxComparisonOperator> KyxComparisonOperators() { return kOperators; }

KyxFilterComparison::KyxFilterComparison(const std::string& name, const std::string& value,
                                         bool caseSensitive)
    : name_(VwIsValidFileName(name) ? name : ""),
      value_(name_.empty() ? "" : value),
      caseSensitive_(caseSensitive),
      propertyId_(builtInId(name_)) {}

KyxFilterComparison::KyxFilterComparison(const std::string& name)
    : KyxFilterComparison(name, "", false) {}

std::string KyxFilterComparison::toString() const {
    if (name_.empty()) return "\"\"";
    return name_ + " " + (caseSensitive_ ? "[" : "") + getOperatorName() + " \\\"" + value_ +
           "\\\"";
}

bool KyxFilterComparison::evaluate(const KyxEntry& entry) const {
    if (propertyId_ == 0) return evaluateUserProperty(entry);
    if (propertyId_ == KyxEntry::Type) return evaluateTypes(entry);
    std::string& text = scratchText();
    entry.getProperty(propertyId_, text);
    if (!caseSensitive_) lowerInPlace(text);
    return compare(text, value_);
}

bool KyxFilterComparison::evaluateUserProperty(const KyxEntry&) const { return false; }

// "=" holds when one type gives true; any other operator when every type does.
// An entry without types satisfies every comparison on Type.
bool KyxFilterComparison::evaluateTypes(const KyxEntry& entry) const {
    std::list<std::string> types;
    entry.getTypes(types);
    const bool any = isSatisfiedByAnyType();
    for (std::string& type : types) {
        if (!caseSensitive_) lowerInPlace(type);
        const bool result = compare(type, value_);
        if (any && result) return true;
        if (!any && !result) return false;
    }
    return !any || types.empty();
}

bool KyxFilterLikeCs::compare(const std::string& a, const std::string& b) const {
    return KyxWildcard(b, true).matches(a);
}

KyxFilterLike::KyxFilterLike(const std::string& name, const std::string& value, bool caseSensitive)
    : KyxFilterComparison(name, value, caseSensitive), wildcard_(getValue(), true) {}

KyxFilterLike::KyxFilterLike(const std::string& name)
    : KyxFilterComparison(name), wildcard_("", true) {}

KyxFilterLike::KyxFilterLike(const KyxFilterLike& other)
    : KyxFilterComparison(other.getName(), other.getValue(), other.isCaseSensitive()),
      wildcard_(other.wildcard_) {}

KyxCriterionPtr KyxFilterLike::clone() const { return KyxCriterionPtr(new KyxFilterLike(*this)); }

bool KyxFilterLike::compare(const std::string& a, const std::string&) const {
    return wildcard_.matches(a);
}

bool KyxFilterContains::evaluate(const KyxEntry& entry) const {
    const int id = getPropertyId();
    if (id != KyxEntry::Content && id != KyxEntry::Location) return false;
    return compare(entry.getFullName(), getValue());
}

bool KyxFilterContains::compare(const std::string& path, const std::string& value) const {
    return KyxFileHasLineWith(path, value, !isCaseSensitive());
}
