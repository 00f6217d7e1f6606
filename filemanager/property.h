#pragma once

#include <ostream>
#include <string>

class VwOstream;

// A user property of a file, and the operand of the filter language's
// comparisons: a name and a value. The name must be a valid file name (not
// empty, at most 30 characters, none of blank, tab, "/", "\", ".", "*", "?",
// ">", "<"); a property built from any other name keeps neither text.
class KyxProperty {
  public:
    KyxProperty() = default;
    KyxProperty(const std::string& name, const std::string& value);

    const std::string& getName() const { return name_; }
    const std::string& getValue() const { return value_; }
    void setValue(const std::string& value) { value_ = value; }
    bool isEmpty() const { return name_.empty(); }
    bool isValid() const;

  private:
    std::string name_;
    std::string value_;
};

// "name=value".
std::ostream& operator<<(std::ostream& os, const KyxProperty& property);
VwOstream& operator<<(VwOstream& os, const KyxProperty& property);
