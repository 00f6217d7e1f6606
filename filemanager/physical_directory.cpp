/*
 * Mirrors one disk directory as a map from file name to an entry whose record lives in an entry
 * repository. scan reads the folder, through the pool when there is one, refreshes the files
 * already known, creates entries for new ones and frees those that vanished. For a recursive
 * pooled directory it then hands the sub-folders it found to the pool, after closing its own
 * handle. Unless stand-alone, every refreshed, created or freed entry is passed on to the view
 * manager. The modification time stored after a scan is the one read before reading the folder, so
 * a change made during the scan is seen by the next update.
 */
#include "filemanager/physical_directory.h"

#include "base/directory_reader.h"
#include "base/environ.h"
#include "base/output_stream.h"
#include "base/path.h"
#include "base/trace_scope.h"
#include "base/wildcard.h"
#include "filemanager/entry.h"
#include "filemanager/entry_repository.h"
#include "filemanager/filter.h"
#include "filemanager/log_stream.h"
#include "filemanager/view_manager.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <unordered_set>
#include <vector>

namespace {

// The repository name used by directories that have no pool.
const char* const kStandAloneRepository = "0";

// The integer thrown is the one the pool's addDirectory catches as int.
[[noreturn]] void throwAfter(const char* message, int line) {
    VwFileLine(vwerr(), __FILE__, line) << message << vwendl;
    VwFileLine(vwerr(), __FILE__, line) << "Throwing 0 exception." << vwendl;
    throw 0;
}

enum class NameKind { File, Directory, LinkedDirectory };

// What a name of the open directory is, from the type the directory gives
// where it can: most names then cost no system call. A link is followed to
// tell a linked directory (never followed further) from a file.
NameKind kindOf(unsigned char type, int directory, const std::string& name) {
    // A DT_DIR type from readdir settles the case without a system call. A link, or a type the
    // file system leaves unknown, is resolved with fstatat relative to the open folder. A name
    // whose status cannot be read counts as a file.
    if (type == DT_DIR) return NameKind::Directory;
    if (type != DT_LNK && type != DT_UNKNOWN) return NameKind::File;
    struct stat status;
    if (fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return NameKind::File;
    if (S_ISDIR(status.st_mode)) return NameKind::Directory;
    if (!S_ISLNK(status.st_mode)) return NameKind::File;
    // The second fstatat follows the link. scan neither enters nor descends into a linked
    // directory, so a loop of links ends.
    return fstatat(directory, name.c_str(), &status, 0) == 0 && S_ISDIR(status.st_mode)
               ? NameKind::LinkedDirectory
               : NameKind::File;
}

// The next name of the open directory with its type; false after the last.
bool readName(KyxDirHandle* handle, std::string& name, unsigned char& type) {
    // A null handle, or a handle without an open stream, reads as the end of the directory.
    const dirent* next = handle && handle->find ? readdir(handle->find) : nullptr;
    if (!next) return false;
    name.assign(next->d_name);
    type = next->d_type;
    return true;
}

// Closes the directory however the scan leaves.
class OpenDirectory {
  public:
    explicit OpenDirectory(KyxDirHandle* handle) : handle_(handle) {}
    ~OpenDirectory() { close(); }
    OpenDirectory(const OpenDirectory&) = delete;
    OpenDirectory& operator=(const OpenDirectory&) = delete;

    KyxDirHandle* get() const { return handle_; }
    void close() {
        KyxCloseDir(handle_);
        handle_ = nullptr;
    }

  private:
    KyxDirHandle* handle_;
};

bool askCancelled(KyxScanObserver* observer) {
    if (!observer) return false;
    bool cancelled = false;
    // Cancelled when isCancelled returns true or sets its out flag.
    return observer->isCancelled(cancelled) || cancelled;
}

std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

const char* flagText(bool flag) { return flag ? "true" : "false"; }

}  // namespace

KyxPhysicalDirectory::KyxPhysicalDirectory() { clearEntries(); }

KyxPhysicalDirectory::KyxPhysicalDirectory(const KyxPath& path, bool recursive,
                                           KyxDirectoryPool* owner)
    : KyxPhysicalDirectory(path.toString(), recursive, owner) {}

KyxPhysicalDirectory::KyxPhysicalDirectory(const std::string& path, bool recursive,
                                           KyxDirectoryPool* owner)
    : path_(path), recursive_(recursive), owner_(owner) {
    clearEntries();
}

KyxPhysicalDirectory::KyxPhysicalDirectory(const KyxPath& path, bool recursive, bool standAlone)
    : path_(path.toString()), recursive_(recursive), standAlone_(standAlone) {
    clearEntries();
}

KyxPhysicalDirectory::~KyxPhysicalDirectory() {
    VwTraceScope scope("KyxPhysicalDirectory::~KyxPhysicalDirectory", __FILE__, __LINE__,
                       VwLevelInternal2);
    stopUpdateLoop();
    clearEntries();
}

KyxEntryRepository* KyxPhysicalDirectory::getRepository() const {
    // A pooled directory uses its pool's repository, and any other uses "0".
    return KyxEntryRepository::get(owner_ ? owner_->getRepositoryName() : kStandAloneRepository);
}

bool KyxPhysicalDirectory::update(bool, bool recursive) {
    return scan(recursive, nullptr, nullptr);
}

KyxTime KyxPhysicalDirectory::getMTime() {
    VwTraceScope scope("KyxPhysicalDirectory::getMTime", __FILE__, __LINE__, VwLevelApp0);
    VwFileLine(vwout(), __FILE__, __LINE__) << "ths->getDirName()=\"" << path_ << "\" " << vwendl;
    struct stat status;
    // A pooled directory asks its pool, which may follow a link at the directory's own name; a
    // directory without a pool uses stat, which follows links.
    const bool found =
        owner_ ? owner_->lookAtFolder(path_, status) : stat(path_.c_str(), &status) == 0;
    // An empty path or an unreachable folder gives the default KyxTime.
    if (path_.empty() || !found) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Cannot open directory: " << path_ << vwendl;
        return KyxTime();
    }
    return KyxTime::fromTimespec(status.st_mtim);
}

bool KyxPhysicalDirectory::scan(bool recursive, KyxScanObserver* observer,
                                const KyxFilter* filter) {
    if (path_.empty()) throwAfter("Bad physical directory.", __LINE__);
    if (observer) observer->enterDirectory(path_);
    KyxEntryRepository* repository = getRepository();
    // The wrapper closes the handle on every way out of the scan, throws included.
    OpenDirectory directory(owner_ ? owner_->openFolder(path_) : KyxOpenDir(path_.c_str()));
    if (!directory.get()) throwAfter("Cannot open directory", __LINE__);

    KyxViewManager& views = KyxViewManager::instance();
    const std::size_t countBefore = entries_.size();
    // Nothing can vanish from a directory that held nothing, as at a first
    // scan: the entries seen are then not even noted.
    const bool noteSeen = countBefore != 0;
    std::unordered_set<const KyxEntry*> seen;
    seen.reserve(countBefore);
    // Counts the entries held before the scan that are found again, so countBefore - seenBefore is
    // how many vanished. With 5 held and 3 found again, the removal loop below erases 2 and then
    // stops.
    std::size_t seenBefore = 0;
    bool changed = false;
    bool cancelled = false;
    std::vector<std::string> subDirectories;
    std::string name;
    // One buffer for every name: it is cut back to the path and separator, and then the name is
    // appended.
    std::string fullPath = path_ + KyxEnviron::getPathSeparator();
    const std::size_t prefixLength = fullPath.size();
    unsigned char type = DT_UNKNOWN;
    // The folder's descriptor lets kindOf and refresh resolve each bare name relative to the
    // folder that was opened, not by its full path.
    const int descriptor = dirfd(directory.get()->find);
    // The folder read, and its time before reading it: one that another took
    // the place of meanwhile is not taken for it. An unknown time leaves the
    // next update to look again.
    struct stat status;
    const bool known = fstat(descriptor, &status) == 0;
    scanned_ = known ? KyxFolderIdentity::of(status) : KyxFolderIdentity();
    const KyxTime before = known ? KyxTime::fromTimespec(status.st_mtim) : KyxTime();
    // The directory's path is noted once, when its first entry is made.
    std::uint32_t directoryId = 0;
    // The repository notes the directory at most once per scan, and only when a new entry is
    // created; an id of 0 means it has not been noted yet.
    const auto noted = [&](std::uint32_t& id) {
        if (id == 0) id = repository->noteDirectory(path_, recursive_);
        return id;
    };
    while (!cancelled && readName(directory.get(), name, type)) {
        if (name == "." || name == "..") continue;
        fullPath.resize(prefixLength);
        fullPath += name;
        const NameKind kind = kindOf(type, descriptor, name);
        if (kind == NameKind::Directory) {
            // Sub-folders are collected only when both this call and the directory are recursive
            // and a pool exists to take them up.
            if (recursive && recursive_ && owner_) subDirectories.push_back(fullPath);
        } else if (kind == NameKind::File) {
            const auto held = entries_.find(name);
            if (held != entries_.end()) {
                KyxEntry* entry = held->second;
                seen.insert(entry);
                ++seenBefore;
                // refresh returning true means the file changed, so the views remap the entry.
                if (entry->refresh(descriptor, name)) {
                    changed = true;
                    if (!standAlone_) views.remapInAllViews(entry, observer);
                }
            } else if (KyxEntry* entry = repository->createEntry(name, noted(directoryId))) {
                // An entry the filter rejects is freed at once and is not held, so each later scan
                // creates and tests it again.
                if (filter && !filter->evaluate(*entry)) {
                    repository->removeEntry(entry);
                } else {
                    // New entries go into the seen set too, so the removal loop does not take them
                    // for vanished ones.
                    if (noteSeen) seen.insert(entry);
                    entry->refresh(descriptor, name);
                    entries_.emplace(name, entry);
                    changed = true;
                    if (!standAlone_) views.insertIntoAllViews(entry, observer);
                }
            } else {
                VwFileLine(vwerr(), __FILE__, __LINE__)
                    << "Cannot allocate the entry: " << name << vwendl;
                KyxLog() << "Cannot allocate the entry: " << name << std::endl;
            }
        }
        // Cancellation is polled after each name; a cancelled scan frees no vanished entries and
        // leaves them for the next one.
        cancelled = askCancelled(observer);
    }
    if (!cancelled) cancelled = askCancelled(observer);
    if (!cancelled) {
        std::size_t vanished = countBefore - seenBefore;
        if (vanished != 0) changed = true;
        // The walk stops as soon as every vanished entry has been freed, so it does not walk the
        // whole map when nothing vanished. A cancel in the middle leaves the rest for a later
        // scan.
        for (auto it = entries_.begin(); vanished != 0 && it != entries_.end();) {
            if (seen.count(it->second) != 0) {
                ++it;
                continue;
            }
            freeEntry(it->second, repository);
            it = entries_.erase(it);
            --vanished;
            if (askCancelled(observer)) break;
        }
    }
    directory.close();
    // Added once this directory's handle is closed, so that a deep tree does
    // not hold one open handle per level.
    bool tookUpAll = true;
    if (recursive && recursive_ && owner_) {
        // Children that are no longer folders on disk are dropped before the newly found ones are
        // added.
        owner_->removeVanishedChilds(path_);
        for (const std::string& subDirectory : subDirectories)
            tookUpAll = owner_->addFoundDirectory(subDirectory) && tookUpAll;
    }
    if (tookUpAll) {
        storeMTime(before);
    } else {
        // A sub-folder that the pool could not take up leaves the time unknown, just as an
        // unreadable folder status does.
        leaveMTimeUnknown();
    }
    return changed;
}

void KyxPhysicalDirectory::freeEntry(KyxEntry* entry, KyxEntryRepository* repository) {
    // The views let go of the entry before the repository frees its record.
    if (!standAlone_) KyxViewManager::instance().removeFromAllView(entry, true);
    repository->removeEntry(entry);
}

void KyxPhysicalDirectory::clearEntries() {
    // The time is reset with the entries, so an emptied directory does not count as up to date.
    resetMTime();
    KyxEntryRepository* repository = getRepository();
    for (const auto& [name, entry] : entries_) freeEntry(entry, repository);
    entries_.clear();
}

KyxEntry* KyxPhysicalDirectory::getEntry(const std::string& name) const {
    const auto found = entries_.find(name);
    return found == entries_.end() ? nullptr : found->second;
}

void KyxPhysicalDirectory::addEntry(KyxEntry* entry) {
    // A null entry is ignored; an entry with a name already held replaces the pointer under that
    // name.
    if (entry) entries_[entry->getName()] = entry;
}

void KyxPhysicalDirectory::getEntries(std::list<KyxEntry*>& entries, const KyxWildcard& wildcard,
                                      bool exactCase) const {
    for (const auto& [name, entry] : entries_) {
        // Without exactCase the wildcard is matched against the lowered name, so upper-case
        // letters in the wildcard match no letter of the name.
        if (wildcard.matches(exactCase ? name : lowered(name))) entries.push_back(entry);
    }
}

void KyxPhysicalDirectory::removeEntry(KyxEntry* entry) {
    VwTraceScope scope("KyxPhysicalDirectory::removeEntry", __FILE__, __LINE__, VwLevelInternal0);
    if (!entry) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "The entry is null." << vwendl;
        return;
    }
    const std::string name = entry->getName();
    const auto held = entries_.find(name);
    // The entry must be held by this directory under its own name; an entry of another directory
    // with the same name is left alone. This lets the pool's removeEntryFromAll call every
    // directory.
    if (held == entries_.end() || held->second != entry) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Not in" << vwendl;
        return;
    }
    freeEntry(entry, getRepository());
    entries_.erase(held);
    VwFileLine(vwout(), __FILE__, __LINE__) << "Removed " << name << vwendl;
}

void KyxPhysicalDirectory::dump(std::ostream& os) {
    const bool upToDate = isUpToDate();
    os << "------------------ pdir ----------------------------" << std::endl;
    os << "name: \"" << path_ << "\", nb: " << entries_.size() << ", sa: " << flagText(standAlone_)
       << ", rc: " << flagText(recursive_) << ", up: " << flagText(upToDate) << std::endl;
    os << "----------------------------------------------------" << std::endl;
    for (const auto& [name, entry] : entries_) entry->dump(os);
}

void KyxPhysicalDirectory::list(std::ostream& os) {
    // A star marks a directory that is not up to date, here and in operator<<.
    const char mark = isUpToDate() ? ' ' : '*';
    if (entries_.empty()) {
        // An empty directory still shows one line, with dashes in place of the time, size and
        // extension.
        os << "[" << mark << "] -\t-\t-\t" << path_ << KyxEnviron::getPathSeparator() << "<empty>"
           << std::endl;
        return;
    }
    for (const auto& [name, entry] : entries_) {
        os << "[" << mark << "] " << entry->getProperty(KyxEntry::MTime) << "\t"
           << entry->getProperty(KyxEntry::Size) << "\t" << entry->getProperty(KyxEntry::Ext)
           << "\t" << name << std::endl;
    }
}

std::ostream& operator<<(std::ostream& os, KyxPhysicalDirectory& directory) {
    const bool upToDate = directory.isUpToDate();
    return os << directory.getPath() << " nb=" << directory.getEntryCount() << " ("
              << (upToDate ? "" : "*") << ")";
}

KyxStandAlonePhysicalDirectory::KyxStandAlonePhysicalDirectory(const KyxPath& path, bool recursive)
    : KyxPhysicalDirectory(path, recursive, true) {
    VwTraceScope scope("KyxStandAlonePhysicalDirectory::KyxStandAlonePhysicalDirectory", __FILE__,
                       __LINE__, VwLevelInternal2);
    VwFileLine(vwout(), __FILE__, __LINE__) << "dir_name=\"" << getPath() << "\" is_recursive=\""
                                            << flagText(recursive) << "\" " << vwendl;
}
