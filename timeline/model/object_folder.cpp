#include "timeline/model/object_folder.h"

#include "timeline/model/object.h"

ZuvObjectFolder::ZuvObjectFolder(const ZuvObjectFolder& other) : definition_(other.definition_) {
    if (!other.objects_.empty()) throw 0;
}

ZuvObjectFolder& ZuvObjectFolder::operator=(const ZuvObjectFolder& other) {
    if (this == &other) return *this;
    if (!other.objects_.empty() || !objects_.empty()) throw 0;
    definition_ = other.definition_;
    return *this;
}

ZuvObjectFolder::~ZuvObjectFolder() { clear(); }

ZuvObject* ZuvObjectFolder::find(const ZuvLocalIdent& ident) const {
    auto found = objects_.find(ident.getLid());
    return found == objects_.end() ? nullptr : found->second;
}

int ZuvObjectFolder::add(ZuvObject* object) {
    const ZuvUIdent& oid = object->getOId();
    if (!oid.isValid()) {
        object->setOId(ZuvUIdent(oid.getDbid(), ZuvNextLocalId(objects_), oid.getKind()));
    }
    const int lid = object->getOId().getLid();
    ZuvObject*& slot = objects_[lid];
    if (slot != object) delete slot;
    slot = object;
    return lid;
}

bool ZuvObjectFolder::remove(int lid) {
    auto found = objects_.find(lid);
    if (found != objects_.end()) {
        delete found->second;
        objects_.erase(found);
    }
    return true;
}

void ZuvObjectFolder::clear() {
    for (auto& entry : objects_) delete entry.second;
    objects_.clear();
}
