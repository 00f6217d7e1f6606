#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ZuvOVCache;

namespace urdal::test {

// Opens event views in every sort order, some with a free filter, over a
// state that the random model starts, then makes `batches` batches of its
// edits; after each batch the model is checked to hold together and every
// open view is compared in full with a view laid out afresh, and items that the
// user expanded between batches must still be expanded while their rows
// and the objects down to them stay. Answers the empty text when all held,
// otherwise what did not (the model's faults, both views, or the item
// collapsed) and the edits that led there. Uses the GUI context's
// workspace and the cache repository, and leaves both empty.
std::string checkViewsFollowEdits(uint64_t seed, int batches);

// What a view shows, written out so that two views compare: its rows in
// order, every item of its tree (depth, object, markers), expanded or not,
// and its periods in date order.
std::vector<std::string> viewShape(ZuvOVCache& cache);

}  // namespace urdal::test
