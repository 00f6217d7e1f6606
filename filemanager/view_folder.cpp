/*
 * Manages the tree behind a view. Each folder owns its subfolders by pointer in a name-keyed map
 * and keeps its entries in per-name lists. Every add and removal of an entry is mirrored into the
 * entry's folder index through KyxIndexEntryFolder and KyxUnindexEntryFolder. Folders are created,
 * attached with addFolder, looked up or built along a path, and deleted when removed or cleared.
 * KyxViewKind converts between kind numbers and the letters of view files, and KyxView is the
 * unnamed root folder that carries the view's name and modified mark.
 */
#include "filemanager/view_folder.h"

#include "base/file_utils.h"
#include "base/output_stream.h"
#include "base/word_reader.h"
#include "filemanager/entry.h"

#include <vector>

KyxViewKind::KyxViewKind(std::int32_t value)
    : value_(value >= Physical && value <= Filter ? value : None) {}

KyxViewKind::KyxViewKind(const std::string& text) {
    if (text == "P")
        value_ = Physical;
    else if (text == "U")
        value_ = User;
    else if (text == "F")
        value_ = Filter;
}

const char* KyxViewKind::letter() const {
    static const char* const kLetters[] = {"<unknown>", "P", "U", "F"};
    return kLetters[value_];
}

std::ostream& operator<<(std::ostream& os, const KyxViewKind& kind) { return os << kind.letter(); }

std::istream& operator>>(std::istream& is, KyxViewKind& kind) {
    std::string word;
    is >> word;
    kind = KyxViewKind(word);
    return is;
}

KyxViewFolder::KyxViewFolder(const std::string& name) : name_(name) {}

KyxViewFolder::~KyxViewFolder() { clearFolder(); }

KyxViewFolder* KyxViewFolder::createFolder(const std::string& name) {
    if (name.empty()) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "The folder name is empty." << vwendl;
        return nullptr;
    }
    return new KyxViewFolder(name);
}

void KyxViewFolder::clear() { clearFolder(); }

void KyxViewFolder::clearFolder() {
    // Each subfolder's entries are unindexed throughout its subtree before it is deleted, so no
    // entry keeps pointing at a folder that is gone.
    removeOwnEntries();
    for (auto& [name, folder] : folders_) {
        folder->removeAllEntries();
        delete folder;
    }
    folders_.clear();
}

void KyxViewFolder::removeOwnEntries() {
    for (const auto& [name, list] : entries_)
        for (KyxEntry* entry : list) KyxUnindexEntryFolder(entry, this);
    entries_.clear();
    entryCount_ = 0;
}

void KyxViewFolder::removeAllEntries() {
    removeOwnEntries();
    for (auto& [name, folder] : folders_) folder->removeAllEntries();
}

KyxPath KyxViewFolder::getFolderForEntry(const KyxEntry&) { return KyxPath(); }

bool KyxViewFolder::getFoldersForEntry(const KyxEntry&, std::list<KyxPath>& paths) {
    paths.clear();
    return false;
}

bool KyxViewFolder::addEntry(KyxEntry* entry, KyxScanObserver* listener) {
    if (entry == nullptr) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Null passed KyxEntry instance." << vwendl;
        // A null entry is logged and answers true, the same answer as an add with no observer.
        return true;
    }
    // Entries are grouped by name; one list can hold several entries of that name, and the same
    // entry added twice is not refused.
    entries_[entry->getName()].push_back(entry);
    ++entryCount_;
    KyxIndexEntryFolder(entry, this);
    // The observer's answer becomes the result, but the entry is added and indexed whatever it
    // answers.
    return listener == nullptr || listener->entryAdded(this, entry);
}

void KyxViewFolder::removeEntry(KyxEntry* entry, bool recursive) {
    if (entry == nullptr) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "The entry is null." << vwendl;
        return;
    }
    const std::string name = entry->getName();
    bool found = false;
    if (auto list = entries_.find(name); list != entries_.end()) {
        // Only the first occurrence of that pointer is removed and unindexed.
        for (auto it = list->second.begin(); it != list->second.end(); ++it) {
            if (*it != entry) continue;
            list->second.erase(it);
            KyxUnindexEntryFolder(entry, this);
            --entryCount_;
            found = true;
            break;
        }
    }
    // The miss is logged even when the recursive pass then finds the entry in a subfolder.
    if (!found)
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "Not in: " << name << ",folder=" << name_ << vwendl;
    if (recursive)
        for (auto& [sub, folder] : folders_) folder->removeEntry(entry, true);
}

void KyxViewFolder::getEntries(std::list<KyxEntry*>& entries) const {
    // Cleared first, then filled in name order from the per-name lists.
    entries.clear();
    for (const auto& [name, list] : entries_)
        entries.insert(entries.end(), list.begin(), list.end());
}

bool KyxViewFolder::addFolder(KyxViewFolder* folder) {
    if (folder == nullptr) {
        vwerr() << "The given folder instance is null." << vwendl;
        return false;
    }
    if (folder->getName().empty()) {
        vwerr() << "The given folder name is empty." << vwendl;
        return false;
    }
    // emplace leaves the map unchanged on a duplicate name, and a refused folder stays with the
    // caller, who must delete it.
    if (!folders_.emplace(folder->getName(), folder).second) {
        vwerr() << "The sub-folder name " << folder->getName() << " is already in use." << vwendl;
        return false;
    }
    // The parent is set only once the folder is attached.
    folder->setParent(this);
    return true;
}

bool KyxViewFolder::removeFolder(const std::string& name, bool recursive) {
    if (name.empty()) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "The given folder name is empty." << vwendl;
        return false;
    }
    auto it = folders_.find(name);
    if (it == folders_.end()) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "Not in: " << name << ",folder=" << name_ << vwendl;
        return false;
    }
    // Without recursive, only an empty folder may go; with it, entries are unindexed throughout
    // the folder's subtree before it is deleted.
    if (!recursive && !it->second->isEmpty()) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Child folder is not empty." << vwendl;
        return false;
    }
    KyxViewFolder* folder = it->second;
    folders_.erase(it);
    folder->removeAllEntries();
    delete folder;
    return true;
}

// Walks from component number depth onward and skips "." components, so "a/./b" reaches a and then
// b. Any missing name gives null, and a path with no components past depth gives this folder.
KyxViewFolder* KyxViewFolder::getFolder(const KyxPath& path, unsigned depth) {
    KyxViewFolder* folder = this;
    for (unsigned level = depth; level < path.getComponentCount(); ++level) {
        const std::string& component = path.getComponent(level);
        if (component == ".") continue;
        auto it = folder->folders_.find(component);
        if (it == folder->folders_.end()) return nullptr;
        folder = it->second;
    }
    return folder;
}

KyxViewFolder* KyxViewFolder::createFolderPath(const KyxPath& path, unsigned depth) {
    // An empty path is refused here, whereas getFolder returns this folder for it.
    if (path.getComponentCount() == 0) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "The given sub-folder path is empty." << vwendl;
        return nullptr;
    }
    KyxViewFolder* folder = this;
    for (unsigned level = depth; level < path.getComponentCount(); ++level) {
        const std::string& component = path.getComponent(level);
        if (component == ".") continue;
        auto it = folder->folders_.find(component);
        if (it != folder->folders_.end()) {
            folder = it->second;
            continue;
        }
        // Missing components are created and attached one at a time; a failure returns null but
        // leaves the folders already made in place.
        KyxViewFolder* created = folder->createFolder(component);
        if (created == nullptr) return nullptr;
        if (!folder->addFolder(created)) {
            delete created;
            return nullptr;
        }
        folder = created;
    }
    return folder;
}

// With indirect, each subfolder is followed by its own subtree (pre-order); recursive calls pass
// clear as false so they append.
void KyxViewFolder::getFolders(std::list<KyxViewFolder*>& folders, bool indirect, bool clear) {
    if (clear) folders.clear();
    for (auto& [name, folder] : folders_) {
        folders.push_back(folder);
        if (indirect) folder->getFolders(folders, true, false);
    }
}

void KyxViewFolder::removeEmptyFolders() {
    // Names are collected and removed only after the loop, since erasing from folders_ during the
    // iteration would invalidate it; each subfolder is pruned before it is tested.
    std::vector<std::string> emptied;
    for (auto& [name, folder] : folders_) {
        folder->removeEmptyFolders();
        if (folder->isEmpty()) emptied.push_back(name);
    }
    for (const std::string& name : emptied) removeFolder(name, true);
}

std::ostream& operator<<(std::ostream& os, const KyxViewFolder& folder) {
    return os << folder.getName();
}

// The root folder has the empty name; the view's name is kept apart in viewName_.
KyxView::KyxView(const std::string& viewName) : KyxViewFolder(""), viewName_(viewName) {}

void KyxView::print(std::ostream& os) const {
    os << "name: \"" << viewName_ << "\", kind: " << KyxViewKind(getKind())
       << ", rt: " << (isRoot() ? "true" : "false") << ", mod: " << (modified_ ? "true" : "false")
       << '\n';
}

bool KyxView::save() {
    // The base view has no file, so saving only clears the modified mark.
    markNotModified();
    return true;
}

// View names must pass the file-name check because KyxViewFilePath turns them into file names.
bool KyxView::isValidViewName(const std::string& tag) { return VwIsValidFileName(tag); }

KyxPath KyxFolderNamePath(const std::string& name) {
    // The name is appended to an empty path as given.
    KyxPath path;
    path.append(name);
    return path;
}
