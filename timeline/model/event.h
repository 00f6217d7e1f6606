#pragma once

#include "timeline/model/object.h"

// An event of the timeline. It has no coordinates of its own: its position
// is that of the one location it references.
class ZuvEvent : public ZuvObject {
  public:
    ZuvEvent() = default;
    ZuvEvent(int id, int dbid) : ZuvObject(id, ZuvUIdent(dbid, id, ZUV_EVENT)) {}

    int getType() const override { return ZUV_TYPE_EVENT; }
    // Throws the integer 0 when the event's database is not open.
    bool hasPosition() const override;
    // False, the point untouched, unless exactly one location is referenced.
    bool getPosition(GISPoint& point) const override;
};
