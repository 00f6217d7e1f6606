#pragma once

#include "base/ref_ptr.h"
#include "timeline/model/filter.h"
#include "timeline/model/filter_pattern.h"

#include <string>
#include <vector>

class ZuvFilterOperator;

// A filter that compares one attribute of an object with a pattern.
class ZuvBasicFilter : public ZuvFilter {
  public:
    virtual void setProperty(const std::string& property) = 0;
    virtual std::string getProperty() const = 0;
    virtual void setOperation(const std::string& operation) = 0;
    virtual std::string getOperation() const = 0;
    virtual void setAlgorithm(const std::string& algorithm) = 0;
    virtual std::string getAlgorithm() const = 0;
    virtual void setPattern(const ZuvFilterPattern& pattern) = 0;
    virtual ZuvFilterPattern getPattern() const = 0;
};

// The basic filters' common part: the attribute name, the pattern and the
// operator. The operator and the algorithm are fixed when the filter is made.
class ZuvPropertyFilter : public ZuvBasicFilter {
  public:
    ZuvPropertyFilter(const std::string& property, const ZuvFilterOperator* op,
                      const ZuvFilterPattern& pattern);

    void setProperty(const std::string& property) override { property_ = property; }
    std::string getProperty() const override { return property_; }
    void setOperation(const std::string&) override {}
    std::string getOperation() const override;
    void setAlgorithm(const std::string&) override {}
    void setPattern(const ZuvFilterPattern& pattern) override { pattern_ = pattern; }
    ZuvFilterPattern getPattern() const override { return pattern_; }
    // "cl=<class>&scl=<sub-class>" for a pattern of exactly three "::" parts.
    std::string getText() const override;

    using ZuvFilter::match;

  protected:
    // The object when the operator accepts its attribute, else null.
    ZuvObject* matchItself(ZuvObject* object) const;
    // The object when one of its links (or, `fromOthers`, a link held by
    // another object towards it) joins it to the pattern's object.
    ZuvObject* matchLinked(ZuvObject* object, bool fromOthers) const;

  private:
    std::string property_;
    ZuvFilterPattern pattern_;
    const ZuvFilterOperator* operator_;
};

// Tests the object itself only.
class ZuvStrictFilter : public ZuvPropertyFilter {
  public:
    using ZuvFilter::match;
    using ZuvPropertyFilter::ZuvPropertyFilter;
    ZuvObject* match(ZuvObject* object, bool noDescent, Visited& visited) const override;
    std::string getAlgorithm() const override { return "strict"; }
};

// Tests the aggregated children first, then the object.
class ZuvChildsFilter : public ZuvPropertyFilter {
  public:
    using ZuvFilter::match;
    using ZuvPropertyFilter::ZuvPropertyFilter;
    ZuvObject* match(ZuvObject* object, bool noDescent, Visited& visited) const override;
    std::string getAlgorithm() const override { return "childs"; }
};

// Accepts an object that links to the pattern's object; the operator plays no part.
class ZuvRelationFilter : public ZuvPropertyFilter {
  public:
    using ZuvFilter::match;
    using ZuvPropertyFilter::ZuvPropertyFilter;
    ZuvObject* match(ZuvObject* object, bool noDescent, Visited& visited) const override;
    std::string getAlgorithm() const override { return "relation"; }
    bool readsLinks() const override { return true; }
};

// Accepts an object that the pattern's object links to; the operator plays no part.
class ZuvRelationFromFilter : public ZuvPropertyFilter {
  public:
    using ZuvFilter::match;
    using ZuvPropertyFilter::ZuvPropertyFilter;
    ZuvObject* match(ZuvObject* object, bool noDescent, Visited& visited) const override;
    std::string getAlgorithm() const override { return "relation-from"; }
    bool readsLinks() const override { return true; }
};

// Filters combined with "and" or "or"; unless strict, the group as a whole
// is tried on the aggregated children first.
class ZuvFilterGroup : public ZuvFilter {
  public:
    ZuvFilterGroup(bool isAnd, bool strict) : and_(isAnd), strict_(strict) {}

    bool isAnd() const { return and_; }
    void setAnd(bool isAnd) { and_ = isAnd; }
    bool isStrict() const { return strict_; }
    void setStrict(bool strict) { strict_ = strict; }
    const std::vector<VwRefPtr<ZuvFilter>>& getFilters() const { return filters_; }
    std::vector<VwRefPtr<ZuvFilter>>& getFilters() { return filters_; }
    void addFilter(const VwRefPtr<ZuvFilter>& filter) { filters_.push_back(filter); }
    void clearFilters() { filters_.clear(); }

    using ZuvFilter::match;
    ZuvObject* match(ZuvObject* object, bool noDescent, Visited& visited) const override;
    bool readsLinks() const override;

  private:
    ZuvObject* matchEach(ZuvObject* object, bool noDescent) const;

    bool and_;
    bool strict_;
    std::vector<VwRefPtr<ZuvFilter>> filters_;
};

// A new basic filter of the algorithm "childs", "strict", "relation" or
// "relation-from" (exact names); any other name gives "childs".
ZuvBasicFilter* ZuvCreateBasicFilter(const std::string& algorithm, const std::string& property,
                                     const ZuvFilterOperator* op, const ZuvFilterPattern& pattern);

// The object's value of the attribute; the pattern is left as it was when no
// rule applies.
void ZuvGetFilterAttribute(ZuvObject* object, const std::string& name, ZuvFilterPattern& pattern);
