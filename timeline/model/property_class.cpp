/*
 * Holds one property's definition: value tags by id, enumeration id lists keyed by object kind and
 * then parent kind, and sub-enumeration lists keyed by super value, plus a name-ordered map of
 * such definitions. Value ids come from a property manager, either the one given or the
 * process-wide instance, which registers qualified names "owner::name". addValue registers a name
 * and then files the id in the lists, and removeValue undoes all of it, following values of the
 * sub-property through the manager. Lookups by tag name scan values_ in id order, and the list
 * functions turn ids into labels for one language.
 */
#include "timeline/model/property_class.h"

#include "base/output_stream.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/property_manager.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Both overloads pick the process-wide manager for a null pointer, one for const callers and one
// for non-const callers.
ZuvPropertyManager& orGlobal(ZuvPropertyManager* manager) {
    return manager ? *manager : *ZuvPropertyManager::instance();
}

const ZuvPropertyManager& orGlobal(const ZuvPropertyManager* manager) {
    return manager ? *manager : *ZuvPropertyManager::instance();
}

// Lets getSubEnumValues return a reference even on a miss.
const ZuvIdList& emptyList() {
    static const ZuvIdList empty;
    return empty;
}

// A linear search keeps each list in insertion order and free of duplicates.
void appendOnce(ZuvIdList& list, int id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// Removes the first match only. This file adds to lists only through appendOnce, so that match is
// the only one.
bool eraseFirst(ZuvIdList& list, int id) {
    auto found = std::find(list.begin(), list.end(), id);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

// Looks up both levels without creating entries, unlike operator[]; null when either key is
// missing.
const ZuvIdList* findList(const std::map<int, std::map<int, ZuvIdList>>& enums, int objectKind,
                          int parentKind) {
    auto byObject = enums.find(objectKind);
    if (byObject == enums.end()) return nullptr;
    auto byParent = byObject->second.find(parentKind);
    return byParent == byObject->second.end() ? nullptr : &byParent->second;
}

}  // namespace

VwOstream& operator<<(VwOstream& stream, const ZuvValueTag& tag) {
    return stream << "[tag: \"" << tag.getName() << "\",id: " << tag.getId() << "," << vwendl
                  << tag.getNames() << "]";
}

int ZuvPropertyClass::addValue(const std::string& name, int objectKind, int parentKind,
                               int superValueId, ZuvPropertyManager* manager) {
    if (name.empty()) return 0;
    const int id = registerValueName(name, superValueId, manager);
    // Every value is listed under its super value, and top-level values under key 0. For example,
    // addValue("red", 3, 0, 0) files the new id in subEnums_[0] and in enums_[3][0].
    appendOnce(subEnums_[superValueId], id);
    if (objectKind != 0) appendOnce(enums_[objectKind][parentKind], id);
    // Assigns a fresh tag, so a value added again under the same id loses the labels it had.
    values_[id] = ZuvValueTag(name, id);
    return id;
}

int ZuvPropertyClass::registerValueName(const std::string& name, int ownerId,
                                        ZuvPropertyManager* manager) const {
    // A zero owner means this property, so top-level values are registered as "id_::name".
    return orGlobal(manager).registerName(ZuvMakeQualifiedName(ownerId ? ownerId : id_, name),
                                          false);
}

bool ZuvPropertyClass::removeValue(int valueId, bool recursive, ZuvPropertyManager* manager) {
    // Each top-level call starts with an empty visited set, and the result is always true.
    std::set<std::pair<int, int>> removing;
    removeValue(valueId, recursive, orGlobal(manager), removing);
    return true;
}

// `removing` holds the (property, value) pairs on the way down, so that
// definitions read from a file whose sub-properties loop back end.
void ZuvPropertyClass::removeValue(int valueId, bool recursive, ZuvPropertyManager& manager,
                                   std::set<std::pair<int, int>>& removing) {
    // The pair includes id_ because the recursion moves into other classes, where the same value
    // id is a different entry.
    if (!removing.insert({id_, valueId}).second) return;
    if (recursive) {
        // findClassById may return null, for example when no sub-property exists; the recursion is
        // then skipped.
        ZuvPropertyClass* sub = manager.findClassById(manager.findSubClass(id_));
        if (sub != nullptr) {
            // The list is copied because each recursive call erases the child from sub's lists,
            // and that would invalidate a loop over a reference.
            const ZuvIdList children = sub->getSubEnumValues(valueId);
            for (int child : children) sub->removeValue(child, true, manager, removing);
        }
    }
    // Emptied lists and their keys stay in place.
    for (auto& byObject : enums_) {
        for (auto& byParent : byObject.second) eraseFirst(byParent.second, valueId);
    }
    subEnums_.erase(valueId);
    for (auto& entry : subEnums_) eraseFirst(entry.second, valueId);
    values_.erase(valueId);
    // The registered name goes last, after every local trace is gone.
    manager.unregisterName(valueId);
}

void ZuvPropertyClass::moveEnumValue(int valueId, int objectKind, int parentKind, bool removeOnly) {
    int foundObject = 0;
    int foundParent = 0;
    // findEnumOfValue reports the first list in key order, and only that list is edited.
    if (!findEnumOfValue(valueId, foundObject, foundParent)) return;
    eraseFirst(enums_[foundObject][foundParent], valueId);
    // Moving a value to the list it is already in puts it at the end of that list.
    if (!removeOnly) appendOnce(enums_[objectKind][parentKind], valueId);
}

void ZuvPropertyClass::moveSubEnumValue(int valueId, int newSuperId, int oldSuperId) {
    auto old = subEnums_.find(oldSuperId);
    // A missing old list is skipped, and a new list is created when needed.
    if (old != subEnums_.end()) eraseFirst(old->second, valueId);
    appendOnce(subEnums_[newSuperId], valueId);
}

ZuvMultiLangLabel& ZuvPropertyClass::getValueNames(int valueId) {
    // operator[] inserts an empty tag for an unknown id, and from then on hasValue reports that id
    // as present.
    return values_[valueId].getNames();
}

const ZuvMultiLangLabel& ZuvPropertyClass::getValueNames(int valueId) const {
    static const ZuvMultiLangLabel empty;
    auto found = values_.find(valueId);
    return found == values_.end() ? empty : found->second.getNames();
}

int ZuvPropertyClass::getValueIdByName(const std::string& name,
                                       const ZuvPropertyManager* manager) const {
    // The owner is always id_, so a sub-enumeration value registered under a super value is not
    // found this way.
    return orGlobal(manager).getId(ZuvMakeQualifiedName(id_, name));
}

int ZuvPropertyClass::findValue(const std::string& name) const {
    for (const auto& [id, tag] : values_) {
        if (tag.getName() == name) return id;
    }
    return 0;
}

int ZuvPropertyClass::getValueId(const std::string& qualifiedName) const {
    // "a::b::c" gives first 1, second 4 and start 6, so "c"; "a::b" has no second "::", so start
    // is 3 and the name is "b". Anything after a third "::" stays in the name.
    const std::size_t first = qualifiedName.find("::");
    if (first == std::string::npos) return 0;
    const std::size_t second = qualifiedName.find("::", first + 2);
    const std::size_t start = (second == std::string::npos ? first : second) + 2;
    return findValue(qualifiedName.substr(start));
}

std::string ZuvPropertyClass::getValueName(int valueId, const ZuvPropertyManager* manager) const {
    int owner = 0;
    std::string name;
    // The owner part is dropped; only the name that ZuvSplitQualifiedName gives is returned.
    ZuvSplitQualifiedName(orGlobal(manager).getName(valueId), owner, name);
    return name;
}

std::string ZuvPropertyClass::getFullValueName(int valueId,
                                               const ZuvPropertyManager* manager) const {
    return orGlobal(manager).getFullName(valueId);
}

std::string ZuvPropertyClass::getQualifiedValueName(const std::string& name,
                                                    const ZuvPropertyManager* manager) const {
    const int id = findValue(name);
    // The id is found through the local tag and the full name through the manager; with no tag,
    // the result is an empty string.
    return id == 0 ? std::string() : getFullValueName(id, manager);
}

const ZuvIdList& ZuvPropertyClass::getSubEnumValues(int superValueId) const {
    auto found = subEnums_.find(superValueId);
    return found == subEnums_.end() ? emptyList() : found->second;
}

int ZuvPropertyClass::findSuperOfValue(int valueId, int& superPropertyId) const {
    // Searches the lists in super-id order and returns the first one that holds the value.
    for (const auto& [superId, list] : subEnums_) {
        if (std::find(list.begin(), list.end(), valueId) != list.end()) {
            superPropertyId = pid_;
            return superId;
        }
    }
    superPropertyId = 0;
    return 0;
}

bool ZuvPropertyClass::findEnumOfValue(int valueId, int& objectKind, int& parentKind) const {
    for (const auto& [object, byParent] : enums_) {
        for (const auto& [parent, list] : byParent) {
            if (std::find(list.begin(), list.end(), valueId) != list.end()) {
                objectKind = object;
                parentKind = parent;
                return true;
            }
        }
    }
    objectKind = 0;
    parentKind = 0;
    return false;
}

bool ZuvPropertyClass::hasEnumValues(int objectKind, int parentKind) const {
    // Looks at the ANY list, then the given parent's list; unlike listEnumValues, ANY-NONE is not
    // checked.
    for (int parent : {static_cast<int>(ZUV_ANY), parentKind}) {
        const ZuvIdList* list = findList(enums_, objectKind, parent);
        if (list != nullptr && !list->empty()) return true;
    }
    return false;
}

void ZuvPropertyClass::appendLabel(int valueId, int languageId, bool exact, ZuvLabelList& labels,
                                   ZuvIdList& ids) const {
    labels.push_back(getValueNames(valueId).getText(languageId, exact));
    ids.push_back(valueId);
}

ZuvLabelList ZuvPropertyClass::listEnumValues(int objectKind, int parentKind, int languageId,
                                              ZuvIdList& ids) const {
    // ids is cleared and labels starts empty, so the two outputs stay index-aligned.
    ids.clear();
    ZuvLabelList labels;
    std::vector<int> parents = {parentKind};
    // For parent kind 0 the lists read are (object, 0) and then ANY-NONE; for parent kind 5 they
    // are 5, then ANY, then ANY-NONE.
    if (parentKind != 0) parents.push_back(ZUV_ANY);
    parents.push_back(ZUV_ANY_NONE);
    for (int parent : parents) {
        const ZuvIdList* list = findList(enums_, objectKind, parent);
        if (list == nullptr) continue;
        // A value filed in several of these lists appears once for each.
        for (int id : *list) appendLabel(id, languageId, false, labels, ids);
    }
    return labels;
}

ZuvLabelList ZuvPropertyClass::listSubEnumValues(int superValueId, int languageId, ZuvIdList& ids,
                                                 bool exact) const {
    ids.clear();
    ZuvLabelList labels;
    if (superValueId != 0) {
        for (int id : getSubEnumValues(superValueId)) {
            appendLabel(id, languageId, exact, labels, ids);
        }
        return labels;
    }
    // Super value 0 collects every list in key order, including key 0, which holds the top-level
    // values.
    for (const auto& entry : subEnums_) {
        for (int id : entry.second) appendLabel(id, languageId, exact, labels, ids);
    }
    return labels;
}

VwOstream& operator<<(VwOstream& stream, const ZuvPropertyClass& propertyClass) {
    stream << "id: " << propertyClass.getId() << ",pid: " << propertyClass.getPid()
           << ",class: " << propertyClass.getClassName() << ",kind: " << propertyClass.getKind()
           << ",group: " << propertyClass.getGroup() << vwendl;
    stream << propertyClass.getNames() << vwendl << "-- vals --" << vwendl;
    for (const auto& [id, tag] : propertyClass.getValues()) {
        stream << "[id=" << id << ",names:" << vwendl << tag << "]" << vwendl;
    }
    stream << "-- enums --" << vwendl << "[";
    for (const auto& [object, byParent] : propertyClass.getEnumerations()) {
        // Both the object key and the parent key are printed as kind names.
        stream << ZuvObjectKindName(object) << ": ";
        for (const auto& [parent, list] : byParent) {
            stream << ZuvObjectKindName(parent) << ": ";
            for (int id : list) stream << id << ",";
        }
    }
    stream << "]" << vwendl << "-- sub-enums --" << vwendl;
    for (const auto& [superId, list] : propertyClass.getSubEnumerations()) {
        stream << superId << "->{";
        for (int id : list) stream << id << ",";
        stream << "}" << vwendl;
    }
    return stream;
}

void ZuvPropertyClassMap::add(const std::string& name, const ZuvPropertyClass& propertyClass) {
    // std::map::emplace leaves a present entry unchanged.
    if (!name.empty()) map_.emplace(name, propertyClass);
}

void ZuvPropertyClassMap::set(const std::string& name, const ZuvPropertyClass& propertyClass,
                              bool create) {
    auto found = map_.find(name);
    if (found != map_.end()) {
        // Replaces the whole class, lists and labels included.
        found->second = propertyClass;
    } else if (create) {
        map_.emplace(name, propertyClass);
    }
}

void ZuvPropertyClassMap::remove(const std::string& name) {
    // erase returns the number of removed entries, so 0 means the name was absent.
    if (map_.erase(name) == 0) throw std::out_of_range("no property class " + name);
}

bool ZuvPropertyClassMap::get(const std::string& name, ZuvPropertyClass& propertyClass) const {
    auto found = map_.find(name);
    if (found == map_.end()) return false;
    propertyClass = found->second;
    return true;
}

ZuvPropertyClass& ZuvPropertyClassMap::getClass(const std::string& name) {
    auto found = map_.find(name);
    if (found != map_.end()) return found->second;
    // Reset at every miss: whatever a caller wrote into it last time is gone.
    static ZuvPropertyClass scratch;
    scratch = ZuvPropertyClass();
    return scratch;
}

const ZuvPropertyClass& ZuvPropertyClassMap::getClass(const std::string& name) const {
    static const ZuvPropertyClass empty;
    auto found = map_.find(name);
    return found == map_.end() ? empty : found->second;
}

void ZuvPropertyClassMap::getNames(std::vector<std::string>& names) const {
    for (const auto& entry : map_) names.push_back(entry.first);
}

int ZuvPropertyClassMap::findClassOfValue(int valueId) const {
    // Scans the classes in name order, checking each one's values_ map.
    for (const auto& entry : map_) {
        if (entry.second.hasValue(valueId)) return entry.second.getId();
    }
    return 0;
}

VwOstream& operator<<(VwOstream& stream, const ZuvPropertyClassMap& classes) {
    for (const auto& [name, propertyClass] : classes.getMap()) {
        stream << "[" << name << ",class=" << propertyClass.getClassName() << "\"]";
    }
    return stream;
}
