#pragma once

#include "timeline/model/database_instance.h"

#include <ostream>
#include <string>

class ZuvWorkspace;

namespace urdal::test {

// Fills an open, empty database with every kind of object, reference,
// relation, property, date and text that a native file holds.
void fillEveryKind(ZuvDatabaseInstance& database);

// Every field of the database that a native file keeps, one line each, so
// that two databases compare field by field with readable differences.
std::string describeDatabase(ZuvDatabaseInstance& database);

// The same of the database's objects and all they hold alone: what a save
// adds to the database's own properties is left out.
std::string describeObjects(ZuvDatabaseInstance& database);

// Every record, profile and filter of the workspace, one line each.
void describeWorkspace(std::ostream& out, const ZuvWorkspace& workspace);

// The "class" property that the filled database's objects use, defined in
// the process-wide manager.
void defineClasses();

}  // namespace urdal::test
