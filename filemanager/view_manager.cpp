/*
 * Keeps the file manager's views by tag and builds each one on first request. Physical views come
 * from registered factories; user and filter views are read from their files in the views
 * directory, and the kind is the word after the first one in that file. Alongside the views it
 * keeps an index from each entry to the folders holding it. Folders feed that index through
 * KyxIndexEntryFolder and KyxUnindexEntryFolder on the single instance. Removing an entry goes
 * through the index, while insertion and remapping are passed to every cached view in tag order.
 */
#include "filemanager/view_manager.h"

#include "base/directory_reader.h"
#include "base/environ.h"
#include "base/output_stream.h"
#include "base/wildcard.h"
#include "base/word_reader.h"
#include "filemanager/filter_view.h"
#include "filemanager/log_stream.h"
#include "filemanager/user_view.h"

#include <algorithm>
#include <fstream>
#include <vector>

// A duplicate pair is recorded twice, and removeEntryFolder then takes out one occurrence per
// call.
void KyxViewManagerImpl::addEntryFolder(KyxEntry* entry, KyxViewFolder* folder) {
    folders_[entry].push_back(folder);
}

// Only the first matching occurrence goes; an unknown pair is just logged, and an entry's key
// stays even once its list is empty.
void KyxViewManagerImpl::removeEntryFolder(KyxEntry* entry, KyxViewFolder* folder) {
    auto it = folders_.find(entry);
    if (it != folders_.end()) {
        auto position = std::find(it->second.begin(), it->second.end(), folder);
        if (position != it->second.end()) {
            it->second.erase(position);
            return;
        }
    }
    VwFileLine(vwerr(), __FILE__, __LINE__) << "Not in." << vwendl;
}

void KyxViewManagerImpl::removeFromAllFolders(KyxEntry* entry) {
    auto it = folders_.find(entry);
    if (it == folders_.end()) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Not in." << vwendl;
        return;
    }
    // The holders are copied before the loop, so that index updates made while folders drop the
    // entry cannot invalidate this iteration.
    const std::list<KyxViewFolder*> holders = it->second;
    for (KyxViewFolder* folder : holders) folder->removeEntry(entry, false);
    // A slot freed after this may come back as another file.
    folders_.erase(entry);
}

// Returns a copy, so callers may change folders while walking it; an unknown entry gives an empty
// list.
std::list<KyxViewFolder*> KyxViewManagerImpl::getFolders(KyxEntry* entry) const {
    auto it = folders_.find(entry);
    return it == folders_.end() ? std::list<KyxViewFolder*>{} : it->second;
}

// Both helpers always reach the singleton, so a separately constructed KyxViewManager never
// receives these pairs.
void KyxIndexEntryFolder(KyxEntry* entry, KyxViewFolder* folder) {
    KyxViewManager::instance().addEntryFolder(entry, folder);
}

void KyxUnindexEntryFolder(KyxEntry* entry, KyxViewFolder* folder) {
    KyxViewManager::instance().removeEntryFolder(entry, folder);
}

// Built on first call and destroyed at exit, when its destructor drops views before factories.
KyxViewManager& KyxViewManager::instance() {
    static KyxViewManager manager;
    return manager;
}

KyxViewManager::~KyxViewManager() { clear(); }

// On any rejection the factory is neither stored nor deleted, so the caller still owns it.
void KyxViewManager::registerFactory(const std::string& tag, KyxViewFactory* factory) {
    if (tag.empty()) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Null given view tag." << vwendl;
    } else if (factory == nullptr) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Null given factory instance." << vwendl;
    } else if (factories_.count(tag) != 0) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "View tag already in use: " << tag << vwendl;
    } else {
        factories_.emplace(tag, factory);
    }
}

KyxView* KyxViewManager::get(const std::string& tag, bool update) {
    if (tag.empty()) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Given view tag is empty." << vwendl;
        return nullptr;
    }
    if (auto it = views_.find(tag); it != views_.end()) return it->second.get();
    // Zero means the tag is neither registered, cached, nor readable from a valid view file.
    const std::int32_t kind = getViewKind(tag);
    return kind == 0 ? nullptr : createView(tag, true, update, KyxViewKind(kind), pool_);
}

KyxView* KyxViewManager::createView(const std::string& tag, bool create, bool update,
                                    KyxViewKind kind, KyxEntrySource* pool) {
    if (tag.empty()) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Empty view tag." << vwendl;
        return nullptr;
    }
    if (auto it = views_.find(tag); it != views_.end()) {
        VwFileLine(vwout(), __FILE__, __LINE__) << "The view is in the cache." << vwendl;
        return it->second.get();
    }
    auto factory = factories_.find(tag);
    std::unique_ptr<KyxView> view;
    // With create false, only factory tags succeed, so getFolder yields null for a user view not
    // yet cached: "myview" misses the cache and the factories, then logs "No factory" and returns
    // null.
    if (!create || kind.isPhysical()) {
        if (factory != factories_.end()) {
            view.reset(factory->second->create(pool, update));
            KyxLog() << "Created a physical view for: " << tag << " ..." << std::endl;
        } else {
            VwFileLine(vwerr(), __FILE__, __LINE__) << "No factory for physical view." << vwendl;
        }
    } else if (factory != factories_.end()) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "The given view tag is reserved for the physical views: " << tag << vwendl;
    } else if (!KyxView::isValidViewName(tag)) {
        KyxLog() << "Not a valid view tag: " << tag << std::endl;
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Not a valid view tag: " << tag << vwendl;
    } else {
        // A kind of None is resolved from the view file, as get does.
        if (!kind.isValid()) kind = KyxViewKind(getViewKind(tag));
        if (kind.value() == KyxViewKind::User) {
            auto user = std::make_unique<KyxUserView>(tag);
            user->readFromFile(pool);
            view = std::move(user);
            KyxLog() << "Created user view: " << tag << std::endl;
        } else if (kind.value() == KyxViewKind::Filter) {
            auto filter = std::make_unique<KyxFilterView>(tag);
            filter->readFromFile(pool);
            if (update) filter->update(pool);
            view = std::move(filter);
            KyxLog() << "Created filterable view: " << tag << std::endl;
        } else {
            VwFileLine(vwerr(), __FILE__, __LINE__)
                << "Unknown view kind: " << kind.value() << vwendl;
        }
        // Default visible columns are set only for a newly made user or filter view that has no
        // preference yet, and only when an environment was given.
        if (view && environ_ != nullptr && !environ_->hasPreference("VisibleAttributes", tag))
            environ_->setPreferenceSeq("VisibleAttributes", tag, {"Name", "Ext", "Location"});
    }
    // A failure is not cached, so a later call tries again.
    if (!view) {
        KyxLog() << "ERROR: "
                 << "Cannot create view for: " << tag << std::endl;
        return nullptr;
    }
    KyxView* result = view.get();
    views_[tag] = std::move(view);
    return result;
}

// The view is destroyed when this returns, after the map no longer lists it; every pointer handed
// out for it becomes invalid.
void KyxViewManager::deleteView(const std::string& tag) {
    auto it = views_.find(tag);
    if (it == views_.end()) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Not in." << vwendl;
        return;
    }
    std::unique_ptr<KyxView> view = std::move(it->second);
    views_.erase(it);
}

KyxPath KyxViewManager::getViewFilePath(const std::string& tag) { return KyxViewFilePath(tag); }

// Factories are checked before the cache, so a factory tag reports Physical whatever view is
// cached under it.
std::int32_t KyxViewManager::getViewKind(const std::string& tag) {
    if (factories_.count(tag) != 0) return KyxViewKind::Physical;
    if (auto it = views_.find(tag); it != views_.end()) return it->second->getKind();
    // The tag becomes a file name: one that could leave the views folder is refused.
    if (!KyxView::isValidViewName(tag)) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Not a valid view tag: " << tag << vwendl;
        return 0;
    }
    const KyxPath path = getViewFilePath(tag);
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "Search view kind for: " << tag << ",p=" << path.toString() << vwendl;
    std::ifstream file(path.toString());
    if (!file) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Cannot open: " << path.toString() << vwendl;
        return 0;
    }
    std::string hash;
    KyxViewKind kind;
    // The first word is skipped; the second is read as a kind, so a file starting with any word
    // and then "U" gives 2. If the read fails, the kind stays None and 0 is returned.
    file >> hash >> kind;
    VwFileLine(vwout(), __FILE__, __LINE__) << tag << " is " << kind.value() << vwendl;
    return kind.value();
}

KyxViewFolder* KyxViewManager::getFolder(const std::string& tag, const KyxPath& path) {
    KyxView* view = createView(tag, false, true, KyxViewKind(), pool_);
    if (view == nullptr) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Unknown view tag: " << tag << vwendl;
        return nullptr;
    }
    // An empty path names the view's root folder itself.
    return path.getComponentCount() == 0 ? view : view->getFolder(path);
}

void KyxViewManager::getFactoryTags(std::list<std::string>& tags) const {
    tags.clear();
    for (const auto& [tag, factory] : factories_) tags.push_back(tag);
}

// Names matching "*.vw" are cut at their last dot ("family.vw" gives "family"), sorted, and placed
// after whatever the list already holds when appending.
void KyxViewManager::getViewFileNames(std::list<std::string>& names, bool append) const {
    if (!append) names.clear();
    const KyxWildcard pattern("*.vw", true);
    std::vector<std::string> found;
    KyxDirHandle* dir = KyxOpenDir(KyxEnviron::getViewsDirectory().toString().c_str());
    std::string name;
    std::string* result = nullptr;
    while (dir != nullptr && KyxReadDir(dir, name, result) == 1)
        if (pattern.matches(name)) found.push_back(name.substr(0, name.rfind('.')));
    KyxCloseDir(dir);
    std::sort(found.begin(), found.end());
    names.insert(names.end(), found.begin(), found.end());
}

// Only user and filter views, the kinds with a file, are reported, and only while their modified
// flag is set.
void KyxViewManager::getModifiedViews(std::list<std::string>& tags, bool append) const {
    if (!append) tags.clear();
    for (const auto& [tag, view] : views_) {
        if (!KyxViewKind(view->getKind()).hasFile() || !view->isModified()) continue;
        VwFileLine(vwout(), __FILE__, __LINE__) << tag << " is modified." << vwendl;
        tags.push_back(tag);
    }
}

// Cleanup prunes empty folders in physical views only; other views keep theirs.
void KyxViewManager::removeFromAllView(KyxEntry* entry, bool cleanup) {
    impl_.removeFromAllFolders(entry);
    if (!cleanup) return;
    for (auto& [tag, view] : views_)
        if (view->getKind() == KyxViewKind::Physical) view->removeEmptyFolders();
}

// Stops at the first view whose insertEntry returns false, so views later in tag order never
// receive the entry.
void KyxViewManager::insertIntoAllViews(KyxEntry* entry, KyxScanObserver* listener) {
    for (auto& [tag, view] : views_)
        if (!view->insertEntry(entry, listener)) return;
}

// Unlike insertion, remapping cannot be stopped and reaches every cached view.
void KyxViewManager::remapInAllViews(KyxEntry* entry, KyxScanObserver* listener) {
    for (auto& [tag, view] : views_) view->remapEntry(entry, listener);
}

// The index is emptied too, since every pair it held named folders of the views just destroyed.
void KyxViewManager::clearViewCache() {
    views_.clear();
    impl_.clear();
}

void KyxViewManager::clear() {
    clearViewCache();
    factories_.clear();
}

void KyxViewManager::dump(std::ostream& os) const {
    os << "------------------ view man -----------------------\n";
    os << "factory num: " << factories_.size() << '\n';
    int number = 0;
    for (const auto& [tag, factory] : factories_)
        os << ++number << ") factory<key>: \"" << tag << "\"\n";
    os << "view num: " << views_.size() << '\n';
    number = 0;
    for (const auto& [tag, view] : views_) {
        os << ++number << ") view<key>: \"" << tag << "\" ";
        view->print(os);
    }
    os << std::string(52, '-') << '\n';
}
