/*
 * Carries out the batch declared in safe_file_batch.h. write() turns each path into a folder that
 * is held open and share-locked, plus a name in that folder. It stages the content in a closed new
 * file, stored under the folder's device and inode and that name. commit() syncs each file system
 * once. It then renames each pending file over its target or writes it in place, and syncs the
 * folders. Only after clearing all state, which drops the folder locks, does it remove leftovers.
 * Any failure reports once, drops the pending files and leaves good_ false.
 */
#include "base/safe_file_batch.h"

#include "base/file_access.h"
#include "base/file_links.h"
#include "base/in_place_file.h"
#include "base/file_utils.h"
#include "base/save_leftovers.h"
#include "base/write_reports.h"
#include "base/write_target.h"

#include <cerrno>
#include <filesystem>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the process may write the file in place, which reads it too for
// its copy: asked by opening it, which no other question answers rightly for
// ACLs and the groups of the moment.
bool isWritable(int folder, const std::string& name) {
    // O_NOFOLLOW makes a link at the name fail the open. The descriptor only answers the question
    // and is closed at once.
    const int descriptor =
        ::openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return false;
    ::close(descriptor);
    return true;
}

}  // namespace

VwSafeFileBatch::VwSafeFileBatch() = default;

VwSafeFileBatch::~VwSafeFileBatch() = default;

// A folder once reached stays open and locked even if this write fails, until commit() clears the
// folders.
bool VwSafeFileBatch::write(const std::string& path, std::string_view content) {
    if (!good_) return false;
    std::string name;
    const Folder* folder = placeOf(path, name);
    if (folder == nullptr) return giveUp();
    const int at = folder->handle->descriptor();
    const VwFileAccess access = VwFileAccess::of(at, name);
    const bool inPlace = access.keepsOnlyInPlace();
    // A file the process could not write in place refuses the batch now, before any commit step or
    // rename has run.
    if (inPlace && !isWritable(at, name)) return fail(folder->pathOf(name), "open");
    auto file = std::make_unique<VwNewFile>(
        at, name, inPlace ? VwFileAccess::privateToProcess() : access, folder->pathOf(name));
    if (!file->isOpen()) return fail(folder->pathOf(name), "create");
    // Written but not synced: the commit syncs every file at once.
    if (!file->write(content)) return fail(folder->pathOf(name), "write");
    if (!file->close()) return fail(folder->pathOf(name), "close");
    // The key uses the folder's device and inode, so two paths that reach the same folder by
    // different texts share one entry.
    const FileKey key = folder->keyOf(name);
    // Both branches are needed: a later write of the same key may find the file's access changed
    // and switch it between in place and rename.
    if (inPlace) {
        inPlace_.insert(key);
    } else {
        inPlace_.erase(key);
    }
    // Replaces any earlier pending file for the key, so the last write wins.
    pending_[key] = std::move(file);
    return true;
}

const VwSafeFileBatch::Folder* VwSafeFileBatch::placeOf(const std::string& path,
                                                        std::string& name) {
    VwPathParts parts = VwSplitPath(path);
    const Folder* folder = folderNamed(parts.folder, path);
    if (folder == nullptr) return nullptr;
    struct stat found {};
    const bool exists = ::fstatat(folder->handle->descriptor(), parts.name.c_str(), &found,
                                  AT_SYMLINK_NOFOLLOW) == 0;
    // Only a link at the name is followed here, and its target's folder is looked up by that
    // target's own text. Any other name must pass VwCheckReplaceable.
    if (exists && S_ISLNK(found.st_mode)) {
        // The file that the link names may lie in another folder.
        const VwWriteTarget target = VwWriteTarget::followed(path);
        if (!target.isGood()) return nullptr;
        parts = VwSplitPath(target.file());
        folder = folderNamed(parts.folder, path);
    } else if (!VwCheckReplaceable(path, exists ? &found : nullptr)) {
        return nullptr;
    }
    name = parts.name;
    return folder;
}

const VwSafeFileBatch::Folder* VwSafeFileBatch::folderNamed(const std::string& text,
                                                            const std::string& file) {
    const auto known = named_.find(text);
    // A text seen before reuses its folder without a new open or a new look at the path.
    if (known != named_.end()) return &folders_.at(known->second);
    const Folder* folder = openFolder(text, file);
    if (folder != nullptr) named_.emplace(text, folder->key);
    return folder;
}

// The lock is taken before the batch's first new file in the folder exists.
const VwSafeFileBatch::Folder* VwSafeFileBatch::openFolder(const std::string& text,
                                                           const std::string& file) {
    Folder folder;
    if (!VwResolveLinks(text, folder.path)) {
        VwReportUnfollowedLink(folder.path);
        return nullptr;
    }
    folder.handle = std::make_unique<VwFolderHandle>(folder.path);
    struct stat status {};
    if (!folder.handle->isOpen() || ::fstat(folder.handle->descriptor(), &status) != 0) {
        fail(file, "folder");
        return nullptr;
    }
    folder.key = {status.st_dev, status.st_ino};
    // When another text already reached this folder, the new handle is discarded and the existing
    // folder, already locked, is returned.
    const auto [entry, added] = folders_.try_emplace(folder.key, std::move(folder));
    if (added && !entry->second.handle->lockShared()) {
        // errno is kept across the erase, which destroys the handle, so the report gives the
        // lock's failure reason.
        const int reason = errno;
        folders_.erase(entry);
        errno = reason;
        fail(file, "folder");
        return nullptr;
    }
    return &entry->second;
}

std::string VwSafeFileBatch::Folder::pathOf(const std::string& name) const {
    return (std::filesystem::path(path) / name).string();
}

const VwSafeFileBatch::Folder& VwSafeFileBatch::folderOf(const FileKey& file) const {
    return folders_.at({std::get<0>(file), std::get<1>(file)});
}

std::string VwSafeFileBatch::pendingFile(const std::string& path) const {
    std::string pending = pendingAt(path);
    std::string target;
    // Tries the path as written first, then the file its links lead to.
    if (pending.empty() && VwResolveLinks(path, target)) pending = pendingAt(target);
    return pending.empty() ? path : pending;
}

std::string VwSafeFileBatch::pendingAt(const std::string& path) const {
    const VwPathParts parts = VwSplitPath(path);
    const auto known = named_.find(parts.folder);
    if (known == named_.end()) return {};
    const Folder& folder = folders_.at(known->second);
    const auto found = pending_.find(folder.keyOf(parts.name));
    return found == pending_.end() ? std::string() : folder.pathOf(found->second->path());
}

bool VwSafeFileBatch::commit() {
    // Each step runs only if every earlier one succeeded.
    const bool committed = good_ && syncFileSystems() && renameAll() && syncFolders();
    // Gathered before pending_ is cleared, because the leftover cleanup needs the names
    // afterwards.
    const std::map<std::string, std::vector<std::string>> written = namesByFolder();
    pending_.clear();
    inPlace_.clear();
    named_.clear();
    // Clearing the folders releases their shared locks. VwSaveLeftovers takes each folder's
    // exclusive lock with a try, which would fail while the batch still held them.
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

std::map<std::string, std::vector<std::string>> VwSafeFileBatch::namesByFolder() const {
    std::map<std::string, std::vector<std::string>> names;
    for (const auto& [key, file] : pending_) {
        names[folderOf(key).path].push_back(std::get<2>(key));
    }
    return names;
}

// One sync of each file system writes every new file's content and name.
bool VwSafeFileBatch::syncFileSystems() {
    std::set<dev_t> synced;
    for (const auto& [identity, folder] : folders_) {
        // Example: three folders spread over two devices give two syncfs calls, one per device.
        if (synced.insert(identity.first).second && ::syncfs(folder.handle->descriptor()) != 0)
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
            // writeInPlace is evaluated before renamed, so it still runs after an earlier failure.
            renamed = writeInPlace(folderOf(key), *file) && renamed;
        } else if (!file->renameOverTarget()) {
            renamed = VwReportFailedWrite(folderOf(key).pathOf(file->target()), "rename");
        }
    }
    // good_ is cleared, but the pending files stay for commit() to clear.
    if (!renamed) good_ = false;
    return renamed;
}

bool VwSafeFileBatch::writeInPlace(const Folder& folder, const VwNewFile& pending) {
    VwInPlaceFile file(folder.pathOf(pending.target()));
    if (!file.isOpen()) return false;
    // Opened by the staged file's name inside the held folder, so the content read is the batch's
    // own.
    const int content = ::openat(folder.handle->descriptor(), pending.path().c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool written = content >= 0 && file.writeFrom(content) && file.finish();
    // errno is kept across the close so that file.fail reports the failure of the write or open.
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
        // Renames already made stay in place when a folder's sync fails.
        if (!folder.handle->sync()) return fail(folder.path, "sync");
    }
    return true;
}
