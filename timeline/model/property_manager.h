#pragma once

#include "timeline/model/folder_definition.h"
#include "timeline/model/property_class.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class VwOstream;

// The definitions of the properties that objects carry, the operations,
// algorithms and object kinds that filters offer, and the folder definitions
// of object kinds. Every named definition gets an id from the manager's
// registry; names are not unique, and lookups by name take the lowest id.
class ZuvPropertyManager {
  public:
    ZuvPropertyManager() = default;
    ZuvPropertyManager(const ZuvPropertyManager&) = delete;
    ZuvPropertyManager& operator=(const ZuvPropertyManager&) = delete;

    // The process-wide manager, made empty on first use.
    static ZuvPropertyManager* instance();
    // The next instance() makes a new, empty manager.
    static void releaseInstance();

    // Keeps the folder definitions, the next id, the path and the version, so
    // that ids go on from where they were.
    void clear();
    // Empties the manager and reads the "property-manager" element of the
    // file; true when the whole file was read. A malformed file is reported
    // and what was read before the fault stays.
    bool read(const std::string& path);

    // True, with the differences appended to `report`, when the other manager
    // holds definitions that this one lacks or labels it has otherwise.
    // Neither manager changes.
    bool hasNewDefinitions(const ZuvPropertyManager& other, std::wstring& report) const;
    // Takes over what the other manager adds, keeping this manager's texts
    // when its version is the greater, and logs the report.
    void merge(const ZuvPropertyManager& other);
    // The comparison behind both; with `apply` the differences are taken
    // over, with `keepExisting` texts already held are not replaced.
    bool compareDefinitions(const ZuvPropertyManager& other, bool apply, bool keepExisting,
                            std::wstring& report);
    // Takes over a whole property of the other manager under its name.
    void addClassFrom(const ZuvPropertyClass& definition, const ZuvPropertyManager& other);
    // The other manager numbers its definitions on its own: its ids serve as
    // they are when none of them names something else here, and the property
    // gets fresh ids otherwise. Names held here keep their ids.
    void addClass(const std::string& name, const ZuvPropertyClass& definition,
                  const std::map<int, std::string>& otherNames);
    const std::string& getVersion() const { return version_; }
    void setVersion(const std::string& version) { version_ = version; }
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }
    int getNextId() const { return nextId_; }
    // -1 makes the next registration continue after the largest registered id.
    void setNextId(int nextId) { nextId_ = nextId; }

    // The new id; with `qualify` the name is registered as "id::name".
    int registerName(const std::string& name, bool qualify);
    void unregisterName(int id) { names_.erase(id); }
    const std::string& getName(int id) const;
    int getId(const std::string& name) const;
    // The lowest id registered as "owner::text".
    int getIdByShortName(const std::string& text) const;
    // "property::value", or "property::super value::value" for a value of a
    // sub-enumeration.
    std::string getFullName(int valueId) const;
    const std::map<int, std::string>& getNameTable() const { return names_; }

    ZuvPropertyClassMap& getClasses() { return classes_; }
    const ZuvPropertyClassMap& getClasses() const { return classes_; }
    const ZuvMultiLangLabel& getClassNames(const std::string& propertyName) const;
    // The first property, in name order, whose super property is the given one.
    int findSubClass(int propertyId) const;
    // The property of that id; null when none.
    ZuvPropertyClass* findClassById(int propertyId);

    // Register the name and store a new tag under it, replacing an earlier one.
    ZuvValueTag& addOperation(const std::string& name);
    ZuvValueTag& addAlgorithm(const std::string& name);
    ZuvValueTag& addObjectKind(const std::string& name);
    // Made empty for a name that has none.
    ZuvValueTag& getOperation(const std::string& name) { return operations_[name]; }
    ZuvValueTag& getAlgorithm(const std::string& name) { return algorithms_[name]; }
    ZuvValueTag& getObjectKind(const std::string& name) { return objectKinds_[name]; }
    const std::map<std::string, ZuvValueTag>& getOperations() const { return operations_; }
    const std::map<std::string, ZuvValueTag>& getAlgorithms() const { return algorithms_; }
    const std::map<std::string, ZuvValueTag>& getObjectKinds() const { return objectKinds_; }

    void setFolderDefinition(const std::string& kindName, const ZuvFolderDefinition& definition);
    ZuvFolderDefinition& getFolderDefinition(const std::string& kindName) {
        return folderDefinitions_[kindName];
    }
    const std::map<std::string, ZuvFolderDefinition>& getFolderDefinitions() const {
        return folderDefinitions_;
    }

    using AlgorithmTable = std::map<std::string, std::vector<std::string>>;
    AlgorithmTable& addPropertyClass(const std::string& className) {
        return propertyClasses_[className];
    }
    AlgorithmTable& getClassAlgorithms(const std::string& className) {
        return propertyClasses_[className];
    }
    const std::map<std::string, AlgorithmTable>& getPropertyClasses() const {
        return propertyClasses_;
    }
    // Lists the operation (again, when repeated) and answers the id of the
    // pair (operation id, algorithm id), made when new.
    int addClassOperation(const std::string& className, const std::string& algorithm,
                          const std::string& operation);
    int findOperationPairId(const std::string& algorithm, const std::string& operation) const;
    // (operation id, algorithm id); (0, 0) for an unknown pair id.
    std::pair<int, int> getOperationPair(int pairId) const;
    std::wstring getOperationLabel(int pairId, int languageId) const;

    // Every list empties the id list first; labels and ids stand at the same
    // positions. Language 0 is the current language.
    ZuvLabelList listClassOperations(const std::string& className, int languageId,
                                     ZuvIdList& ids) const;
    ZuvLabelList listAlgorithms(int languageId, ZuvIdList& ids) const;
    ZuvLabelList listObjectKinds(int languageId, ZuvIdList& ids) const;
    // Kind 0 lists every property.
    ZuvLabelList listClasses(int languageId, ZuvIdList& ids, int kind = 0) const;
    // Properties whose property class has an algorithm in the process-wide manager.
    ZuvLabelList listFilterableClasses(int languageId, ZuvIdList& ids) const;
    // Appends; empties both lists first only with `emptyFirst`.
    void listFilterableClassesOfGroup(int group, int languageId, ZuvLabelList& labels,
                                      ZuvIdList& ids, bool emptyFirst) const;

    void dump(VwOstream& stream) const;

  private:
    bool compareProperty(const ZuvPropertyClass& definition, const ZuvPropertyManager& other,
                         bool apply, bool keepExisting, std::wstring& report);
    bool idsAreFree(const ZuvPropertyClass& definition,
                    const std::map<int, std::string>& otherNames) const;
    void addClassWithItsIds(const std::string& name, const ZuvPropertyClass& definition,
                            const std::map<int, std::string>& otherNames);
    void addClassWithFreshIds(const std::string& name, const ZuvPropertyClass& definition,
                              const std::map<int, std::string>& otherNames);
    ZuvValueTag& addTag(std::map<std::string, ZuvValueTag>& tags, const std::string& name);
    bool isFilterable(const ZuvPropertyClass& propertyClass) const;

    int nextId_ = 0;
    std::string path_;
    std::string version_;
    ZuvPropertyClassMap classes_;
    std::map<std::string, ZuvValueTag> operations_;
    std::map<std::string, ZuvValueTag> algorithms_;
    std::map<std::string, ZuvValueTag> objectKinds_;
    std::map<std::string, ZuvFolderDefinition> folderDefinitions_;
    std::map<std::string, AlgorithmTable> propertyClasses_;
    std::map<int, std::pair<int, int>> pairs_;
    std::map<std::pair<int, int>, int> pairIds_;
    std::map<int, std::string> names_;
};

VwOstream& operator<<(VwOstream& stream, const ZuvPropertyManager& manager);

// The property's label from the process-wide manager; empty when undefined.
std::wstring ZuvGetPropertyLabel(const std::string& propertyName, int languageId);

// One line per language of the label, in language-id order: six blanks, the
// language's name in parentheses, a blank and the text.
void ZuvAppendLabelLines(const ZuvMultiLangLabel& label, std::wstring& report);

// "number::name".
std::string ZuvMakeQualifiedName(int number, const std::string& name);
// At the first "::"; without one the number is 0 and the name the whole text.
void ZuvSplitQualifiedName(const std::string& text, int& number, std::string& name);
// The parts between every "::", numbered from 0; answers their count.
int ZuvSplitNamePath(const std::string& text, std::vector<std::string>& parts);
