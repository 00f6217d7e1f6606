#pragma once

#include "base/wildcard.h"
#include "filemanager/filter_criterion.h"
#include "filemanager/property.h"

#include <span>
#include <string>
#include <string_view>

// Compares one property of an entry, as text, with a value. Without the "["
// marker both sides are compared in lower case (the value is stored so).
class KyxFilterComparison : public KyxFilterCriterion {
  public:
    bool isComparison() const override { return true; }
    std::string toString() const override;
    bool evaluate(const KyxEntry& entry) const override;

    virtual const char* getOperatorName() const = 0;
    // `entryText` is the entry's side, `value` the criterion's.
    virtual bool compare(const std::string& entryText, const std::string& value) const = 0;

    bool isCaseSensitive() const { return caseSensitive_; }
    // 0 for a user property, else the id of a built-in entry property.
    int getPropertyId() const { return propertyId_; }
    const KyxProperty& getProperty() const { return property_; }
    const std::string& getValue() const { return property_.getValue(); }

  protected:
    KyxFilterComparison(const KyxProperty& property, bool caseSensitive);
    // The value is then empty.
    explicit KyxFilterComparison(const std::string& name);

    // On Type: whether one of the entry's types suffices, or all must agree.
    virtual bool isSatisfiedByAnyType() const { return false; }

  private:
    bool evaluateUserProperty(const KyxEntry& entry) const;
    bool evaluateTypes(const KyxEntry& entry) const;

    KyxProperty property_;
    bool caseSensitive_;
    int propertyId_;
};

// The shared clone of the comparisons: a new one of the same class from the
// same property and flag.
template <typename Derived>
class KyxComparisonOf : public KyxFilterComparison {
  public:
    KyxComparisonOf(const KyxProperty& property, bool caseSensitive)
        : KyxFilterComparison(property, caseSensitive) {}
    explicit KyxComparisonOf(const std::string& name) : KyxFilterComparison(name) {}
    KyxCriterionPtr clone() const override {
        return KyxCriterionPtr(new Derived(getProperty(), isCaseSensitive()));
    }
};

// Texts order byte-wise, bytes as unsigned, a proper prefix first.
class KyxFilterEqual final : public KyxComparisonOf<KyxFilterEqual> {
  public:
    using KyxComparisonOf::KyxComparisonOf;
    const char* getOperatorName() const override { return "="; }
    bool compare(const std::string& a, const std::string& b) const override { return a == b; }

  protected:
    bool isSatisfiedByAnyType() const override { return true; }
};

class KyxFilterNotEqual final : public KyxComparisonOf<KyxFilterNotEqual> {
  public:
    using KyxComparisonOf::KyxComparisonOf;
    const char* getOperatorName() const override { return "!="; }
    bool compare(const std::string& a, const std::string& b) const override { return a != b; }
};

class KyxFilterLess final : public KyxComparisonOf<KyxFilterLess> {
  public:
    using KyxComparisonOf::KyxComparisonOf;
    const char* getOperatorName() const override { return "<"; }
    bool compare(const std::string& a, const std::string& b) const override { return a < b; }
};

class KyxFilterLessOrEqual final : public KyxComparisonOf<KyxFilterLessOrEqual> {
  public:
    using KyxComparisonOf::KyxComparisonOf;
    const char* getOperatorName() const override { return "<="; }
    bool compare(const std::string& a, const std::string& b) const override { return !(b < a); }
};

class KyxFilterGreater final : public KyxComparisonOf<KyxFilterGreater> {
  public:
    using KyxComparisonOf::KyxComparisonOf;
    const char* getOperatorName() const override { return ">"; }
    bool compare(const std::string& a, const std::string& b) const override { return b < a; }
};

class KyxFilterGreaterOrEqual final : public KyxComparisonOf<KyxFilterGreaterOrEqual> {
  public:
    using KyxComparisonOf::KyxComparisonOf;
    const char* getOperatorName() const override { return ">="; }
    bool compare(const std::string& a, const std::string& b) const override { return !(a < b); }
};

// Matches the whole entry text against a wildcard compiled from the value at
// each evaluation.
class KyxFilterLikeCs final : public KyxComparisonOf<KyxFilterLikeCs> {
  public:
    using KyxComparisonOf::KyxComparisonOf;
    const char* getOperatorName() const override { return "like-cs"; }
    bool compare(const std::string& a, const std::string& b) const override;
};

// Matches the whole entry text against a wildcard compiled once, from the
// value, when the comparison is built.
class KyxFilterLike final : public KyxFilterComparison {
  public:
    KyxFilterLike(const KyxProperty& property, bool caseSensitive);
    explicit KyxFilterLike(const std::string& name);
    KyxCriterionPtr clone() const override;
    const char* getOperatorName() const override { return "like"; }
    bool compare(const std::string& a, const std::string& b) const override;

  private:
    // The clone copies the compiled wildcard rather than compiling it again.
    KyxFilterLike(const KyxFilterLike& other);

    KyxWildcard wildcard_;
};

// Searches the entry's own file, line by line, for the value. Only the
// properties that name the entry's file ($Content, $Location) are searched:
// a path taken from any other text is never opened.
class KyxFilterContains final : public KyxComparisonOf<KyxFilterContains> {
  public:
    using KyxComparisonOf::KyxComparisonOf;
    const char* getOperatorName() const override { return "contains"; }
    bool evaluate(const KyxEntry& entry) const override;
    // True when `path` names a regular file one of whose lines holds `value`.
    bool compare(const std::string& path, const std::string& value) const override;
};

// One comparison operator word and the maker of its comparison.
struct KyxComparisonOperator {
    std::string_view word;
    KyxCriterionPtr (*make)(const KyxProperty& property, bool caseSensitive);
};

// The operator words in the order the parser tries them: a word that holds
// another ("!=" and "=", "like-cs" and "like") comes first.
std::span<const KyxComparisonOperator> KyxComparisonOperators();

class KyxEntryProperty;

// The registry of user properties that comparisons read (the file manager's
// own, set by whoever owns it); without one, comparisons on user properties
// are false. The registry is only read, never changed.
void KyxSetUserPropertyRegistry(KyxEntryProperty* registry);
