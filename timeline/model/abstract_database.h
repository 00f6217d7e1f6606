#pragma once

#include "dates/event_time.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/object_table.h"
#include "timeline/model/reference.h"
#include "timeline/model/reference_table.h"

#include <map>
#include <vector>

class GISBoundingBox;
class ZuvEvent;
class ZuvObject;
class ZuvObjectFolder;
class ZuvShapeCollection;

// Events (and, in the group, persons) by number.
using ZuvEventMap = ZuvObjectTable;
using ZuvReferenceList = std::vector<ZuvReference>;
using ZuvSourcedReferenceList = std::vector<ZuvSourcedReference>;
using ZuvObjectMap = std::map<ZuvUIdent, ZuvObject*>;

// What one database and the group of all open databases both answer, so that
// views and filters need not know which of the two they ask.
class ZuvAbstractDatabase {
  public:
    virtual ~ZuvAbstractDatabase() = default;

    virtual int getEventCount() = 0;
    // The group keys its map by LUID; one database by the events' local ids.
    virtual const ZuvEventMap& getEventMap() = 0;
    virtual ZuvObject* getObject(const ZuvUIdent& ident) = 0;
    virtual EventTime getTimeSpan(ZuvTimeUnit unit) = 0;
    virtual bool isModified() const = 0;
    virtual void collectPositions(ZuvShapeCollection& shapes, const GISBoundingBox& box) = 0;
    virtual ZuvReferenceSpan getReferences(const ZuvUIdent& ident) const = 0;
    virtual ZuvObjectFolder& getFolder(int type) = 0;
    virtual const ZuvObjectFolder& getFolder(int type) const = 0;

  protected:
    ZuvAbstractDatabase() = default;
    ZuvAbstractDatabase(const ZuvAbstractDatabase&) = default;
    ZuvAbstractDatabase& operator=(const ZuvAbstractDatabase&) = default;
};

// Where the group found the event or person of one LUID. The kind tells the
// two apart, since an event and a person of one database may share a lid.
class ZuvLuidEntry {
  public:
    ZuvLuidEntry() = default;
    ZuvLuidEntry(int dbid, int lid, int kind = ZUV_EVENT) : lid_(lid), dbid_(dbid), kind_(kind) {}

    int getLid() const { return lid_; }
    int getDbid() const { return dbid_; }
    int getKind() const { return kind_; }

  private:
    int lid_ = -1;
    int dbid_ = -1;
    int kind_ = ZUV_EVENT;
};
