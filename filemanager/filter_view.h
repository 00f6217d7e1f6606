#pragma once

#include "filemanager/filter.h"
#include "filemanager/user_view.h"

#include <list>
#include <string>

// Places one entry: the folder paths it goes to; true when placed.
using KyxPlacement = bool (*)(const KyxEntry& entry, std::list<KyxPath>& paths);

// A folder of a filter view: holds the entries its filter accepts. A filter
// never set accepts nothing.
class KyxFilterFolder : public KyxViewFolder {
  public:
    explicit KyxFilterFolder(const std::string& name) : KyxViewFolder(name) {}

    KyxViewFolder* createFolder(const std::string& name) override;
    std::string getCriterion() const override { return filter_.toString(); }
    void setCriterion(const std::string& text) override { filter_.reset(text); }
    std::string getSorter() const override { return ""; }
    KyxPath getFolderForEntry(const KyxEntry& entry) override;
    bool getFoldersForEntry(const KyxEntry& entry, std::list<KyxPath>& paths) override;

  private:
    bool accepts(const KyxEntry& entry) const;

    KyxFilter filter_;
};

// A user view whose entries are placed by the filters of its folders, and by
// a sorter adding a folder by extension or size. Its own filter decides which
// entries belong to it; while undefined, all do. Entries no folder takes go to
// "<unmatched>", entries no folder could be had for to "<empty>".
class KyxFilterView : public KyxUserView {
  public:
    explicit KyxFilterView(const std::string& viewName) : KyxUserView(viewName) {}

    KyxViewFolder* createFolder(const std::string& name) override;
    std::string getCriterion() const override { return filter_.toString(); }
    void setCriterion(const std::string& text) override;
    std::string getSorter() const override { return sorterTag_; }
    void setSorter(const std::string& tag) override;
    KyxPath getFolderForEntry(const KyxEntry& entry) override;
    bool getFoldersForEntry(const KyxEntry& entry, std::list<KyxPath>& paths) override;
    std::int32_t getKind() const override { return KyxViewKind::Filter; }
    void update(KyxEntrySource* pool) override;
    void remapEntry(KyxEntry* entry, KyxScanObserver* listener) override;
    bool insertEntry(KyxEntry* entry, KyxScanObserver* listener) override;

  private:
    // The folder of the path, made when missing; null after a message.
    KyxViewFolder* folderOf(const KyxPath& path);

    KyxFilter filter_;
    std::string sorterTag_ = "<none>";
    KyxPlacement sorter_ = nullptr;
};
