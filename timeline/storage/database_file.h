#pragma once

#include "base/file_utils.h"

#include <string>

class ZuvDatabaseInstance;

// Where a database's path leads, and the refusal to write a database that is
// not loaded over the file that last held it: such a database holds nothing
// of its file, which a save would replace.

// The scheme of a URL ("http" of "http://host/x"); empty for a plain path,
// even one that holds a colon.
std::string ZuvUrlSchemeOf(const std::string& path);

// The local file that a database's path names: the path itself, or the path
// of a "file" URL; empty for any other URL, whose file only a fetch gives.
std::string ZuvLocalFileOf(const std::string& path);

// Keeps, in the database, the file that its path names now as the file that
// holds it, as a read of it begins or as it is opened unloaded: the file that
// ZuvCheckSaveTarget keeps from being written over, wherever the working
// folder goes and whatever the file is renamed to.
void ZuvRecordHeldFile(ZuvDatabaseInstance& database);

// The file that the database's path names, as it stands now: taken before a
// save, for ZuvRecordSavedFile.
VwFileIdentity ZuvOwnFileOf(const ZuvDatabaseInstance& database);

// After a save of the database to the path (empty for its own), whatever its
// outcome: a save that put a new file in the place of its own file, named in
// whatever way, makes that file the one that holds it. That holds from the
// rename on, however a later step (keeping the backup, syncing the folder)
// ends: the file that held the database before is gone.
void ZuvRecordSavedFile(ZuvDatabaseInstance& database, const std::string& path,
                        const VwFileIdentity& ownBeforeSave);

// False, reported to the user-message sink, when the database is not loaded
// and the path (empty for the database's own) names the file that last held
// it, or the file its path names now, whatever the name: the files are
// compared, not the names.
bool ZuvCheckSaveTarget(const ZuvDatabaseInstance& database, const std::string& path);
