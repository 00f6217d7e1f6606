#pragma once

#include "timeline/model/identifiers.h"

#include <vector>

// What a database's removals took away since the record was last emptied,
// as the one removal step finds it, however deep it went: a view that
// follows the model reads it rather than working out what a removal takes
// along.
struct ZuvRemovalRecord {
    // The objects taken out of the database, which may be read no more.
    std::vector<ZuvUIdent> removed;
    // The objects at either end of a reference undone (the holder, and what
    // it designated), the removed ones among them: an object that was
    // aggregated has taken another parent, or none.
    std::vector<ZuvUIdent> untied;

    bool empty() const { return removed.empty() && untied.empty(); }
};
