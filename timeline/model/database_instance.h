#pragma once

#include "base/file_identity.h"
#include "gis/db_instance.h"
#include "timeline/model/abstract_database.h"
#include "timeline/model/location_database.h"
#include "timeline/model/media_database.h"
#include "timeline/model/object.h"
#include "timeline/model/object_folder.h"
#include "timeline/model/reference_table.h"
#include "timeline/model/relation_ties.h"
#include "timeline/model/removal_record.h"
#include "timeline/views/workspace.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

class VwOstream;
class ZuvEvent;
class ZuvFilter;
class ZuvPropertyManager;

// A holder's local id as the key of its references, four bytes longer: the
// size of a target (below).
struct ZuvReferenceHolder : ZuvLocalIdent {
    ZuvReferenceHolder() = default;
    ZuvReferenceHolder(const ZuvLocalIdent& ident) : ZuvLocalIdent(ident) {}

  private:
    [[maybe_unused]] int32_t unused_ = 0;
};

// Hashed: a read looks up a holder and a target for every reference, and a
// tree of a few hundred thousand holders costs a cache miss per level.
using ZuvReferenceMap = ZuvReferenceTable<ZuvReferenceHolder, ZuvLocalIdentHash>;

// What a reference designates, the way identifiers resolve: the target's
// database (by the name that references carry), kind and local id, so that
// objects of two databases that share a kind and a local id stay apart.
struct ZuvReferenceTarget {
    ZuvDatabaseName database;
    ZuvLocalIdent local;

    bool operator==(const ZuvReferenceTarget& other) const = default;
};

// The database's handle above the kind and the local id, as the table's
// Fibonacci hashing spreads keys by their high bits: a multiple of the local
// hash would bunch dense local ids, and a large database's lookups would
// probe long runs of slots.
struct ZuvReferenceTargetHash {
    size_t operator()(const ZuvReferenceTarget& target) const noexcept {
        return ZuvLocalIdentHash()(target.local) ^ (size_t{target.database.hash()} << 40);
    }
};

// The mirrors of references, filed under what they designate.
using ZuvReverseReferenceMap = ZuvReferenceTable<ZuvReferenceTarget, ZuvReferenceTargetHash>;

// A list keeps the address of its array four bytes into itself. Behind a key
// of 12 bytes, in entries of 32, that address lies on an eight-byte boundary
// in every entry, where a leak checker looks for pointers: a database still
// alive at the end of a program would otherwise be reported as leaking the
// arrays of half its lists.
static_assert(sizeof(ZuvReferenceHolder) == 12 && sizeof(ZuvReferenceTarget) == 12);
static_assert(sizeof(ZuvReferenceMap::Entry) == 32 && sizeof(ZuvReverseReferenceMap::Entry) == 32);
using ZuvPositionMap = std::map<int, std::map<int, int>>;

// One open timeline database: an object itself (its properties hold the
// unique name, URL, format and dates), with its events, its folders by
// object type, its media objects, its locations, its GIS part and the
// references between its objects. The database owns its events; the
// folders and the media and location containers own their objects.
class ZuvDatabaseInstance : public ZuvAbstractDatabase, public ZuvObject {
  public:
    ZuvDatabaseInstance();
    ZuvDatabaseInstance(const std::string& uri, int dbid);
    // Copies start without events and GIS part; folders and containers that
    // hold objects refuse to be copied (the integer 0).
    ZuvDatabaseInstance(const ZuvDatabaseInstance& other);
    // Events, GIS part and folders keep their own contents; the media and
    // location containers are assigned only while both sides are empty.
    ZuvDatabaseInstance& operator=(const ZuvDatabaseInstance& other);
    ~ZuvDatabaseInstance() override;

    // The abstract database.
    int getEventCount() override { return static_cast<int>(events_.size()); }
    // Its own events by local id.
    const ZuvEventMap& getEventMap() override { return events_; }
    ZuvObject* getObject(const ZuvUIdent& ident) override { return findObject(ident); }
    EventTime getTimeSpan(ZuvTimeUnit unit) override;
    bool isModified() const override;
    void collectPositions(ZuvShapeCollection& shapes, const GISBoundingBox& box) override;
    ZuvReferenceSpan getReferences(const ZuvUIdent& ident) const override {
        return getReferences(ident.getLocalIdent());
    }
    // Throws the integer 0 for a type without a folder.
    ZuvObjectFolder& getFolder(int type) override;
    const ZuvObjectFolder& getFolder(int type) const override;

    // With `removeReferences`, a relation goes as its tie's undoing takes it
    // (as UNLINK does), so that no tie names it afterwards; without, its tie
    // stays for whatever takes its id next.
    virtual void deleteObject(const ZuvUIdent& ident, bool removeReferences);
    // Marks the database modified.
    virtual void setUri(const std::string& uri);
    // Relative media URLs are re-expressed for the new folder. A new path
    // keeps the working folder of now (getPathFolder).
    virtual void setPath(const std::string& path);
    // Stores a copy; an event without a valid identifier gets the next lid,
    // which the caller's event carries afterwards.
    virtual int addEvent(ZuvEvent& event);
    virtual void removeEvent(int lid);
    virtual void setEvent(int lid, const ZuvEvent& event);
    virtual void setModified();
    virtual void setSaved();
    // Empties everything but the folders themselves, the removal record included.
    virtual void clear();

    // Properties and path.
    int getDbid() const { return dbid_; }
    const std::string& getPath() const { return path_; }
    // The working folder when the path was set, that a relative path names
    // its file from whatever the working folder is later (empty when it could
    // not be told). The same path set again keeps it.
    const std::string& getPathFolder() const { return pathFolder_; }
    std::string getUri() const { return getProperty("URI"); }
    // Whether `uri` is the unique name, asked without a copy of it.
    bool hasUri(const std::string& uri) const;
    // The unique name as references carry it: what the properties hold now,
    // however it was written there (a properties dialog writes it straight
    // into them).
    const ZuvDatabaseName& getUriName() const;
    std::string getUrl() const { return getProperty("URL"); }
    std::string getFormat() const { return getProperty("format"); }
    std::string getSource() const { return getProperty("source"); }
    // "UDX" or "GEDCOM"; other names change nothing.
    void setFormat(const std::string& format);
    std::string getBaseUrl() const;
    std::wstring getTitle() const;
    void updateModificationDate();

    // Containers and flags.
    MObjectDatabase& getMObjectDatabase() { return mobjects_; }
    const MObjectDatabase& getMObjectDatabase() const { return mobjects_; }
    ZuvLocationDatabase& getLocationDatabase() { return locations_; }
    const ZuvLocationDatabase& getLocationDatabase() const { return locations_; }
    int getRemotePictureCount() const { return mobjects_.getRemotePictureCount(); }
    std::map<int, ZuvObjectFolder>& getFolders() { return folders_; }
    const std::map<int, ZuvObjectFolder>& getFolders() const { return folders_; }
    // Every object of the map is a ZuvEvent.
    const ZuvEventMap& getEvents() const { return events_; }
    // Grows with every change; never reset, not even by a save.
    long getChangeCount() const { return changes_; }
    // Its contents as made, read or unloaded: a number that no other
    // database's contents, nor its own before or after, ever have, new with
    // the instance, each clear (a read, a reload, an unload) and each
    // assignment. An edit names an object of these contents only.
    uint64_t getGeneration() const { return generation_; }
    ZuvWorkspace& getWorkspace() { return workspace_; }
    const ZuvWorkspace& getWorkspace() const { return workspace_; }
    GISDbInstance& getGis() { return gis_; }
    const GISDbInstance& getGis() const { return gis_; }
    bool isNew() const { return isNew_; }
    void setNew(bool isNew) { isNew_ = isNew; }
    bool isUnloaded() const { return isUnloaded_; }
    void setUnloaded(bool isUnloaded) { isUnloaded_ = isUnloaded; }
    // The file that last held the database: the one its path named when it
    // was last read, opened unloaded or saved to its own file. The path may be
    // relative, and the file move.
    const VwFileIdentity& getHeldFile() const { return heldFile_; }
    void setHeldFile(const VwFileIdentity& file) { heldFile_ = file; }
    bool isTmpSaved() const { return tmpSaved_; }
    void setTmpSaved(bool tmpSaved) { tmpSaved_ = tmpSaved; }
    // Adds every language that a name or comment of an event, media object,
    // location or folder object uses.
    void collectLanguages(ZuvMultiLangLabel& languages) const;

    // Objects.
    ZuvObject* findObject(const ZuvUIdent& ident);
    // Whether an object is stored under the identifier: the shared empty
    // location that a lookup of a missing one answers is none.
    bool stores(const ZuvUIdent& ident);
    // The same, but null for an event that is not stored: lookups that may
    // miss (forward references of a file being read) throw nothing.
    ZuvObject* findObjectQuietly(const ZuvUIdent& ident);
    // Throws the integer 0 for a lid that is not stored.
    ZuvEvent& getEvent(int lid);
    void collectObjects(ZuvObjectMap& objects, int kind, bool rootsOnly);
    // Events and folder objects that the filter accepts (works whatever their parent).
    void collectObjects(ZuvObjectMap& objects, const ZuvFilter& filter, bool rootsOnly);
    // The new object, owned by the database once stored; a GIS object is
    // stored nowhere and belongs to the caller.
    ZuvObject* createObject(const ZuvUIdent& ident);
    // Takes ownership; an object of a type kept elsewhere is deleted and 0 answered.
    int addObject(ZuvObject* object);
    // Stores a copy; a location without a valid identifier gets the next
    // id, which the caller's location carries afterwards.
    int addLocation(ZuvLogicalLocation& location);
    // True when the object was replaced.
    bool modifyObject(const ZuvUIdent& ident, const ZuvObject& source);

    // Ordering numbers of objects under a parent id (0: top level).
    void setPosition(int parentId, int lid, int position) { positions_[parentId][lid] = position; }
    using ZuvObject::getPosition;
    int getPosition(int parentId, int lid) const;
    bool removePosition(int lid);
    const ZuvPositionMap& getPositions() const { return positions_; }
    int getLastPosition(int parentId) const;
    bool isPlaced(int lid) const;
    void placeEvents();

    // The media objects, and the locations, that the object references; an id
    // that is not stored gives the container's shared empty object.
    void collectMObjects(const ZuvUIdent& ident, std::vector<MObject*>& mobjects);
    void collectLocations(const ZuvUIdent& ident, std::vector<ZuvObject*>& locations);

    void autoSize();
    void registerClasses(ZuvPropertyManager& manager) const;

    // References between objects, each mirrored under its target.
    void addReference(const ZuvLocalIdent& holder, ZuvReference& reference, bool notify);
    // Files the reference as it is: a tie that names no relation keeps none
    // until relateTie gives it one.
    void fileReference(const ZuvLocalIdent& holder, const ZuvReference& reference);
    // Gives the tie at the index of the holder's references a new relation
    // object, of the lid when it is not 0, and names it on the tie and its
    // mirror.
    void relateTie(const ZuvLocalIdent& holder, size_t index, int relid);
    bool removeReferencesTo(const ZuvLocalIdent& target);
    // Every reference to the object of that database, this one or another
    // open one; false for an unloaded one, whose objects no name designates.
    // Throws the integer 0 when its database is not open.
    bool removeReferencesTo(const ZuvUIdent& target);
    bool dissociate(const ZuvLocalIdent& holder, const ZuvReference& reference);
    bool renameDatabase(const std::string& oldName, const std::string& newName);
    void sortReferences(const ZuvLocalIdent& holder, int referenceKind);
    ZuvReferenceSpan getReferences(const ZuvLocalIdent& holder) const {
        return references_.lookup(holder);
    }
    const ZuvReferenceMap& getReferenceMap() const { return references_; }
    const ZuvReverseReferenceMap& getReverseReferenceMap() const { return reverse_; }
    // The key of the mirrors of references to an object of this database.
    ZuvReferenceTarget ownTarget(const ZuvLocalIdent& target) const;
    // With `recursive`, aggregated targets in this database are followed,
    // each object once.
    ZuvSourcedReferenceList collectReferences(const ZuvLocalIdent& holder, int kind, bool exclude,
                                              bool recursive);
    void getReferrers(ZuvSourcedReferenceList& list, const ZuvUIdent& ident, int kind,
                      bool clear) const;
    void getReferrers(ZuvReferenceList& list, const ZuvUIdent& ident, int kind, bool clear) const;
    void getReferrers(ZuvReferenceList& list, const ZuvUIdent& ident) const {
        getReferrers(list, ident, 0, false);
    }
    // The least holder of a tie with the relation, whatever the relation's
    // link names; invalid when no relation has the lid.
    ZuvLocalIdent getHolderOfRelation(int relid) const;
    // Every holder of a tie with the relation, each once, in identifier
    // order; none when no relation has the lid.
    std::vector<ZuvLocalIdent> getHoldersOfRelation(int relid) const;
    // The relation, in this database, of the holder's first tie to the
    // target; invalid when the holder has none.
    ZuvUIdent findRelationFor(const ZuvUIdent& holder, const ZuvUIdent& target);
    int countReferencesTo(const ZuvReference& reference, bool sameKind) const;
    ZuvObject* findOwner(const ZuvUIdent& ident);
    ZuvUIdent findChildByName(const ZuvUIdent& holder, const std::wstring& name);
    // 1 when the target is reached, 2 at a reference into no open database,
    // else 0. Each object is left once however the references loop.
    int isReachable(const ZuvUIdent& from, const ZuvUIdent& target, bool recursive);

    // What removals took away since the batch of notifications before was
    // delivered (ZuvApplication empties it then). It is kept only while
    // something reads it, as the group tells from its readers: with none,
    // removals made without a batch delivered would add to it for good.
    const ZuvRemovalRecord& getRemovalRecord() const { return removals_; }
    void clearRemovalRecord() { removals_ = ZuvRemovalRecord(); }
    // Stopping empties the record.
    void keepRemovalRecord(bool keep);

    void dump(VwOstream& stream) const;
    void dumpEvents(VwOstream& stream) const;

  private:
    static uint64_t newGeneration();
    void createDefaultFolders();
    const std::string& getProperty(const std::string& name) const;
    void setProperty(const std::string& name, const std::string& value, bool readOnly);
    int nextEventLid() const;
    void storeEvent(int lid, ZuvEvent* event);
    void deleteEvents();
    // The least holder that still aggregates the object, whose mirrors are
    // filed under the key, is its parent, as a read of the saved file gives
    // it, the holder leaving excepted; without one it is top-level.
    void setParentFromReferrers(ZuvObject& object, const ZuvReferenceTarget& key,
                                const ZuvLocalIdent& leaving = ZuvLocalIdent());
    // The object that an aggregation takes as its child, looked for in its
    // own database: one without a name is this one, for the parent it gets
    // as for the parent it loses.
    ZuvObject* childOf(const ZuvReference& aggregation);
    // A reference taken out of the tables, whose undoing waits until every
    // table is settled: a relation that goes with its last tie takes its own
    // list out of the table, which may move the others.
    struct Unfiled {
        ZuvLocalIdent holder;
        ZuvReference reference;
        // No other tie has its relation, which goes with it.
        bool lastTie = false;
    };
    // The one step that takes references out of the tables, whatever
    // removes them (a removal of the references to an object, an unlinking,
    // a relation's ties undone, a holder's references dropped): those of the
    // holder's list that `takes` chooses (the first only, with `firstOnly`)
    // leave the list, which leaves the table once empty, their mirrors leave
    // the reverse table and their ties the relation's holders. Each is added
    // to `unfiled`, for undoReferences. False when none was taken.
    template <class Takes>
    bool unfileReferences(const ZuvLocalIdent& holder, Takes takes, bool firstOnly,
                          std::vector<Unfiled>& unfiled);
    // Takes back, in order, what adding each reference did: the parent it
    // set, the relation object of its last tie. Both ends go into the
    // removal record.
    void undoReferences(const std::vector<Unfiled>& unfiled);
    void undoReference(const Unfiled& unfiled);
    // The object the reference designates, one without a database name in
    // this database; invalid in a database that is not open.
    ZuvUIdent designatedBy(const ZuvReference& reference) const;
    bool designatesThisDatabase(const ZuvReference& reference) const;
    // Removes the references that `designates` takes among those of the
    // holders of the mirrors filed under the keys, and undoes each.
    template <class Designates>
    bool removeReferencesFiledUnder(std::span<const ZuvReferenceTarget> keys,
                                    Designates designates);
    // False when the reference had no mirror.
    bool removeMirror(const ZuvLocalIdent& holder, const ZuvReference& reference);
    // Undoes, as UNLINK does, each tie whose relation has the lid, the least
    // holder's first: the last takes the relation along through the removal
    // step. False when no tie has it.
    bool undoTiesOf(int relid);
    // One tie of the relation, of its least holder that holds one, taken
    // out of the tables and undone; false when none is held.
    bool undoTieOf(int relid);
    // The one step that takes an object out of its container, whatever
    // removes it (a deletion, an event removed, a tie undone, an object
    // displaced): it takes along what it held, each reference undone with
    // its mirror, so that nothing keeps it as a parent and an object that
    // later gets its lid starts with nothing, and it notes all it did in the
    // removal record. With `dropReferencesTo` the references that designate
    // it go first; without, they stay for whatever takes its id next. What
    // goes along with it, the relation of a tie undone, goes with the
    // references to it.
    void eraseObject(const ZuvLocalIdent& ident, bool dropReferencesTo);
    // An object stored under an id in use takes the place of the one there,
    // which goes through the removal step first, so that nothing it held
    // passes on to the newcomer; references to the id stay, and designate
    // the newcomer. True when an object was displaced.
    bool eraseDisplaced(const ZuvUIdent& ident, const ZuvObject* newcomer);
    void dropReferencesHeldBy(const ZuvLocalIdent& holder);
    void collectReferences(const ZuvLocalIdent& holder, int kind, bool exclude, bool recursive,
                           ZuvSourcedReferenceList& result, ZuvVisitedSet& visited);
    int isReachable(const ZuvUIdent& from, const ZuvUIdent& target, bool recursive,
                    ZuvVisitedSet& visited);
    ZuvReference mirrorOf(const ZuvLocalIdent& holder, const ZuvReference& reference);
    void fileReference(const ZuvLocalIdent& holder, const ZuvReference& reference,
                       const ZuvReference& mirror);
    // A relation object for the tie, named and dated as its target, of the
    // lid or, for 0, of the next free one; answers its lid.
    int addRelationOf(const ZuvReference& tie, int relid);
    // Files the mirrors of references into the renamed database under its new name.
    void refileMirrors(const ZuvDatabaseName& oldName, const ZuvDatabaseName& newName);
    // Empty when no reference designates the object, or its database is not open.
    ZuvReferenceSpan findMirrors(const ZuvUIdent& ident) const;

    ZuvReferenceMap references_;
    ZuvReverseReferenceMap reverse_;
    // The holders of the ties in references_, by relation.
    ZuvRelationTies relationTies_;
    int dbid_ = 0;
    std::string path_;
    std::string pathFolder_;
    // The handle of the unique name, looked up again only once it changed,
    // and where the name stood among the properties when getUriName looked.
    mutable ZuvDatabaseName uriName_;
    mutable std::size_t uriPlace_ = 0;
    bool modified_ = false;
    bool isNew_ = true;
    bool isUnloaded_ = false;
    VwFileIdentity heldFile_;
    bool tmpSaved_ = true;
    ZuvEventMap events_;
    long changes_ = 0;
    uint64_t generation_ = newGeneration();
    ZuvPositionMap positions_;
    MObjectDatabase mobjects_;
    ZuvLocationDatabase locations_;
    GISDbInstance gis_;
    std::map<int, ZuvObjectFolder> folders_;
    ZuvWorkspace workspace_;
    ZuvRemovalRecord removals_;
    bool keepsRemovals_ = false;
};

// Adds to the manager the "class" value of the object, and the sub-classes
// listed under it, as the process-wide manager defines them.
void ZuvRegisterClassValues(const ZuvObject* object, ZuvPropertyManager& manager);
