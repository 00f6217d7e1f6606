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
// (one inotify descriptor, one watch a directory, none of them recursive) and
// has the pool update each directory that changed. The pool owns it, and
// stops and waits for it before its directories go.
class KyxFileSystemChangeNotificationThread : public KyxThread {
  public:
    explicit KyxFileSystemChangeNotificationThread(KyxNotifiedDirectories* pool);
    // Only once the thread has finished.
    ~KyxFileSystemChangeNotificationThread() override;
    KyxFileSystemChangeNotificationThread(const KyxFileSystemChangeNotificationThread&) = delete;
    KyxFileSystemChangeNotificationThread& operator=(const KyxFileSystemChangeNotificationThread&) =
        delete;

    // False when the notification descriptors could not be made.
    bool isValid() const { return notifyDescriptor_ >= 0 && wakeDescriptor_ >= 0; }
    // Watches the folder now at the path. A watch belongs to a folder, not to
    // a path: the watch of another folder that had the path before goes, and
    // the watch of this folder under another path (it was moved or renamed
    // here) is filed under this path from now on. False when the folder cannot
    // be watched or is watched there already.
    bool watch(const std::string& path);
    bool isWatched(const std::string& path) const;
    // Whether the folder watched under the path is that one.
    bool isWatching(const std::string& path, const KyxFolderIdentity& folder) const;
    // Stops watching the path, when it is watched.
    void unwatch(const std::string& path);

    void begin() override;
    // Wakes the thread to stop and waits until it has finished. Never called
    // while holding the core lock, which the thread takes to update.
    void stopAndWait();

  private:
    struct Watch {
        int descriptor;
        KyxFolderIdentity folder;
    };

    // Files the watch under the path, in place of what either held; the watch
    // mutex is held. False when the path held that watch already.
    bool file(const std::string& path, const Watch& watch);
    // Forgets the watch filed under the path; the watch mutex is held.
    void forget(std::map<std::string, Watch>::iterator watched);
    // Reads every queued event; answers the watched paths they concern.
    std::set<std::string> readChangedPaths();

    KyxNotifiedDirectories* pool_;
    int notifyDescriptor_;
    int wakeDescriptor_;
    // The watch tables are filled by the pool's thread and read by this one;
    // each watch is filed under one path, each path holds one watch.
    mutable std::mutex watchMutex_;
    std::map<int, std::string> pathsByWatch_;
    std::map<std::string, Watch> watchesByPath_;
};
