/*
 * Places entries in the folders of a filter view. The view applies its own filter first, then asks
 * each top folder for paths. A folder answers only when its filter accepts the entry, putting its
 * name before whatever its subfolders answer, and the sorter adds its paths after. Placements no
 * folder gave fall back to "<unmatched>". An entry stored nowhere goes to the empty-folder name of
 * KyxEnviron.
 */
#include "filemanager/filter_view.h"

#include "base/environ.h"
#include "base/output_stream.h"
#include "filemanager/entry.h"
#include "filemanager/physical_view.h"

#include <exception>

namespace {

// A folder with this name never accepts through its filter, so entries reach it only as the view's
// fallback.
const char* const kUnmatched = "<unmatched>";

}  // namespace

KyxViewFolder* KyxFilterFolder::createFolder(const std::string& name) {
    if (name.empty()) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "The folder name is empty." << vwendl;
        return nullptr;
    }
    return new KyxFilterFolder(name);
}

bool KyxFilterFolder::accepts(const KyxEntry& entry) const {
    return getName() != kUnmatched && filter_.evaluate(entry);
}

// Gives one path: this name followed by the path of the first subfolder that takes the entry. A
// "Docs" whose "Pdf" accepts gives "Docs/Pdf", and "Docs" alone when no subfolder does; a
// rejection gives the empty path.
KyxPath KyxFilterFolder::getFolderForEntry(const KyxEntry& entry) {
    if (!accepts(entry)) return KyxPath();
    KyxPath path;
    path.append(getName());
    std::list<KyxViewFolder*> folders;
    getFolders(folders, false, true);
    for (KyxViewFolder* folder : folders) {
        const KyxPath below = folder->getFolderForEntry(entry);
        if (below.getComponentCount() == 0) continue;
        for (unsigned i = 0; i < below.getComponentCount(); ++i) path.append(below.getComponent(i));
        break;
    }
    return path;
}

// Appends rather than replaces, because the view passes one list through all its top folders. Each
// subfolder path gets this name in front. With none below, the name alone is added, so an accepted
// entry always lands at least here.
bool KyxFilterFolder::getFoldersForEntry(const KyxEntry& entry, std::list<KyxPath>& paths) {
    if (!accepts(entry)) return true;
    std::list<KyxViewFolder*> folders;
    getFolders(folders, false, true);
    bool placedBelow = false;
    for (KyxViewFolder* folder : folders) {
        std::list<KyxPath> below;
        folder->getFoldersForEntry(entry, below);
        for (const KyxPath& sub : below) {
            KyxPath path;
            path.append(getName());
            for (unsigned i = 0; i < sub.getComponentCount(); ++i) path.append(sub.getComponent(i));
            paths.push_back(path);
            placedBelow = true;
        }
    }
    if (!placedBelow) {
        KyxPath path;
        path.append(getName());
        paths.push_back(path);
    }
    return true;
}

KyxViewFolder* KyxFilterView::createFolder(const std::string& name) {
    if (name.empty()) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "The folder name is empty." << vwendl;
        return nullptr;
    }
    return new KyxFilterFolder(name);
}

void KyxFilterView::setCriterion(const std::string& text) {
    filter_.reset(text);
    markModified();
}

// The tag is stored first and overwritten when unknown, so getSorter only answers one of the three
// known tags.
void KyxFilterView::setSorter(const std::string& tag) {
    sorterTag_ = tag;
    if (tag == "<ext>") {
        sorter_ = KyxPlaceByExtension;
        markModified();
    } else if (tag == "<size>") {
        sorter_ = KyxPlaceBySize;
        markModified();
    } else if (tag == "<none>") {
        sorter_ = nullptr;
    } else {
        sorterTag_ = "<none>";
        sorter_ = nullptr;
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Unknown sorter tag." << vwendl;
    }
}

KyxPath KyxFilterView::getFolderForEntry(const KyxEntry& entry) {
    std::list<KyxViewFolder*> folders;
    getFolders(folders, false, true);
    for (KyxViewFolder* folder : folders) {
        KyxPath path = folder->getFolderForEntry(entry);
        if (path.getComponentCount() != 0) return path;
    }
    return KyxFolderNamePath(kUnmatched);
}

// Unlike getFolderForEntry, this collects every placement: all top folders, then the sorter's
// paths moved to the end. The sorter's own answer is ignored, and the list is never empty on
// return.
bool KyxFilterView::getFoldersForEntry(const KyxEntry& entry, std::list<KyxPath>& paths) {
    paths.clear();
    std::list<KyxViewFolder*> folders;
    getFolders(folders, false, true);
    for (KyxViewFolder* folder : folders) folder->getFoldersForEntry(entry, paths);
    if (sorter_ != nullptr) {
        std::list<KyxPath> sorted;
        sorter_(entry, sorted);
        paths.splice(paths.end(), sorted);
    }
    if (paths.empty()) paths.push_back(KyxFolderNamePath(kUnmatched));
    return true;
}

KyxViewFolder* KyxFilterView::folderOf(const KyxPath& path) {
    KyxViewFolder* folder = getFolder(path);
    if (folder == nullptr) folder = createFolderPath(path);
    if (folder == nullptr)
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "Cannot create the folder path: " << path.toString('/') << vwendl;
    return folder;
}

// A null entry, and one the view's filter rejects, count as success with nothing stored. False
// comes only from a folder's addEntry and stops at once, leaving the entry in folders already
// filled.
bool KyxFilterView::insertEntry(KyxEntry* entry, KyxScanObserver* listener) {
    if (entry == nullptr) return true;
    if (!filter_.isUndefined() && !filter_.evaluate(*entry)) return true;
    bool stored = false;
    try {
        std::list<KyxPath> paths;
        if (getFoldersForEntry(*entry, paths)) {
            for (const KyxPath& path : paths) {
                if (path.getComponentCount() == 0) {
                    VwFileLine(vwerr(), __FILE__, __LINE__)
                        << "Am empty path has been returned." << vwendl;
                    continue;
                }
                KyxViewFolder* folder = folderOf(path);
                if (folder == nullptr) continue;
                if (!folder->addEntry(entry, listener)) return false;
                stored = true;
            }
        }
    } catch (const std::exception&) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "Entry: " << entry->getName()
            << " cannot be stored into filter view: " << getViewName() << vwendl;
    }
    // Reached when no path yielded a folder or an exception cut placement short. If even the empty
    // folder cannot be had, the entry is dropped and true returned.
    if (stored) return true;
    KyxViewFolder* folder = folderOf(KyxFolderNamePath(KyxEnviron::getEmptyFolderName()));
    return folder == nullptr || folder->addEntry(entry, listener);
}

// Empties the view, then reinserts the pool's entries. A failed insertion ends the pass with the
// entries so far in place, and so does a cancellation, whether isCancelled answers true or sets
// its flag.
void KyxFilterView::update(KyxEntrySource* pool) {
    removeAllEntries();
    if (pool == nullptr) return;
    std::list<KyxEntry*> entries;
    pool->getEntries(entries);
    KyxScanObserver* observer = pool->getObserver();
    for (KyxEntry* entry : entries) {
        if (!insertEntry(entry, observer)) return;
        bool cancelled = false;
        if (observer != nullptr && (observer->isCancelled(cancelled) || cancelled)) return;
    }
}

// Removal first, so placements under old criteria do not stay beside the new ones; the insertion's
// result is not passed on.
void KyxFilterView::remapEntry(KyxEntry* entry, KyxScanObserver* listener) {
    removeEntry(entry, true);
    insertEntry(entry, listener);
}
