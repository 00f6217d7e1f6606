/*
 * Maps reference kinds to identifier kinds through one table, and resolves references against the
 * database group. A dbid becomes the open database's URI name when a reference is built, and that
 * name becomes a dbid again when a target or relation is looked up. Both stream operators print
 * the same text.
 */
#include "timeline/model/reference.h"

#include "base/message_sink.h"
#include "base/output_stream.h"
#include "timeline/model/database_group.h"

#include <array>
#include <sstream>

namespace {

// One row: the reference kind, its printed name, the target object's identifier kind and the
// reference's own identifier kind.
struct ReferenceKindEntry {
    int referenceKind;
    const char* name;
    int objectKind;
    int referenceIdentKind;
};

// Every reference kind with the identifier kinds it stands for.
constexpr std::array<ReferenceKindEntry, 8> kReferenceKinds = {{
    {ZUV_REF_NONE, "NONE", ZUV_NONE, ZUV_NONE},
    {ZUV_REF_GIS, "GIS", ZUV_GIS, ZUV_GISREF},
    {ZUV_REF_LOC, "LOC", ZUV_LOCATION, ZUV_LOCREF},
    {ZUV_REF_MOBJ, "MOBJ", ZUV_PICTURE, ZUV_PICREF},
    {ZUV_REF_EVENT, "EVENT", ZUV_EVENT, ZUV_EVREF},
    {ZUV_REF_PERSON, "PERSON", ZUV_PERSON, ZUV_PRSREF},
    {ZUV_REF_WORK, "WORK", ZUV_WORK, ZUV_WRKREF},
    {ZUV_REF_RELATION, "RELATION", ZUV_RELATION, ZUV_RELATION},
}};

// Null for a code that no row holds, which callers turn into ZUV_NONE or an empty name.
const ReferenceKindEntry* findReferenceKind(int kind) {
    for (const ReferenceKindEntry& entry : kReferenceKinds) {
        if (entry.referenceKind == kind) return &entry;
    }
    return nullptr;
}

ZuvDatabaseName uriOf(int dbid) {
    return dbid == 0 ? ZuvDatabaseName() : ZuvGetDatabaseGroup().findDatabase(dbid).getUriName();
}

// Kinds without a name print as empty; kind 2 with ckind 0 prints kind=LOC,ckind=AGG.
std::string textForm(const ZuvReference& reference) {
    const ReferenceKindEntry* kind = findReferenceKind(reference.getKind());
    const int ckind = reference.getCKind();
    std::ostringstream text;
    text << "[dbname=\"" << reference.getDatabaseName() << "\",id=" << reference.getId()
         << ",relid=" << reference.getRelid() << ",kind=" << (kind ? kind->name : "") << ",ckind="
         << (ckind == ZUV_AGG    ? "AGG"
             : ckind == ZUV_LINK ? "LINK"
                                 : "")
         << "]";
    return text.str();
}

}  // namespace

// The first row whose object kind matches wins.
int ZuvReferenceKindOf(int objectKind) {
    for (const ReferenceKindEntry& entry : kReferenceKinds) {
        if (entry.objectKind == objectKind) return entry.referenceKind;
    }
    return ZUV_REF_NONE;
}

ZuvReference::ZuvReference(int dbid, int kind, int id, int ckind)
    : ZuvReference(uriOf(dbid), kind, id, ckind) {}

ZuvReference::ZuvReference(const ZuvUIdent& ident, int ckind)
    : ZuvReference(ZuvDatabaseName(), ZuvReferenceKindOf(ident.getBaseKind()), ident.getLid(),
                   ckind) {
    // The kind is checked before the dbid is resolved, so an unsupported identifier is reported
    // without looking up its database.
    if (kind_ == ZUV_REF_NONE) {
        VwGetMessageSink()->error(
            "ZuvReference::ZuvReference(const ZuvUIdent& uid): not supported kind.", 0);
        throw 0;
    }
    dbname_ = uriOf(ident.getDbid());
}

bool ZuvReference::isDatabaseOpen() const {
    return ZuvGetDatabaseGroup().hasDatabaseUri(dbname_.get());
}

int ZuvReference::getDbid() const {
    return dbname_.empty() ? 0 : ZuvGetDatabaseGroup().getDbidByUri(dbname_.get());
}

// For RELATION both identifier kinds are ZUV_RELATION, so `target` changes nothing.
int ZuvReference::getUIdentKind(bool target) const {
    const ReferenceKindEntry* entry = findReferenceKind(kind_);
    if (entry == nullptr) return ZUV_NONE;
    return target ? entry->objectKind : entry->referenceIdentKind;
}

ZuvUIdent ZuvReference::getUIdent(bool target) const {
    return ZuvUIdent(getDbid(), id_, getUIdentKind(target));
}

ZuvObject* ZuvReference::getObject() const {
    return ZuvGetDatabaseGroup().findObject(getUIdent(true));
}

// The relid is looked up as a RELATION in the holder's database, not the target's.
ZuvObject* ZuvReference::getRelation(int holderDbid) const {
    return ZuvGetDatabaseGroup().findObject(ZuvUIdent(holderDbid, relid_, ZUV_RELATION));
}

std::ostream& operator<<(std::ostream& stream, const ZuvReference& reference) {
    return stream << textForm(reference);
}

VwOstream& operator<<(VwOstream& stream, const ZuvReference& reference) {
    return stream << textForm(reference);
}
