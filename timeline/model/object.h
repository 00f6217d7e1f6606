#pragma once

#include "dates/event_time.h"
#include "dates/multi_lang_label.h"
#include "timeline/model/boxed_value.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/property_bag.h"
#include "timeline/model/reference.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

class GISPoint;
class MObject;
class VwOstream;
class ZuvVisitedSet;

// Object types: what getType answers and what keys a database's folders.
// They differ from the identifier kinds.
enum ZuvObjectType : int {
    ZUV_TYPE_OTHER = 0,
    ZUV_TYPE_EVENT = 2,
    ZUV_TYPE_PERSON = 3,
    ZUV_TYPE_LOCATION = 4,
    ZUV_TYPE_MOBJECT = 5,
    ZUV_TYPE_WORK = 6,
    ZUV_TYPE_RELATION = 7,
    ZUV_TYPE_GIS = 8,
};

// The object type of an identifier kind (its own kind: reference and folder
// kinds give 0).
int ZuvObjectTypeOf(int kind);

// The base of everything a timeline database holds. An object knows its
// database only through its identifier: parents, links and references are
// all reached through the database group.
class ZuvObject {
  public:
    ZuvObject() = default;
    ZuvObject(int id, const ZuvUIdent& oid) : id_(id), oid_(oid) {}
    ZuvObject(const ZuvObject&) = default;
    ZuvObject& operator=(const ZuvObject&) = default;
    virtual ~ZuvObject() = default;

    virtual int getType() const { return ZuvObjectTypeOf(oid_.getKind()); }
    // Relations carry their link for what it describes, not to borrow a name.
    virtual bool hasLink() const { return link_.get().isSet() && getType() != ZUV_TYPE_RELATION; }
    virtual bool hasPosition() const { return false; }
    virtual bool getPosition(GISPoint& point) const;
    // The media objects that the object references; nothing when its
    // database is not open.
    virtual void getMObjects(std::vector<MObject*>& mobjects) const;

    int getId() const { return id_; }
    const ZuvUIdent& getOId() const { return oid_; }
    void setOId(const ZuvUIdent& oid) { oid_ = oid; }
    ZuvLocalIdent getLocalOId() const { return oid_.getLocalIdent(); }
    const ZuvUIdent& getPOId() const { return poid_; }
    void setPOId(const ZuvUIdent& poid) { poid_ = poid; }
    bool hasParent() const { return poid_.isValid(); }
    bool isTopLevel() const { return !hasParent(); }
    ZuvObject* getParent() const;
    // The last object up the parent chain; a chain that loops back ends
    // before it repeats an object.
    ZuvObject* getRoot();

    void setName(int languageId, std::wstring name) { name_.setText(std::move(name), languageId); }
    void setNames(const ZuvMultiLangLabel& names) { name_ = names; }
    const ZuvMultiLangLabel& getNames() const { return name_; }
    ZuvMultiLangLabel& getNames() { return name_; }
    // The linked object's name when there is one; where links loop, the
    // object whose link leads back answers its own name.
    std::wstring getName(int languageId, bool exact = false) const;
    // The name without its "/" characters.
    std::wstring getDisplayName(int languageId, bool exact = false) const;
    void setComment(int languageId, std::wstring comment) {
        comment_.setText(std::move(comment), languageId);
    }
    std::wstring getComment(int languageId, bool exact = false) const {
        return comment_.getText(languageId, exact);
    }
    const ZuvMultiLangLabel& getComments() const { return comment_; }
    ZuvMultiLangLabel& getComments() { return comment_; }

    // An unknown time is not stored until the object has one.
    void setWhen(const EventTime& when);
    // The time itself, made when the object had none: readers that only look
    // go through a const object, so as not to make one.
    EventTime& getWhen() { return when_.edit(); }
    const EventTime& getWhen() const { return when_.get(); }
    bool isAutoSize() const { return autoSize_; }
    bool isAutoSizeLink() const { return autoSizeLink_; }
    void setAutoSize(bool autoSize, bool autoSizeLink) {
        autoSize_ = autoSize;
        autoSizeLink_ = autoSizeLink;
    }
    // With the flag set, the time spans the aggregated targets (every target
    // with `force` or the link flag); with `propagate`, the parents follow,
    // each once however the parent chain loops.
    void autoSize(bool propagate, bool force);

    // A LINK reference of this object's own kind.
    void setLink(const std::string& dbname, int id);
    void setLink(const ZuvReference& link) { link_.edit() = link; }
    const ZuvReference& getLink() const { return link_.get(); }
    int getLinkId() const { return link_.get().getId(); }
    const std::string& getLinkDatabaseName() const { return link_.get().getDatabaseName(); }
    // Null unless the link names an open database that holds its target.
    ZuvObject* getLinkedObject() const;
    bool renameLinkDatabase(const std::string& oldName, const std::string& newName);

    ZuvObject* getLocation() const;
    int getReferenceCount() const;
    int getEventReferenceCount() const;
    bool hasEventReferences() const { return getEventReferenceCount() > 0; }
    // Aggregation references to this object held in every open database;
    // with `sameKind`, only those held by objects of this object's kind.
    int getAggregationCount(bool sameKind) const;
    void sortReferences(int referenceKind);
    void referenceAdded() {}

    ZuvPropertyBag& getProperties() { return props_; }
    const ZuvPropertyBag& getProperties() const { return props_; }

  private:
    std::wstring getName(int languageId, bool exact, ZuvVisitedSet& visited) const;
    void autoSizeOwn(bool force);

    // The flags fill the gap that the identifiers leave before the labels.
    int id_ = 0;
    ZuvUIdent oid_;
    ZuvUIdent poid_;
    bool autoSize_ = false;
    bool autoSizeLink_ = false;
    // Labels are one pointer each, null when empty: relations share their
    // target's names, and most objects have no comment.
    ZuvMultiLangLabel name_;
    ZuvMultiLangLabel comment_;
    // Relations and places mostly have no time.
    ZuvBoxedValue<EventTime> when_;
    // Most objects link to nothing.
    ZuvBoxedValue<ZuvReference> link_;
    ZuvPropertyBag props_;
};

std::ostream& operator<<(std::ostream& stream, const ZuvObject& object);
VwOstream& operator<<(VwOstream& stream, const ZuvObject& object);
