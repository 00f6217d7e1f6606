#include "filemanager/physical_dirs.h"

#include "base/directory_reader.h"
#include "base/environ.h"
#include "base/mutex.h"
#include "base/output_stream.h"
#include "base/path.h"
#include "base/trace_scope.h"
#include "base/wildcard.h"
#include "filemanager/change_notification.h"
#include "filemanager/entry_repository.h"
#include "filemanager/folder_trail.h"
#include "filemanager/log_stream.h"

#include <sstream>
#include <system_error>

#include <sys/stat.h>

namespace {

// The key of a directory: its path as the directory itself writes it, so that
// a directory is found under the text that its entries give.
std::string keyOf(const std::string& path) { return KyxPath(path).toString(); }

// The least key after those of every directory below the key: the
// separator's successor follows the key there.
std::string pastAllBelow(const std::string& key) {
    return key + static_cast<char>(KyxEnviron::getPathSeparator()[0] + 1);
}

// Cuts the key to its parent's; false when no folder is above it.
bool toParent(std::string& key) {
    const std::size_t last = key.rfind(KyxEnviron::getPathSeparator());
    if (last == 0 || last == std::string::npos) return false;
    key.resize(last);
    return true;
}

// Begins a pass over folders in path order, unless one is in progress, which
// the call goes on: the pass's trail goes with the call that began it.
class PassTrail {
  public:
    explicit PassTrail(KyxFolderTrail*& current) : current_(current), begun_(!current) {
        if (begun_) current_ = &trail_;
    }
    ~PassTrail() {
        if (begun_) current_ = nullptr;
    }
    PassTrail(const PassTrail&) = delete;
    PassTrail& operator=(const PassTrail&) = delete;

  private:
    KyxFolderTrail*& current_;
    const bool begun_;
    KyxFolderTrail trail_;
};

const char* dirsFlagText(bool flag) { return flag ? "true" : "false"; }

void logPoolAddress(const KyxPhysicalDirs* pool, int line) {
    VwFileLine(vwout(), __FILE__, line)
        << "ths=" << static_cast<const void*>(pool) << " " << vwendl;
}

}  // namespace

KyxPhysicalDirs::KyxPhysicalDirs() = default;

KyxPhysicalDirs::~KyxPhysicalDirs() {
    // The threads go first: both reach the directories.
    stopUpdateLoop();
    stopFileSystemChangeNotification();
    KyxScopedLock lock(KyxCoreLock);
    directories_.clear();
}

void KyxPhysicalDirs::reset(const std::string& mapName) {
    VwTraceScope scope("KyxPhysicalDirs::reset", __FILE__, __LINE__, VwLevelApp0);
    VwFileLine(vwout(), __FILE__, __LINE__) << "tag=\"" << mapName << "\" " << vwendl;
    clear();
    KyxScopedLock lock(KyxCoreLock);
    pathMap_ = KyxPathMap(mapName);
    mapName_ = mapName;
    KyxEntryRepository* repository = KyxEntryRepository::get(mapName);
    repository->load();
    if (!repository->isEmpty()) {
        VwFileLine(vwout(), __FILE__, __LINE__) << "A backup file exist: Restore it." << vwendl;
        repository->restoreDirectories([this, repository](std::uint32_t pathId, bool recursive) {
            restorePhysicalDirectory(pathId, recursive, repository);
        });
    }
    // The repository knows only the directories that held a file: the others
    // of the map, and what lies below them, are scanned now.
    KyxPathMap::Paths paths;
    pathMap_.getPaths(paths);
    for (const auto& [path, recursive] : paths)
        addPhysicalDirectory(path.toString(), recursive, false);
}

bool KyxPhysicalDirs::addPhysicalDirectory(const std::string& path, bool recursive,
                                           bool modifyMap) {
    KyxScopedLock lock(KyxCoreLock);
    if (modifyMap) pathMap_.add(path, recursive);
    return addDirectory(keyOf(path), recursive);
}

bool KyxPhysicalDirs::addFoundDirectory(const std::string& key) {
    KyxScopedLock lock(KyxCoreLock);
    const PassTrail pass(passTrail_);
    // A folder that could not be taken up while short of descriptors is for
    // the next update of its parent to try again.
    return addDirectory(key, true) || directories_.count(key) != 0 || !passTrail_->ranShort();
}

bool KyxPhysicalDirs::addDirectory(const std::string& key, bool recursive) {
    // A pass, unless it is part of one already: the folders that a scan
    // finds come after it, in path order.
    const PassTrail pass(passTrail_);
    const auto held = directories_.find(key);
    if (held == directories_.end()) {
        auto directory = std::make_unique<KyxPhysicalDirectory>(key, recursive, this);
        // A pool whose filter was never set keeps every entry.
        const KyxFilter* filter = filter_.isUndefined() ? nullptr : &filter_;
        const bool watched = watchNewDirectory(key, *directory);
        try {
            directory->scan(recursive, observer_, filter);
        } catch (int) {
            if (watched) notifier_->unwatch(key);
            return false;
        }
        directories_.emplace(key, std::move(directory));
        return true;
    }
    KyxPhysicalDirectory& directory = *held->second;
    try {
        if (followFolder(key, directory)) directory.doUpdate(true, true);
    } catch (int) {
        // Gone again: its own next update drops it; the scan that found it
        // goes on.
    }
    if (directory.isRecursive() == recursive) return false;
    if (recursive) {
        directory.setRecursive(true);
        directory.scan(true, nullptr, nullptr);
    } else {
        removeAllChilds(key);
        directory.setRecursive(false);
    }
    return false;
}

bool KyxPhysicalDirs::restorePhysicalDirectory(std::uint32_t pathId, bool recursive,
                                               KyxEntryRepository* repository) {
    if (!repository) return false;
    KyxScopedLock lock(KyxCoreLock);
    const std::string key = keyOf(repository->getString(pathId));
    auto directory = std::make_unique<KyxPhysicalDirectory>(key, recursive, this);
    const PassTrail pass(passTrail_);
    watchNewDirectory(key, *directory);
    repository->attachEntries(pathId,
                              [&directory](KyxEntry* entry) { directory->addEntry(entry); });
    directories_[key] = std::move(directory);
    return true;
}

bool KyxPhysicalDirs::removePhysicalDirectory(const std::string& path, bool recursive,
                                              bool modifyMap) {
    VwTraceScope scope("KyxPhysicalDirs::removePhysicalDirectory", __FILE__, __LINE__, VwLevelApp0);
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "ths=" << static_cast<const void*>(this) << " dir_name=\"" << path << "\" recursive=\""
        << dirsFlagText(recursive) << "\" mod_map=\"" << dirsFlagText(modifyMap) << "\" " << vwendl;
    KyxScopedLock lock(KyxCoreLock);
    if (modifyMap) {
        pathMap_.remove(path);
        pathMap_.save();
    }
    const std::string key = keyOf(path);
    if (recursive && !removeAllChilds(key)) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Problem in remove childs." << vwendl;
        return false;
    }
    const auto held = directories_.find(key);
    if (held == directories_.end()) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Not in." << vwendl;
        return false;
    }
    removeDirectory(held);
    return true;
}

bool KyxPhysicalDirs::removeAllChilds(const std::string& path) {
    VwTraceScope scope("KyxPhysicalDirs::removeAllChilds", __FILE__, __LINE__, VwLevelInternal0);
    VwFileLine(vwout(), __FILE__, __LINE__) << "dir_name=\"" << path << "\" " << vwendl;
    KyxScopedLock lock(KyxCoreLock);
    // Only the paths that begin with the prefix: "/x/a/b" is no child of "/a".
    const std::string prefix = keyOf(path) + KyxEnviron::getPathSeparator();
    auto it = directories_.lower_bound(prefix);
    while (it != directories_.end() && it->first.compare(0, prefix.size(), prefix) == 0)
        it = removeDirectory(it);
    return true;
}

void KyxPhysicalDirs::removeVanishedChilds(const std::string& path) {
    KyxScopedLock lock(KyxCoreLock);
    const PassTrail pass(passTrail_);
    const std::string prefix = path + KyxEnviron::getPathSeparator();
    // Every directory below is looked at through the child that leads to it:
    // one restored from a saved repository may have no parent in the pool.
    auto it = directories_.lower_bound(prefix);
    while (it != directories_.end() && it->first.compare(0, prefix.size(), prefix) == 0) {
        const std::string child =
            it->first.substr(0, it->first.find(KyxEnviron::getPathSeparator(), prefix.size()));
        if (!folderAt(child) && !passTrail_->ranShort()) {
            it = dropVanished(it);
        } else if (it->first == child) {
            ++it;
        } else {
            // The child is there: what lies below it is for its own scan.
            it = directories_.lower_bound(pastAllBelow(child));
        }
    }
}

bool KyxPhysicalDirs::reachedWithoutLink(const std::string& key) const {
    // A watched folder was reached without a link when it was watched, and
    // one that a link replaced since leaves the pool with all below it: the
    // walk up stops at the first, for a folder found by a scan at its parent.
    // Past the top, no folder of the path map holds the key: nothing tells
    // where links may be.
    std::string above = key;
    if (!toParent(above) || notifier_->isWatched(above) || pathMap_.holds(key)) return true;
    for (;;) {
        if (pathMap_.holds(above)) return true;
        struct stat status;
        if (!passTrail_->look(above, false, status) || !S_ISDIR(status.st_mode)) return false;
        if (!toParent(above) || notifier_->isWatched(above)) return true;
    }
}

int KyxPhysicalDirs::openOnTrail(const std::string& key) const {
    // Most folders are no link at their own name: the path map, which may
    // name a link, is asked only then.
    const int folder = passTrail_->open(key, false);
    return folder >= 0 || !pathMap_.holds(key) ? folder : passTrail_->open(key, true);
}

bool KyxPhysicalDirs::watchFolder(const std::string& key) {
    const int folder = openOnTrail(key);
    return folder >= 0 && notifier_->watch(key, folder);
}

// Through the trail of the pass in progress, as the folder's watch: a chain
// of folders scanned from the top costs what as many side by side do.
KyxDirHandle* KyxPhysicalDirs::openFolder(const std::string& key) {
    KyxScopedLock lock(KyxCoreLock);
    const PassTrail pass(passTrail_);
    const int folder = openOnTrail(key);
    if (folder < 0) return nullptr;
    KyxDirHandle* handle = KyxOpenDirAt(folder);
    while (!handle && passTrail_->makeRoom(folder)) handle = KyxOpenDirAt(folder);
    return handle;
}

bool KyxPhysicalDirs::lookAtFolder(const std::string& key, struct stat& status) {
    KyxScopedLock lock(KyxCoreLock);
    const PassTrail pass(passTrail_);
    return passTrail_->look(key, true, status);
}

std::optional<KyxFolderIdentity> KyxPhysicalDirs::folderAt(const std::string& key) const {
    struct stat status;
    if (!passTrail_->look(key, false, status)) return std::nullopt;
    if (S_ISLNK(status.st_mode) && (!pathMap_.holds(key) || !passTrail_->look(key, true, status)))
        return std::nullopt;
    if (!S_ISDIR(status.st_mode)) return std::nullopt;
    return KyxFolderIdentity::of(status);
}

KyxPhysicalDirs::Directories::iterator KyxPhysicalDirs::eraseDirectory(
    Directories::iterator position) {
    if (notifier_) notifier_->unwatch(position->first);
    return directories_.erase(position);
}

KyxPhysicalDirs::Directories::iterator KyxPhysicalDirs::removeDirectory(
    Directories::iterator position) {
    KyxLog() << "ok. Removed physical directory: " << position->first << std::endl;
    return eraseDirectory(position);
}

KyxPhysicalDirs::Directories::iterator KyxPhysicalDirs::dropVanished(
    Directories::iterator position) {
    VwFileLine(vwerr(), __FILE__, __LINE__)
        << "The directory does not exist any more: " << position->first << vwendl;
    // What was below it went with it, wherever it is now; only what lies
    // below goes first, so the iterator on it stays good.
    removeAllChilds(position->first);
    KyxLog() << "ok. Removed directory: " << position->first << std::endl;
    return eraseDirectory(position);
}

KyxPhysicalDirs::Directories::iterator KyxPhysicalDirs::dropOrRetry(
    Directories::iterator position) {
    if (!passTrail_->ranShort()) return dropVanished(position);
    position->second->resetMTime();
    return std::next(position);
}

void KyxPhysicalDirs::clear() {
    VwTraceScope scope("KyxPhysicalDirs::clear", __FILE__, __LINE__, VwLevelApp0);
    logPoolAddress(this, __LINE__);
    stopFileSystemChangeNotification();
    KyxScopedLock lock(KyxCoreLock);
    // The directories still use the repository's name while they free their entries.
    directories_.clear();
    pathMap_ = KyxPathMap();
    mapName_.clear();
}

KyxPhysicalDirectory* KyxPhysicalDirs::findPhysicalDirectory(const std::string& path) const {
    KyxScopedLock lock(KyxCoreLock);
    const auto held = directories_.find(path);
    return held == directories_.end() ? nullptr : held->second.get();
}

std::size_t KyxPhysicalDirs::getDirectoryCount() const {
    KyxScopedLock lock(KyxCoreLock);
    return directories_.size();
}

KyxEntry* KyxPhysicalDirs::getEntry(const KyxPath& fullPath) {
    VwTraceScope scope("KyxPhysicalDirs::getEntry", __FILE__, __LINE__, VwLevelInternal3);
    VwFileLine(vwout(), __FILE__, __LINE__) << "path=\"" << fullPath << "\" " << vwendl;
    const unsigned depth = fullPath.getComponentCount();
    if (depth < 2) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "Invalid path (depth=" << depth << ")." << vwendl;
        return nullptr;
    }
    const std::string directoryText =
        fullPath.getSubPath(0, static_cast<int>(depth) - 2).toString();
    KyxScopedLock lock(KyxCoreLock);
    const auto held = directories_.find(directoryText);
    if (held != directories_.end()) return held->second->getEntry(fullPath.getLastComponent());
    VwFileLine(vwerr(), __FILE__, __LINE__)
        << "No physical directory with name: \"" << directoryText << "\"" << vwendl;
    VwOstream& err = VwFileLine(vwerr(), __FILE__, __LINE__);
    if (err.isActive()) {
        std::ostringstream text;
        text << *this;
        err << text.str();
    }
    err << vwendl;
    return nullptr;
}

void KyxPhysicalDirs::getEntries(std::list<KyxEntry*>& entries) {
    getEntries(entries, true, KyxWildcard(), true);
}

void KyxPhysicalDirs::getEntries(std::list<KyxEntry*>& entries, bool clearFirst,
                                 const KyxWildcard& wildcard, bool exactCase) {
    if (clearFirst) entries.clear();
    KyxScopedLock lock(KyxCoreLock);
    for (const auto& [path, directory] : directories_)
        directory->getEntries(entries, wildcard, exactCase);
}

std::size_t KyxPhysicalDirs::getEntryCount() const {
    KyxScopedLock lock(KyxCoreLock);
    std::size_t count = 0;
    for (const auto& [path, directory] : directories_) count += directory->getEntryCount();
    return count;
}

void KyxPhysicalDirs::removeEntryFromAll(KyxEntry* entry) {
    KyxScopedLock lock(KyxCoreLock);
    for (const auto& [path, directory] : directories_) directory->removeEntry(entry);
}

void KyxPhysicalDirs::setFilter(const std::string& criterion) {
    KyxScopedLock lock(KyxCoreLock);
    filter_.reset(criterion);
}

bool KyxPhysicalDirs::update(bool force, bool recursive) {
    VwTraceScope scope("KyxPhysicalDirs::update", __FILE__, __LINE__, VwLevelApp0);
    logPoolAddress(this, __LINE__);
    KyxLog() << "Updating the pool of physical directories." << std::endl;
    KyxScopedLock lock(KyxCoreLock);
    // One pass in path order: each folder is looked at through its parent.
    const PassTrail pass(passTrail_);
    bool changed = false;
    // A recursive scan adds its new sub-directories behind the current one in
    // path order, so this walk reaches them too; insertion keeps the iterator good.
    for (auto it = directories_.begin(); it != directories_.end();) {
        try {
            followFolder(it->first, *it->second);
            changed = it->second->doUpdate(force, recursive) || changed;
            ++it;
        } catch (...) {
            it = dropOrRetry(it);
            changed = true;
        }
    }
    return takeUpPathMapFolders() || changed;
}

bool KyxPhysicalDirs::takeUpPathMapFolders() {
    KyxPathMap::Paths paths;
    pathMap_.getPaths(paths);
    bool changed = false;
    for (const auto& [path, recursive] : paths) {
        const std::string key = path.toString();
        if (directories_.count(key) != 0 || !folderAt(key)) continue;
        changed = addPhysicalDirectory(key, recursive, false) || changed;
    }
    return changed;
}

void KyxPhysicalDirs::updateNotifiedDirectory(const std::string& path) {
    // One directory after another of a batch of changes, the threads that
    // wait for the core lock go first, as between the polling loop's passes.
    KyxMutex::getInstance().yieldToWaiting(KyxCoreLock);
    KyxScopedLock lock(KyxCoreLock);
    const PassTrail pass(passTrail_);
    const auto held = directories_.find(path);
    if (held == directories_.end()) return;
    try {
        followFolder(path, *held->second);
        held->second->doUpdate(true, true);
    } catch (...) {
        dropOrRetry(held);
    }
}

void KyxPhysicalDirs::subscribeFileSystemChangeNotification(KyxUpdater::Callback callback) {
    VwTraceScope scope("KyxPhysicalDirs::subscribeFileSystemChangeNotification", __FILE__, __LINE__,
                       VwLevelApp0);
    KyxScopedLock lock(KyxCoreLock);
    if (!notifier_ && !makeNotifier()) return;
    notifiedCallback_ = callback;
    // In path order, a folder comes after those above it.
    const PassTrail pass(passTrail_);
    for (const auto& [path, directory] : directories_) {
        if (!notifier_->isWatched(path)) watchNewDirectory(path, *directory);
    }
    if (notifier_->isFinished()) notifier_->start();
}

bool KyxPhysicalDirs::makeNotifier() {
    auto notifier = std::make_unique<KyxFileSystemChangeNotificationThread>(this);
    if (!notifier->isValid()) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "Cannot make the change notification ("
            << std::generic_category().message(notifier->getFailure())
            << "): the directories are updated by polling alone." << vwendl;
        return false;
    }
    notifier_ = std::move(notifier);
    return true;
}

bool KyxPhysicalDirs::watchNewDirectory(const std::string& key, KyxPhysicalDirectory& directory) {
    if (!notifier_) return false;
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "Subscribe for change notification for: \"" << key << "\"" << vwendl;
    if (!reachedWithoutLink(key) || !watchFolder(key)) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "Cannot subscribe: IVALID_HANDLE_VALUE. Skip it." << vwendl;
        return false;
    }
    if (notifiedCallback_) directory.addCallback(notifiedCallback_);
    return true;
}

bool KyxPhysicalDirs::followFolder(const std::string& key, KyxPhysicalDirectory& directory) {
    const std::optional<KyxFolderIdentity> folder = folderAt(key);
    if (!folder) throw 0;
    bool anew = directory.hasScannedAnother(*folder);
    if (notifier_ && !notifier_->isWatching(key, *folder)) {
        // Reached through a link, the folder is not the pool's to mirror there.
        if (!reachedWithoutLink(key)) throw 0;
        anew = watchFolder(key) || anew;
    }
    if (anew) directory.resetMTime();
    return anew;
}

void KyxPhysicalDirs::stopFileSystemChangeNotification() {
    if (!notifier_) return;
    notifier_->stopAndWait();
    KyxScopedLock lock(KyxCoreLock);
    notifier_.reset();
    notifiedCallback_ = nullptr;
}

void KyxPhysicalDirs::dump(std::ostream& os) {
    KyxScopedLock lock(KyxCoreLock);
    os << "------------------ pdir pool -----------------------" << std::endl;
    pathMap_.dump(os);
    os << "pdir num: " << directories_.size() << std::endl;
    int number = 0;
    for (const auto& [path, directory] : directories_) {
        os << ++number << ") pdir<key>: \"" << path << "\"" << std::endl;
        directory->dump(os);
    }
    os << "----------------------------------------------------" << std::endl;
}

void KyxPhysicalDirs::listAll(std::ostream& os) {
    KyxScopedLock lock(KyxCoreLock);
    for (const auto& [path, directory] : directories_) directory->list(os);
}

void KyxPhysicalDirs::print(std::ostream& os) {
    KyxScopedLock lock(KyxCoreLock);
    const char* separator = "";
    for (const auto& [path, directory] : directories_) {
        os << separator << *directory;
        separator = "\n";
    }
}

std::ostream& operator<<(std::ostream& os, KyxPhysicalDirs& pool) {
    pool.print(os);
    return os;
}
