#include "base/directory_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

struct DirTable {
    std::mutex mutex;
    std::array<KyxDirHandle, KyxMaxDirHandles> slots;
    // Always the lowest free slot, or KyxMaxDirHandles when all are in use.
    int nextFree = 0;
};

// Never destroyed: a thread may still close a directory while the process exits.
DirTable& dirTable() {
    static DirTable* instance = new DirTable;
    return *instance;
}

}  // namespace

KyxDirHandle* KyxAllocDirHandle() {
    DirTable& dirs = dirTable();
    std::lock_guard lock(dirs.mutex);
    if (dirs.nextFree == KyxMaxDirHandles) return nullptr;
    KyxDirHandle& slot = dirs.slots[dirs.nextFree];
    slot.slotIndex = dirs.nextFree;
    while (dirs.nextFree < KyxMaxDirHandles && dirs.slots[dirs.nextFree].slotIndex != -1) {
        ++dirs.nextFree;
    }
    return &slot;
}

void KyxFreeDirHandle(KyxDirHandle* handle) {
    if (!handle) return;
    DirTable& dirs = dirTable();
    std::lock_guard lock(dirs.mutex);
    if (handle->slotIndex == -1) return;
    if (handle->slotIndex < dirs.nextFree) dirs.nextFree = handle->slotIndex;
    handle->slotIndex = -1;
}

namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;

// The handle takes the descriptor over, or closes it.
KyxDirHandle* adoptDirectory(int descriptor) {
    if (descriptor < 0) return nullptr;
    DIR* find = fdopendir(descriptor);
    if (!find) {
        close(descriptor);
        return nullptr;
    }
    KyxDirHandle* handle = KyxAllocDirHandle();
    if (!handle) {
        closedir(find);
        return nullptr;
    }
    handle->find = find;
    return handle;
}

}  // namespace

KyxDirHandle* KyxOpenDir(const char* name) {
    return name ? adoptDirectory(open(name, kDirectoryFlags)) : nullptr;
}

KyxDirHandle* KyxOpenDirAt(int folder) {
    // A descriptor of its own, so that reading moves no offset of the caller's.
    return adoptDirectory(openat(folder, ".", kDirectoryFlags));
}

int KyxReadDir(KyxDirHandle* handle, std::string& entry, std::string*& result) {
    result = nullptr;
    if (!handle || !handle->find) return 0;
    const dirent* next = readdir(handle->find);
    if (!next) return 0;
    entry = next->d_name;
    result = &entry;
    return 1;
}

int KyxCloseDir(KyxDirHandle* handle) {
    if (!handle || !handle->find) return 0;
    closedir(handle->find);
    handle->find = nullptr;
    KyxFreeDirHandle(handle);
    return 0;
}

std::string KyxGetCwd() {
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string() : current.string();
}
