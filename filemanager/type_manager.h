#pragma once

#include "filemanager/entry.h"
#include "filemanager/filter.h"

#include <list>
#include <map>
#include <string>

// One type: a name and the criterion an entry must satisfy to have it, with
// the subtypes filed under it. A node without criterion is never satisfied.
class KyxTypeNode {
  public:
    KyxTypeNode() = default;
    // A criterion that compares $Type is refused (the node is then never
    // satisfied): the types of an entry would be asked for again without end.
    KyxTypeNode(const std::string& name, const std::string& criterion);

    const std::string& getName() const { return name_; }
    const KyxFilter& getCriterion() const { return criterion_; }
    std::map<std::string, KyxTypeNode>& getSubtypes() { return subtypes_; }
    const std::map<std::string, KyxTypeNode>& getSubtypes() const { return subtypes_; }

    bool matches(const KyxEntry& entry) const { return criterion_.evaluate(entry); }
    // Appends the names of the satisfied subtypes, or this node's own name when
    // it is satisfied and none of its subtypes is.
    void collectTypes(const KyxEntry& entry, std::list<std::string>& types) const;

  private:
    std::string name_;
    KyxFilter criterion_;
    std::map<std::string, KyxTypeNode> subtypes_;
};

// The types of entries, read from a types file ("conf/type.ini") of name and
// criterion pairs: a name of one dot-separated part is a top-level type, a
// longer one a subtype of the top-level type of its first part. While it
// lives, the manager answers the entries' questions about their types.
class KyxTypeManager : public KyxEntryTypeSource {
  public:
    KyxTypeManager();
    explicit KyxTypeManager(const std::string& fileName);
    ~KyxTypeManager() override;
    KyxTypeManager(const KyxTypeManager&) = delete;
    KyxTypeManager& operator=(const KyxTypeManager&) = delete;

    // Reads the types again from the file; an empty name means the last one.
    void reset(const std::string& fileName);
    void clear();

    // The first top-level type, in name order, that the entry satisfies, or
    // "<no-type>".
    std::string getType(const KyxEntry& entry) override;
    // The most specific types the entry satisfies, in name order.
    void getTypes(const KyxEntry& entry, std::list<std::string>& types) override;

    const std::string& getFileName() const { return fileName_; }
    const std::map<std::string, KyxTypeNode>& getTopLevelTypes() const { return types_; }

  private:
    void addType(const std::string& name, const std::string& criterion);

    std::string fileName_;
    std::map<std::string, KyxTypeNode> types_;
};

// True when the criterion compares $Type anywhere in its tree.
bool KyxCriterionComparesType(const KyxFilterCriterion& criterion);
