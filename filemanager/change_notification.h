#pragma once

#include "base/thread.h"
#include "filemanager/folder_identity.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

// What the thread tells of each watched directory that changed: the pool,
// which updates it.
class KyxNotifiedDirectories {
  public:
    virtual void updateNotifiedDirectory(const std::string& path) = 0;

  protected:
    ~KyxNotifiedDirectories() = default;
};

// The one thread that waits for changes in every watched directory of a pool
// (one inotify descriptor, one watch a folder whatever the paths that reach
// it, none of them recursive) and has the pool update each directory that
// changed. The pool owns it, and stops and waits for it before its
// directories go.
class KyxFileSystemChangeNotificationThread : public KyxThread {
  public:
    explicit KyxFileSystemChangeNotificationThread(KyxNotifiedDirectories* pool);
    // Only once the thread has finished.
    ~KyxFileSystemChangeNotificationThread() override;
    KyxFileSystemChangeNotificationThread(const KyxFileSystemChangeNotificationThread&) = delete;
    KyxFileSystemChangeNotificationThread& operator=(const KyxFileSystemChangeNotificationThread&) =
        delete;

    // False when the notification descriptors could not be made: such a
    // thread is only to be deleted, as it watches nothing and, once started,
    // could not be woken to stop.
    bool isValid() const { return failure_ == 0; }
    // The system's cause when the descriptors could not be made; 0 when they were.
    int getFailure() const { return failure_; }
    // Watches the open folder, now at the path. The kernel gives a folder one
    // watch, whatever the path it is reached by: the watch is filed under
    // every path that holds it (a folder reached under two paths, or moved
    // here while its old path is still held), and each of them hears of its
    // changes. The path leaves the watch of another folder that it held
    // before. False when the folder cannot be watched or is watched there
    // already.
    bool watch(const std::string& path, int folder);
    bool isWatched(const std::string& path) const;
    // Whether the folder watched under the path is that one.
    bool isWatching(const std::string& path, const KyxFolderIdentity& folder) const;
    // The path no longer holds its watch, which the kernel drops once no
    // path holds it.
    void unwatch(const std::string& path);

    void begin() override;
    // Wakes the thread to stop and waits until it has finished. Never called
    // while holding the core lock, which the thread takes to update.
    void stopAndWait();

  private:
    // One kernel watch: the folder it was made for and the paths holding it.
    struct Watch {
        KyxFolderIdentity folder;
        std::set<std::string> paths;
    };
    using PathsHeld = std::map<std::string, int>;

    // Files the path under the kernel's watch of the folder, leaving the
    // watch it held before; the watch mutex is held. False when the path
    // held that watch already.
    bool file(const std::string& path, int descriptor, const KyxFolderIdentity& folder);
    // The path leaves its watch, which goes when no other path holds it; the
    // watch mutex is held.
    void release(PathsHeld::iterator held);
    // Forgets the watch that the kernel dropped, under every path; the watch
    // mutex is held.
    void forget(std::map<int, Watch>::iterator watch);
    // Reads every queued event; answers the watched paths they concern.
    std::set<std::string> readChangedPaths();

    KyxNotifiedDirectories* pool_;
    int notifyDescriptor_ = -1;
    int wakeDescriptor_ = -1;
    int failure_ = 0;
    // The watch tables are filled by the pool's thread and read by this one:
    // each kernel watch by its descriptor, and the descriptor of the watch
    // that each path holds.
    mutable std::mutex watchMutex_;
    std::map<int, Watch> watches_;
    PathsHeld descriptorsByPath_;
};
