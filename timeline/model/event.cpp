/*
 * Finds an event's position through the location objects it references in its own database; only a
 * single reference counts, and that location supplies the coordinates.
 */
#include "timeline/model/event.h"

#include "gis/geometry.h"
#include "timeline/model/database_group.h"

bool ZuvEvent::hasPosition() const {
    // The point only receives a result that is then discarded.
    GISPoint scratch(0, 0);
    return getPosition(scratch);
}

bool ZuvEvent::getPosition(GISPoint& point) const {
    ZuvDatabaseInstance& database = ZuvGetDatabaseGroup().findDatabase(getOId().getDbid());
    const ZuvSourcedReferenceList locations =
        database.collectReferences(getLocalOId(), ZUV_REF_LOC, false, false);
    if (locations.size() != 1) return false;
    const ZuvObject* location =
        database.findObject(ZuvUIdent(database.getDbid(), locations[0].getId(), ZUV_LOCATION));
    return location != nullptr && location->getPosition(point);
}
