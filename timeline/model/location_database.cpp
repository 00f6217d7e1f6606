/*
 * Keeps the logical locations of one database in a map from local id to an owned pointer, deleting
 * each one when it is removed, overwritten in store, cleared, or when the container is destroyed.
 * Additions give a location without a valid identifier the next free id from ZuvNextLocalId, and
 * every change to the map marks the container modified.
 */
#include "timeline/model/location_database.h"

#include "base/output_stream.h"
#include "gis/geometry.h"
#include "timeline/model/shapes.h"

ZuvLocationDatabase::ZuvLocationDatabase(const ZuvLocationDatabase& other)
    : ZuvModifiable(other), dbid_(other.dbid_) {
    // Two containers holding the same pointers would both delete them, so only an empty container
    // is copied.
    if (!other.locations_.empty()) throw 0;
}

ZuvLocationDatabase& ZuvLocationDatabase::operator=(const ZuvLocationDatabase& other) {
    if (this == &other) return *this;
    if (!other.locations_.empty() || !locations_.empty()) throw 0;
    ZuvModifiable::operator=(other);
    dbid_ = other.dbid_;
    return *this;
}

ZuvLocationDatabase::~ZuvLocationDatabase() {
    for (auto& entry : locations_) delete entry.second;
}

int ZuvLocationDatabase::getNextId() const { return ZuvNextLocalId(locations_); }

ZuvLogicalLocation* ZuvLocationDatabase::getLocation(int id) const {
    auto found = locations_.find(id);
    if (found != locations_.end()) return found->second;
    static ZuvLogicalLocation empty;
    // The shared fallback is reset on each call, so edits made through an earlier returned pointer
    // are lost; every caller gets the same object.
    empty = ZuvLogicalLocation();
    return &empty;
}

void ZuvLocationDatabase::assignIdentifier(ZuvLogicalLocation& location) const {
    if (!location.getOId().isValid()) {
        // The id comes from the map's current keys, so a new identifier never takes an id already
        // stored.
        location.setOId(ZuvUIdent(dbid_, getNextId(), ZUV_LOCATION));
    }
}

int ZuvLocationDatabase::store(ZuvLogicalLocation* location) {
    const int id = location->getOId().getLid();
    // operator[] creates a null slot for a new id, and deleting null does nothing.
    ZuvLogicalLocation*& slot = locations_[id];
    // Storing the same pointer again must not delete it.
    if (slot != location) delete slot;
    slot = location;
    setModified();
    return id;
}

int ZuvLocationDatabase::addLocation(ZuvLogicalLocation* location) {
    if (location == nullptr) return 0;
    assignIdentifier(*location);
    return store(location);
}

int ZuvLocationDatabase::addLocationCopy(ZuvLogicalLocation& location) {
    assignIdentifier(location);
    // The caller keeps its location, now with an identifier; the container owns the copy.
    return store(new ZuvLogicalLocation(location));
}

bool ZuvLocationDatabase::removeLocation(int id) {
    auto found = locations_.find(id);
    if (found == locations_.end()) return false;
    delete found->second;
    locations_.erase(found);
    setModified();
    return true;
}

bool ZuvLocationDatabase::replaceLocation(int id, const ZuvObject& location) {
    auto found = locations_.find(id);
    if (found == locations_.end()) return false;
    // Only the ZuvObject part is assigned; fields particular to the logical location stay as they
    // were.
    static_cast<ZuvObject&>(*found->second) = location;
    setModified();
    return true;
}

void ZuvLocationDatabase::clear() {
    for (auto& entry : locations_) delete entry.second;
    locations_.clear();
    setModified();
}

void ZuvLocationDatabase::collectPositions(ZuvShapeCollection& shapes,
                                           const GISBoundingBox& envelope) const {
    for (const auto& [id, location] : locations_) {
        GISPoint point;
        // Locations without a position are skipped.
        if (location->getPosition(point) && envelope.contains(point)) {
            shapes.addPoint(ZuvPointShape(location, point));
        }
    }
}

void ZuvLocationDatabase::dump(VwOstream& stream) const {
    stream << "Location database: db id=" << dbid_ << vwendl;
    stream << "Locations sz=" << static_cast<int>(locations_.size()) << vwendl;
    for (const auto& [id, location] : locations_) {
        stream << "id=" << id << "," << *location << vwendl;
    }
}
