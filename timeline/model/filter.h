#pragma once

#include "timeline/model/visited_set.h"

#include <string>

class ZuvObject;

// Selects database objects: the views show what a named filter of the
// workspace accepts, and colour profiles colour it.
class ZuvFilter {
  public:
    using Visited = ZuvVisitedSet;

    virtual ~ZuvFilter() = default;

    // The object itself, or (unless `noDescent`) an object aggregated below
    // it, that the filter accepts; null when none.
    ZuvObject* match(ZuvObject* object, bool noDescent) const {
        Visited visited;
        return match(object, noDescent, visited);
    }
    // The same walk, sharing `visited` so that each object is tried once and
    // a cycle of aggregations in a file ends.
    virtual ZuvObject* match(ZuvObject* object, bool noDescent, Visited& visited) const = 0;
    virtual std::string getText() const { return {}; }
    // Whether a match may read the links between objects, beside the
    // objects and what they aggregate.
    virtual bool readsLinks() const { return false; }
};
