#include "base/safe_file_batch.h"

#include <cerrno>
#include <filesystem>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

VwSafeFileBatch::VwSafeFileBatch() = default;

VwSafeFileBatch::~VwSafeFileBatch() = default;

bool VwSafeFileBatch::write(const std::string& path, std::string_view content) {
    if (!good_) return false;
    if (!VwCheckReplaceable(path)) return giveUp();
    if (!lockFolderOf(path)) return fail(path, "folder");
    auto file = std::make_unique<VwNewFile>(path);
    if (!file->isOpen()) return fail(path, "create");
    // Written but not synced: the commit syncs every file at once.
    if (!file->write(content)) return fail(path, "write");
    if (!file->close()) return fail(path, "close");
    pending_[path] = std::move(file);
    return true;
}

const std::string& VwSafeFileBatch::pendingFile(const std::string& path) const {
    const auto found = pending_.find(path);
    return found == pending_.end() ? path : found->second->path();
}

bool VwSafeFileBatch::commit() {
    const bool committed = good_ && syncFileSystems() && renameAll() && syncFolders();
    const std::map<std::string, std::vector<std::string>> written = namesByFolder();
    pending_.clear();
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
    good_ = false;
    return false;
}

// Taken before the batch's first new file in the folder exists.
bool VwSafeFileBatch::lockFolderOf(const std::string& path) {
    const std::string folder = VwFolderOf(path);
    const auto [entry, added] = folders_.try_emplace(folder, folder);
    if (!added || (entry->second.isOpen() && entry->second.lockShared())) return true;
    const int reason = errno;
    folders_.erase(entry);
    errno = reason;
    return false;
}

std::map<std::string, std::vector<std::string>> VwSafeFileBatch::namesByFolder() const {
    std::map<std::string, std::vector<std::string>> names;
    for (const auto& [path, file] : pending_) {
        names[VwFolderOf(path)].push_back(std::filesystem::path(path).filename().string());
    }
    return names;
}

// One sync of each file system writes every new file's content and name.
bool VwSafeFileBatch::syncFileSystems() {
    std::set<dev_t> synced;
    for (const auto& [folder, handle] : folders_) {
        struct stat status {};
        if (::fstat(handle.descriptor(), &status) != 0) return fail(folder, "sync");
        if (synced.insert(status.st_dev).second && ::syncfs(handle.descriptor()) != 0)
            return fail(folder, "sync");
    }
    return true;
}

// Every path is tried: one that cannot be renamed keeps its old file, as the
// others get their new ones.
bool VwSafeFileBatch::renameAll() {
    bool renamed = true;
    for (const auto& [path, file] : pending_) {
        if (!file->renameOverTarget()) renamed = VwReportFailedWrite(path, "rename");
    }
    if (!renamed) good_ = false;
    return renamed;
}

// The renames are durable once their folders are synced.
bool VwSafeFileBatch::syncFolders() {
    for (const auto& [folder, handle] : folders_) {
        if (!handle.sync()) return fail(folder, "sync");
    }
    return true;
}
