#pragma once

#include <climits>
#include <functional>
#include <ostream>
#include <string>

class VwOstream;
class ZuvObject;

// What an identifier designates: an object, a reference to one, a folder of
// them, or an event through its group-wide number (LUID).
enum ZuvObjectKind : int {
    ZUV_NONE = 0,
    ZUV_ANY = 1,
    ZUV_ANY_NONE = 2,
    ZUV_DB = 3,
    ZUV_EVENT = 4,
    ZUV_EVENT_LUID = 5,
    ZUV_PERSON = 6,
    ZUV_LOCATION = 7,
    ZUV_GIS = 8,
    ZUV_PICTURE = 9,
    ZUV_WORK = 10,
    ZUV_RELATION = 11,
    ZUV_PRSREF = 12,
    ZUV_WRKREF = 13,
    ZUV_LOCREF = 14,
    ZUV_EVREF = 15,
    ZUV_GISREF = 16,
    ZUV_PICREF = 17,
    ZUV_LOCFOLDER = 20,
    ZUV_PRSFOLDER = 21,
    ZUV_EVFOLDER = 22,
    ZUV_GISFOLDER = 23,
    ZUV_PICFOLDER = 24,
};

// The kind of object that a reference, folder or LUID kind stands for; a code
// outside the table is its own base kind.
int ZuvObjectBaseKind(int kind);

// The local id that a map keyed by local ids hands out next: one past the
// highest, or the lowest free one once the highest is the largest int. Ids
// read from a file may stand anywhere in the int range, and what is handed
// out is still positive, unused and computed without overflow (a map holds
// far fewer than INT_MAX entries, so a free one exists).
template <class LocalIdMap>
int ZuvNextLocalId(const LocalIdMap& objects) {
    if (objects.empty() || objects.rbegin()->first <= 0) return 1;
    if (objects.rbegin()->first < INT_MAX) return objects.rbegin()->first + 1;
    int free = 1;
    for (auto it = objects.lower_bound(1); it != objects.end() && it->first == free; ++it) ++free;
    return free;
}

// The lower-case name of texts and files; empty for kinds without one.
std::string ZuvObjectKindName(int kind);
// Exact and case-sensitive; "none" and any unknown text give 0.
int ZuvObjectKindFromName(const std::string& name);
// The name of an object type, as folders and groups are named in files.
std::string ZuvObjectTypeName(int type);

// An object's identifier inside its database.
class ZuvLocalIdent {
  public:
    ZuvLocalIdent() = default;
    ZuvLocalIdent(int lid, int kind) : kind_(kind), lid_(lid) {}

    int getKind() const { return kind_; }
    int getLid() const { return lid_; }
    bool isValid() const { return lid_ != 0; }
    void clear() { *this = ZuvLocalIdent(); }

    bool operator==(const ZuvLocalIdent& other) const = default;
    bool operator<(const ZuvLocalIdent& other) const {
        return kind_ != other.kind_ ? kind_ < other.kind_ : lid_ < other.lid_;
    }

  private:
    int kind_ = ZUV_NONE;
    int lid_ = 0;
};

// For hashed maps of objects: kinds are small and lids dense, so the two
// halves side by side are already a good spread. Cheap and noexcept, so that
// the maps recompute it rather than keep it in every node.
struct ZuvLocalIdentHash {
    size_t operator()(const ZuvLocalIdent& ident) const noexcept {
        return std::hash<unsigned long long>()(
            (static_cast<unsigned long long>(static_cast<unsigned>(ident.getKind())) << 32) |
            static_cast<unsigned>(ident.getLid()));
    }
};

// "[lid,kind=NAME]", the decimal code for a kind without an upper-case name.
std::ostream& operator<<(std::ostream& stream, const ZuvLocalIdent& ident);
VwOstream& operator<<(VwOstream& stream, const ZuvLocalIdent& ident);

// An object's identifier across every open database.
class ZuvUIdent {
  public:
    ZuvUIdent() = default;
    // An EVENT_LUID identifier is resolved through the database group's LUID
    // table into the event's own identifier; it must come with dbid 0.
    ZuvUIdent(int dbid, int lid, int kind);
    // "dbid:kindname:lid"; a malformed text gives the null identifier and
    // unreadable numbers give 0. No LUID is resolved.
    explicit ZuvUIdent(const std::string& text);
    ZuvUIdent(int dbid, const ZuvLocalIdent& local) : dbid_(dbid), local_(local) {}

    int getDbid() const { return dbid_; }
    int getLid() const { return local_.getLid(); }
    int getKind() const { return local_.getKind(); }
    const ZuvLocalIdent& getLocalIdent() const { return local_; }

    bool isValid() const { return dbid_ != 0 && local_.getLid() != 0; }
    int getBaseKind() const { return ZuvObjectBaseKind(getKind()); }
    bool isBaseKind() const { return getKind() == getBaseKind(); }
    bool isReference() const { return getKind() >= ZUV_PRSREF && getKind() <= ZUV_PICREF; }

    bool operator==(const ZuvUIdent& other) const = default;
    // By dbid, then kind, then lid, as signed numbers: the order of every map
    // of identifiers.
    bool operator<(const ZuvUIdent& other) const {
        return dbid_ != other.dbid_ ? dbid_ < other.dbid_ : local_ < other.local_;
    }

    std::string toString() const;
    // The object designated, through the database group; null for an invalid
    // identifier. A database that is not open throws the integer 0.
    ZuvObject* getObject() const;

  private:
    int dbid_ = 0;
    ZuvLocalIdent local_;
};

// For hashed maps of objects across databases: the database id above the
// local hash's kind and local id.
struct ZuvUIdentHash {
    size_t operator()(const ZuvUIdent& ident) const noexcept {
        return ZuvLocalIdentHash()(ident.getLocalIdent()) ^
               (static_cast<size_t>(static_cast<unsigned>(ident.getDbid())) << 40);
    }
};

// "[dbid=N,lid=[lid,kind=NAME]]".
std::ostream& operator<<(std::ostream& stream, const ZuvUIdent& ident);
VwOstream& operator<<(VwOstream& stream, const ZuvUIdent& ident);

// An object's identifier with its parent's: what the application selects.
class ZuvUIdentPair {
  public:
    ZuvUIdentPair() = default;
    // The identifier with the null parent.
    explicit ZuvUIdentPair(const ZuvUIdent& oid) : oid_(oid) {}
    ZuvUIdentPair(const ZuvUIdent& oid, const ZuvUIdent& pid) : oid_(oid), pid_(pid) {}

    const ZuvUIdent& getOid() const { return oid_; }
    const ZuvUIdent& getPid() const { return pid_; }

    bool operator==(const ZuvUIdentPair& other) const = default;

  private:
    ZuvUIdent oid_;
    ZuvUIdent pid_;
};
