#pragma once

#include "support/draw.h"

#include <string>

namespace urdal::test {

// A version 1.4 database file of the name whose relations take the shapes
// that hand-made files and other programs give them, beside plain ones: a
// relation whose link names another object than its tie, one without a
// link, one that ties two holders to two targets, one that two or three
// holders share for one target, one whose link or tie leads into a database
// that is not open ("elsewhere"), one whose link is an aggregation that it
// holds as well. Persons and events, some of them dated, hold the ties; some
// relations have the family classes.
std::string relationShapesFile(Draw& draw, const std::string& name);

}  // namespace urdal::test
