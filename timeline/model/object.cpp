/*
 * Holds what every timeline object does with its names, parents, links, times and references. An
 * object keeps only identifiers, so each of these is looked up through the group that
 * ZuvGetDatabaseGroup answers. A walk up the parents or along links records each object in a
 * ZuvVisitedSet, so a chain that loops back ends instead of running forever. headText and
 * propertiesText build the text form, and the two stream operators join the two parts.
 */
#include "timeline/model/object.h"

#include "base/date_record.h"
#include "base/output_stream.h"
#include "base/text_transcoding.h"
#include "timeline/model/database_group.h"
#include "timeline/model/visited_set.h"

#include <sstream>

namespace {

// Names and comments are taken in language 0 and turned to the local encoding. The two auto-size
// flags print as 1 or 0 inside "when(...)". Because getName follows links, a linked object prints
// its target's name.
std::string headText(const ZuvObject& object) {
    std::ostringstream text;
    text << "[id=" << object.getId() << ",oid=" << object.getOId() << ",poid=" << object.getPOId()
         << ",name=\"" << VwWideToLocal(object.getName(0)) << "\",comment=\""
         << VwWideToLocal(object.getComment(0)) << "\",when(" << (object.isAutoSize() ? 1 : 0)
         << "," << (object.isAutoSizeLink() ? 1 : 0) << ")=" << object.getWhen()
         << ",lnk=" << object.getLink();
    return text.str();
}

std::string propertiesText(const ZuvObject& object) {
    std::ostringstream text;
    // Closes the bracket that headText opens, so the two parts read as one record split over two
    // lines.
    text << "props=" << object.getProperties() << "]";
    return text.str();
}

// Equal to a default event time in every field, the modifiers included.
bool isUnknownTime(const EventTime& when) {
    // The modifiers of both bounds are compared on their own as well. A default time that has a
    // modifier set on either bound therefore counts as known.
    static const EventTime unknown;
    return when == unknown && when.getBound(0).getModifier() == unknown.getBound(0).getModifier() &&
           when.getBound(1).getModifier() == unknown.getBound(1).getModifier();
}

}  // namespace

// Each kind needs its own case because the type numbers differ from the kind numbers; for example
// ZUV_PICTURE gives ZUV_TYPE_MOBJECT.
int ZuvObjectTypeOf(int kind) {
    switch (kind) {
        case ZUV_EVENT:
            return ZUV_TYPE_EVENT;
        case ZUV_PERSON:
            return ZUV_TYPE_PERSON;
        case ZUV_LOCATION:
            return ZUV_TYPE_LOCATION;
        case ZUV_GIS:
            return ZUV_TYPE_GIS;
        case ZUV_PICTURE:
            return ZUV_TYPE_MOBJECT;
        case ZUV_WORK:
            return ZUV_TYPE_WORK;
        case ZUV_RELATION:
            return ZUV_TYPE_RELATION;
        default:
            return ZUV_TYPE_OTHER;
    }
}

// The base object has no position, so it answers false and leaves the point as it was.
bool ZuvObject::getPosition(GISPoint&) const { return false; }

void ZuvObject::getMObjects(std::vector<MObject*>& mobjects) const {
    // The vector is cleared first, so an invalid identifier or a closed database leaves it empty
    // rather than holding the caller's old entries.
    mobjects.clear();
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    // findDatabase is only reached for a database that the group holds.
    if (!oid_.isValid() || !group.hasDatabase(oid_.getDbid())) return;
    group.findDatabase(oid_.getDbid()).collectMObjects(oid_, mobjects);
}

ZuvObject* ZuvObject::getParent() const { return ZuvGetDatabaseGroup().findObject(poid_); }

// This object is marked first. With A's parent B and B's parent A, B is visited, then A fails its
// visit, and the root is B.
ZuvObject* ZuvObject::getRoot() {
    ZuvVisitedSet visited;
    visited.visit(oid_);
    ZuvObject* root = this;
    for (ZuvObject* parent = getParent(); parent != nullptr && visited.visit(parent->getOId());
         parent = parent->getParent()) {
        root = parent;
    }
    return root;
}

std::wstring ZuvObject::getName(int languageId, bool exact) const {
    // Most objects link to none: only a chain of links needs its loops found.
    if (!hasLink()) return name_.getText(languageId, exact);
    ZuvVisitedSet visited;
    return getName(languageId, exact, visited);
}

// With A linked to B and B linked back to A: A marks itself and follows to B, then B finds A
// already visited and answers B's own name. A link whose target is not found also falls back to
// the object's own name.
std::wstring ZuvObject::getName(int languageId, bool exact, ZuvVisitedSet& visited) const {
    visited.visit(oid_);
    if (hasLink()) {
        const ZuvObject* linked = getLinkedObject();
        if (linked != nullptr && visited.visit(linked->getOId())) {
            return linked->getName(languageId, exact, visited);
        }
    }
    return name_.getText(languageId, exact);
}

std::wstring ZuvObject::getDisplayName(int languageId, bool exact) const {
    std::wstring name = getName(languageId, exact);
    std::erase(name, L'/');
    return name;
}

void ZuvObject::autoSize(bool propagate, bool force) {
    ZuvVisitedSet visited;
    ZuvObject* current = this;
    // Each object in the chain is sized at most once, even when the parents loop.
    while (current != nullptr && visited.visit(current->getOId())) {
        current->autoSizeOwn(force);
        if (!propagate) return;
        current = current->getParent();
        // force holds only for the first object. Parents count non-aggregation references only
        // when their own link flag is set.
        force = false;
    }
}

void ZuvObject::autoSizeOwn(bool force) {
    // Objects without the auto-size flag keep their time untouched.
    if (!autoSize_) return;
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    // The span starts as a default time and grows with each counted target's time.
    EventTime span;
    for (const ZuvReference& reference : group.getReferences(oid_)) {
        // Aggregation references always count. Other references count only with force or with the
        // link flag.
        if (!reference.isAggregation() && !force && !autoSizeLink_) continue;
        const ZuvObject* target = group.findObject(reference.getUIdent(true));
        if (target != nullptr) span.extend(target->getWhen(), ZuvTimeUnit::NONE);
    }
    // When nothing was counted, the default span replaces a time the object already had; for an
    // object that had none, setWhen stores nothing.
    setWhen(span);
}

void ZuvObject::setWhen(const EventTime& when) {
    // Once a time is stored, any later one replaces it, an unknown one included. Before that, only
    // a known time makes the box.
    if (when_.isSet() || !isUnknownTime(when)) when_.edit() = when;
}

void ZuvObject::setLink(const std::string& dbname, int id) {
    link_.edit() = ZuvReference(dbname, ZuvReferenceKindOf(oid_.getKind()), id, ZUV_LINK);
}

ZuvObject* ZuvObject::getLinkedObject() const {
    const ZuvReference& link = link_.get();
    if (!link.isDatabaseOpen()) return nullptr;
    return ZuvGetDatabaseGroup().findObject(link.getUIdent(true));
}

bool ZuvObject::renameLinkDatabase(const std::string& oldName, const std::string& newName) {
    // get() reads the link without making its box. Only a link into oldName is changed, and the
    // answer is true either way.
    if (link_.get().getDatabaseName() == oldName) link_.edit().renameDatabase(oldName, newName);
    return true;
}

ZuvObject* ZuvObject::getLocation() const {
    // The first LOC reference in the group's list wins; null when there is none.
    for (const ZuvReference& reference : ZuvGetDatabaseGroup().getReferences(oid_)) {
        if (reference.getKind() == ZUV_REF_LOC) return reference.getObject();
    }
    return nullptr;
}

int ZuvObject::getReferenceCount() const {
    // Counts references of every kind, narrowed to int.
    return static_cast<int>(ZuvGetDatabaseGroup().getReferences(oid_).size());
}

int ZuvObject::getEventReferenceCount() const {
    int count = 0;
    for (const ZuvReference& reference : ZuvGetDatabaseGroup().getReferences(oid_)) {
        if (reference.getKind() == ZUV_REF_EVENT) ++count;
    }
    return count;
}

int ZuvObject::getAggregationCount(bool sameKind) const {
    // The group does the counting, given an aggregation reference built on this object's
    // identifier.
    return ZuvGetDatabaseGroup().countReferences(ZuvReference(oid_, ZUV_AGG), sameKind);
}

void ZuvObject::sortReferences(int referenceKind) {
    // Each sort is logged with the date and the reference kind.
    vwlog() << VwDate() << ": SORT REFERENCES " << referenceKind << vwendl;
    // The sorting is done by the object's own database, keyed by its local identifier.
    ZuvGetDatabaseGroup().findDatabase(oid_.getDbid()).sortReferences(getLocalOId(), referenceKind);
}

std::ostream& operator<<(std::ostream& stream, const ZuvObject& object) {
    // The standard stream puts a newline between the two parts.
    return stream << headText(object) << "\n" << propertiesText(object);
}

VwOstream& operator<<(VwOstream& stream, const ZuvObject& object) {
    // An inactive stream returns at once, before either string is built.
    if (!stream.isActive()) return stream;
    return stream << headText(object) << vwendl << propertiesText(object);
}
