#pragma once

#include "base/modifiable.h"
#include "timeline/model/logical_location.h"

#include <map>

class GISBoundingBox;
class VwOstream;
class ZuvShapeCollection;

using ZuvLocationMap = std::map<int, ZuvLogicalLocation*>;

// The logical locations of one database, owned and numbered by local id.
class ZuvLocationDatabase : public ZuvModifiable {
  public:
    explicit ZuvLocationDatabase(int dbid = 0) : dbid_(dbid) {}
    // Every location belongs to one container: copying a container that holds
    // locations, or assigning over one, is refused with the integer 0.
    ZuvLocationDatabase(const ZuvLocationDatabase& other);
    ZuvLocationDatabase& operator=(const ZuvLocationDatabase& other);
    ~ZuvLocationDatabase();

    const ZuvLocationMap& getLocations() const { return locations_; }
    ZuvLocationMap& getLocations() { return locations_; }
    int getDbid() const { return dbid_; }
    int getNextId() const;
    // A shared empty location (id 0) when none has the id; it is emptied
    // again each time it is handed out.
    ZuvLogicalLocation* getLocation(int id) const;
    // Takes ownership (null gives 0). A location without a valid identifier
    // gets the next id of this container's database; a location already
    // stored under the id is deleted.
    int addLocation(ZuvLogicalLocation* location);
    // Stores a plain location copied from the given one, which first gets an
    // identifier as addLocation gives it.
    int addLocationCopy(ZuvLogicalLocation& location);
    bool removeLocation(int id);
    // True when a location had the id and was replaced.
    bool replaceLocation(int id, const ZuvObject& location);
    void clear();
    // A point shape for each location placed inside the envelope.
    void collectPositions(ZuvShapeCollection& shapes, const GISBoundingBox& envelope) const;

    void dump(VwOstream& stream) const;

  private:
    void assignIdentifier(ZuvLogicalLocation& location) const;
    int store(ZuvLogicalLocation* location);

    ZuvLocationMap locations_;
    int dbid_;
};
