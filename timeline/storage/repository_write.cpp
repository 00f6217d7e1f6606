// Saving through the repository. The native file is replaced only once its
// successor is complete on disk, and the previous content is kept beside it
// as the ".bck" file; a GEDCOM export replaces its file only once complete.

#include "base/file_utils.h"
#include "base/folder_handle.h"
#include "base/message_sink.h"
#include "base/new_file.h"
#include "base/safe_file.h"
#include "timeline/model/database_instance.h"
#include "timeline/storage/database_file.h"
#include "timeline/storage/gedcom_export.h"
#include "timeline/storage/native_writer.h"
#include "timeline/storage/repository.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kNewSuffix[] = ".new";
constexpr char kBackupSuffix[] = ".bck";

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool reportFailure(const std::string& what, const std::string& path) {
    VwGetMessageSink()->error(what + " \"" + path + "\": " + std::strerror(errno), 0);
    return false;
}

// A second name for the file's current content, made without touching the
// file: a hard link where the file system has them, a copy elsewhere.
bool keepCopy(const std::string& path, const std::string& copy) {
    ::unlink(copy.c_str());
    if (::link(path.c_str(), copy.c_str()) == 0) return true;
    std::error_code failure;
    std::filesystem::copy_file(path, copy, failure);
    if (!failure) return true;
    errno = failure.value();
    return false;
}

// Another program renamed a file of its own to the new file's name while the
// save ran: `after` says what came of it once the save's rename moved it.
void reportReplacedNewFile(const std::string& path, const std::string& fresh,
                           const std::string& after = "") {
    VwGetMessageSink()->error("Cannot replace \"" + path + "\": another program replaced \"" +
                                  fresh + "\", the file that the save wrote" + after,
                              0);
}

// The rename put another program's file in the file's place: the previous
// content, all that is left of the database's file, is kept as the backup.
VwWriteOutcome reportOtherFilePlaced(const std::string& path, const std::string& fresh,
                                     bool hadFile) {
    const std::string backup = path + kBackupSuffix;
    const std::string pendingBackup = backup + kNewSuffix;
    std::string after = ", and that file is now in its place";
    if (hadFile) {
        const bool kept = std::rename(pendingBackup.c_str(), backup.c_str()) == 0;
        after += "; the previous file is \"" + (kept ? backup : pendingBackup) + "\"";
    }
    reportReplacedNewFile(path, fresh, after);
    return {};
}

// The new file, `written` by the save under the new file's name, takes the
// place of the file, whose previous content becomes the backup. Each step is
// checked: until the new file is in place, the file and its old backup are as
// they were. The written file is held by its descriptor to the end: the save
// sets the permissions of that file only, and takes for its own only that
// file once renamed, whatever another program renames to the new file's name
// meanwhile. The renames are durable once the folder, opened before them, is
// synced after them.
VwWriteOutcome replaceKeepingBackup(const std::string& path, VwPlacedFile written) {
    const std::string fresh = path + kNewSuffix;
    const std::string backup = path + kBackupSuffix;
    const std::string pendingBackup = backup + kNewSuffix;
    const VwFolderSync folder(VwFolderOf(path));
    if (!folder.isPossible()) {
        reportFailure("Cannot sync the folder of", path);
        return {};
    }
    if (!written.isAt(fresh)) {
        reportReplacedNewFile(path, fresh);
        return {};
    }
    struct stat status {};
    const bool hadFile = ::stat(path.c_str(), &status) == 0;
    if (hadFile) {
        if (!keepCopy(path, pendingBackup)) {
            reportFailure("Cannot keep a backup of", path);
            return {};
        }
        ::fchmod(written.descriptor(), status.st_mode & 07777);
    }
    if (std::rename(fresh.c_str(), path.c_str()) != 0) {
        const int reason = errno;
        if (hadFile) ::unlink(pendingBackup.c_str());
        errno = reason;
        reportFailure("Cannot replace", path);
        return {};
    }
    if (!written.isAt(path)) return reportOtherFilePlaced(path, fresh, hadFile);
    VwWriteOutcome outcome{false, std::move(written).movedTo(path)};
    if (hadFile && std::rename(pendingBackup.c_str(), backup.c_str()) != 0) {
        reportFailure("The database was saved, but its backup is not in", backup);
        return outcome;
    }
    outcome.written = folder.sync(outcome.placed.descriptor()) ||
                      reportFailure("Cannot sync the folder of", path);
    return outcome;
}

// The file that the database's own saves write: the one its path names,
// through its links; empty, reported, when there is none.
std::string ownFileOf(const ZuvDatabaseInstance& database) {
    const std::string named = ZuvFileToWrite(database, "");
    std::string file;
    if (named.empty()) return file;
    if (!VwResolveLinks(named, file)) {
        VwReportFailedWrite(named, "link");
        file.clear();
    }
    return file;
}

// The new file's name is the save's own: a link found there is replaced.
// `link` says what a save to another path does with a link at that path.
VwWriteOutcome writeNative(ZuvDatabaseInstance& database, bool archive, const std::string& path,
                           VwLinkPath link) {
    if (!path.empty()) return ZuvWriteDatabase(database, archive, path, link);
    const std::string own = ownFileOf(database);
    if (own.empty()) return {};
    VwWriteOutcome fresh =
        ZuvWriteDatabase(database, archive, own + kNewSuffix, VwLinkPath::replaced);
    if (!fresh.written) return {};
    return replaceKeepingBackup(own, std::move(fresh.placed));
}

// An export keeps only what GEDCOM carries: a database that was not made
// from such a file loses the rest, so the user confirms first.
VwWriteOutcome writeGedcom(ZuvDatabaseInstance& database, const std::string& path) {
    const std::string target = ZuvFileToWrite(database, path);
    if (target.empty()) return {};
    if (database.getSource() != "URDAL") {
        const std::string question =
            database.getUri() +
            " database was made by a different source than URDAL.\nYou may lose information by "
            "saving it. Do you confirm the operation?";
        if (!VwGetMessageSink()->ask(question, 0)) return {};
    }
    return ZuvExportGedcomFile(database, target);
}

bool writeDatabase(ZuvDatabaseInstance& database, const std::string& format, bool archive,
                   const std::string& path, VwLinkPath link) {
    if (database.getPath().empty()) {
        VwGetMessageSink()->error("Must select a path.", 0);
        return false;
    }
    if (!ZuvCheckSaveTarget(database, path)) return false;
    database.updateModificationDate();
    const bool native =
        format == "UDX" || (format.empty() && startsWith(database.getFormat(), "UDX"));
    const bool gedcom = !native && (format == "GEDCOM" ||
                                    (format.empty() && startsWith(database.getFormat(), "GEDCOM")));
    VwWriteOutcome outcome;
    if (native) {
        outcome = writeNative(database, archive, path, link);
    } else if (gedcom) {
        outcome = writeGedcom(database, path);
    }
    ZuvRecordSavedFile(database, outcome.placed.identity());
    const bool written = outcome.written;
    // A copy written elsewhere leaves the database's own state alone.
    if ((native || gedcom) && !path.empty()) return written;
    if (written) {
        database.setFormat(format);
        database.setSaved();
    } else {
        database.setModified();
    }
    return written;
}

}  // namespace

bool ZuvRepository::write(ZuvDatabaseInstance& database, const std::string& format, bool archive,
                          const std::string& path) {
    return writeDatabase(database, format, archive, path, VwLinkPath::followed);
}

bool ZuvRepository::saveToNewFile(ZuvDatabaseInstance& database) {
    if (!database.isModified() || database.isNew() || !startsWith(database.getFormat(), "UDX")) {
        return false;
    }
    if (database.isTmpSaved()) return true;
    if (database.getPath().empty()) return false;
    const std::string own = ownFileOf(database);
    if (own.empty()) return false;
    // The ".new" name is the autosave's own, as it is the own save's: a link
    // found there is replaced, never written through to the file it names.
    if (!writeDatabase(database, "", false, own + kNewSuffix, VwLinkPath::replaced)) return false;
    database.setTmpSaved(true);
    return true;
}
