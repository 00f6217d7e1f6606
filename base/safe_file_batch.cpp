#include "base/safe_file_batch.h"

#include "base/file_access.h"
#include "base/file_links.h"
#include "base/file_utils.h"
#include "base/in_place_file.h"
#include "base/save_leftovers.h"
#include "base/write_reports.h"
#include "base/write_target.h"

#include <cerrno>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the process may write the file in place, which reads it too for
// its copy: asked by opening it, which no other question answers rightly for
// ACLs and the groups of the moment.
bool isWritable(const std::string& file) {
    const int descriptor = ::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return false;
    ::close(descriptor);
    return true;
}

}  // namespace

VwSafeFileBatch::VwSafeFileBatch() = default;

VwSafeFileBatch::~VwSafeFileBatch() = default;

bool VwSafeFileBatch::write(const std::string& path, std::string_view content) {
    if (!good_) return false;
    const VwWriteTarget checked = VwWriteTarget::followed(path);
    if (!checked.isGood()) return giveUp();
    const std::string& target = checked.file();
    const VwPathParts parts = VwSplitPath(target);
    FileKey key;
    if (!keyOf(parts, key) || !lockFolderOf(parts.folder, key)) return fail(target, "folder");
    const VwFileAccess access = VwFileAccess::of(target);
    const bool inPlace = access.keepsOnlyInPlace();
    if (inPlace && !isWritable(target)) return fail(target, "open");
    auto file = std::make_unique<VwNewFile>(
        target, inPlace ? VwFileAccess::privateToProcess() : access, target);
    if (!file->isOpen()) return fail(target, "create");
    // Written but not synced: the commit syncs every file at once.
    if (!file->write(content)) return fail(target, "write");
    if (!file->close()) return fail(target, "close");
    if (inPlace) {
        inPlace_.insert(key);
    } else {
        inPlace_.erase(key);
    }
    pending_[std::move(key)] = std::move(file);
    return true;
}

const std::string& VwSafeFileBatch::pendingFile(const std::string& path) const {
    std::string target;
    FileKey key;
    if (!VwResolveLinks(path, target) || !keyOf(VwSplitPath(target), key)) return path;
    const auto found = pending_.find(key);
    return found == pending_.end() ? path : found->second->path();
}

bool VwSafeFileBatch::keyOf(const VwPathParts& file, FileKey& key) {
    struct stat folder {};
    if (::stat(file.folder.c_str(), &folder) != 0) return false;
    key = {folder.st_dev, folder.st_ino, file.name};
    return true;
}

bool VwSafeFileBatch::commit() {
    const bool committed = good_ && syncFileSystems() && renameAll() && syncFolders();
    const std::map<std::string, std::vector<std::string>> written = namesByFolder();
    pending_.clear();
    inPlace_.clear();
    folders_.clear();
    if (!committed) return false;
    for (const auto& [folder, names] : written) {
        VwSaveLeftovers leftovers(folder);
        for (const std::string& name : names) leftovers.removeFor(name);
    }
    return true;
}

// Reports the step's failure and gives every new file up.
bool VwSafeFileBatch::fail(const std::string& path, const char* step) {
    VwReportFailedWrite(path, step);
    return giveUp();
}

bool VwSafeFileBatch::giveUp() {
    pending_.clear();
    inPlace_.clear();
    good_ = false;
    return false;
}

// Taken before the batch's first new file in the folder exists.
bool VwSafeFileBatch::lockFolderOf(const std::string& folder, const FileKey& key) {
    const auto [entry, added] = folders_.try_emplace({std::get<0>(key), std::get<1>(key)}, folder);
    VwFolderHandle& handle = entry->second.handle;
    if (!added || (handle.isOpen() && handle.lockShared())) return true;
    const int reason = errno;
    folders_.erase(entry);
    errno = reason;
    return false;
}

std::map<std::string, std::vector<std::string>> VwSafeFileBatch::namesByFolder() const {
    std::map<std::string, std::vector<std::string>> names;
    for (const auto& [key, file] : pending_) {
        names[folders_.at({std::get<0>(key), std::get<1>(key)}).path].push_back(std::get<2>(key));
    }
    return names;
}

// One sync of each file system writes every new file's content and name.
bool VwSafeFileBatch::syncFileSystems() {
    std::set<dev_t> synced;
    for (const auto& [identity, folder] : folders_) {
        if (synced.insert(identity.first).second && ::syncfs(folder.handle.descriptor()) != 0)
            return fail(folder.path, "sync");
    }
    return true;
}

// Every path is tried: one that cannot be renamed keeps its old file, as the
// others get their new ones.
bool VwSafeFileBatch::renameAll() {
    bool renamed = true;
    for (const auto& [key, file] : pending_) {
        if (inPlace_.contains(key)) {
            renamed = writeInPlace(*file) && renamed;
        } else if (!file->renameOverTarget()) {
            renamed = VwReportFailedWrite(file->target(), "rename");
        }
    }
    if (!renamed) good_ = false;
    return renamed;
}

bool VwSafeFileBatch::writeInPlace(const VwNewFile& pending) {
    VwInPlaceFile file(pending.target());
    if (!file.isOpen()) return false;
    const int content = ::open(pending.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool written = content >= 0 && file.writeFrom(content) && file.finish();
    const int reason = errno;
    if (content >= 0) ::close(content);
    errno = reason;
    if (!written) return file.fail("write");
    file.settleCopy();
    return true;
}

// The renames are durable once their folders are synced.
bool VwSafeFileBatch::syncFolders() {
    for (const auto& [identity, folder] : folders_) {
        if (!folder.handle.sync()) return fail(folder.path, "sync");
    }
    return true;
}
