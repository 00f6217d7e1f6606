#pragma once

#include "timeline/model/identifiers.h"

#include <optional>
#include <set>
#include <vector>

// The objects whose rows in a view may change when the objects named change,
// found by one walk of the model that serves every open view: a view adds
// the rows that show them in its own tree.
class ZuvViewDependents {
  public:
    // The objects named, and among them the relinked: those to which others
    // may have gained or lost references (deleted, unhooked, tied), whereas
    // the rest changed in themselves. Invalid identifiers are skipped; the
    // others are taken by base kind.
    ZuvViewDependents(const std::vector<ZuvUIdent>& named, const std::vector<ZuvUIdent>& relinked);

    // The objects named, and what holds them through aggregation up to the
    // top level (a relation: through the link it describes). With `links`,
    // also the objects at the other end of their links, and what holds those.
    const std::set<ZuvUIdent>& get(bool links);
    // A row that shows one of them as the target of a link depends on the
    // link alone, which only they can have lost.
    const std::vector<ZuvUIdent>& getRelinked() const { return relinked; }

  private:
    std::vector<ZuvUIdent> changed;
    std::vector<ZuvUIdent> relinked;
    std::set<ZuvUIdent> held;
    std::optional<std::set<ZuvUIdent>> linked;
};
