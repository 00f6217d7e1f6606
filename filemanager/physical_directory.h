#pragma once

#include "filemanager/folder_identity.h"
#include "filemanager/updater.h"

#include <cstddef>
#include <list>
#include <map>
#include <ostream>
#include <string>

struct KyxDirHandle;
class KyxEntry;
class KyxEntryRepository;
class KyxFilter;
class KyxPath;
class KyxScanObserver;
class KyxWildcard;

// What a directory asks of the pool that holds it.
class KyxDirectoryPool {
  public:
    // The name of the pool's entry repository.
    virtual const std::string& getRepositoryName() const = 0;
    // Takes up, with all below it, the sub-folder that a recursive scan
    // found; its key is the scanned directory's path, the separator and its
    // name. False when a folder is still there that could not be taken up,
    // for the next scan to try again.
    virtual bool addFoundDirectory(const std::string& key) = 0;
    // Drops the directories below the directory's path that are no folder of
    // their own on disk any more.
    virtual void removeVanishedChilds(const std::string& path) = 0;
    // The folder at the directory's key, open for its scan to read; null
    // when it cannot be read.
    virtual KyxDirHandle* openFolder(const std::string& key) = 0;
    // The status of the folder at the directory's key, through a link at its
    // own name; false when it cannot be reached.
    virtual bool lookAtFolder(const std::string& key, struct stat& status) = 0;

  protected:
    ~KyxDirectoryPool() = default;
};

// One directory of the disk mirrored as an entry for each file in it, keyed
// by file name. The records live in the entry repository of the owning pool
// (of "0" without one); the directory frees them as their files vanish and
// when it goes. A pooled directory tells the views of every change, and hands
// the sub-directories that a recursive scan finds to its pool. Sub-directories
// reached through a symbolic link are not followed, so a link loop ends.
// Scans and clears run under the core lock.
class KyxPhysicalDirectory : public KyxUpdater {
  public:
    KyxPhysicalDirectory();
    KyxPhysicalDirectory(const KyxPath& path, bool recursive, KyxDirectoryPool* owner);
    // The path as KyxPath::toString writes it, which a pool has at hand.
    KyxPhysicalDirectory(const std::string& path, bool recursive, KyxDirectoryPool* owner);
    ~KyxPhysicalDirectory() override;
    // Two directories holding the same records would free them twice.
    KyxPhysicalDirectory(const KyxPhysicalDirectory&) = delete;
    KyxPhysicalDirectory& operator=(const KyxPhysicalDirectory&) = delete;

    // A scan; the decision to skip one is doUpdate's.
    bool update(bool force, bool recursive) override;
    // The directory's own modification time, which changes when a file is
    // created, removed or renamed in it.
    KyxTime getMTime() override;
    bool isStandAlone() const { return standAlone_; }

    const std::string& getPath() const { return path_; }
    bool isRecursive() const { return recursive_; }
    void setRecursive(bool recursive) { recursive_ = recursive; }

    // Brings the entries in line with the disk; true when any was created,
    // changed or freed. Throws the integer 0 when the directory cannot be read.
    bool scan(bool recursive, KyxScanObserver* observer, const KyxFilter* filter);
    // Whether the last scan read a folder other than that one; false before
    // the first, as a restored directory waits for its first update.
    bool hasScannedAnother(const KyxFolderIdentity& folder) const {
        return scanned_ != KyxFolderIdentity() && scanned_ != folder;
    }
    void clearEntries();

    KyxEntry* getEntry(const std::string& name) const;
    std::size_t getEntryCount() const { return entries_.size(); }
    void addEntry(KyxEntry* entry);
    void getEntries(std::list<KyxEntry*>& entries, const KyxWildcard& wildcard,
                    bool exactCase) const;
    // Frees the entry after taking it out of the views.
    void removeEntry(KyxEntry* entry);

    void dump(std::ostream& os);
    void list(std::ostream& os);

  protected:
    KyxPhysicalDirectory(const KyxPath& path, bool recursive, bool standAlone);

  private:
    KyxEntryRepository* getRepository() const;
    // Frees the entry in the repository, out of the views first unless stand-alone.
    void freeEntry(KyxEntry* entry, KyxEntryRepository* repository);

    std::string path_;
    std::map<std::string, KyxEntry*> entries_;
    bool recursive_ = false;
    KyxFolderIdentity scanned_;
    KyxDirectoryPool* owner_ = nullptr;
    // Fixed at construction: the destructor must know it, whatever the class.
    bool standAlone_ = false;
};

// "<path> nb=<count> (*)", the star when not up to date.
std::ostream& operator<<(std::ostream& os, KyxPhysicalDirectory& directory);

// A directory of no pool: it scans into the repository "0" and tells no view.
class KyxStandAlonePhysicalDirectory : public KyxPhysicalDirectory {
  public:
    KyxStandAlonePhysicalDirectory(const KyxPath& path, bool recursive);
};
