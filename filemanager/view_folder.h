#pragma once

#include "base/path.h"

#include <cstdint>
#include <istream>
#include <list>
#include <map>
#include <ostream>
#include <string>

class KyxEntry;
class KyxViewFolder;

// Told of each entry a scan places in a folder; may stop the scan.
class KyxScanObserver {
  public:
    virtual ~KyxScanObserver() = default;
    // False to stop placing entries.
    virtual bool entryAdded(KyxViewFolder* folder, KyxEntry* entry) = 0;
    // Sets `cancelled` or answers true to stop a view's update or a scan.
    virtual bool isCancelled(bool& cancelled) = 0;
    // Told of the directory that a scan starts on.
    virtual void enterDirectory(const std::string&) {}
};

// Where views find the entries of the physical directories.
class KyxEntrySource {
  public:
    virtual ~KyxEntrySource() = default;
    // The entry of that full name, or null.
    virtual KyxEntry* getEntry(const KyxPath& fullName) = 0;
    // Replaces the list with every entry.
    virtual void getEntries(std::list<KyxEntry*>& entries) = 0;
    virtual KyxScanObserver* getObserver() = 0;
};

// 0 none, 1 physical, 2 user, 3 filter view; written "<unknown>", "P", "U", "F".
class KyxViewKind {
  public:
    enum : std::int32_t { None = 0, Physical = 1, User = 2, Filter = 3 };

    KyxViewKind() = default;
    explicit KyxViewKind(std::int32_t value);
    explicit KyxViewKind(const std::string& text);

    std::int32_t value() const { return value_; }
    bool isValid() const { return value_ != None; }
    bool isPhysical() const { return value_ == Physical; }
    bool hasFile() const { return value_ == User || value_ == Filter; }
    bool isFilterable() const { return value_ == Physical || value_ == Filter; }
    const char* letter() const;

  private:
    std::int32_t value_ = None;
};

std::ostream& operator<<(std::ostream& os, const KyxViewKind& kind);
std::istream& operator>>(std::istream& is, KyxViewKind& kind);

// One named folder of a view: the entries it holds, never owned, keyed by
// their name when added, and its sub-folders, owned. Every (entry, folder)
// pair it holds is recorded in the view manager's entry index.
class KyxViewFolder {
  public:
    explicit KyxViewFolder(const std::string& name);
    virtual ~KyxViewFolder();
    KyxViewFolder(const KyxViewFolder&) = delete;
    KyxViewFolder& operator=(const KyxViewFolder&) = delete;

    virtual bool isRoot() const { return false; }
    // A new folder of this tree's class, not added anywhere; null for "".
    virtual KyxViewFolder* createFolder(const std::string& name);
    virtual void clear();
    virtual void removeAllEntries();
    virtual std::string getCriterion() const { return "true"; }
    virtual void setCriterion(const std::string&) {}
    virtual std::string getSorter() const { return "<none>"; }
    virtual void setSorter(const std::string&) {}
    virtual KyxPath getFolderForEntry(const KyxEntry& entry);
    virtual bool getFoldersForEntry(const KyxEntry& entry, std::list<KyxPath>& paths);

    const std::string& getName() const { return name_; }
    std::int32_t getEntryCount() const { return entryCount_; }
    std::size_t getFolderCount() const { return folders_.size(); }
    KyxViewFolder* getParent() const { return parent_; }
    void setParent(KyxViewFolder* parent) { parent_ = parent; }
    bool isEmpty() const { return entryCount_ == 0 && folders_.empty(); }

    // False when the listener asks to stop; the entry stays either way.
    bool addEntry(KyxEntry* entry, KyxScanObserver* listener);
    void removeEntry(KyxEntry* entry, bool recursive);
    void getEntries(std::list<KyxEntry*>& entries) const;

    // Takes ownership on success only.
    bool addFolder(KyxViewFolder* folder);
    bool removeFolder(const std::string& name, bool recursive);
    KyxViewFolder* createFolderPath(const KyxPath& path, unsigned depth = 0);
    KyxViewFolder* getFolder(const KyxPath& path, unsigned depth = 0);
    void getFolders(std::list<KyxViewFolder*>& folders, bool indirect, bool clear);
    void removeEmptyFolders();

  protected:
    // The base behaviour of clear, safe to call from a destructor.
    void clearFolder();
    void removeOwnEntries();

  private:
    std::string name_;
    std::map<std::string, std::list<KyxEntry*>> entries_;
    std::int32_t entryCount_ = 0;
    std::map<std::string, KyxViewFolder*> folders_;
    KyxViewFolder* parent_ = nullptr;
};

std::ostream& operator<<(std::ostream& os, const KyxViewFolder& folder);

// The root folder of a named view.
class KyxView : public KyxViewFolder {
  public:
    explicit KyxView(const std::string& viewName);

    bool isRoot() const override { return true; }
    virtual void print(std::ostream& os) const;
    virtual std::int32_t getKind() const { return KyxViewKind::None; }
    // True once the view is on disk as it stands.
    virtual bool save();
    virtual void update(KyxEntrySource*) {}
    virtual void remapEntry(KyxEntry*, KyxScanObserver*) {}
    // False when the listener asks to stop.
    virtual bool insertEntry(KyxEntry*, KyxScanObserver*) { return true; }

    const std::string& getViewName() const { return viewName_; }
    bool isModified() const { return modified_; }
    void markModified() { modified_ = true; }
    void markNotModified() { modified_ = false; }

    static bool isValidViewName(const std::string& tag);

  private:
    std::string viewName_;
    bool modified_ = false;
};

// The path of one folder name, whatever characters it holds.
KyxPath KyxFolderNamePath(const std::string& name);

// Every (entry, folder) pair that folders hold is recorded in the view
// manager's entry index; these two are defined with the manager, which folders
// know no more of.
void KyxIndexEntryFolder(KyxEntry* entry, KyxViewFolder* folder);
void KyxUnindexEntryFolder(KyxEntry* entry, KyxViewFolder* folder);
