#pragma once

#include "gis/db_instance.h"

#include <string>

// A text that holds everything a GIS database means, without addresses: two
// instances with the same description hold the same GIS data.
std::string describeGis(const GISDbInstance& instance);
