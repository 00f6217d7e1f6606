#include "timeline/storage/database_file.h"

#include "base/file_identity.h"
#include "base/message_sink.h"
#include "base/opened_file.h"
#include "base/url.h"
#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"

#include <filesystem>
#include <system_error>

namespace {

// The unique name, which a failed read has cleared: then the file's name.
std::string nameOf(const ZuvDatabaseInstance& database, const std::string& file) {
    const std::string uri = database.getUri();
    return uri.empty() ? std::filesystem::path(file).filename().string() : uri;
}

// The file that last held the unloaded database, as the refusal names it.
std::string heldFileName(const ZuvDatabaseInstance& database, const std::string& ownFile) {
    const std::string& held = database.getHeldFile().absolutePath();
    if (!held.empty()) return held;
    return ownFile.empty() ? database.getPath() : ownFile;
}

// A save of an unloaded database asked to write `asked` (as it was named) is
// refused: where it names the file that last held it, it would replace that
// file with an empty database; elsewhere, its own save or autosave would
// write it empty there.
void reportRefusedSave(const ZuvDatabaseInstance& database, const std::string& asked,
                       bool replacesHeld) {
    const std::string file = ZuvOwnFileOf(database);
    const std::string held = heldFileName(database, file);
    const std::string start =
        "The database \"" + nameOf(database, held) + "\" is not loaded: a save";
    if (!replacesHeld) {
        VwGetMessageSink()->error(start + " to " + asked + " would write it empty; " + held +
                                      " is the last file that held it.",
                                  0);
        return;
    }
    const std::string target = asked.empty() || asked == held ? "" : " to " + asked;
    VwGetMessageSink()->error(start + target + " would replace " + held +
                                  ", the last file that held it, with an empty database.",
                              0);
}

// The file that last held the database, while it still stands at its place
// or is found there.
bool holdsFile(const ZuvDatabaseInstance& database, const VwFileIdentity& file) {
    const VwFileIdentity& held = database.getHeldFile();
    return held.isSamePlace(file) ||
           (held.isSameFile(file) && held.isSameFile(VwFileIdentity::of(held.absolutePath())));
}

// The database holds the file, and the file is not `own`, the one that its
// own save replaces.
bool holdsBesideItsOwn(const ZuvDatabaseInstance& database, const VwFileIdentity& file,
                       const VwFileIdentity& own) {
    return !file.isSamePlace(own) && !file.isSameFile(own) && holdsFile(database, file);
}

}  // namespace

std::string ZuvLocalFileOf(const std::string& path) {
    if (KyxUrlScheme(path).empty()) return path;
    return KyxLocalPathOfUrl(path, '/').path.value_or(std::string());
}

std::string ZuvWhyNoLocalFile(const std::string& path) {
    return KyxLocalPathOfUrl(path, '/').refusal;
}

// A relative path is taken as it is while the working folder is still the
// one it was set in, which may lie deeper than the system's limit on a path;
// from another, it is made absolute from that folder.
std::string ZuvOwnFileOf(const ZuvDatabaseInstance& database) {
    const std::string file = ZuvLocalFileOf(database.getPath());
    const std::string& folder = database.getPathFolder();
    if (file.empty() || file.front() == '/' || folder.empty()) return file;
    std::error_code failure;
    if (std::filesystem::current_path(failure) == folder && !failure) return file;
    return (std::filesystem::path(folder) / file).string();
}

std::string ZuvDatabaseFolderOf(const ZuvDatabaseInstance& database) {
    const std::string file = ZuvOwnFileOf(database);
    if (file.empty()) return {};
    std::error_code failure;
    const std::filesystem::path absolute = std::filesystem::absolute(file, failure);
    return failure ? std::string() : absolute.lexically_normal().parent_path().string();
}

std::string ZuvFileToWrite(const ZuvDatabaseInstance& database, const std::string& path) {
    const std::string file = path.empty() ? ZuvOwnFileOf(database) : ZuvLocalFileOf(path);
    if (file.empty()) {
        const std::string& named = path.empty() ? database.getPath() : path;
        VwGetMessageSink()->error("Cannot write \"" + named + "\": " + ZuvWhyNoLocalFile(named), 0);
    }
    return file;
}

VwWriteTarget ZuvCheckedFileToWrite(const ZuvDatabaseInstance& database, const std::string& path) {
    return ZuvCheckSaveTarget(database, path) ? ZuvTargetToWrite(database, path) : VwWriteTarget();
}

VwWriteTarget ZuvTargetToWrite(const ZuvDatabaseInstance& database, const std::string& path) {
    const std::string file = ZuvFileToWrite(database, path);
    return file.empty() ? VwWriteTarget() : VwWriteTarget::followed(file);
}

// The file that the path names is looked at once, whatever the number of
// databases: each database's file was looked at as it came to hold it. The
// file of the same device and inode elsewhere is the database's only while
// that file is still at its place: gone from there, its number may have gone
// to any new file.
const ZuvDatabaseInstance* ZuvDatabaseHolding(const ZuvDatabaseGroup& group,
                                              const std::string& path,
                                              const ZuvDatabaseInstance* self) {
    const std::string local = ZuvLocalFileOf(path);
    if (!local.empty()) return ZuvDatabaseHolding(group, VwFileIdentity::of(local), self);
    for (const auto& [dbid, database] : group.getDatabases()) {
        if (&database != self && database.getPath() == path) return &database;
    }
    return nullptr;
}

const ZuvDatabaseInstance* ZuvDatabaseHolding(const ZuvDatabaseGroup& group,
                                              const VwFileIdentity& file,
                                              const ZuvDatabaseInstance* self) {
    for (const auto& [dbid, database] : group.getDatabases()) {
        if (&database != self && holdsFile(database, file)) return &database;
    }
    return nullptr;
}

const ZuvDatabaseInstance* ZuvDatabaseHoldingTarget(const ZuvDatabaseGroup& group,
                                                    const VwFileIdentity& target,
                                                    const ZuvDatabaseInstance& saving,
                                                    const VwFileIdentity& own) {
    if (const ZuvDatabaseInstance* other = ZuvDatabaseHolding(group, target, &saving)) return other;
    return holdsBesideItsOwn(saving, target, own) ? &saving : nullptr;
}

void ZuvReportAlreadyOpen(const std::string& path) {
    VwGetMessageSink()->error("Database (" + path + ") is already open.", 0);
}

void ZuvReportHeldBy(const std::string& path, const ZuvDatabaseInstance& holder,
                     const ZuvDatabaseInstance& saving) {
    if (&holder != &saving) {
        ZuvReportAlreadyOpen(path);
        return;
    }
    VwGetMessageSink()->error(
        "Database (" + path + ") is already open: it is the file this database was read from.", 0);
}

void ZuvRecordHeldFile(ZuvDatabaseInstance& database) {
    database.setHeldFile(VwFileIdentity::of(ZuvOwnFileOf(database)));
}

// A file fetched for a URL of another scheme is a copy that holds nothing.
void ZuvRecordHeldFile(ZuvDatabaseInstance& database, const VwOpenedFile& read) {
    if (!read.isOpen() || ZuvOwnFileOf(database).empty()) {
        ZuvRecordHeldFile(database);
    } else {
        database.setHeldFile(read.identity());
    }
}

// The places are compared, not the files: the file at the database's path
// may be another program's by now.
bool ZuvRecordSavedFile(ZuvDatabaseInstance& database, const VwFileIdentity& placed) {
    return ZuvRecordSavedFile(database, placed, VwFileIdentity::of(ZuvOwnFileOf(database)));
}

bool ZuvRecordSavedFile(ZuvDatabaseInstance& database, const VwFileIdentity& placed,
                        const VwFileIdentity& own) {
    const bool inPlace = placed.isSamePlace(own);
    if (inPlace) database.setHeldFile(placed);
    return inPlace;
}

bool ZuvCheckUnloadedSaveTarget(const ZuvDatabaseInstance& database, const std::string& path) {
    if (!database.isUnloaded()) return true;
    const std::string file = ZuvOwnFileOf(database);
    const std::string target = path.empty() ? file : ZuvLocalFileOf(path);
    const bool replacesHeld = database.getHeldFile().isNamedBy(target);
    const bool namesItsFile = path.empty() || replacesHeld ||
                              (!file.empty() && !target.empty() && VwIsSameFile(file, target));
    if (!namesItsFile) return true;
    reportRefusedSave(database,
                      path.empty() && replacesHeld ? ""
                      : path.empty()               ? database.getPath()
                                                   : path,
                      replacesHeld);
    return false;
}

bool ZuvCheckUnloadedAutosave(const ZuvDatabaseInstance& database, const std::string& newFile) {
    if (!database.isUnloaded()) return true;
    reportRefusedSave(database, newFile, false);
    return false;
}

// The refusal of an unloaded database names the file that it held, which
// says more than that the file is open.
bool ZuvCheckSaveTarget(const ZuvDatabaseInstance& database, const std::string& path) {
    const std::string own = ZuvOwnFileOf(database);
    const std::string target = path.empty() ? own : path;
    if (!target.empty() && ZuvDatabaseHolding(ZuvGetDatabaseGroup(), target, &database)) {
        ZuvReportAlreadyOpen(path.empty() ? database.getPath() : path);
        return false;
    }
    if (!ZuvCheckUnloadedSaveTarget(database, path)) return false;
    const std::string local = ZuvLocalFileOf(path);
    if (local.empty() ||
        !holdsBesideItsOwn(database, VwFileIdentity::of(local), VwFileIdentity::of(own))) {
        return true;
    }
    ZuvReportHeldBy(path, database, database);
    return false;
}
