#pragma once

#include <string>

// An open folder, for what is done to the folder itself: its lock and its
// disk sync. The descriptor closes, and the lock goes, with the handle.
//
// The lock keeps the cleanup of killed saves away from the new files of saves
// still running: a batch, whose new files wait closed until its commit,
// holds it shared from before its first new file in the folder exists until
// after its renames; the cleanup holds it exclusive, or does not run.
class VwFolderHandle {
  public:
    // Check isOpen(); on failure errno tells why.
    explicit VwFolderHandle(const std::string& folder);
    ~VwFolderHandle();
    VwFolderHandle(const VwFolderHandle&) = delete;
    VwFolderHandle& operator=(const VwFolderHandle&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    // Waits while the cleanup holds the lock; false, with errno set, on failure.
    bool lockShared();
    // False at once when any save holds the lock shared.
    bool tryLockExclusive();
    // Makes the folder's entries, the names renamed into it, durable.
    bool sync() const;

  private:
    int descriptor_;
};

// The sync that makes the names renamed into a folder durable. It is set up
// before the renames, so that a folder that cannot be synced fails a save
// while the old file stands. A folder that may be written and searched but
// not read (mode 0333) cannot be opened: its whole file system is synced
// instead, through a file in the folder.
class VwFolderSync {
  public:
    explicit VwFolderSync(const std::string& folder);

    // False, with errno set, when no sync can be made.
    bool isPossible() const { return folder_.isOpen() || unreadable_; }
    // After the renames, given a file in the folder, by its open descriptor
    // or by its name; false, with errno set, on failure.
    bool sync(int fileDescriptor) const;
    bool sync(const std::string& file) const;

  private:
    VwFolderHandle folder_;
    bool unreadable_;
};
