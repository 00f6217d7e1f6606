#pragma once

#include <string>

class ZuvDatabaseInstance;

// Writes the database into a native file of version 1.4: its own properties,
// names and descriptions, its objects grouped by type, its GIS part, the
// property definitions its objects use and its own workspace. The whole
// document is built before anything is written, and the file is written
// through a new file renamed over the old one, so a failure at any step
// leaves the file as it was. An empty path means the database's own path;
// `archiveInterface` is refused. False after a reported failure.
bool ZuvWriteDatabase(const ZuvDatabaseInstance& database, bool archiveInterface,
                      const std::string& path);
