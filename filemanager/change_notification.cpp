/*
 * Watches directories through Linux inotify and, from the loop in begin, tells the pool which
 * directories changed. Two maps under watchMutex_ stay paired: each path to its inotify
 * descriptor, and each descriptor to its folder identity and every path that shares it, since the
 * kernel gives one descriptor for one folder however it is reached. begin polls the inotify
 * descriptor together with an eventfd. stopAndWait marks the thread stopped and writes that
 * eventfd so the poll returns, then waits for begin to finish. Changed paths are gathered under
 * the lock, and updateNotifiedDirectory is called after the lock is released.
 */
#include "filemanager/change_notification.h"

#include "base/output_stream.h"
#include "base/time_and_sleep.h"
#include "base/trace_scope.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace {

// Size and write-time changes of the files, and the names that come and go,
// in the directory itself; and the directory going.
constexpr std::uint32_t kWatchMask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE |
                                     IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                     IN_MOVE_SELF | IN_ONLYDIR;
// How often stopAndWait checks whether begin has returned.
constexpr int kStopPollMilliseconds = 5;

}  // namespace

KyxFileSystemChangeNotificationThread::KyxFileSystemChangeNotificationThread(
    KyxNotifiedDirectories* pool)
    : pool_(pool) {
    // Nonblocking, so readChangedPaths can drain the queue until it is empty without blocking the
    // thread.
    notifyDescriptor_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    // The wake eventfd is only made when inotify itself opened.
    if (notifyDescriptor_ >= 0) wakeDescriptor_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeDescriptor_ < 0) failure_ = errno;
}

KyxFileSystemChangeNotificationThread::~KyxFileSystemChangeNotificationThread() {
    for (int descriptor : {notifyDescriptor_, wakeDescriptor_}) {
        if (descriptor >= 0 && close(descriptor) != 0) {
            VwFileLine(vwerr(), __FILE__, __LINE__)
                << "Problem in FindCloseChangeNotification." << vwendl;
        }
    }
}

bool KyxFileSystemChangeNotificationThread::watch(const std::string& path, int folder) {
    // Watched through the descriptor of the open folder, so that the watch
    // and the identity noted with it are of one folder, whatever is renamed
    // meanwhile.
    struct stat status;
    // A folder descriptor that cannot be examined adds no watch.
    if (fstat(folder, &status) != 0) return false;
    const std::string opened = "/proc/self/fd/" + std::to_string(folder);
    const int descriptor = inotify_add_watch(notifyDescriptor_, opened.c_str(), kWatchMask);
    if (descriptor < 0) return false;
    std::lock_guard lock(watchMutex_);
    return file(path, descriptor, KyxFolderIdentity::of(status));
}

bool KyxFileSystemChangeNotificationThread::file(const std::string& path, int descriptor,
                                                 const KyxFolderIdentity& folder) {
    const auto held = descriptorsByPath_.find(path);
    // anew is false only when the path already maps to this same descriptor, as when an unchanged
    // folder is watched twice; a path that now names another folder first drops its old watch.
    const bool anew = held == descriptorsByPath_.end() || held->second != descriptor;
    if (anew && held != descriptorsByPath_.end()) release(held);
    Watch& watch = watches_[descriptor];
    watch.folder = folder;
    watch.paths.insert(path);
    descriptorsByPath_[path] = descriptor;
    return anew;
}

void KyxFileSystemChangeNotificationThread::release(PathsHeld::iterator held) {
    const auto watch = watches_.find(held->second);
    watch->second.paths.erase(held->first);
    descriptorsByPath_.erase(held);
    // The kernel watch is removed only once no path is left on it, because two paths to one folder
    // share one descriptor.
    if (!watch->second.paths.empty()) return;
    inotify_rm_watch(notifyDescriptor_, watch->first);
    watches_.erase(watch);
}

// Used after IN_IGNORED, when the kernel has already dropped the watch, so only the maps are
// cleared and inotify_rm_watch is not called.
void KyxFileSystemChangeNotificationThread::forget(std::map<int, Watch>::iterator watch) {
    for (const std::string& path : watch->second.paths) descriptorsByPath_.erase(path);
    watches_.erase(watch);
}

bool KyxFileSystemChangeNotificationThread::isWatched(const std::string& path) const {
    std::lock_guard lock(watchMutex_);
    return descriptorsByPath_.count(path) != 0;
}

bool KyxFileSystemChangeNotificationThread::isWatching(const std::string& path,
                                                       const KyxFolderIdentity& folder) const {
    std::lock_guard lock(watchMutex_);
    const auto held = descriptorsByPath_.find(path);
    // at() cannot miss here, because file and release keep every held descriptor present in
    // watches_.
    return held != descriptorsByPath_.end() && watches_.at(held->second).folder == folder;
}

void KyxFileSystemChangeNotificationThread::unwatch(const std::string& path) {
    std::lock_guard lock(watchMutex_);
    const auto held = descriptorsByPath_.find(path);
    if (held != descriptorsByPath_.end()) release(held);
}

void KyxFileSystemChangeNotificationThread::begin() {
    VwTraceScope scope("KyxFileSystemChangeNotificationThread::begin", __FILE__, __LINE__,
                       VwLevelApp0);
    pollfd waits[2] = {{notifyDescriptor_, POLLIN, 0}, {wakeDescriptor_, POLLIN, 0}};
    while (!isStopped()) {
        VwFileLine(vwout(), __FILE__, __LINE__) << "Entering WaitForSingleObject." << vwendl;
        // An interrupted poll is retried; any other error ends the loop.
        if (poll(waits, 2, -1) < 0 && errno != EINTR) break;
        // A wake from stopAndWait ends the loop before any pending changes are read.
        if (waits[1].revents != 0 || isStopped()) break;
        if (waits[0].revents == 0) continue;
        // Every change queued so far leads to one update of its directory.
        for (const std::string& path : readChangedPaths()) {
            VwFileLine(vwout(), __FILE__, __LINE__)
                << "A change has been notified (0): " << path << vwendl;
            VwFileLine(vwout(), __FILE__, __LINE__) << "Do update:" << vwendl;
            pool_->updateNotifiedDirectory(path);
        }
    }
}

std::set<std::string> KyxFileSystemChangeNotificationThread::readChangedPaths() {
    std::set<std::string> paths;
    // Aligned so that each record can be read in place as an inotify_event.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = read(notifyDescriptor_, buffer, sizeof buffer);
        // On a nonblocking descriptor, read fails once the queue is empty, which ends the loop.
        if (length <= 0) break;
        std::lock_guard lock(watchMutex_);
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // Each record is the fixed header followed by len bytes of name, so the next record
            // starts at that sum.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                // Changes were lost: every directory is looked at again.
                for (const auto& [path, descriptor] : descriptorsByPath_) paths.insert(path);
                continue;
            }
            const auto watch = watches_.find(event->wd);
            if (watch == watches_.end()) continue;
            // The result is a set: several events for one folder, or several paths sharing one
            // watch, still give each path a single update.
            paths.insert(watch->second.paths.begin(), watch->second.paths.end());
            // The folder went: its watch is gone with it.
            if (event->mask & IN_IGNORED) forget(watch);
        }
    }
    return paths;
}

void KyxFileSystemChangeNotificationThread::stopAndWait() {
    // The stop is marked before the wake, so the woken loop sees it and exits.
    stop();
    // Adding 1 to the eventfd counter makes it readable, so the blocked poll returns.
    const std::uint64_t one = 1;
    // A full counter already wakes the thread: the result does not matter.
    [[maybe_unused]] const ssize_t written = write(wakeDescriptor_, &one, sizeof one);
    while (!isFinished()) KyxSleepMs(kStopPollMilliseconds);
}
