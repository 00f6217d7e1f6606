#pragma once

#include "support/draw.h"

#include <string>

namespace urdal::test {

// A version 1.1 database file of the name, as older versions wrote one: a
// few events with names in two languages, dates of a year, of a day with its
// time or of a century, alone or as spans, with modifiers; links (`ev`) and
// aggregations (`child-ev`) between them, some links to an event of a
// database that is not loaded; and placements of events under their
// parents.
std::string oldNativeFile(Draw& draw, const std::string& name);

}  // namespace urdal::test
