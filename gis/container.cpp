/*
 * Keeps a container's objects as entries that either own their object or only point at one held
 * elsewhere. Ownership decides who deletes: clear, and so the destructor, deletes only owned
 * objects. The copy constructor shares the source's pointers and drops ownership in the copy,
 * while assignment clones the owned objects. resolveReferences swaps each unowned entry for the
 * map's object with the same id and kind.
 */
#include "gis/container.h"

GISObject* GISContainerEntry::getObject() const {
    if (!object_) throw 0;
    return object_;
}

bool GISContainerEntry::releaseOwnership() {
    const bool wasOwned = owned_;
    owned_ = false;
    return wasOwned;
}

void GISContainerEntry::print(std::ostream& stream, const std::string& indent) const {
    stream << indent << (owned_ ? "=>" : "->");
    if (object_) {
        object_->print(stream, indent);
    } else {
        stream << "null";
    }
}

std::ostream& operator<<(std::ostream& stream, const GISContainerEntry& entry) {
    entry.print(stream, "");
    return stream;
}

GISContainer::GISContainer(const GISContainer& other)
    : GISObject(other), entries_(other.entries_), layer_(other.layer_) {
    // Without this, the copy and the source would both delete the same objects.
    releaseOwnership();
}

GISContainer& GISContainer::operator=(const GISContainer& other) {
    if (this == &other) return *this;
    GISObject::operator=(other);
    layer_ = other.layer_;
    // Deletes this container's own owned objects before the source's are added.
    clear();
    for (const GISContainerEntry& entry : other.entries_) {
        GISObject* object = entry.getObject();
        // Owned objects are cloned, so the two containers never delete the same object.
        addObject(entry.isOwned() ? object->clone() : object, entry.isOwned());
    }
    return *this;
}

GISContainer::~GISContainer() { GISContainer::clear(); }

void GISContainer::clear() {
    for (GISContainerEntry& entry : entries_) {
        // peekObject does not throw, so an entry without an object is passed over here.
        if (entry.isOwned()) delete entry.peekObject();
    }
    entries_.clear();
}

bool GISContainer::resolveReferences(GISObjectMap& objects) {
    for (GISContainerEntry& entry : entries_) {
        if (entry.isOwned()) {
            // Owned objects resolve their own inner references, and their answer is not checked.
            entry.getObject()->resolveReferences(objects);
            continue;
        }
        const auto found = objects.find({entry.getId(), entry.getKind()});
        if (found == objects.end()) return false;
        // The replacement stays unowned, because the map's objects belong elsewhere.
        entry = GISContainerEntry(found->second, false);
    }
    return true;
}

void GISContainer::accept(GISVisitor* visitor, int layer, int flag) {
    if (layer_ != -1 && layer_ != layer) return;
    for (GISContainerEntry& entry : entries_) entry.getObject()->accept(visitor, layer, flag);
}

void GISContainer::getBounds(GISBoundingBox& box) const {
    // The box is reset first, so an empty container answers a default box.
    box = GISBoundingBox();
    for (const GISContainerEntry& entry : entries_) {
        GISBoundingBox objectBox;
        entry.getObject()->getBounds(objectBox);
        box.extend(objectBox);
    }
}

bool GISContainer::isPoint() const {
    // True only for a single entry whose object is itself a point.
    return entries_.size() == 1 && entries_.front().getObject()->isPoint();
}

void GISContainer::print(std::ostream& stream, const std::string& indent) const {
    stream << indent << "[GIS Container: ";
    GISObject::print(stream, indent);
    stream << " layer=" << layer_ << ", #" << entries_.size();
    for (const GISContainerEntry& entry : entries_) {
        stream << "\n";
        entry.print(stream, indent + "  ");
    }
    stream << "]";
}

GISObject* GISContainer::findObject(int id, int kind) const {
    for (const GISContainerEntry& entry : entries_) {
        GISObject* object = entry.getObject();
        // The first match in insertion order wins.
        if (object->getId() == id && object->getKind() == kind) return object;
    }
    return nullptr;
}

void GISContainer::releaseOwnership() {
    for (GISContainerEntry& entry : entries_) entry.releaseOwnership();
}
