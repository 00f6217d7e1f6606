#include "timeline/storage/database_file.h"

#include "base/file_utils.h"
#include "base/message_sink.h"
#include "base/opened_file.h"
#include "base/string_utils.h"
#include "timeline/model/database_instance.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

constexpr char kFileScheme[] = "file";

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

std::string ZuvUrlSchemeOf(const std::string& path) {
    const size_t end = path.find("://");
    if (end == std::string::npos || end < 2) return {};
    const std::string scheme = path.substr(0, end);
    const bool valid =
        std::isalpha(static_cast<unsigned char>(scheme[0])) &&
        std::all_of(scheme.begin(), scheme.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        });
    return valid ? scheme : std::string();
}

std::string ZuvLocalFileOf(const std::string& path) {
    const std::string scheme = ZuvUrlSchemeOf(path);
    if (scheme.empty()) return path;
    if (VwToLower(scheme) != kFileScheme) return {};
    std::string local = path.substr(scheme.size() + 3);
    if (local.rfind("localhost/", 0) == 0) local.erase(0, 9);
    return local;
}

std::string ZuvOwnFileToWrite(const ZuvDatabaseInstance& database) {
    const std::string file = ZuvLocalFileOf(database.getPath());
    if (file.empty()) {
        VwGetMessageSink()->error(
            "Cannot write \"" + database.getPath() + "\": it names no local file", 0);
    }
    return file;
}

bool ZuvNamesSameFile(const std::string& first, const std::string& second) {
    if (first == second) return true;
    const std::string firstFile = ZuvLocalFileOf(first);
    const std::string secondFile = ZuvLocalFileOf(second);
    return !firstFile.empty() && !secondFile.empty() && VwIsSameFile(firstFile, secondFile);
}

void ZuvRecordHeldFile(ZuvDatabaseInstance& database) {
    database.setHeldFile(VwFileIdentity::of(ZuvLocalFileOf(database.getPath())));
}

// A file fetched for a URL of another scheme is a copy that holds nothing.
void ZuvRecordHeldFile(ZuvDatabaseInstance& database, const VwOpenedFile& read) {
    if (!read.isOpen() || ZuvLocalFileOf(database.getPath()).empty()) {
        ZuvRecordHeldFile(database);
    } else {
        database.setHeldFile(read.identity());
    }
}

// The places are compared, not the files: the file at the database's path
// may be another program's by now.
bool ZuvRecordSavedFile(ZuvDatabaseInstance& database, const VwFileIdentity& placed) {
    const bool own = placed.isSamePlace(VwFileIdentity::of(ZuvLocalFileOf(database.getPath())));
    if (own) database.setHeldFile(placed);
    return own;
}

bool ZuvCheckSaveTarget(const ZuvDatabaseInstance& database, const std::string& path) {
    if (!database.isUnloaded()) return true;
    const std::string file = ZuvLocalFileOf(database.getPath());
    const VwFileIdentity& held = database.getHeldFile();
    if (!path.empty() && !held.isNamedBy(path) && (file.empty() || !VwIsSameFile(file, path)))
        return true;
    const std::string& named = !held.absolutePath().empty() ? held.absolutePath()
                               : file.empty()               ? database.getPath()
                                                            : file;
    reportRefusedSave(database, path, named);
    return false;
}
