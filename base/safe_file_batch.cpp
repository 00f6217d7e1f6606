#include "base/safe_file_batch.h"

#include <cerrno>
#include <filesystem>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor when it goes.
class FolderHandle {
  public:
    explicit FolderHandle(const std::string& folder)
        : descriptor_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~FolderHandle() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    int descriptor() const { return descriptor_; }

  private:
    int descriptor_;
};

}  // namespace

VwSafeFileBatch::VwSafeFileBatch() = default;

VwSafeFileBatch::~VwSafeFileBatch() = default;

bool VwSafeFileBatch::write(const std::string& path, std::string_view content) {
    if (!good_) return false;
    if (!VwCheckReplaceable(path)) return giveUp();
    removeLeftoversOf(path);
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
    pending_.clear();
    return committed;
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

void VwSafeFileBatch::removeLeftoversOf(const std::string& path) {
    const std::string folder = VwFolderOf(path);
    leftovers_.try_emplace(folder, folder)
        .first->second.removeFor(std::filesystem::path(path).filename().string());
}

std::set<std::string> VwSafeFileBatch::folders() const {
    std::set<std::string> folders;
    for (const auto& [path, file] : pending_) folders.insert(VwFolderOf(path));
    return folders;
}

// One sync of each file system writes every new file's content and name.
bool VwSafeFileBatch::syncFileSystems() {
    std::set<dev_t> synced;
    for (const std::string& folder : folders()) {
        const FolderHandle handle(folder);
        struct stat status {};
        if (handle.descriptor() < 0 || ::fstat(handle.descriptor(), &status) != 0)
            return fail(folder, "sync");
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
    for (const std::string& folder : folders()) {
        const FolderHandle handle(folder);
        if (handle.descriptor() < 0 || ::fsync(handle.descriptor()) != 0)
            return fail(folder, "sync");
    }
    return true;
}
