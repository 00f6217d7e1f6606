#pragma once

#include "filemanager/view_folder.h"

#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <string>

class KyxEnviron;

// Makes one physical view.
class KyxViewFactory {
  public:
    virtual ~KyxViewFactory() = default;
    virtual KyxView* create(KyxEntrySource* pool, bool update) = 0;
};

// For every entry, the folders of any view that hold it, in the order they
// received it. Owns neither.
class KyxViewManagerImpl {
  public:
    void addEntryFolder(KyxEntry* entry, KyxViewFolder* folder);
    void removeEntryFolder(KyxEntry* entry, KyxViewFolder* folder);
    void removeFromAllFolders(KyxEntry* entry);
    // The folders holding the entry; empty when none.
    std::list<KyxViewFolder*> getFolders(KyxEntry* entry) const;
    void clear() { folders_.clear(); }

  private:
    std::map<KyxEntry*, std::list<KyxViewFolder*>> folders_;
};

// The views by tag, the physical-view factories, and the entry index. Views
// and factories are owned; a view pointer stays good until its tag is deleted
// or the cache cleared. No lock of its own: callers serialise.
class KyxViewManager {
  public:
    static KyxViewManager& instance();

    KyxViewManager() = default;
    ~KyxViewManager();
    KyxViewManager(const KyxViewManager&) = delete;
    KyxViewManager& operator=(const KyxViewManager&) = delete;

    // Where user views find their entries and where preferences are kept;
    // both may be null.
    void setEntrySource(KyxEntrySource* pool) { pool_ = pool; }
    void setEnviron(KyxEnviron* environ) { environ_ = environ; }
    KyxEnviron* getEnviron() const { return environ_; }

    // Takes ownership unless the tag is empty or already in use.
    void registerFactory(const std::string& tag, KyxViewFactory* factory);
    KyxView* get(const std::string& tag, bool update);
    KyxView* createView(const std::string& tag, bool create, bool update, KyxViewKind kind,
                        KyxEntrySource* pool);
    void deleteView(const std::string& tag);
    std::int32_t getViewKind(const std::string& tag);
    bool isView(const std::string& tag) { return getViewKind(tag) != 0; }
    static KyxPath getViewFilePath(const std::string& tag);
    KyxViewFolder* getFolder(const std::string& tag, const KyxPath& path);
    void getFactoryTags(std::list<std::string>& tags) const;
    void getViewFileNames(std::list<std::string>& names, bool append) const;
    void getModifiedViews(std::list<std::string>& tags, bool append) const;

    void addEntryFolder(KyxEntry* entry, KyxViewFolder* folder) {
        impl_.addEntryFolder(entry, folder);
    }
    void removeEntryFolder(KyxEntry* entry, KyxViewFolder* folder) {
        impl_.removeEntryFolder(entry, folder);
    }
    std::list<KyxViewFolder*> getEntryFolders(KyxEntry* entry) const {
        return impl_.getFolders(entry);
    }
    // Must run before the entry's slot is freed.
    void removeFromAllView(KyxEntry* entry, bool cleanup);
    void insertIntoAllViews(KyxEntry* entry, KyxScanObserver* listener);
    void remapInAllViews(KyxEntry* entry, KyxScanObserver* listener);
    void clearViewCache();
    void clear();
    void dump(std::ostream& os) const;

  private:
    std::map<std::string, std::unique_ptr<KyxView>> views_;
    std::map<std::string, std::unique_ptr<KyxViewFactory>> factories_;
    KyxViewManagerImpl impl_;
    KyxEntrySource* pool_ = nullptr;
    KyxEnviron* environ_ = nullptr;
};
