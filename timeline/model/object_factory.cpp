#include "timeline/model/object_factory.h"

#include "timeline/model/event.h"

ZuvObject* ZuvCreateObject(const ZuvUIdent& ident) {
    if (ident.getKind() == ZUV_EVENT) return new ZuvEvent(ident.getLid(), ident.getDbid());
    return new ZuvObject(ident.getLid(), ident);
}
