#pragma once

#include "timeline/model/abstract_database.h"
#include "timeline/model/database_instance.h"

#include <map>
#include <string>
#include <vector>

class VwOstream;

// Every open database, presented together. The group numbers databases
// (dbids) and the events and persons of all of them (LUIDs).
class ZuvDatabaseGroup : public ZuvAbstractDatabase {
  public:
    ZuvDatabaseGroup() = default;
    ZuvDatabaseGroup(const ZuvDatabaseGroup&) = delete;
    ZuvDatabaseGroup& operator=(const ZuvDatabaseGroup&) = delete;
    ~ZuvDatabaseGroup() override;

    // The abstract database; the LUID tables are built when stale.
    int getEventCount() override;
    const ZuvEventMap& getEventMap() override;
    // Reports a database that is not open and throws the integer 0.
    ZuvObject* getObject(const ZuvUIdent& ident) override;
    EventTime getTimeSpan(ZuvTimeUnit unit) override;
    bool isModified() const override;
    void collectPositions(ZuvShapeCollection& shapes, const GISBoundingBox& box) override;
    ZuvReferenceSpan getReferences(const ZuvUIdent& ident) const override;
    // The group has no folders: always an empty one.
    ZuvObjectFolder& getFolder(int type) override;
    const ZuvObjectFolder& getFolder(int type) const override;

    int addDatabase(const std::string& uri);
    // Answers the lowest dbid left, 0 for none. With `unload` the database
    // stays, emptied, unloaded and saved.
    int removeDatabase(int dbid, bool unload);
    // Reports "Invalid database identifier (N)." and throws the integer 0.
    ZuvDatabaseInstance& getDatabase(int dbid);
    const ZuvDatabaseInstance& getDatabase(int dbid) const;
    // Throws the integer 0 without a message.
    ZuvDatabaseInstance& findDatabase(int dbid);
    const ZuvDatabaseInstance& findDatabase(int dbid) const;
    bool hasDatabase(int dbid) const { return databases_.count(dbid) != 0; }
    // Throws the integer 0 when no database has that unique name.
    ZuvDatabaseInstance& findDatabaseByUri(const std::string& uri);
    // 0 for the empty name, which names no open database.
    int getDbidByUri(const std::string& uri) const;
    bool hasDatabaseUri(const std::string& uri) const { return getDbidByUri(uri) != 0; }
    std::map<int, ZuvDatabaseInstance>& getDatabases() { return databases_; }
    const std::map<int, ZuvDatabaseInstance>& getDatabases() const { return databases_; }
    int getDatabaseCount() const { return static_cast<int>(databases_.size()); }
    void markChanged() { changed_ = true; }
    // Marks every database saved; the LUID tables stay as stale as they were.
    void setAllSaved();
    void clear();
    bool renameDatabase(const std::string& oldName, const std::string& newName);
    void setParameter(int parameter);
    int getParameter() const { return parameter_; }

    // Null, silently, for anything that cannot be found.
    ZuvObject* findObject(const ZuvUIdent& ident);
    bool deleteObject(const ZuvUIdent& ident, bool removeReferences);
    bool modifyObject(const ZuvUIdent& ident, const ZuvObject& object);
    void removeEvent(const ZuvUIdent& ident, bool dropReferences);
    void collectObjects(ZuvObjectMap& objects, int kind);
    ZuvSourcedReferenceList collectReferences(const ZuvUIdent& ident, int kind, bool exclude,
                                              bool recursive);
    void collectReferencesTo(ZuvSourcedReferenceList& list, const ZuvUIdent& ident, bool clear);
    int countReferences(const ZuvReference& reference, bool sameKind) const;
    ZuvObject* findOwner(const ZuvUIdent& ident);
    // The media objects that the object references; none for an identifier
    // that is not valid or whose database is not open.
    void getLinkedMObjects(const ZuvUIdent& ident, std::vector<MObject*>& mobjects);

    // Lookups by LUID read the tables as last built. An entry resolves
    // through its database and local id, so a database closed or emptied
    // since leaves nothing dangling.
    // Reports "Invalid event identifier." and throws the integer 0.
    ZuvObject* getObjectByLuid(int luid);
    int getLuidDbid(int luid) const;
    int getLuidLid(int luid) const;
    int getLuid(int dbid, int lid) const;
    void setEventByLuid(int luid, const ZuvEvent& event);
    void removeEventByLuid(int luid);
    // The media objects of the event of the LUID, as last built.
    void getLinkedMObjectsByLuid(int luid, std::vector<MObject*>& mobjects);
    // Rebuilds the tables when any database changed since the last build.
    void buildLuidTable();

    // The databases keep their removal records while a reader is
    // registered, and empty them when the last one leaves. A reader that
    // leaves a group made afresh since it came counts for nothing.
    void addRemovalReader();
    void removeRemovalReader();

    void dump(VwOstream& stream) const;

  private:
    // Null for a LUID that the table does not hold.
    const ZuvLuidEntry* findLuid(int luid) const;
    // Counts the changes of every database, so that a save, which clears
    // their modified flags, never hides a change from the LUID tables.
    long changeCount() const;

    std::map<int, ZuvDatabaseInstance> databases_;
    ZuvEventMap luidObjects_;
    // LUID n is entry n - 1: LUIDs are handed out from 1 in sequence.
    std::vector<ZuvLuidEntry> luidTable_;
    EventTime timeSpan_;
    bool changed_ = true;
    int parameter_ = 7;
    long builtAtChange_ = -1;
    int removalReaders_ = 0;
};

// A reader of the removal records of the databases of the application
// object of key 0, registered for its life, such as the follower of open
// views.
class ZuvRemovalRecordReader {
  public:
    ZuvRemovalRecordReader();
    ~ZuvRemovalRecordReader();
    ZuvRemovalRecordReader(const ZuvRemovalRecordReader&) = delete;
    ZuvRemovalRecordReader& operator=(const ZuvRemovalRecordReader&) = delete;
};

// The group of the application object of key 0, through which every object
// reaches the others.
ZuvDatabaseGroup& ZuvGetDatabaseGroup();
