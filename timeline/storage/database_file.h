#pragma once

#include "base/file_utils.h"

#include <string>

class VwOpenedFile;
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

// The local file that the database's own path names (ZuvLocalFileOf), the
// file that its own saves write; empty, reported to the user-message sink,
// for a URL whose file only a fetch gives, which no save can write.
std::string ZuvOwnFileToWrite(const ZuvDatabaseInstance& database);

// Whether two databases' paths name one file: one file by its device and
// inode, however each names it (a link, "./", a "file" URL); one place where
// neither file exists; one text for URLs whose files only a fetch gives.
bool ZuvNamesSameFile(const std::string& first, const std::string& second);

// Keeps, in the database, the file that its path names now as the file that
// holds it, as it is opened unloaded: the file that ZuvCheckSaveTarget keeps
// from being written over, wherever the working folder goes and whatever the
// file is renamed to.
void ZuvRecordHeldFile(ZuvDatabaseInstance& database);
// The same as a read of the database begins, given the file that the read
// opened: that file, by its descriptor, whatever another program renamed over
// the path or made a link of it name; the file that the path names when it
// could not be opened.
void ZuvRecordHeldFile(ZuvDatabaseInstance& database, const VwOpenedFile& read);

// After a save of the database, whatever its outcome, given the file that the
// save renamed into place (see VwPlacedFile): when the save put it where the
// database's path leads, by whatever name the save was given, that file holds
// the database from the rename on, however a later step (keeping the backup,
// syncing the folder) ends. A save that renamed nothing into place leaves the
// file that held the database before, whatever another program has renamed to
// its path meanwhile. True when the save put its file there.
bool ZuvRecordSavedFile(ZuvDatabaseInstance& database, const VwFileIdentity& placed);

// False, reported to the user-message sink, when the database is not loaded
// and the path (empty for the database's own) names the file that last held
// it, or the file its path names now, whatever the name: the files are
// compared, not the names.
bool ZuvCheckSaveTarget(const ZuvDatabaseInstance& database, const std::string& path);
