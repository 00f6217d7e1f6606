#pragma once

#include "base/safe_file.h"

#include <string>

class ZuvDatabaseInstance;

// Writes the database into a native file of version 1.4: its own properties,
// names and descriptions, its objects grouped by type, its GIS part, the
// property definitions its objects use and its own workspace. The file is
// written through a new file renamed over the old one once complete, so a
// failure at any step leaves the file as it was. A text holding characters
// that XML cannot carry never makes the save fail: they are written as
// U+FFFD, with one warning that names the objects concerned. An empty path
// means the database's own path; `archiveInterface` is refused, and so is a
// database that is not loaded over the file that last held it. False after a
// reported failure.
bool ZuvWriteDatabase(const ZuvDatabaseInstance& database, bool archiveInterface,
                      const std::string& path);
// The same to a target already asked about (see ZuvCheckedFileToWrite),
// answering the file that the save renamed into place as well. The warning of
// replaced characters comes after the commit, whatever its outcome: a front end
// may open a file as its user reads a message, and a database opened then on
// the file that the save is about to replace would lose it.
VwWriteOutcome ZuvWriteDatabase(const ZuvDatabaseInstance& database, bool archiveInterface,
                                const VwWriteTarget& target);
// The same, the warning of replaced characters (empty when none) left in
// `warning` for the caller to give once the last step of its save is done.
VwWriteOutcome ZuvWriteDatabase(const ZuvDatabaseInstance& database, bool archiveInterface,
                                const VwWriteTarget& target, std::string& warning);
