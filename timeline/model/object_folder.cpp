/*
 * Owns the objects of one folder through a ZuvObjectTable that only stores pointers. Objects are
 * deleted in add, remove, clear and the destructor. Copying carries over only the folder
 * definition, and is refused whenever objects would end up in two folders.
 */
#include "timeline/model/object_folder.h"

#include "timeline/model/object.h"

ZuvObjectFolder::ZuvObjectFolder(const ZuvObjectFolder& other) : definition_(other.definition_) {
    if (!other.objects_.empty()) throw 0;
}

ZuvObjectFolder& ZuvObjectFolder::operator=(const ZuvObjectFolder& other) {
    if (this == &other) return *this;
    // A folder that still holds objects cannot be assigned over either, so its objects are never
    // left without an owner.
    if (!other.objects_.empty() || !objects_.empty()) throw 0;
    definition_ = other.definition_;
    return *this;
}

ZuvObjectFolder::~ZuvObjectFolder() { clear(); }

ZuvObject* ZuvObjectFolder::find(const ZuvLocalIdent& ident) const {
    return objects_.get(ident.getLid());
}

int ZuvObjectFolder::add(ZuvObject* object) {
    const ZuvUIdent& oid = object->getOId();
    if (!oid.isValid()) {
        object->setOId(ZuvUIdent(oid.getDbid(), ZuvNextLocalId(objects_), oid.getKind()));
    }
    const int lid = object->getOId().getLid();
    ZuvObject* displaced = objects_.put(lid, object);
    // put answers the object it displaced. Adding the same pointer again must not delete it.
    if (displaced != object) delete displaced;
    return lid;
}

bool ZuvObjectFolder::remove(int lid) {
    // erase answers null for an absent id, and deleting null does nothing.
    delete objects_.erase(lid);
    return true;
}

void ZuvObjectFolder::clear() {
    // Each object is deleted before the table is emptied, so no pointer is left to a deleted
    // object.
    for (const auto& [lid, object] : objects_) delete object;
    objects_.clear();
}
