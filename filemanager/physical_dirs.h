#pragma once

#include "filemanager/change_notification.h"
#include "filemanager/filter.h"
#include "filemanager/path_map.h"
#include "filemanager/physical_directory.h"
#include "filemanager/updater.h"
#include "filemanager/view_folder.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

class KyxEntryRepository;
class KyxFolderTrail;
class KyxWildcard;

// The pool of every mirrored directory, built from a path map or restored from
// the entry repository saved under the map's name, which holds the records of
// all its directories. Updating the pool updates each directory, drops
// those that vanished and takes up again the folders of the path map that
// are back; change notification updates a directory as soon as the
// disk tells of a change in it.
//
// Every operation that changes the pool or reads its directories takes the
// core lock (it is recursive, so callers may hold it already), except those
// that wait for the notification thread (clear, reset and the destructor),
// which must not be called while holding it.
class KyxPhysicalDirs : public KyxUpdater,
                        public KyxEntrySource,
                        public KyxDirectoryPool,
                        public KyxNotifiedDirectories {
  public:
    KyxPhysicalDirs();
    ~KyxPhysicalDirs() override;
    KyxPhysicalDirs(const KyxPhysicalDirs&) = delete;
    KyxPhysicalDirs& operator=(const KyxPhysicalDirs&) = delete;

    // Never up to date: each poll updates every directory, and each of them
    // skips itself when its own time is unchanged.
    bool update(bool force, bool recursive) override;
    KyxTime getMTime() override { return KyxTime(); }

    void reset(const std::string& mapName);
    bool addPhysicalDirectory(const std::string& path, bool recursive, bool modifyMap);
    bool addFoundDirectory(const std::string& key) override;
    bool restorePhysicalDirectory(std::uint32_t pathId, bool recursive,
                                  KyxEntryRepository* repository);
    bool removePhysicalDirectory(const std::string& path, bool recursive, bool modifyMap);
    // Removes every directory below the path.
    bool removeAllChilds(const std::string& path);
    // Removes the directories below the path that the child leading to them
    // no longer reaches (renamed, moved away, deleted or replaced by a link),
    // with all below them.
    void removeVanishedChilds(const std::string& path) override;
    KyxDirHandle* openFolder(const std::string& key) override;
    bool lookAtFolder(const std::string& key, struct stat& status) override;
    void clear();

    KyxPhysicalDirectory* findPhysicalDirectory(const std::string& path) const;
    std::size_t getDirectoryCount() const;
    KyxEntry* getEntry(const KyxPath& fullPath) override;
    void getEntries(std::list<KyxEntry*>& entries) override;
    void getEntries(std::list<KyxEntry*>& entries, bool clearFirst, const KyxWildcard& wildcard,
                    bool exactCase);
    std::size_t getEntryCount() const;
    void removeEntryFromAll(KyxEntry* entry);

    const KyxPathMap& getPathMap() const { return pathMap_; }
    // The name of the pool's entry repository, that of its path map.
    const std::string& getRepositoryName() const override { return mapName_; }
    void setObserver(KyxScanObserver* observer) { observer_ = observer; }
    KyxScanObserver* getObserver() override { return observer_; }
    void setFilter(const std::string& criterion);

    // Watches every directory of the pool on the one notification thread, and
    // each one that joins it later: a change in one forces an update of it,
    // which fires the callback when something changed. A directory already
    // watched is not watched twice. When the notifier cannot be made (no
    // descriptor is free), nothing is watched and polling alone updates the
    // pool, until a later subscription tries again.
    void subscribeFileSystemChangeNotification(KyxUpdater::Callback callback);
    // Stops watching and waits for the notification thread.
    void stopFileSystemChangeNotification();
    // What a notification does: a forced update of the directory, which
    // leaves the pool when it fails. A recursive directory also takes in its
    // new sub-directories and drops those that went, as a poll does.
    void updateNotifiedDirectory(const std::string& path) override;

    void dump(std::ostream& os);
    void listAll(std::ostream& os);
    // The stream text of every directory, one a line, no line end after the last.
    void print(std::ostream& os);

  private:
    using Directories = std::map<std::string, std::unique_ptr<KyxPhysicalDirectory>>;

    // What adding a directory does once its path is a key: a new one is
    // watched and scanned, one held follows the folder now there and takes
    // the flag.
    bool addDirectory(const std::string& key, bool recursive);
    // Deletes the directory with all below it and logs it; answers the next one.
    Directories::iterator dropVanished(Directories::iterator position);
    // What a failed update does: the directory goes as vanished, unless the
    // pass ran short of descriptors, when it stays with its time unknown for
    // the next update to look again; answers the next one.
    Directories::iterator dropOrRetry(Directories::iterator position);
    Directories::iterator removeDirectory(Directories::iterator position);
    // Deletes the directory, no longer watched.
    Directories::iterator eraseDirectory(Directories::iterator position);
    // Takes up each folder of the path map that is back on disk after it
    // vanished, or that came after the reset, with all that is in it: the
    // user who restores a folder expects its files back. True when one was.
    bool takeUpPathMapFolders();
    // Makes the notifier, or says why it cannot and leaves the pool unwatched.
    bool makeNotifier();
    // Watched, when the pool is, before its first scan: no change made
    // between the two is missed.
    bool watchNewDirectory(const std::string& key, KyxPhysicalDirectory& directory);
    // The folder at the key that the pool may mirror: one that the path map
    // names is the user's choice, even through a link; any other is mirrored
    // only where it is itself, so that a link that takes a folder's place
    // leads nowhere.
    std::optional<KyxFolderIdentity> folderAt(const std::string& key) const;
    // Whether the path map names the key, or each folder on the way down to
    // its parent from the one that the path map names is a folder itself, no
    // link; the pool is watched. The key's own name is for its watch to look at.
    bool reachedWithoutLink(const std::string& key) const;
    // Watches the folder at the key, opened through the trail of the pass in
    // progress if any, through a link at its own name only where the path
    // map names the key; the pool is watched. False when it cannot be
    // watched or is watched there already.
    bool watchFolder(const std::string& key);
    // A descriptor of the folder at the key, opened through a link at its own
    // name only where the path map names the key, on the trail of the pass in
    // progress, which keeps it; -1 when it cannot be opened.
    int openOnTrail(const std::string& key) const;
    // When the folder now at the directory's path is not the one it scanned
    // or the one watched there (another folder was made, moved or renamed to
    // its name), watches that folder and leaves the directory's time unknown,
    // so that its next update scans it anew; answers whether it did. Throws
    // the integer 0 when no folder that the pool may mirror is there.
    bool followFolder(const std::string& key, KyxPhysicalDirectory& directory);

    KyxPathMap pathMap_;
    std::string mapName_;
    Directories directories_;
    KyxScanObserver* observer_ = nullptr;
    KyxFilter filter_;
    std::unique_ptr<KyxFileSystemChangeNotificationThread> notifier_;
    // The trail of the pass in progress, through which the pool looks at and
    // opens folders, in path order where it can (a poll, a subscription, a
    // new folder scanned with all below it): every call that looks at a
    // folder begins one unless it is part of one. None between passes.
    KyxFolderTrail* passTrail_ = nullptr;
    KyxUpdater::Callback notifiedCallback_ = nullptr;
};

std::ostream& operator<<(std::ostream& os, KyxPhysicalDirs& pool);
