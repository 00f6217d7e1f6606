/*
 * Implements the timeline database instance: building it with its default folders and format,
 * reading and writing its properties (URI, URL, format, dates), path handling that rebases media
 * URLs, modification tracking, clearing, language collection and text dumps. Three pieces of state
 * move together. modified_ and tmpSaved_ flip on setModified and setSaved. changes_ only grows.
 * generation_ comes from a process-wide counter and is renewed on construction, assignment and
 * clear. isModified also asks the media, location, GIS and workspace parts, and setSaved clears
 * all of them.
 */
#include "timeline/model/database_instance.h"

#include "base/environ.h"
#include "base/output_stream.h"
#include "base/path.h"
#include "base/text_transcoding.h"
#include "base/url.h"
#include "dates/time_value.h"
#include "timeline/model/event.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

const char* kDashes = "---------------------------------------";

const char* flagText(bool flag) { return flag ? "true" : "false"; }

const ZuvLocalIdent& localOf(const ZuvLocalIdent& ident) { return ident; }
const ZuvLocalIdent& localOf(const ZuvReferenceTarget& target) { return target.local; }

// Local idents compare directly; targets order first by what get() answers for their database
// names, then by local ident.
bool dumpsBefore(const ZuvLocalIdent& left, const ZuvLocalIdent& right) { return left < right; }
bool dumpsBefore(const ZuvReferenceTarget& left, const ZuvReferenceTarget& right) {
    return left.database.get() != right.database.get() ? left.database.get() < right.database.get()
                                                       : left.local < right.local;
}

// Entries are sorted through pointers before printing, so two dumps of the same references list
// keys in the same order whatever order the hash table iterates in.
template <class Map>
void dumpReferenceMap(VwOstream& stream, const Map& map) {
    stream << "Refs sz=" << static_cast<int>(map.size()) << ":" << vwendl;
    std::vector<const typename Map::Entry*> entries;
    for (const auto& entry : map) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](auto left, auto right) { return dumpsBefore(left->key, right->key); });
    for (const auto* entry : entries) {
        stream << "id=" << localOf(entry->key)
               << ",refs sz=" << static_cast<int>(entry->list.size()) << ":" << vwendl;
        for (const ZuvReference& reference : entry->list.items()) {
            stream << "ref=" << reference << vwendl;
        }
    }
}

// The text of the property found, or an empty one where none was.
const std::string& textOf(const ZuvPropertyMap& properties, ZuvPropertyMap::const_iterator found) {
    // A static empty string lets a missing property still be answered by reference, and that
    // reference stays valid after the call returns.
    static const std::string empty;
    return found == properties.end() ? empty : found->second.getValue().asString();
}

}  // namespace

// Counted for the whole process: a database closed and another opened under
// its dbid, or a group emptied and filled again, never meet a generation
// given before.
uint64_t ZuvDatabaseInstance::newGeneration() {
    // Atomic, so instances built on different threads never draw the same number; the first number
    // drawn is 1, so 0 is never a generation.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

ZuvDatabaseInstance::ZuvDatabaseInstance() { createDefaultFolders(); }

// The location container is built with the dbid as well.
ZuvDatabaseInstance::ZuvDatabaseInstance(const std::string& uri, int dbid)
    : dbid_(dbid), locations_(dbid) {
    setUri(uri);
    createDefaultFolders();
}

// events_, gis_, removals_, uriName_ and uriPlace_ are not copied and start empty. changes_ starts
// at 0 and keepsRemovals_ at false, and generation_ draws a fresh number from its member
// initializer.
ZuvDatabaseInstance::ZuvDatabaseInstance(const ZuvDatabaseInstance& other)
    : ZuvAbstractDatabase(other),
      ZuvObject(other),
      references_(other.references_),
      reverse_(other.reverse_),
      relationTies_(other.relationTies_),
      dbid_(other.dbid_),
      path_(other.path_),
      pathFolder_(other.pathFolder_),
      modified_(other.modified_),
      isNew_(other.isNew_),
      isUnloaded_(other.isUnloaded_),
      heldFile_(other.heldFile_),
      tmpSaved_(other.tmpSaved_),
      positions_(other.positions_),
      mobjects_(other.mobjects_),
      locations_(other.locations_),
      folders_(other.folders_),
      workspace_(other.workspace_) {}

ZuvDatabaseInstance& ZuvDatabaseInstance::operator=(const ZuvDatabaseInstance& other) {
    if (this == &other) return *this;
    // The containers go first: one that refuses leaves this database as it was.
    mobjects_ = other.mobjects_;
    locations_ = other.locations_;
    // folders_, events_ and gis_ are never assigned, so this instance keeps its own ones.
    ZuvObject::operator=(other);
    dbid_ = other.dbid_;
    path_ = other.path_;
    pathFolder_ = other.pathFolder_;
    modified_ = other.modified_;
    isNew_ = other.isNew_;
    isUnloaded_ = other.isUnloaded_;
    heldFile_ = other.heldFile_;
    tmpSaved_ = other.tmpSaved_;
    positions_ = other.positions_;
    references_ = other.references_;
    reverse_ = other.reverse_;
    relationTies_ = other.relationTies_;
    workspace_ = other.workspace_;
    // Assigned contents count as a change and as new contents, so anything tied to the old
    // generation no longer matches.
    ++changes_;
    generation_ = newGeneration();
    return *this;
}

// The database owns its event pointers, so it frees them here.
ZuvDatabaseInstance::~ZuvDatabaseInstance() { deleteEvents(); }

// Only three folder types exist after construction: person, work and relation. getFolder throws
// for any other type.
void ZuvDatabaseInstance::createDefaultFolders() {
    ZuvObjectFolder persons("person", ZUV_PRSFOLDER, 26, 27);
    persons.getDefinition().getNames().setText(L"Persons", "en");
    persons.getDefinition().getNames().setText(L"Personnes", "fr");
    persons.getDefinition().getNames().setText(L"Personas", "es");
    folders_[ZUV_TYPE_PERSON] = persons;
    ZuvObjectFolder works("work", 0, 30, 31);
    works.getDefinition().getNames().setText(L"Work", "en");
    folders_[ZUV_TYPE_WORK] = works;
    ZuvObjectFolder relations("relation", 0, -1, -1);
    relations.getDefinition().getNames().setText(L"Relations", "en");
    folders_[ZUV_TYPE_RELATION] = relations;
    // This is the same text that setFormat("UDX") stores.
    getProperties().set("format", ZuvPropertyValue(VwValue("UDX (1.3)"), true, false, false), true);
}

const std::string& ZuvDatabaseInstance::getProperty(const std::string& name) const {
    const ZuvPropertyMap& properties = getProperties().getMap();
    return textOf(properties, properties.find(name));
}

// The key is static so that no std::string is built on each call; the comparison is made against
// the stored text.
bool ZuvDatabaseInstance::hasUri(const std::string& uri) const {
    static const std::string key = "URI";
    return getProperty(key) == uri;
}

const ZuvDatabaseName& ZuvDatabaseInstance::getUriName() const {
    // Asked at every post, for the stamp: the name is found where it stood
    // the last time, and looked up again only once it changed.
    static const std::string key = "URI";
    const ZuvPropertyMap& properties = getProperties().getMap();
    // uriPlace_ is passed to find as the place where "URI" stood last time.
    const std::string& uri = textOf(properties, properties.find(key, uriPlace_));
    // A new ZuvDatabaseName is built only when the stored text differs from the cached one.
    if (uriName_.get() != uri) uriName_ = ZuvDatabaseName(uri);
    return uriName_;
}

void ZuvDatabaseInstance::setProperty(const std::string& name, const std::string& value,
                                      bool readOnly) {
    getProperties().set(name, ZuvPropertyValue(VwValue(value), readOnly, true, false), true);
}

void ZuvDatabaseInstance::setUri(const std::string& uri) {
    // Changing the URI also raises changes_ and clears tmpSaved_, through setModified.
    setProperty("URI", uri, false);
    setModified();
}

// For example, "GEDCOM" stores "GEDCOM (5.5)". Any other name, such as "XML", returns early: the
// property stays as it was and the database is not marked modified.
void ZuvDatabaseInstance::setFormat(const std::string& format) {
    std::string text;
    if (format == "UDX") {
        text = "UDX (1.3)";
    } else if (format == "GEDCOM") {
        text = "GEDCOM (5.5)";
    } else {
        return;
    }
    getProperties().set("format", ZuvPropertyValue(VwValue(text), true, false, false), false);
}

void ZuvDatabaseInstance::setPath(const std::string& path) {
    // The media base is taken before path_ changes, so that rebase receives both the old base and
    // the new one.
    const ZuvMediaBase before = ZuvMediaBase::of(*this);
    if (path_ != path) {
        std::error_code failure;
        // This runs only when the path really changes. If the working folder cannot be read, the
        // error overload returns an empty path, so pathFolder_ becomes empty.
        pathFolder_ = std::filesystem::current_path(failure).string();
    }
    path_ = path;
    mobjects_.rebase(before, ZuvMediaBase::of(*this));
    // The URL is rewritten, read-only, only when the database already has one; none is created
    // here.
    if (getProperties().has("URL")) {
        setProperty("URL", KyxPathToUrl(path, KyxEnviron::getPathSeparator()[0]), true);
    }
    setModified();
}

std::string ZuvDatabaseInstance::getBaseUrl() const {
    const KyxUrl url(path_);
    if (!url.getScheme().empty()) return url.toString(true);
    const KyxPath path(path_, KyxEnviron::getPathSeparator()[0]);
    return "file://" + path.getParent().toString('/', true);
}

std::wstring ZuvDatabaseInstance::getTitle() const {
    const std::wstring name = getName(0, false);
    const std::wstring uri = VwLocalToWide(getUri());
    // With no name, the title is the URI, or the path when the URI is empty too. With a name, it
    // is "name (uri)", even when the URI is empty.
    if (name.empty()) return uri.empty() ? VwLocalToWide(path_) : uri;
    return name + L" (" + uri + L")";
}

void ZuvDatabaseInstance::updateModificationDate() {
    // An unmodified database keeps its stored date, so saving it unchanged leaves the date alone.
    if (!isModified()) return;
    ZuvTime now;
    now.setNow(ZuvTimeUnit::SECOND);
    getProperties().set(
        "last modification date",
        ZuvPropertyValue(VwValue(VwWideToLocal(now.format("YYYY/MM/DD HH24:MI:SS"))), true, true,
                         false),
        true);
}

ZuvObjectFolder& ZuvDatabaseInstance::getFolder(int type) {
    auto found = folders_.find(type);
    // An unknown type throws the integer 0 rather than inserting a folder.
    if (found == folders_.end()) throw 0;
    return found->second;
}

const ZuvObjectFolder& ZuvDatabaseInstance::getFolder(int type) const {
    // The const overload reuses the other one; that overload only looks up the folder and never
    // changes the map.
    return const_cast<ZuvDatabaseInstance*>(this)->getFolder(type);
}

void ZuvDatabaseInstance::setModified() {
    modified_ = true;
    tmpSaved_ = false;
    // changes_ is never decreased anywhere in this file, setSaved included.
    ++changes_;
}

void ZuvDatabaseInstance::setSaved() {
    modified_ = false;
    tmpSaved_ = true;
    mobjects_.clearModified();
    locations_.clearModified();
    gis_.clearModified();
    // Clears the database's own flag and the flags of every part that isModified asks about, so
    // isModified is false right afterwards.
    workspace_.setModified(false);
}

bool ZuvDatabaseInstance::isModified() const {
    return modified_ || mobjects_.isModified() || locations_.isModified() || gis_.isModified() ||
           workspace_.isModified();
}

void ZuvDatabaseInstance::deleteEvents() {
    // Each event pointer is deleted before the map is cleared, so no freed pointer is left in the
    // map.
    for (const auto& [lid, event] : events_) delete event;
    events_.clear();
}

// Events are freed first. The folders keep their entries but lose their objects. All properties,
// URI and format included, are emptied, and the default format is not set again.
void ZuvDatabaseInstance::clear() {
    deleteEvents();
    references_.clear();
    reverse_.clear();
    relationTies_.clear();
    mobjects_.clear();
    // A reload must not keep locations that the file no longer has.
    locations_.clear();
    positions_.clear();
    gis_.clear();
    getProperties().clear();
    for (auto& entry : folders_) entry.second.clear();
    workspace_.clear();
    // Views over a cleared database are laid out afresh (a reload resets
    // them, a removal lets them go), not followed: nothing reads the record.
    clearRemovalRecord();
    setModified();
    // The new generation is drawn after setModified, so the cleared contents never share a
    // generation with anything made before.
    generation_ = newGeneration();
}

void ZuvDatabaseInstance::keepRemovalRecord(bool keep) {
    keepsRemovals_ = keep;
    // Turning the record off also empties it, so removals made while nobody reads it are not kept.
    if (!keep) clearRemovalRecord();
}

void ZuvDatabaseInstance::collectLanguages(ZuvMultiLangLabel& languages) const {
    // Only the names and comments of each object are merged in; no other labels are read.
    auto collect = [&languages](const ZuvObject& object) {
        object.getNames().mergeInto(languages);
        object.getComments().mergeInto(languages);
    };
    for (const auto& entry : events_) collect(*entry.second);
    for (const auto& entry : mobjects_.getObjects()) collect(*entry.second);
    for (const auto& entry : locations_.getLocations()) collect(*entry.second);
    for (const auto& folder : folders_) {
        for (const auto& entry : folder.second.getObjects()) collect(*entry.second);
    }
}

void ZuvDatabaseInstance::dump(VwOstream& stream) const {
    stream << "dbid=" << dbid_ << ",name=\"" << getUri() << "\",fpath=\"" << path_ << "\""
           << vwendl;
    stream << "modified=" << flagText(modified_) << ",is_new=" << flagText(isNew_)
           << ",is_unloaded=" << flagText(isUnloaded_) << ",tmp_saved=" << flagText(tmpSaved_)
           << vwendl;
    stream << "REFS: --------------------------------" << vwendl;
    dumpReferenceMap(stream, references_);
    stream << "REV-REFS: ------------------------------" << vwendl;
    dumpReferenceMap(stream, reverse_);
    stream << kDashes << vwendl << "Events map sz=" << static_cast<int>(events_.size()) << ":"
           << vwendl;
    for (const auto& [lid, event] : events_) stream << "id=" << lid << "," << *event << vwendl;
    // Only the number of position entries is printed, not their contents.
    stream << kDashes << vwendl << "Positions sz=" << static_cast<int>(positions_.size()) << ":"
           << vwendl;
    stream << kDashes << vwendl;
    mobjects_.dump(stream);
    stream << kDashes << vwendl;
    locations_.dump(stream);
    stream << kDashes << vwendl;
    for (const auto& folder : folders_) {
        for (const auto& [id, object] : folder.second.getObjects()) {
            stream << "id=" << id << "," << *object << vwendl;
        }
    }
    stream << kDashes << vwendl;
    gis_.dump(stream);
    stream << "wp ------------------------------------" << vwendl << workspace_;
}

// Only the URI, the events and the locations are written, between separator lines.
void ZuvDatabaseInstance::dumpEvents(VwOstream& stream) const {
    stream << "db evt ----------------------------------" << vwendl;
    stream << "[name=\"" << getUri() << "\"]" << vwendl;
    for (const auto& entry : events_) stream << *entry.second << vwendl;
    stream << "db loc ----------------------------------" << vwendl;
    locations_.dump(stream);
    stream << "-----------------------------------------" << vwendl;
}
