// Saving through the repository. The native file is replaced only once its
// successor is complete on disk, and the previous content is kept beside it
// as the ".bck" file; a GEDCOM export replaces its file only once complete.

#include "base/file_utils.h"
#include "base/folder_handle.h"
#include "base/message_sink.h"
#include "base/new_file.h"
#include "base/safe_file.h"
#include "base/save_leftovers.h"
#include "base/write_target.h"
#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"
#include "timeline/storage/database_file.h"
#include "timeline/storage/gedcom_export.h"
#include "timeline/storage/native_writer.h"
#include "timeline/storage/repository.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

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
// file: a hard link where the file system has them, a copy elsewhere, with
// the file's access as any file that a save makes. Either fails where the
// name holds a file, which stays.
bool keepCopy(const std::string& path, const std::string& copy) {
    return ::link(path.c_str(), copy.c_str()) == 0 || VwCopyWithAccess(path, copy);
}

// The new file's name no longer held the file that the save wrote when the
// save came to take it back: another program renamed a file of its own there,
// or moved the file away. Its file stays there, or `aside` where it could not
// go back.
void reportNewFileTaken(const std::string& path, const std::string& aside) {
    if (errno != EEXIST && errno != ENOENT) {
        reportFailure("Cannot replace", path);
        return;
    }
    const std::string where = aside.empty() ? "stays" : "is now \"" + aside + "\"";
    VwGetMessageSink()->error("Cannot replace \"" + path + "\": another program replaced \"" +
                                  path + kNewSuffix +
                                  "\", the file that the save wrote; that file " + where +
                                  ", and \"" + path + "\" is as it was",
                              0);
}

// What the save found at the database's path: its previous content, kept
// under the pending backup's name, a second name, until the new file is in
// place, then as the backup.
class PreviousFile {
  public:
    explicit PreviousFile(const std::string& path)
        : path_(path), existed_(::stat(path.c_str(), &status_) == 0) {}

    // Nothing where there was no file.
    const struct stat* status() const { return existed_ ? &status_ : nullptr; }
    // False, with errno set, when it fails.
    bool keep() const { return !existed_ || keepCopy(path_, pending()); }
    // The pending backup removed, errno kept for the report of what failed.
    void drop() const {
        if (!existed_) return;
        const int reason = errno;
        ::unlink(pending().c_str());
        errno = reason;
    }
    // Renames the pending backup to the backup's name, answering whether it
    // did; note() then says where the previous content is.
    bool becomeBackup() {
        backedUp_ = !existed_ || std::rename(pending().c_str(), backup().c_str()) == 0;
        return backedUp_;
    }
    std::string note() const {
        if (!existed_) return {};
        return "; the previous file is \"" + (backedUp_ ? backup() : pending()) + "\"";
    }
    std::string backup() const { return path_ + kBackupSuffix; }

  private:
    std::string pending() const { return backup() + kNewSuffix; }

    std::string path_;
    struct stat status_ {};
    bool existed_;
    bool backedUp_ = false;
};

// The save failed, errno tells why, after it took its file back from the new
// file's name and before that file took the file's place: the file goes back
// to that name, where it replaces nothing, as the save's most recent whole
// file (more recent than the earlier autosave that it replaced there). The
// report says where it is, or why it is gone.
VwWriteOutcome failKeepingNewFile(VwPlacedFile& written, const char* what,
                                  const std::string& path) {
    const std::string reason = std::strerror(errno);
    const std::string newName = "\"" + written.name() + "\"";
    std::string where = "; the saved file is " + newName;
    if (!written.putBack()) {
        where =
            errno == EEXIST
                ? "; the saved file is removed: another program put a file of its own at " + newName
                : "; the saved file is removed: it cannot go back to " + newName + ": " +
                      std::strerror(errno);
    }
    VwGetMessageSink()->error(std::string(what) + " \"" + path + "\": " + reason + where, 0);
    return {};
}

// The written file is in place and the previous one is the backup: the save
// answers true once the renames are durable and the path still holds its
// file.
VwWriteOutcome settle(const std::string& path, VwPlacedFile written, const PreviousFile& previous,
                      const VwFolderSync& folder) {
    VwWriteOutcome outcome{false, std::move(written).movedTo(path)};
    if (!folder.sync(outcome.placed.descriptor())) {
        reportFailure("Cannot sync the folder of", path);
        return outcome;
    }
    outcome.written = outcome.placed.isAt(path);
    if (!outcome.written) VwReportRenamedOver(path, previous.note());
    return outcome;
}

// The new file, `written` by the save under the new file's name, takes the
// place of the file, whose previous content becomes the backup. Each step is
// checked: until the new file is in place, the file and its old backup are as
// they were, and a step that fails leaves the written file under the new
// file's name (see failKeepingNewFile). The written file is held by its
// descriptor to the end, and taken back from the new file's name first: the
// save puts only that file in place, and replaces only the file that it found
// at the path, whatever another program renames to either name meanwhile. The
// written file has had the access of the database's file (mode, group, ACL,
// owner) since its creation (see VwNewFile): given again here, it would
// undo the narrowing of what could not be given then, and come too late for
// a reader who opened the file before. The renames are durable once the
// folder, opened before them, is synced after them.
VwWriteOutcome replaceKeepingBackup(const std::string& path, VwPlacedFile written) {
    std::string aside;
    if (!written.takeBack(aside)) {
        reportNewFileTaken(path, aside);
        return {};
    }
    const VwFolderSync folder(VwFolderOf(path));
    if (!folder.isPossible()) return failKeepingNewFile(written, "Cannot sync the folder of", path);
    PreviousFile previous(path);
    if (!previous.keep()) return failKeepingNewFile(written, "Cannot keep a backup of", path);
    std::string displaced;
    const VwReplaced replaced = written.replace(path, previous.status(), displaced);
    if (replaced == VwReplaced::failed) {
        previous.drop();
        return failKeepingNewFile(written, "Cannot replace", path);
    }
    const bool backedUp = previous.becomeBackup();
    if (replaced == VwReplaced::byAnother) {
        std::string told = "Cannot replace \"" + path +
                           "\": another program renamed a file of its own to it while the save ran";
        told += displaced.empty() ? ", and that file stays in its place"
                                  : "; that file could not be put back, and is now \"" + displaced +
                                        "\", with the saved file in its place";
        VwGetMessageSink()->error(told + previous.note(), 0);
        return {};
    }
    if (!backedUp) {
        VwGetMessageSink()->error("The database was saved, but its backup is not in \"" +
                                      previous.backup() + "\": " + std::strerror(errno) +
                                      previous.note(),
                                  0);
        return {false, std::move(written).movedTo(path)};
    }
    return settle(path, std::move(written), previous, folder);
}

// The file that the database's own saves write: the one its path names,
// taken as a name that a user gave (VwWriteTarget::followed), looked at once
// for every step of the save; one that refuses the write, reported, when
// there is none.
VwWriteTarget ownTargetOf(const ZuvDatabaseInstance& database) {
    const std::string named = ZuvFileToWrite(database, "");
    return named.empty() ? VwWriteTarget() : VwWriteTarget::followed(named);
}

// A save killed after it put its file in place, before it removed the
// previous file's other name, left that file under the pending backup's name
// and its new file's (see VwRemoveReplacedFilesName): the file becomes the
// backup, as that save would have made it. Should the rename fail, the file
// under the pending backup's name goes as a killed save's leftover does, and
// this save makes the backup in its place.
void keepKilledSavesBackup(const std::string& own, const std::string& pending) {
    if (VwRemoveReplacedFilesName(own + kNewSuffix, pending, own)) {
        std::rename(pending.c_str(), (own + kBackupSuffix).c_str());
    }
}

// Whether another open database holds the database's own file, as it does
// where a save-as onto that file was refused once the path was set: its own
// save and its autosave, which would replace that database's file or its
// autosave, refuse, reported.
bool isHeldByAnother(const ZuvDatabaseInstance& database, const VwFileIdentity& own) {
    if (ZuvDatabaseHolding(ZuvGetDatabaseGroup(), own, &database) == nullptr) return false;
    ZuvReportAlreadyOpen(database.getPath());
    return true;
}

// Whether a database holds a name beside the database's own file `own`
// (known as `file`), each of the suffixes, that a save writes or removes;
// the first one held is reported.
bool isNameBesideHeld(const ZuvDatabaseInstance& database, const std::string& own,
                      const VwFileIdentity& file, std::initializer_list<std::string> suffixes) {
    for (const std::string& suffix : suffixes) {
        const ZuvDatabaseInstance* holder =
            ZuvDatabaseHoldingTarget(ZuvGetDatabaseGroup(), file.beside(suffix), database, file);
        if (holder != nullptr) {
            ZuvReportHeldBy(own + suffix, *holder, database);
            return true;
        }
    }
    return false;
}

// The own save asks about the database's file, as every save does, then
// about the names that it writes beside it, its backup's, its pending
// backup's and its new file's: a database open on the backup, as a user opens
// it to look back, or on an autosave, holds it, the saving database too where
// it was read from one of them. The file is looked at once, each name beside
// it once, the new file's name for the writer too: it answers that name as
// the target that the save writes (one that refuses the write where a
// question refused the save). Every question that can refuse the save is
// asked before the pending backup's name is cleared by the rule of the saves'
// own names (VwRemoveSavesLeftoverAt), where a second name of the file, which
// a killed save leaves there, loses nothing of it; the previous file that a
// killed save left under that name and its new file's becomes the backup
// first.
VwWriteTarget checkOwnSave(const ZuvDatabaseInstance& database, const VwWriteTarget& ownFile) {
    if (!ownFile.isGood()) return {};
    const std::string& own = ownFile.file();
    const VwFileIdentity file = ownFile.identity();
    if (isHeldByAnother(database, file)) return {};
    if (!ZuvCheckUnloadedSaveTarget(database, "")) return {};
    const std::string pending = std::string(kBackupSuffix) + kNewSuffix;
    if (isNameBesideHeld(database, own, file, {kBackupSuffix, pending, kNewSuffix})) return {};
    VwWriteTarget newFile = VwWriteTarget::savesOwn(own + kNewSuffix, own);
    if (!newFile.isGood()) return {};
    keepKilledSavesBackup(own, own + pending);
    if (!VwRemoveSavesLeftoverAt(own + pending, own)) return {};
    return newFile;
}

// The autosave asks about the database's file and the name that it writes
// beside it, as the own save does (see checkOwnSave), found as it was for
// both.
VwWriteTarget checkAutosave(const ZuvDatabaseInstance& database, const VwWriteTarget& ownFile) {
    const std::string& own = ownFile.file();
    const VwFileIdentity file = ownFile.identity();
    if (isHeldByAnother(database, file)) return {};
    if (isNameBesideHeld(database, own, file, {kNewSuffix})) return {};
    return VwWriteTarget::savesOwn(own + kNewSuffix, own);
}

// The own save into the database's file itself; the earlier autosave, which
// a new file's rename would have replaced, goes once the file is whole: the
// save answers false, reported, where it cannot.
VwWriteOutcome writeOwnInPlace(ZuvDatabaseInstance& database, bool archive,
                               const VwWriteTarget& ownFile, std::string& warning) {
    const std::string& own = ownFile.file();
    VwWriteTarget inPlace = ownFile;
    VwWriteOutcome outcome =
        ZuvWriteDatabase(database, archive, inPlace.keepingCopyAs(own + kBackupSuffix), warning);
    if (outcome.written) outcome.written = VwRemoveSavesLeftoverAt(own + kNewSuffix, own);
    return outcome;
}

// The own save of a native database, to `ownFile`, its file, checked: through
// `newFile`, the new file's name beside it, the saves' own (see
// VwTargetName), or into the file itself where a new file could not keep
// its owner, group or ACL, its whole copy becoming the backup (see
// VwInPlaceFile). The warning of replaced characters is left for the caller.
VwWriteOutcome writeOwnNative(ZuvDatabaseInstance& database, bool archive,
                              const VwWriteTarget& ownFile, const VwWriteTarget& newFile,
                              std::string& warning) {
    // The new file's access is the database file's: asked once, for both.
    if (newFile.access().keepsOnlyInPlace()) {
        return writeOwnInPlace(database, archive, ownFile, warning);
    }
    VwWriteOutcome fresh = ZuvWriteDatabase(database, archive, newFile, warning);
    if (!fresh.written) return {};
    return replaceKeepingBackup(ownFile.file(), std::move(fresh.placed));
}

// An export keeps only what GEDCOM carries: a database that was not made
// from such a file loses the rest, so the user confirms first.
VwWriteOutcome writeGedcom(ZuvDatabaseInstance& database, VwWriteTarget target) {
    if (!target.isGood()) return {};
    if (database.getSource() != "URDAL") {
        const std::string question =
            database.getUri() +
            " database was made by a different source than URDAL.\nYou may lose information by "
            "saving it. Do you confirm the operation?";
        if (!VwGetMessageSink()->ask(question, 0)) return {};
    }
    return ZuvExportGedcomFile(database, std::move(target));
}

// A save to the database's own file answers true only when the file that it
// put there is still there once every step is done; moved aside, that file
// holds the database all the same.
void lookAfterRename(VwWriteOutcome& outcome) {
    if (!outcome.written || outcome.placed.isInPlace()) return;
    VwReportRenamedOver(outcome.placed.name());
    outcome.written = false;
}

// A save to the database's own file leaves it saved in the format, or
// still modified.
void recordOwnSave(ZuvDatabaseInstance& database, const std::string& format, bool written) {
    if (written) {
        database.setFormat(format);
        database.setSaved();
    } else {
        database.setModified();
    }
}

// A save of the database in the format to the path; the autosave gives the
// database's own file, `autosaveOwn`, already found, the path being the
// autosave's name beside it.
bool writeDatabase(ZuvDatabaseInstance& database, const std::string& format, bool archive,
                   const std::string& path, const VwWriteTarget* autosaveOwn) {
    if (database.getPath().empty()) {
        VwGetMessageSink()->error("Must select a path.", 0);
        return false;
    }
    const bool native =
        format == "UDX" || (format.empty() && startsWith(database.getFormat(), "UDX"));
    const bool gedcom = !native && (format == "GEDCOM" ||
                                    (format.empty() && startsWith(database.getFormat(), "GEDCOM")));
    const bool ownNative = native && path.empty();
    const bool autosave = autosaveOwn != nullptr;
    const VwWriteTarget own = ownNative ? ownTargetOf(database) : VwWriteTarget();
    const VwWriteTarget& ownFile = autosave ? *autosaveOwn : own;
    // Every question that may refuse the save is asked once, before the save
    // begins: a file that its target cannot write fails as the write does.
    if (!ownNative && !autosave && !ZuvCheckSaveTarget(database, path)) return false;
    VwWriteTarget target = ownNative  ? checkOwnSave(database, own)
                           : autosave ? checkAutosave(database, ownFile)
                                      : ZuvTargetToWrite(database, path);
    if ((ownNative || autosave) && !target.isGood()) return false;
    database.updateModificationDate();
    // Given once the save is over: a database that a front end opens from
    // the warning may hold a file that the save has yet to replace.
    std::string warning;
    VwWriteOutcome outcome;
    if (ownNative) {
        outcome = writeOwnNative(database, archive, own, target, warning);
    } else if (native) {
        outcome = ZuvWriteDatabase(database, archive, target, warning);
    } else if (gedcom) {
        outcome = writeGedcom(database, std::move(target));
    }
    // The file put in the database's own place holds the database wherever it
    // goes; the save to that place, or to the autosave's name beside it,
    // answers true only while no other program has renamed a file there (the
    // native own save has looked as it kept its backup).
    const VwFileIdentity& placed = outcome.placed.identity();
    const bool inOwnPlace = ownFile.isGood()
                                ? ZuvRecordSavedFile(database, placed, ownFile.identity())
                                : ZuvRecordSavedFile(database, placed);
    if (!ownNative && (inOwnPlace || autosave)) lookAfterRename(outcome);
    const bool written = outcome.written;
    // A copy written elsewhere leaves the database's own state alone.
    if (!(native || gedcom) || path.empty()) recordOwnSave(database, format, written);
    if (!warning.empty()) VwGetMessageSink()->warning(warning, 0);
    return written;
}

}  // namespace

bool ZuvRepository::write(ZuvDatabaseInstance& database, const std::string& format, bool archive,
                          const std::string& path) {
    return writeDatabase(database, format, archive, path, nullptr);
}

bool ZuvRepository::saveToNewFile(ZuvDatabaseInstance& database) {
    if (!database.isModified()) return false;
    // Refused as the own save is, whatever an earlier autosave left; before
    // the format is asked for, which the unload of a database took away.
    if (!ZuvCheckUnloadedAutosave(database, database.getPath() + kNewSuffix)) return false;
    if (database.isNew() || !startsWith(database.getFormat(), "UDX")) return false;
    if (database.isTmpSaved()) return true;
    if (database.getPath().empty()) return false;
    const VwWriteTarget own = ownTargetOf(database);
    if (!own.isGood()) return false;
    // The ".new" name is the autosave's own, as it is the own save's (see
    // VwTargetName::savesOwn): never written through a link found there.
    if (!writeDatabase(database, "", false, own.file() + kNewSuffix, &own)) return false;
    database.setTmpSaved(true);
    return true;
}
