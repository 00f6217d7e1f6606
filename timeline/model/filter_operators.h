#pragma once

#include <string>

class ZuvFilterPattern;

// Compares an object's attribute value with a filter's pattern. The eleven
// operators are singletons that live as long as the process; filters hold
// them without owning them.
class ZuvFilterOperator {
  public:
    // The operator of that exact name; "equals" for any other name.
    static const ZuvFilterOperator* byName(const std::string& name);

    virtual bool evaluate(const ZuvFilterPattern& attribute,
                          const ZuvFilterPattern& pattern) const = 0;
    virtual std::string getName() const = 0;

  protected:
    ZuvFilterOperator() = default;
    ~ZuvFilterOperator() = default;
};
