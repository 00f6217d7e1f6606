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

void reportRefusedSave(const ZuvDatabaseInstance& database, const std::string& path,
                       const std::string& file) {
    const std::string target = path.empty() || path == file ? "" : " to " + path;
    VwGetMessageSink()->error("The database \"" + nameOf(database, file) +
                                  "\" is not loaded: a save" + target + " would replace " + file +
                                  ", the last file that held it, with an empty database.",
                              0);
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

std::string ZuvFileToWrite(const ZuvDatabaseInstance& database, const std::string& path) {
    const std::string file = path.empty() ? ZuvOwnFileOf(database) : ZuvLocalFileOf(path);
    if (file.empty()) {
        const std::string& named = path.empty() ? database.getPath() : path;
        VwGetMessageSink()->error("Cannot write \"" + named + "\": " + ZuvWhyNoLocalFile(named), 0);
    }
    return file;
}

std::string ZuvCheckedFileToWrite(const ZuvDatabaseInstance& database, const std::string& path) {
    return ZuvCheckSaveTarget(database, path) ? ZuvFileToWrite(database, path) : std::string();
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
    const VwFileIdentity file = VwFileIdentity::of(local);
    const auto holds = [&file](const VwFileIdentity& held) {
        return held.isSamePlace(file) ||
               (held.isSameFile(file) && held.isSameFile(VwFileIdentity::of(held.absolutePath())));
    };
    for (const auto& [dbid, database] : group.getDatabases()) {
        if (&database == self) continue;
        if (local.empty() ? database.getPath() == path : holds(database.getHeldFile())) {
            return &database;
        }
    }
    return nullptr;
}

void ZuvReportAlreadyOpen(const std::string& path) {
    VwGetMessageSink()->error("Database (" + path + ") is already open.", 0);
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
    const bool own = placed.isSamePlace(VwFileIdentity::of(ZuvOwnFileOf(database)));
    if (own) database.setHeldFile(placed);
    return own;
}

bool ZuvCheckUnloadedSaveTarget(const ZuvDatabaseInstance& database, const std::string& path) {
    if (!database.isUnloaded()) return true;
    const std::string file = ZuvOwnFileOf(database);
    const std::string target = ZuvLocalFileOf(path);
    const VwFileIdentity& held = database.getHeldFile();
    const bool namesItsFile = path.empty() || held.isNamedBy(target) ||
                              (!file.empty() && !target.empty() && VwIsSameFile(file, target));
    if (!namesItsFile) return true;
    const std::string& named = !held.absolutePath().empty() ? held.absolutePath()
                               : file.empty()               ? database.getPath()
                                                            : file;
    reportRefusedSave(database, path, named);
    return false;
}

bool ZuvCheckSaveTarget(const ZuvDatabaseInstance& database, const std::string& path) {
    const std::string target = path.empty() ? ZuvOwnFileOf(database) : path;
    if (!target.empty() && ZuvDatabaseHolding(ZuvGetDatabaseGroup(), target, &database)) {
        ZuvReportAlreadyOpen(path.empty() ? database.getPath() : path);
        return false;
    }
    return ZuvCheckUnloadedSaveTarget(database, path);
}
