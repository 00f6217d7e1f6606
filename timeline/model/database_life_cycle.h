#pragma once

#include <string>

class ZuvDatabaseGroup;

// The name of a new database: "New Database " and a process-wide number,
// moved on only while an open database already has the name.
std::string ZuvNewDatabaseName(const ZuvDatabaseGroup& group);

// The unique name, or the unique name followed by "/" and the first number
// that no other open database has as its unique name.
std::string ZuvUniqueDatabaseName(const ZuvDatabaseGroup& group, int dbid, const std::string& uri);
