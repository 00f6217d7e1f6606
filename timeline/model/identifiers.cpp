/*
 * Maps object kind codes to their upper- and lower-case names and their base kinds through one
 * table, and converts identifiers to and from text. An identifier built from numbers with kind
 * EVENT_LUID is translated at construction through the database group, while getObject resolves
 * identifiers through the group's open databases. Both stream forms of each identifier share one
 * log text built by the helpers here.
 */
#include "timeline/model/identifiers.h"

#include "base/message_sink.h"
#include "base/output_stream.h"
#include "base/string_utils.h"
#include "timeline/model/database_group.h"

#include <array>

namespace {

// One row of the kind table: the code, its log name, its name in texts and files (empty when the
// kind has none), and the kind it stands for.
struct KindEntry {
    int code;
    const char* upperName;
    const char* lowerName;
    int baseKind;
};

// Every kind in one place: its names and the kind it stands for.
constexpr std::array<KindEntry, 23> kKinds = {{
    {ZUV_NONE, "NONE", "none", ZUV_NONE},
    {ZUV_ANY, "ANY", "any", ZUV_ANY},
    {ZUV_ANY_NONE, "ANY-NONE", "any-none", ZUV_ANY_NONE},
    {ZUV_DB, "DB", "database", ZUV_DB},
    {ZUV_EVENT, "EVENT", "event", ZUV_EVENT},
    {ZUV_EVENT_LUID, "EVENT_LUID", "", ZUV_EVENT},
    {ZUV_PERSON, "PERSON", "person", ZUV_PERSON},
    {ZUV_LOCATION, "LOCATION", "location", ZUV_LOCATION},
    {ZUV_GIS, "GIS", "gt", ZUV_GIS},
    {ZUV_PICTURE, "PICTURE", "mobject", ZUV_PICTURE},
    {ZUV_WORK, "WORK", "work", ZUV_WORK},
    {ZUV_RELATION, "RELATION", "relation", ZUV_RELATION},
    {ZUV_PRSREF, "PRSREF", "", ZUV_PERSON},
    {ZUV_WRKREF, "WRKREF", "", ZUV_WORK},
    {ZUV_LOCREF, "LOCREF", "", ZUV_LOCATION},
    {ZUV_EVREF, "EVREF", "", ZUV_EVENT},
    {ZUV_GISREF, "GISREF", "", ZUV_GIS},
    {ZUV_PICREF, "PICREF", "", ZUV_PICTURE},
    {ZUV_LOCFOLDER, "LOCFOLDER", "", ZUV_LOCATION},
    {ZUV_PRSFOLDER, "PRSFOLDER", "", ZUV_PERSON},
    {ZUV_EVFOLDER, "EVFOLDER", "", ZUV_EVENT},
    {ZUV_GISFOLDER, "GISFOLDER", "", ZUV_GIS},
    {ZUV_PICFOLDER, "PICFOLDER", "", ZUV_PICTURE},
}};

// Linear search over the small table; null for a code not in it.
const KindEntry* findKind(int code) {
    for (const KindEntry& entry : kKinds) {
        if (entry.code == code) return &entry;
    }
    return nullptr;
}

std::string upperKindName(int kind) {
    const KindEntry* entry = findKind(kind);
    // An unknown code is logged as its decimal number, e.g. lid 7 of kind 18 gives "[7,kind=18]".
    return entry ? entry->upperName : std::to_string(kind);
}

// Appended rather than "[" + ...: GCC 12 warns wrongly (-Wrestrict) when a
// literal is put before a temporary string.
std::string localLogForm(const ZuvLocalIdent& ident) {
    std::string form = "[";
    form += std::to_string(ident.getLid());
    form += ",kind=" + upperKindName(ident.getKind()) + "]";
    return form;
}

std::string logForm(const ZuvUIdent& ident) {
    std::string form = "[dbid=";
    form += std::to_string(ident.getDbid());
    // E.g. dbid 2, lid 7, kind 4 gives "[dbid=2,lid=[7,kind=EVENT]]".
    form += ",lid=" + localLogForm(ident.getLocalIdent()) + "]";
    return form;
}

}  // namespace

int ZuvObjectBaseKind(int kind) {
    const KindEntry* entry = findKind(kind);
    // A code outside the table is returned as it is.
    return entry ? entry->baseKind : kind;
}

std::string ZuvObjectKindName(int kind) {
    const KindEntry* entry = findKind(kind);
    // Kinds with an empty lower-case name and unknown codes both give empty text.
    return entry ? entry->lowerName : "";
}

int ZuvObjectKindFromName(const std::string& name) {
    // Empty text is checked first so that it cannot match a table row whose lower-case name is
    // empty (the reference and folder kinds).
    if (name.empty() || name == "none") return ZUV_NONE;
    for (const KindEntry& entry : kKinds) {
        if (name == entry.lowerName) return entry.code;
    }
    return ZUV_NONE;
}

std::string ZuvObjectTypeName(int type) {
    static constexpr std::array<const char*, 9> kTypeNames = {
        "", "", "event", "person", "location", "mobject", "work", "relation", "gt"};
    // E.g. type 8 gives "gt"; types 0 and 1, negative types and types above 8 give empty text.
    return type >= 0 && type < static_cast<int>(kTypeNames.size()) ? kTypeNames[type] : "";
}

std::ostream& operator<<(std::ostream& stream, const ZuvLocalIdent& ident) {
    return stream << localLogForm(ident);
}

VwOstream& operator<<(VwOstream& stream, const ZuvLocalIdent& ident) {
    return stream << localLogForm(ident);
}

ZuvUIdent::ZuvUIdent(int dbid, int lid, int kind) : dbid_(dbid), local_(lid, kind) {
    // Only EVENT_LUID identifiers are translated; every other kind keeps the numbers given.
    if (kind != ZUV_EVENT_LUID) return;
    if (dbid != 0) {
        VwGetMessageSink()->error("ZuvUIdent LUID must have a null dbid.", 0);
        // Reports the error, then throws the integer 0.
        throw 0;
    }
    const ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    // The LUID is replaced by the event's database id and local id, and the kind becomes EVENT, so
    // this constructor never leaves an EVENT_LUID identifier.
    dbid_ = group.getLuidDbid(lid);
    local_ = ZuvLocalIdent(group.getLuidLid(lid), ZUV_EVENT);
}

ZuvObject* ZuvUIdent::getObject() const {
    if (!isValid()) return nullptr;
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    // An EVENT_LUID kind can still arrive through the other constructors, so the group looks it up
    // by LUID.
    if (getKind() == ZUV_EVENT_LUID) return group.getObjectByLuid(getLid());
    return group.findDatabase(dbid_).findObject(*this);
}

ZuvUIdent::ZuvUIdent(const std::string& text) {
    const std::size_t first = text.find(':');
    if (first == std::string::npos) return;
    const std::size_t second = text.find(':', first + 1);
    if (second == std::string::npos) return;
    // E.g. "3:person:12" gives dbid 3, kind PERSON, lid 12. An unknown kind name, or an empty one
    // such as in "3::12", gives NONE and leaves the identifier null.
    const int kind = ZuvObjectKindFromName(text.substr(first + 1, second - first - 1));
    if (kind == ZUV_NONE) return;
    dbid_ = VwStringToInt(text.substr(0, first));
    local_ = ZuvLocalIdent(VwStringToInt(text.substr(second + 1)), kind);
}

std::string ZuvUIdent::toString() const {
    // Kinds without a lower-case name print with an empty middle part, e.g. "3::12", which the
    // text constructor reads back as the null identifier.
    return std::to_string(dbid_) + ":" + ZuvObjectKindName(getKind()) + ":" +
           std::to_string(getLid());
}

std::ostream& operator<<(std::ostream& stream, const ZuvUIdent& ident) {
    return stream << logForm(ident);
}

VwOstream& operator<<(VwOstream& stream, const ZuvUIdent& ident) {
    return stream << logForm(ident);
}
