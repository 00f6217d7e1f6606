#pragma once

#include "base/thread.h"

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
    // False when the directory cannot be watched or is watched already.
    bool watch(const std::string& path);
    bool isWatched(const std::string& path) const;
    // Stops watching the path, when it is watched.
    void unwatch(const std::string& path);

    void begin() override;
    // Wakes the thread to stop and waits until it has finished. Never called
    // while holding the core lock, which the thread takes to update.
    void stopAndWait();

  private:
    // Reads every queued event; answers the watched paths they concern.
    std::set<std::string> readChangedPaths();

    KyxNotifiedDirectories* pool_;
    int notifyDescriptor_;
    int wakeDescriptor_;
    // The watch table is filled by the pool's thread and read by this one.
    mutable std::mutex watchMutex_;
    std::map<int, std::string> pathsByWatch_;
};
