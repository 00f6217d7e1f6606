#pragma once

#include "base/file_identity.h"
#include "base/write_target.h"

#include <string>

class VwOpenedFile;
class ZuvDatabaseGroup;
class ZuvDatabaseInstance;

// Where a database's path leads; the refusal to open or write a file that
// another database holds; and the refusal to write a database that is not
// loaded over the file that last held it: such a database holds nothing of
// its file, which a save would replace.

// The local file that a database's path names: the path itself, as written,
// when it has no scheme (KyxUrlScheme), or the path of a "file" URL of this
// machine (KyxLocalPathOfUrl); empty for any other URL: of another scheme,
// whose file only a fetch gives, of another host, or whose path codes what no
// file name holds.
std::string ZuvLocalFileOf(const std::string& path);
// Why ZuvLocalFileOf of the path is empty, to follow "Cannot read PATH: ".
std::string ZuvWhyNoLocalFile(const std::string& path);

// The local file that the database's own path names (ZuvLocalFileOf), the
// file that its reads and its own saves take: a relative path names it from
// the working folder of the moment the path was set, never from a later one.
// Empty for a URL of no local file.
std::string ZuvOwnFileOf(const ZuvDatabaseInstance& database);
// The absolute folder of the database's own file (ZuvOwnFileOf), written
// without "." or ".." names: the folder that every relative media URL of the
// database is taken from, whatever the working folder is and however the
// path was written. Empty where the path names no local file.
std::string ZuvDatabaseFolderOf(const ZuvDatabaseInstance& database);
// The local file that a save of the database to the path writes: its own
// file for an empty path, else the file that the path names
// (ZuvLocalFileOf); empty, reported to the user-message sink, for a URL of no
// local file, which no save can write.
std::string ZuvFileToWrite(const ZuvDatabaseInstance& database, const std::string& path);
// The file that a save of the database to the path writes, asked about once
// as the save begins: ZuvFileToWrite's, once ZuvCheckSaveTarget let the save
// go on, taken as a name that a user gave (VwWriteTarget::followed). A target
// that refuses the save, reported, when any of them refuses it. The step of
// every save to a path before it writes; the database's own saves, which
// write names of their own beside its file, ask about those themselves.
VwWriteTarget ZuvCheckedFileToWrite(const ZuvDatabaseInstance& database, const std::string& path);
// The same for a save that ZuvCheckSaveTarget has let go on already: the
// file that ZuvFileToWrite names, taken as a name that a user gave.
VwWriteTarget ZuvTargetToWrite(const ZuvDatabaseInstance& database, const std::string& path);

// The database of the group, other than `self`, that holds the file that the
// path names from the working folder: the file that last held it (see
// ZuvDatabaseInstance::getHeldFile), at the same place, or the same file by
// its device and inode, however each is named, while the held file still
// stands at its place (gone from there, its number may have gone to any new
// file); for a URL whose file only a fetch gives, the database of the same
// URL. Null when none does. The one answer of every open and every save of a
// database to whether another database holds its file: two databases of one
// file would each save over the other's edits.
const ZuvDatabaseInstance* ZuvDatabaseHolding(const ZuvDatabaseGroup& group,
                                              const std::string& path,
                                              const ZuvDatabaseInstance* self);
// The same for a local file already looked at.
const ZuvDatabaseInstance* ZuvDatabaseHolding(const ZuvDatabaseGroup& group,
                                              const VwFileIdentity& file,
                                              const ZuvDatabaseInstance* self);
// The database that holds the file that a save of `saving` is about to write
// or remove beside its own file `own`, the one that its own save replaces:
// another database of the group (ZuvDatabaseHolding), or `saving` itself
// where the file is one that it holds and not `own` (it was read from its
// own autosave or pending backup, and its path set since): a save writes
// over no file that an open database holds, its own included. Null when none
// does.
const ZuvDatabaseInstance* ZuvDatabaseHoldingTarget(const ZuvDatabaseGroup& group,
                                                    const VwFileIdentity& target,
                                                    const ZuvDatabaseInstance& saving,
                                                    const VwFileIdentity& own);
// Tells the user that the file that the path names is refused, as a database
// holds it.
void ZuvReportAlreadyOpen(const std::string& path);
// The same for a save of `saving` refused as `holder` holds the file
// (ZuvDatabaseHoldingTarget): where that is the saving database itself, the
// file is the one that it was read from, which the message says.
void ZuvReportHeldBy(const std::string& path, const ZuvDatabaseInstance& holder,
                     const ZuvDatabaseInstance& saving);

// Keeps, in the database, its own file (ZuvOwnFileOf) as the file that holds
// it, as it is opened unloaded: the file that ZuvCheckSaveTarget keeps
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
// The same for a save that has found the database's own file already, as
// `own`: its place is not looked for again.
bool ZuvRecordSavedFile(ZuvDatabaseInstance& database, const VwFileIdentity& placed,
                        const VwFileIdentity& own);

// False, reported to the user-message sink, when the database is not loaded
// and the path (empty for the database's own file) names the file that last
// held it, or the file its path names now, whatever the name: the files are
// compared, not the names.
bool ZuvCheckUnloadedSaveTarget(const ZuvDatabaseInstance& database, const std::string& path);
// False, reported to the user-message sink naming the new file, when the
// database is not loaded: its autosave to its new file would write it empty,
// as its own save would.
bool ZuvCheckUnloadedAutosave(const ZuvDatabaseInstance& database, const std::string& newFile);
// The check of every save of a database: false, reported to the user-message
// sink, when the path (empty for the database's own file) names a file that
// another database of the application's group holds (ZuvDatabaseHolding), as
// an open of it is refused, when ZuvCheckUnloadedSaveTarget refuses it, or
// when it names a file other than its own that the database itself holds
// (ZuvDatabaseHoldingTarget).
bool ZuvCheckSaveTarget(const ZuvDatabaseInstance& database, const std::string& path);
