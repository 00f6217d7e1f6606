#pragma once

#include <string>

class VwOstream;

// What names a view and its overview cache: the view type ("evv" for an
// event view) and the view's number. Keys order by name, then number.
class ZuvViewKey {
  public:
    ZuvViewKey() = default;
    ZuvViewKey(const std::string& name, int number) : name_(name), number_(number) {}

    const std::string& getName() const { return name_; }
    int getNumber() const { return number_; }

    bool operator==(const ZuvViewKey& other) const = default;
    bool operator<(const ZuvViewKey& other) const {
        return name_ != other.name_ ? name_ < other.name_ : number_ < other.number_;
    }

  private:
    std::string name_;
    int number_ = 0;
};

// "[name,number]".
VwOstream& operator<<(VwOstream& stream, const ZuvViewKey& key);

// What an overview cache is known by.
class ZuvViewKeyHolder {
  public:
    ZuvViewKeyHolder() = default;
    explicit ZuvViewKeyHolder(const ZuvViewKey& key) : key_(key) {}
    virtual ~ZuvViewKeyHolder() = default;

    const ZuvViewKey& getKey() const { return key_; }

  protected:
    ZuvViewKeyHolder(const ZuvViewKeyHolder&) = default;
    ZuvViewKeyHolder& operator=(const ZuvViewKeyHolder&) = default;
    void storeKey(const ZuvViewKey& key) { key_ = key; }

  private:
    ZuvViewKey key_;
};
