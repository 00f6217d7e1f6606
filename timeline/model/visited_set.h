#pragma once

#include "timeline/model/identifiers.h"

#include <set>

// The identifiers a walk has already been through. Parents, links,
// aggregations and references come from files and may loop: every walk over
// them asks `visit` first and stops where it answers false.
class ZuvVisitedSet {
  public:
    // True the first time an identifier is seen.
    bool visit(const ZuvUIdent& ident) { return visited_.insert(ident).second; }
    bool contains(const ZuvUIdent& ident) const { return visited_.count(ident) != 0; }

  private:
    std::set<ZuvUIdent> visited_;
};
