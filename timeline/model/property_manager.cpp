/*
 * Keeps one process-wide registry of ids and names beside the property definitions, the operation,
 * algorithm and object-kind tags, the per-class algorithm tables and the operation pairs.
 * registerName hands out the ids that tags and properties carry, and the lookups by name, short
 * name and full name all walk that one id-to-name map in ascending id order. addClassOperation
 * records a class's algorithm and operation and ties the pair of their ids to a pair id, which the
 * label and list methods map back to operation labels. Qualified names take the form
 * "number::name" and are built and split by the free helpers at the end.
 */
#include "timeline/model/property_manager.h"

#include "base/output_stream.h"
#include "base/string_utils.h"
#include "timeline/model/property_bag.h"

#include <memory>
#include <mutex>

namespace {

// A function-local static exists before its first caller runs, whatever the order of static
// initialisation.
std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

// Owns the single manager; it is empty until instance() first runs and empty again after
// releaseInstance().
std::unique_ptr<ZuvPropertyManager>& instanceHolder() {
    static std::unique_ptr<ZuvPropertyManager> holder;
    return holder;
}

}  // namespace

ZuvPropertyManager* ZuvPropertyManager::instance() {
    // Holding the lock over both the check and the creation means two threads can never each
    // create a manager.
    std::lock_guard<std::mutex> lock(instanceMutex());
    std::unique_ptr<ZuvPropertyManager>& holder = instanceHolder();
    if (!holder) holder = std::make_unique<ZuvPropertyManager>();
    return holder.get();
}

// The manager is destroyed under the same lock, so pointers returned earlier by instance() no
// longer point at a live object.
void ZuvPropertyManager::releaseInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    instanceHolder().reset();
}

// The names go along with the tables, so getName answers the empty string for any id handed out
// before clear().
void ZuvPropertyManager::clear() {
    classes_.clear();
    operations_.clear();
    algorithms_.clear();
    objectKinds_.clear();
    propertyClasses_.clear();
    pairs_.clear();
    pairIds_.clear();
    names_.clear();
}

int ZuvPropertyManager::registerName(const std::string& name, bool qualify) {
    // A nextId_ of -1, which addClassWithItsIds sets, restarts counting from the largest
    // registered id. With ids 3 and 17 held, the next name gets 18; with no names held, it gets 1.
    if (nextId_ == -1) nextId_ = names_.empty() ? 0 : names_.rbegin()->first;
    ++nextId_;
    // With qualify, id 18 and name "red" are stored as "18::red", the form that getIdByShortName
    // and ZuvSplitQualifiedName read back. A name that is already registered simply gets another
    // id.
    names_[nextId_] = qualify ? ZuvMakeQualifiedName(nextId_, name) : name;
    return nextId_;
}

const std::string& ZuvPropertyManager::getName(int id) const {
    // A static empty string lets an unknown id be answered by reference without returning a
    // temporary.
    static const std::string empty;
    auto found = names_.find(id);
    return found == names_.end() ? empty : found->second;
}

int ZuvPropertyManager::getId(const std::string& name) const {
    // The scan runs in ascending id order, so among equal names the lowest id wins; 0 means not
    // found.
    for (const auto& [id, registered] : names_) {
        if (registered == name) return id;
    }
    return 0;
}

int ZuvPropertyManager::getIdByShortName(const std::string& text) const {
    for (const auto& [id, registered] : names_) {
        // Only what follows the first "::" is compared. The text "red" finds "18::red" but not a
        // plain "red", and "5::a::red" is compared as "a::red".
        const std::size_t separator = registered.find("::");
        if (separator != std::string::npos &&
            registered.compare(separator + 2, std::string::npos, text) == 0) {
            return id;
        }
    }
    return 0;
}

std::string ZuvPropertyManager::getFullName(int valueId) const {
    // A value is registered as "owner id::value", and the owner's own name is split again. For
    // names 4="color", 9="4::red" and 12="9::dark", id 12 gives "color::red::dark" and id 9 gives
    // "color::red". An unknown id gives "::".
    int owner = 0;
    std::string valueName;
    ZuvSplitQualifiedName(getName(valueId), owner, valueName);
    int second = 0;
    std::string ownerName;
    ZuvSplitQualifiedName(getName(owner), second, ownerName);
    const std::string tail = ownerName + "::" + valueName;
    return second != 0 ? getName(second) + "::" + tail : tail;
}

const ZuvMultiLangLabel& ZuvPropertyManager::getClassNames(const std::string& propertyName) const {
    return classes_.getClass(propertyName).getNames();
}

int ZuvPropertyManager::findSubClass(int propertyId) const {
    for (const auto& entry : classes_.getMap()) {
        if (entry.second.getPid() == propertyId) return entry.second.getId();
    }
    return 0;
}

ZuvPropertyClass* ZuvPropertyManager::findClassById(int propertyId) {
    // Id 0 stands for no property, so a pid of 0 never finds one.
    if (propertyId == 0) return nullptr;
    for (auto& entry : classes_.getMap()) {
        if (entry.second.getId() == propertyId) return &entry.second;
    }
    return nullptr;
}

ZuvValueTag& ZuvPropertyManager::addTag(std::map<std::string, ZuvValueTag>& tags,
                                        const std::string& name) {
    // operator[] creates the slot when it is absent. The assignment then replaces any earlier tag
    // of that name with one under a newly registered id, and the old id stays registered.
    ZuvValueTag& tag = tags[name];
    tag = ZuvValueTag(name, registerName(name, false));
    return tag;
}

ZuvValueTag& ZuvPropertyManager::addOperation(const std::string& name) {
    return addTag(operations_, name);
}

ZuvValueTag& ZuvPropertyManager::addAlgorithm(const std::string& name) {
    return addTag(algorithms_, name);
}

ZuvValueTag& ZuvPropertyManager::addObjectKind(const std::string& name) {
    return addTag(objectKinds_, name);
}

void ZuvPropertyManager::setFolderDefinition(const std::string& kindName,
                                             const ZuvFolderDefinition& definition) {
    // Replaces any earlier definition held for the same kind name.
    folderDefinitions_[kindName] = definition;
}

int ZuvPropertyManager::addClassOperation(const std::string& className,
                                          const std::string& algorithm,
                                          const std::string& operation) {
    propertyClasses_[className][algorithm].push_back(operation);
    // The key is built by name lookup, so an operation or algorithm that is not registered
    // contributes 0 in its place.
    const std::pair<int, int> pair(getId(operation), getId(algorithm));
    auto found = pairIds_.find(pair);
    if (found != pairIds_.end()) return found->second;
    // Pair ids continue after the largest one held: 1 when none exist, 7 after 6. pairs_ and
    // pairIds_ are always filled together, as inverses of each other.
    const int pairId = pairs_.empty() ? 1 : pairs_.rbegin()->first + 1;
    pairs_[pairId] = pair;
    pairIds_[pair] = pairId;
    return pairId;
}

int ZuvPropertyManager::findOperationPairId(const std::string& algorithm,
                                            const std::string& operation) const {
    // Uses the same (operation id, algorithm id) key order as addClassOperation; the answer is 0
    // when the pair was never added.
    auto found = pairIds_.find({getId(operation), getId(algorithm)});
    return found == pairIds_.end() ? 0 : found->second;
}

std::pair<int, int> ZuvPropertyManager::getOperationPair(int pairId) const {
    auto found = pairs_.find(pairId);
    return found == pairs_.end() ? std::pair<int, int>(0, 0) : found->second;
}

std::wstring ZuvPropertyManager::getOperationLabel(int pairId, int languageId) const {
    auto pair = pairs_.find(pairId);
    if (pair == pairs_.end()) return {};
    // The pair's first member is the operation id, and its registered name keys operations_. An id
    // with no registered name, or a name without a tag, gives an empty label.
    auto tag = operations_.find(getName(pair->second.first));
    return tag == operations_.end() ? std::wstring()
                                    : tag->second.getNames().getText(languageId, false);
}

ZuvLabelList ZuvPropertyManager::listClassOperations(const std::string& className, int languageId,
                                                     ZuvIdList& ids) const {
    ids.clear();
    ZuvLabelList labels;
    auto table = propertyClasses_.find(className);
    if (table == propertyClasses_.end()) return labels;
    // Algorithms come in name order and operations in the order they were added. An operation
    // listed twice yields its pair id and label twice.
    for (const auto& [algorithm, operations] : table->second) {
        for (const std::string& operation : operations) {
            const int pairId = findOperationPairId(algorithm, operation);
            ids.push_back(pairId);
            labels.push_back(getOperationLabel(pairId, languageId));
        }
    }
    return labels;
}

namespace {

// Shared by the algorithm and object-kind lists; entries come in tag-name order, not id order.
ZuvLabelList listTags(const std::map<std::string, ZuvValueTag>& tags, int languageId,
                      ZuvIdList& ids) {
    ids.clear();
    ZuvLabelList labels;
    for (const auto& entry : tags) {
        labels.push_back(entry.second.getNames().getText(languageId, false));
        ids.push_back(entry.second.getId());
    }
    return labels;
}

}  // namespace

ZuvLabelList ZuvPropertyManager::listAlgorithms(int languageId, ZuvIdList& ids) const {
    return listTags(algorithms_, languageId, ids);
}

ZuvLabelList ZuvPropertyManager::listObjectKinds(int languageId, ZuvIdList& ids) const {
    return listTags(objectKinds_, languageId, ids);
}

ZuvLabelList ZuvPropertyManager::listClasses(int languageId, ZuvIdList& ids, int kind) const {
    ids.clear();
    ZuvLabelList labels;
    for (const auto& entry : classes_.getMap()) {
        if (kind != 0 && entry.second.getKind() != kind) continue;
        labels.push_back(entry.second.getNames().getText(languageId, false));
        ids.push_back(entry.second.getId());
    }
    return labels;
}

bool ZuvPropertyManager::isFilterable(const ZuvPropertyClass& propertyClass) const {
    // This reads the tables of the process-wide manager, not this object's own. instance() takes
    // the lock and creates that manager if none exists yet. A class whose table is empty, as
    // addPropertyClass leaves it, does not count as filterable.
    const auto& tables = instance()->propertyClasses_;
    auto table = tables.find(propertyClass.getClassName());
    return table != tables.end() && !table->second.empty();
}

ZuvLabelList ZuvPropertyManager::listFilterableClasses(int languageId, ZuvIdList& ids) const {
    ids.clear();
    ZuvLabelList labels;
    for (const auto& entry : classes_.getMap()) {
        if (!isFilterable(entry.second)) continue;
        labels.push_back(entry.second.getNames().getText(languageId, false));
        ids.push_back(entry.second.getId());
    }
    return labels;
}

void ZuvPropertyManager::listFilterableClassesOfGroup(int group, int languageId,
                                                      ZuvLabelList& labels, ZuvIdList& ids,
                                                      bool emptyFirst) const {
    // Without emptyFirst the results are appended to what the caller already holds, so several
    // groups can be gathered into one list.
    if (emptyFirst) {
        labels.clear();
        ids.clear();
    }
    for (const auto& entry : classes_.getMap()) {
        if (entry.second.getGroup() != group || !isFilterable(entry.second)) continue;
        labels.push_back(entry.second.getNames().getText(languageId, false));
        ids.push_back(entry.second.getId());
    }
}

void ZuvPropertyManager::dump(VwOstream& stream) const {
    stream << "--------- property manager --------" << vwendl;
    stream << "path: \"" << path_ << "\",version=" << version_ << ", next_id: " << nextId_
           << vwendl;
    for (const auto& [name, propertyClass] : classes_.getMap()) {
        stream << "name: " << name << ": " << propertyClass << vwendl;
    }
    stream << "------------ id/name ---------------" << vwendl;
    for (const auto& [id, name] : names_) stream << "[" << id << ",\"" << name << "\"]" << vwendl;
    stream << "-------------------------------------" << vwendl;
}

VwOstream& operator<<(VwOstream& stream, const ZuvPropertyManager& manager) {
    manager.dump(stream);
    return stream;
}

std::wstring ZuvGetPropertyLabel(const std::string& propertyName, int languageId) {
    return ZuvPropertyManager::instance()->getClassNames(propertyName).getText(languageId, false);
}

std::wstring ZuvPropertyValue::getLabel(const std::string& propertyName, int languageId) const {
    const ZuvPropertyManager* manager = ZuvPropertyManager::instance();
    // The value's text is looked up among the property's value names; 0 means the text names no
    // value, and the label is then empty.
    const ZuvPropertyClass& propertyClass = manager->getClasses().getClass(propertyName);
    const int valueId = propertyClass.getValueIdByName(getValue().asString(), manager);
    if (valueId == 0) return {};
    return propertyClass.getValueNames(valueId).getText(languageId, false);
}

std::string ZuvMakeQualifiedName(int number, const std::string& name) {
    return std::to_string(number) + "::" + name;
}

void ZuvSplitQualifiedName(const std::string& text, int& number, std::string& name) {
    // Only the first "::" splits the text: "5::a::b" gives 5 and "a::b".
    const std::size_t separator = text.find("::");
    if (separator == std::string::npos) {
        number = 0;
        name = text;
        return;
    }
    number = VwStringToInt(text.substr(0, separator));
    name = text.substr(separator + 2);
}

int ZuvSplitNamePath(const std::string& text, std::vector<std::string>& parts) {
    parts.clear();
    std::size_t start = 0;
    // Each "::" ends a part. "a::b::c" gives three parts, "a::" gives "a" and an empty part, and
    // an empty text gives one empty part.
    for (std::size_t separator; (separator = text.find("::", start)) != std::string::npos;
         start = separator + 2) {
        parts.push_back(text.substr(start, separator - start));
    }
    parts.push_back(text.substr(start));
    return static_cast<int>(parts.size());
}
