#pragma once

#include "dates/multi_lang_label.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class VwOstream;
class ZuvPropertyManager;

// Value types of a property.
enum ZuvPropertyKind : int {
    ZUV_PROPERTY_ENUMERATION = 1,  // a sub-enumeration when the class has a super property
    ZUV_PROPERTY_STRING = 2,
    ZUV_PROPERTY_INTEGER = 3,
    ZUV_PROPERTY_DATE = 4,
    ZUV_PROPERTY_OBJECT = 5,
    ZUV_PROPERTY_EVENT = 6,
    ZUV_PROPERTY_LOCATION = 7,
    ZUV_PROPERTY_PERSON = 8,
    ZUV_PROPERTY_WORK = 9,
    ZUV_PROPERTY_MOBJECT = 10,
    ZUV_PROPERTY_EXIF = 11,
    ZUV_PROPERTY_INTRA = 12,
};

// One named, labelled and numbered entry: an enumeration value, an
// operation, an algorithm or an object kind.
class ZuvValueTag {
  public:
    ZuvValueTag() = default;
    ZuvValueTag(const std::string& name, int id) : name_(name), id_(id) {}

    const std::string& getName() const { return name_; }
    ZuvMultiLangLabel& getNames() { return names_; }
    const ZuvMultiLangLabel& getNames() const { return names_; }
    int getId() const { return id_; }

  private:
    std::string name_;
    ZuvMultiLangLabel names_;
    int id_ = 0;
};

VwOstream& operator<<(VwOstream& stream, const ZuvValueTag& tag);

using ZuvIdList = std::vector<int>;
using ZuvLabelList = std::vector<std::wstring>;

// The definition of one property. Enumeration values are listed by the kind
// of the object that carries the property and the kind of its parent;
// sub-enumeration values under the value of the super property. Every list
// keeps the order in which values were added and holds a value once.
class ZuvPropertyClass {
  public:
    ZuvPropertyClass() = default;
    ZuvPropertyClass(int id, int group, bool readOnly, bool persistent, bool internal,
                     const std::string& className, int kind)
        : group_(group),
          kind_(kind),
          readOnly_(readOnly),
          persistent_(persistent),
          internal_(internal),
          className_(className),
          id_(id) {}

    int getGroup() const { return group_; }
    void setGroup(int group) { group_ = group; }
    int getKind() const { return kind_; }
    void setKind(int kind) { kind_ = kind; }
    bool isReadonly() const { return readOnly_; }
    bool isPersistent() const { return persistent_; }
    bool isInternal() const { return internal_; }
    int getId() const { return id_; }
    void setId(int id) { id_ = id; }
    int getPid() const { return pid_; }
    void setPid(int pid) { pid_ = pid; }
    const std::string& getClassName() const { return className_; }
    ZuvMultiLangLabel& getNames() { return names_; }
    const ZuvMultiLangLabel& getNames() const { return names_; }
    const std::map<int, ZuvValueTag>& getValues() const { return values_; }
    const std::map<int, std::map<int, ZuvIdList>>& getEnumerations() const { return enums_; }
    const std::map<int, ZuvIdList>& getSubEnumerations() const { return subEnums_; }

    // Operations that take a manager use the process-wide one when given none.

    // Registers "owner::name" (the owner being the super value, or this
    // property without one) and lists the value; 0 and nothing done for an
    // empty name. Object kind 0 lists it under no enumeration.
    int addValue(const std::string& name, int objectKind, int parentKind, int superValueId,
                 ZuvPropertyManager* manager = nullptr);
    int registerValueName(const std::string& name, int ownerId,
                          ZuvPropertyManager* manager = nullptr) const;
    // Forgets the value everywhere: its tag, its registered name, its own
    // sub-enumeration and every list it stood in. With `recursive`, the
    // values listed under it in the sub-property go too.
    bool removeValue(int valueId, bool recursive, ZuvPropertyManager* manager = nullptr);
    // A value listed nowhere is left alone.
    void moveEnumValue(int valueId, int objectKind, int parentKind, bool removeOnly);
    void moveSubEnumValue(int valueId, int newSuperId, int oldSuperId);

    bool hasValue(int valueId) const { return values_.count(valueId) != 0; }
    ZuvMultiLangLabel& getValueNames(int valueId);
    const ZuvMultiLangLabel& getValueNames(int valueId) const;
    // The id registered for "this id::name"; 0 when none.
    int getValueIdByName(const std::string& name,
                         const ZuvPropertyManager* manager = nullptr) const;
    // The lowest value id whose tag has that name; 0 when none.
    int findValue(const std::string& name) const;
    // findValue of the last part of "a::b" or "a::b::c"; 0 without "::".
    int getValueId(const std::string& qualifiedName) const;
    std::string getValueName(int valueId, const ZuvPropertyManager* manager = nullptr) const;
    std::string getFullValueName(int valueId, const ZuvPropertyManager* manager = nullptr) const;
    std::string getQualifiedValueName(const std::string& name,
                                      const ZuvPropertyManager* manager = nullptr) const;
    const ZuvIdList& getSubEnumValues(int superValueId) const;
    // The super value listing the value (0 when none); `superPropertyId` is
    // this property's super property when found, else 0.
    int findSuperOfValue(int valueId, int& superPropertyId) const;
    bool findEnumOfValue(int valueId, int& objectKind, int& parentKind) const;
    bool hasEnumValues(int objectKind, int parentKind) const;
    // The values of (object, parent), then of (object, ANY) unless the parent
    // kind is 0, then of (object, ANY-NONE).
    ZuvLabelList listEnumValues(int objectKind, int parentKind, int languageId,
                                ZuvIdList& ids) const;
    // Every sub-enumeration list in key order for super value 0.
    ZuvLabelList listSubEnumValues(int superValueId, int languageId, ZuvIdList& ids,
                                   bool exact) const;

  private:
    void removeValue(int valueId, bool recursive, ZuvPropertyManager& manager,
                     std::set<std::pair<int, int>>& removing);
    void appendLabel(int valueId, int languageId, bool exact, ZuvLabelList& labels,
                     ZuvIdList& ids) const;

    int group_ = 0;
    int kind_ = 0;
    bool readOnly_ = true;
    bool persistent_ = false;
    bool internal_ = false;
    std::string className_;
    ZuvMultiLangLabel names_;
    int id_ = 0;
    int pid_ = 0;
    std::map<int, ZuvValueTag> values_;
    std::map<int, ZuvIdList> subEnums_;
    std::map<int, std::map<int, ZuvIdList>> enums_;
};

VwOstream& operator<<(VwOstream& stream, const ZuvPropertyClass& propertyClass);

// Property definitions by name (compared byte by byte).
class ZuvPropertyClassMap {
  public:
    // Only a name that is neither empty nor present.
    void add(const std::string& name, const ZuvPropertyClass& propertyClass);
    void set(const std::string& name, const ZuvPropertyClass& propertyClass, bool create);
    // An absent name is a caller error: std::out_of_range.
    void remove(const std::string& name);
    bool has(const std::string& name) const { return map_.count(name) != 0; }
    // False, and `propertyClass` untouched, for an absent name.
    bool get(const std::string& name, ZuvPropertyClass& propertyClass) const;
    // An absent name gives an empty class that is not stored: changes made
    // through it are lost at the next lookup.
    ZuvPropertyClass& getClass(const std::string& name);
    const ZuvPropertyClass& getClass(const std::string& name) const;
    std::map<std::string, ZuvPropertyClass>& getMap() { return map_; }
    const std::map<std::string, ZuvPropertyClass>& getMap() const { return map_; }
    void getNames(std::vector<std::string>& names) const;
    // The id of the first class, in name order, that holds the value; 0 when none.
    int findClassOfValue(int valueId) const;
    void clear() { map_.clear(); }

  private:
    std::map<std::string, ZuvPropertyClass> map_;
};

// "[name,class=text\"]" for each class, without line ends.
VwOstream& operator<<(VwOstream& stream, const ZuvPropertyClassMap& classes);
