#pragma once

#include "timeline/model/database_instance.h"

#include <string>

namespace urdal::test {

// Fills an open, empty database with every kind of object, reference,
// relation, property, date and text that a native file holds.
void fillEveryKind(ZuvDatabaseInstance& database);

// Every field of the database that a native file keeps, one line each, so
// that two databases compare field by field with readable differences.
std::string describeDatabase(ZuvDatabaseInstance& database);

// The "class" property that the filled database's objects use, defined in
// the process-wide manager.
void defineClasses();

}  // namespace urdal::test
