#pragma once

#include "timeline/model/database_name.h"
#include "timeline/model/identifiers.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <type_traits>

class VwOstream;
class ZuvObject;

enum ZuvReferenceKind : int {
    ZUV_REF_NONE = 0,
    ZUV_REF_GIS = 1,
    ZUV_REF_LOC = 2,
    ZUV_REF_MOBJ = 3,
    ZUV_REF_EVENT = 4,
    ZUV_REF_PERSON = 5,
    ZUV_REF_WORK = 6,
    ZUV_REF_RELATION = 7,
};

enum ZuvConnectionKind : int {
    ZUV_AGG = 0,  // the holder is the target's parent
    ZUV_LINK = 1,
};

// The reference kind of an identifier kind; NONE for kinds that no
// reference can designate.
int ZuvReferenceKindOf(int objectKind);

// How one object points at another, in its own or another open database.
// The target's database is named by its unique name (its "URI"); an empty
// name names no open database. Models hold references by the hundred
// thousand: the name is a handle, so that a reference is small and copied
// without allocating.
class ZuvReference {
  public:
    ZuvReference() = default;
    ZuvReference(const std::string& dbname, int kind, int id, int ckind)
        : ZuvReference(ZuvDatabaseName(dbname), kind, id, ckind) {}
    ZuvReference(const ZuvDatabaseName& dbname, int kind, int id, int ckind)
        : dbname_(dbname),
          kind_(static_cast<int16_t>(kind)),
          ckind_(static_cast<int16_t>(ckind)),
          id_(id) {}
    // The name is that of the open database of the dbid (empty for dbid 0);
    // a dbid that is not open throws the integer 0.
    ZuvReference(int dbid, int kind, int id, int ckind);
    // The kind comes from the identifier's base kind; a kind that no
    // reference can designate is reported and throws the integer 0.
    ZuvReference(const ZuvUIdent& ident, int ckind);

    // Connection kind and relation id do not count.
    bool operator==(const ZuvReference& other) const {
        return dbname_ == other.dbname_ && kind_ == other.kind_ && id_ == other.id_;
    }
    // The same tie or aggregation: equal, of the same connection kind and
    // relation. A holder may both aggregate and tie one object.
    bool isSameConnection(const ZuvReference& other) const {
        return *this == other && ckind_ == other.ckind_ && relid_ == other.relid_;
    }
    bool isSet() const { return kind_ != ZUV_REF_NONE; }

    const std::string& getDatabaseName() const { return dbname_.get(); }
    const ZuvDatabaseName& getDatabaseNameHandle() const { return dbname_; }
    void setDatabaseName(const std::string& dbname) { dbname_ = ZuvDatabaseName(dbname); }
    void setDatabaseName(const ZuvDatabaseName& dbname) { dbname_ = dbname; }
    bool hasEmptyDatabaseName() const { return dbname_.empty(); }
    void renameDatabase(const std::string& oldName, const std::string& newName) {
        if (dbname_.get() == oldName) dbname_ = ZuvDatabaseName(newName);
    }
    bool isDatabaseOpen() const;
    // 0 when the name is empty or names no open database.
    int getDbid() const;
    // The object identifier kind with `target`, the reference identifier kind without.
    int getUIdentKind(bool target) const;
    ZuvUIdent getUIdent(bool target) const;
    // Null when not found.
    ZuvObject* getObject() const;
    // The relation object of a tie, which lives with the tie's holder: in
    // the database of that dbid (for a mirror, its own getDbid()), whatever
    // database the target is in. Null when not found. Call this one.
    ZuvObject* getRelation(int holderDbid) const;
    // The relation looked up in the target's database: the same answer for
    // a tie whose holder is in its target's database, and another database's
    // relation (or none) for a tie into another database. Kept for callers
    // that know their ties stay inside one database; others call the form
    // that names the holder's database.
    ZuvObject* getRelation() const { return getRelation(getDbid()); }

    int getKind() const { return kind_; }
    int getCKind() const { return ckind_; }
    void setCKind(int ckind) { ckind_ = static_cast<int16_t>(ckind); }
    int getId() const { return id_; }
    int getRelid() const { return relid_; }
    void setRelid(int relid) { relid_ = relid; }
    bool hasRelid() const { return relid_ != 0; }
    bool isAggregation() const { return ckind_ == ZUV_AGG; }

  private:
    ZuvDatabaseName dbname_;
    // Both kinds are small codes; narrower fields keep a reference at 16 bytes.
    int16_t kind_ = ZUV_REF_NONE;
    int16_t ckind_ = ZUV_LINK;
    int id_ = 0;
    int relid_ = 0;
};

static_assert(sizeof(ZuvReference) <= 16 && std::is_trivially_copyable_v<ZuvReference>);

// "[dbname=\"...\",id=N,relid=N,kind=NAME,ckind=NAME]".
std::ostream& operator<<(std::ostream& stream, const ZuvReference& reference);
VwOstream& operator<<(VwOstream& stream, const ZuvReference& reference);

// A reference together with the object that holds it (not owned).
class ZuvSourcedReference : public ZuvReference {
  public:
    ZuvSourcedReference() = default;
    explicit ZuvSourcedReference(const ZuvReference& reference) : ZuvReference(reference) {}

    void setSource(ZuvObject* source) { source_ = source; }
    ZuvObject* getSource() const { return source_; }

  private:
    ZuvObject* source_ = nullptr;
};
