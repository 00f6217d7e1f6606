// Saving through the repository. The native file is replaced only once its
// successor is complete on disk, and the previous content is kept beside it
// as the ".bck" file; a GEDCOM export replaces its file only once complete.

#include "base/file_utils.h"
#include "base/folder_handle.h"
#include "base/message_sink.h"
#include "base/new_file.h"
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

// Whether the new file's name still holds the file that the save wrote, which
// is all that the save may put in the file's place.
bool holdsWhatWasWritten(const std::string& fresh, const VwFileIdentity& written,
                         const std::string& path) {
    if (VwFileIdentity::of(fresh) == written) return true;
    VwGetMessageSink()->error("Cannot replace \"" + path + "\": another program replaced \"" +
                                  fresh + "\", the file that the save wrote",
                              0);
    return false;
}

// The new file, `written` by the save under the new file's name, takes the
// place of the file, whose previous content becomes the backup. Each step is
// checked: until the new file is in place, the file and its old backup are as
// they were. The renames are durable once the folder, opened before them, is
// synced after them. `placed` names the new file from its rename on.
bool replaceKeepingBackup(const std::string& path, const VwFileIdentity& written,
                          VwFileIdentity& placed) {
    const std::string fresh = path + kNewSuffix;
    const std::string backup = path + kBackupSuffix;
    const std::string pendingBackup = backup + kNewSuffix;
    const VwFolderSync folder(VwFolderOf(path));
    if (!folder.isPossible()) return reportFailure("Cannot sync the folder of", path);
    if (!holdsWhatWasWritten(fresh, written, path)) return false;
    struct stat status {};
    const bool hadFile = ::stat(path.c_str(), &status) == 0;
    if (hadFile) {
        if (!keepCopy(path, pendingBackup)) {
            return reportFailure("Cannot keep a backup of", path);
        }
        ::chmod(fresh.c_str(), status.st_mode & 07777);
    }
    if (std::rename(fresh.c_str(), path.c_str()) != 0) {
        const int reason = errno;
        if (hadFile) ::unlink(pendingBackup.c_str());
        errno = reason;
        return reportFailure("Cannot replace", path);
    }
    placed = written.movedTo(path);
    if (hadFile && std::rename(pendingBackup.c_str(), backup.c_str()) != 0) {
        return reportFailure("The database was saved, but its backup is not in", backup);
    }
    return folder.sync(path) || reportFailure("Cannot sync the folder of", path);
}

// The file that the database's own saves write: the one its path names,
// through its links.
bool ownFileOf(const ZuvDatabaseInstance& database, std::string& file) {
    return VwResolveLinks(database.getPath(), file) ||
           VwReportFailedWrite(database.getPath(), "link");
}

// The new file's name is the save's own: a link found there is replaced.
// `link` says what a save to another path does with a link at that path.
bool writeNative(ZuvDatabaseInstance& database, bool archive, const std::string& path,
                 VwLinkPath link, VwFileIdentity& placed) {
    if (!path.empty()) return ZuvWriteDatabase(database, archive, path, link, placed);
    std::string own;
    VwFileIdentity written;
    return ownFileOf(database, own) &&
           ZuvWriteDatabase(database, archive, own + kNewSuffix, VwLinkPath::replaced, written) &&
           replaceKeepingBackup(own, written, placed);
}

// An export keeps only what GEDCOM carries: a database that was not made
// from such a file loses the rest, so the user confirms first.
bool writeGedcom(ZuvDatabaseInstance& database, const std::string& path, VwFileIdentity& placed) {
    if (database.getSource() != "URDAL") {
        const std::string question =
            database.getUri() +
            " database was made by a different source than URDAL.\nYou may lose information by "
            "saving it. Do you confirm the operation?";
        if (!VwGetMessageSink()->ask(question, 0)) return false;
    }
    return ZuvExportGedcom(database, path.empty() ? database.getPath() : path, placed);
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
    bool written = false;
    VwFileIdentity placed;
    if (native) {
        written = writeNative(database, archive, path, link, placed);
    } else if (gedcom) {
        written = writeGedcom(database, path, placed);
    }
    ZuvRecordSavedFile(database, placed);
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
    std::string own;
    if (database.getPath().empty() || !ownFileOf(database, own)) return false;
    // The ".new" name is the autosave's own, as it is the own save's: a link
    // found there is replaced, never written through to the file it names.
    if (!writeDatabase(database, "", false, own + kNewSuffix, VwLinkPath::replaced)) return false;
    database.setTmpSaved(true);
    return true;
}
