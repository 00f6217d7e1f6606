/*
 * Picks the concrete class for a new object from its identifier's kind.
 */
#include "timeline/model/object_factory.h"

#include "timeline/model/event.h"
#include "timeline/model/logical_location.h"
#include "timeline/model/media_object.h"

ZuvObject* ZuvCreateObject(const ZuvUIdent& ident) {
    switch (ident.getKind()) {
        case ZUV_EVENT:
            return new ZuvEvent(ident.getLid(), ident.getDbid());
        case ZUV_LOCATION:
            return new ZuvLogicalLocation(ident.getLid(), ident.getDbid());
        case ZUV_PICTURE:
            return new MObject(ident.getLid(), ident.getDbid(), "");
        default:
            // Events, locations and pictures get the local id and database id; a plain object
            // keeps the whole identifier, kind included.
            return new ZuvObject(ident.getLid(), ident);
    }
}
