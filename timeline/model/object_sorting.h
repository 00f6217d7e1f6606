#pragma once

#include "timeline/model/abstract_database.h"

#include <list>

class ZuvObject;

// Fill the list, emptied first, with every object of the map: by start time
// at second precision (in `ZuvTimeOrder`), or by name in the current
// language. Objects with equal keys all stay, in identifier order.
void ZuvSortObjectsByDate(const ZuvObjectMap& objects, std::list<ZuvObject*>& sorted);
void ZuvSortObjectsByName(const ZuvObjectMap& objects, std::list<ZuvObject*>& sorted);
