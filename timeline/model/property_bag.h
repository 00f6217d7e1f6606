#pragma once

#include "base/counted_block.h"
#include "base/value.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class VwOstream;

// A property's value text with its flags. Only persistent values are written
// to the database file.
class ZuvPropertyValue {
  public:
    ZuvPropertyValue() = default;
    ZuvPropertyValue(const VwValue& value, bool readOnly, bool persistent, bool internal)
        : value_(value), readOnly_(readOnly), persistent_(persistent), internal_(internal) {}

    // Empties the text; the flags stay.
    void clear() { value_.clear(); }

    bool isReadonly() const { return readOnly_; }
    bool isPersistent() const { return persistent_; }
    bool isInternal() const { return internal_; }
    const VwValue& getValue() const { return value_; }
    VwValue& value() { return value_; }

    // The label of this text as an enumeration value of the property, from
    // the process-wide property manager; empty when either is not defined.
    std::wstring getLabel(const std::string& propertyName, int languageId) const;

  private:
    VwValue value_;
    bool readOnly_ = true;
    bool persistent_ = false;
    bool internal_ = false;
};

// The one property name that the system manages itself.
bool ZuvIsInternalProperty(const std::string& name);

// Properties by name, in name order. An object holds a few: one sorted
// buffer costs a fraction of a tree's nodes.
class ZuvPropertyMap {
  public:
    using value_type = std::pair<std::string, ZuvPropertyValue>;
    using const_iterator = std::vector<value_type>::const_iterator;

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator find(const std::string& name) const;
    // The same, looking first at the place that `hint` holds and keeping the
    // place where the name stands: a name asked for again and again costs
    // one comparison while the names before it stay.
    const_iterator find(const std::string& name, std::size_t& hint) const;
    std::size_t count(const std::string& name) const { return find(name) == end() ? 0 : 1; }
    // An absent name throws std::out_of_range.
    const ZuvPropertyValue& at(const std::string& name) const;

    // A present name keeps its value.
    void emplace(const std::string& name, const ZuvPropertyValue& value);
    // The value of the name, stored empty when absent.
    ZuvPropertyValue& operator[](const std::string& name);
    void erase(const std::string& name);

  private:
    // Where the name is, or would be inserted.
    std::vector<value_type>::iterator place(const std::string& name);

    std::vector<value_type> entries_;
};

// Named properties of an object, a database or a view record. Sets are held
// by value in their owners and never deleted through this interface.
class ZuvPropertySet {
  public:
    virtual void add(const std::string& name, const ZuvPropertyValue& value) = 0;
    virtual void set(const std::string& name, const ZuvPropertyValue& value, bool create) = 0;
    virtual void remove(const std::string& name) = 0;
    virtual bool has(const std::string& name) const = 0;
    virtual bool get(const std::string& name, ZuvPropertyValue& value) const = 0;
    virtual const ZuvPropertyMap& getMap() const = 0;

  protected:
    ZuvPropertySet() = default;
    ZuvPropertySet(const ZuvPropertySet&) = default;
    ZuvPropertySet& operator=(const ZuvPropertySet&) = default;
    ~ZuvPropertySet() = default;
};

class ZuvPropertyBag : public ZuvPropertySet {
  public:
    ZuvPropertyBag() = default;

    // An empty or present name changes nothing: the first value stays.
    void add(const std::string& name, const ZuvPropertyValue& value) override;
    // Replaces text and flags of a present name; an absent one (the empty
    // name included) is stored only with `create`.
    void set(const std::string& name, const ZuvPropertyValue& value, bool create) override;
    // An absent name is a caller error: std::out_of_range, the bag unchanged.
    void remove(const std::string& name) override;
    bool has(const std::string& name) const override { return getMap().count(name) != 0; }
    // An absent name answers false and empties the text of `value`, whose
    // flags stay as they were.
    bool get(const std::string& name, ZuvPropertyValue& value) const override;
    // The text of the name, empty when absent: read where it is stored, valid
    // until the bag changes.
    const std::string& getText(const std::string& name) const;
    const ZuvPropertyMap& getMap() const override;

    void clear();
    // Appends, in name order, to the caller's list.
    void getNames(std::vector<std::string>& names) const;

  private:
    struct Shared : VwCountedBlock {
        explicit Shared(ZuvPropertyMap map) : map(std::move(map)) {}

        ZuvPropertyMap map;
    };

    // The map itself, no longer shared with any copy.
    ZuvPropertyMap& edit();

    // Most objects have no properties, and many have the same ones (each
    // birth its class and sub-class): copies share one map until one of them
    // changes. The map counts its holders itself, so that every object pays
    // one pointer. Null when empty.
    VwBlockHolder<Shared> shared_;
};

// `[name="value"]` for each entry, with no line end.
std::ostream& operator<<(std::ostream& stream, const ZuvPropertyBag& bag);
VwOstream& operator<<(VwOstream& stream, const ZuvPropertyBag& bag);
