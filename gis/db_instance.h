#pragma once

#include "base/modifiable.h"
#include "gis/container.h"
#include "gis/manifold.h"

#include <map>
#include <ostream>
#include <string>

class VwOstream;

using GISManifoldMap = std::map<int, GISManifold>;

// The GIS part of one database: every GIS object, owned by one container, and
// the manifolds that group some of them by reference, keyed by their id.
// A copy made by the copy constructor refers to the source's objects and must
// not outlive it; an assigned instance holds copies of its own, as a merge does.
class GISDbInstance : public ZuvModifiable {
  public:
    GISDbInstance();
    GISDbInstance(const GISDbInstance& other) = default;
    GISDbInstance& operator=(const GISDbInstance& other);

    // Reads the "gis" element of a database file into this instance; false after
    // a reported failure (nothing is reported for a missing file). What was read
    // before a failure stays.
    bool read(const std::string& path);

    // Adds copies of the other's objects, renumbering the ids that collide with
    // this instance's, and of its manifolds under free keys; nothing of this
    // instance refers to the other afterwards.
    bool merge(const GISDbInstance& other);

    // Reports and throws the integer 0 when no manifold has that key.
    GISManifold& getManifold(int id);
    GISManifold& getOrCreateManifold(int id);
    // Creates an empty manifold under the key after the highest one and answers it.
    int newManifold();

    void addObject(GISObject* object) { objects_.addObject(object, true); }
    const GISContainer& getContainer() const { return objects_; }
    GISContainer& getContainer() { return objects_; }
    const GISManifoldMap& getManifolds() const { return manifolds_; }
    GISManifoldMap& getManifolds() { return manifolds_; }
    void setId(int id) { id_ = id; }
    int getId() const { return id_; }

    // Deletes the manifolds and the objects; the id and the modified flag stay.
    void clear();
    // Prints the instance on the stream while the stream is active, and flushes it.
    void dump(VwOstream& stream) const;

  private:
    // Declared first so that the objects, which the manifolds refer to, go first.
    GISManifoldMap manifolds_;
    GISContainer objects_;
    int id_ = 1;
};

std::ostream& operator<<(std::ostream& stream, const GISDbInstance& instance);
