/*
 * Loads types from a file of name and criterion pairs into a name-ordered map of top-level nodes,
 * each holding its subtypes, and answers the entries' type questions from that map. The
 * constructor registers the manager as the entry type source, and the destructor unregisters it
 * before clearing. reset reads the file again under the core lock and hands each pair to addType.
 * getType looks only at top-level nodes, while getTypes descends into subtypes through
 * collectTypes.
 */
#include "filemanager/type_manager.h"

#include "base/mutex.h"
#include "base/output_stream.h"
#include "base/trace_scope.h"
#include "base/value.h"
#include "base/word_reader.h"
#include "filemanager/diagnostic_line.h"
#include "filemanager/filter_comparison.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

constexpr int kTypeTraceLevel = 20;
// The core lock, held by every thread that evaluates entries: the types must
// not change under an evaluation.
constexpr int kCoreLock = 10;

// The pieces between the dots, empty pieces dropped.
std::vector<std::string> nameParts(const std::string& name) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= lets the loop run once more after a trailing dot; "a..b." gives "a" and "b", because
    // a piece where the dot sits at start is empty and skipped, and an empty name gives no parts.
    while (start <= name.size()) {
        const size_t dot = std::min(name.find('.', start), name.size());
        if (dot > start) parts.push_back(name.substr(start, dot - start));
        start = dot + 1;
    }
    return parts;
}

bool isDrive(const std::string& part) {
    // One uppercase letter followed by a colon, such as "C:".
    return part.size() == 2 && part[0] >= 'A' && part[0] <= 'Z' && part[1] == ':';
}

// Each part after a dot, but for a leading drive: image.jpeg gives .image.jpeg.
std::string dottedName(const std::vector<std::string>& parts) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Only a first part that is a drive goes without a leading dot: parts "C:" and "x" give
        // "C:.x".
        if (i > 0 || !isDrive(parts[i])) text += '.';
        text += parts[i];
    }
    return text;
}

}  // namespace

bool KyxCriterionComparesType(const KyxFilterCriterion& criterion) {
    if (const auto* filter = dynamic_cast<const KyxFilter*>(&criterion)) {
        // A filter with no criterion compares nothing.
        return filter->getCriterion() && KyxCriterionComparesType(*filter->getCriterion());
    }
    if (const auto* comparison = dynamic_cast<const KyxFilterComparison*>(&criterion)) {
        return comparison->getPropertyId() == KyxEntry::Type;
    }
    if (const auto* negation = dynamic_cast<const KyxFilterNot*>(&criterion)) {
        return KyxCriterionComparesType(*negation->getOperand());
    }
    if (const auto* logical = dynamic_cast<const KyxFilterLogicalOperator*>(&criterion)) {
        return KyxCriterionComparesType(*logical->getLeft()) ||
               KyxCriterionComparesType(*logical->getRight());
    }
    return false;
}

KyxTypeNode::KyxTypeNode(const std::string& name, const std::string& criterion)
    : name_(name), criterion_(criterion) {
    if (KyxCriterionComparesType(criterion_)) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "A type criterion cannot compare $Type; the type is never given: " << name_
            << vwendl;
        // The node stays in the tree with an empty filter in place of the refused criterion.
        criterion_ = KyxFilter();
    }
}

void KyxTypeNode::collectTypes(const KyxEntry& entry, std::list<std::string>& types) const {
    // The parent must be satisfied before any subtype is tried. The parent's own name is added
    // only when no subtype appended anything: with "img" and "img.jpeg" both satisfied, only
    // "img.jpeg" is listed.
    if (!matches(entry)) return;
    const size_t before = types.size();
    for (const auto& [subName, subtype] : subtypes_) subtype.collectTypes(entry, types);
    if (types.size() == before) types.push_back(name_);
}

KyxTypeManager::KyxTypeManager() { KyxSetEntryTypeSource(this); }

KyxTypeManager::KyxTypeManager(const std::string& fileName) : KyxTypeManager() { reset(fileName); }

KyxTypeManager::~KyxTypeManager() {
    VwTraceScope scope("KyxTypeManager::~KyxTypeManager", __FILE__, __LINE__, kTypeTraceLevel);
    // Unregistered before the map is emptied, so entries stop asking this manager while it goes
    // away.
    KyxSetEntryTypeSource(nullptr);
    clear();
}

void KyxTypeManager::clear() {
    VwTraceScope scope("KyxTypeManager::clear", __FILE__, __LINE__, kTypeTraceLevel);
    // No evaluation can run while the types are removed.
    KyxScopedLock lock(kCoreLock);
    types_.clear();
}

void KyxTypeManager::reset(const std::string& fileName) {
    VwTraceScope scope("KyxTypeManager::reset", __FILE__, __LINE__, kTypeTraceLevel);
    KyxWriteDiagnosticLine({{"ths->m_file", fileName_}, {"file", fileName}});
    // An empty argument keeps the previous file name, so reset("") reads the same file again.
    if (!fileName.empty()) fileName_ = fileName;
    if (fileName_.empty()) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "The file name is empty." << vwendl;
        return;
    }
    KyxScopedLock lock(kCoreLock);
    // The old types are dropped before the file is opened, so a file that cannot be opened leaves
    // the manager with no types.
    clear();
    std::ifstream file(fileName_, std::ios::binary);
    if (!file) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Cannot open file: " << fileName_ << vwendl;
        return;
    }
    std::string name;
    VwValue criterion;
    // Reading stops at the first name that has no criterion value after it.
    while (VwReadWord(file, name) && file >> criterion) {
        addType(name, criterion.asString());
    }
}

void KyxTypeManager::addType(const std::string& name, const std::string& criterion) {
    const std::vector<std::string> parts = nameParts(name);
    const std::string line = "New type: " + dottedName(parts) + " filter=\"" + criterion + "\"";
    vwout() << line << vwendl;
    std::cout << line << std::endl;
    // A name of one part becomes a top-level node under the whole name. "img.jpeg" is filed under
    // types_["img"] with its full name as key, and an empty "img" node is created when none exists
    // yet. A later "img" line replaces that node and its subtypes, so a top-level line must come
    // before its subtypes' lines. A name with no parts is filed under the empty key.
    if (parts.size() == 1) {
        types_[name] = KyxTypeNode(name, criterion);
        return;
    }
    KyxTypeNode& topLevel = types_[parts.empty() ? std::string() : parts.front()];
    topLevel.getSubtypes()[name] = KyxTypeNode(name, criterion);
}

std::string KyxTypeManager::getType(const KyxEntry& entry) {
    // Map order is name order, so the first satisfied top-level name wins and subtypes are never
    // consulted.
    for (const auto& [name, node] : types_) {
        if (node.matches(entry)) return name;
    }
    return "<no-type>";
}

void KyxTypeManager::getTypes(const KyxEntry& entry, std::list<std::string>& types) {
    types.clear();
    for (const auto& [name, node] : types_) node.collectTypes(entry, types);
}
