#pragma once

#include <string>

class ZuvDatabaseGroup;
class ZuvDatabaseInstance;

// The name of a new database: "New Database " and a process-wide number,
// moved on only while an open database already has the name.
std::string ZuvNewDatabaseName(const ZuvDatabaseGroup& group);

// The unique name, or the unique name followed by "/" and the first number
// that no other open database has as its unique name.
std::string ZuvUniqueDatabaseName(const ZuvDatabaseGroup& group, int dbid, const std::string& uri);

// A database of the group whose unique name another open database has
// takes the name ZuvUniqueDatabaseName gives, its references to itself
// following it, and the user is told through the message sink: references
// name a database by that name, and would otherwise resolve to the other
// one. The new name counts as no modification; a save makes it definitive.
// False when the name was the database's own, or the database is not the
// group's.
bool ZuvGiveUniqueName(ZuvDatabaseGroup& group, ZuvDatabaseInstance& database);
