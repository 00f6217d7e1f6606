#pragma once

#include <list>
#include <ostream>
#include <string>

class KyxEntryProperty;
class KyxEnviron;
class KyxLauncher;
class KyxPhysicalDirs;
class KyxTypeManager;
class KyxViewManager;

// What the front end registers to sort entries; the core defines none and
// only keeps, answers and frees them.
class KyxSorter {
  public:
    virtual ~KyxSorter() = default;
};

// A sorter has no text form.
std::ostream& operator<<(std::ostream& os, const KyxSorter& sorter);

// The entry point and owner of the file-manager core: it starts the core from
// its configuration files (a restart first shuts everything down), updates
// it, dumps it and shuts it down, and gives every part of the core its
// singletons. Its operations run on the front end's thread; they take the
// core lock where they reach what the core's threads use, and stop those
// threads before they free anything the threads reach. None of them may be
// called while holding the core lock. The preferences have no lock of their
// own: while the threads run, the front end changes those that views read
// ("ExtCase", "NameCase") under the core lock; "DynamicUpdate" outside it,
// since its listener waits for the update thread.
class Kyx {
  public:
    Kyx() = delete;

    static void init();
    static void reread();
    // An empty tag forces an update of every directory; another tag only
    // drops that view from the cache, to be made afresh when next asked for.
    static void update(const std::string& viewTag);
    // Into "trace/kyxdump_.trc", replacing the last dump.
    static void dump();
    static void shutdown();

    static std::string getCurrentPathMap();
    // The names of the path-map files of "conf", in name order.
    static void getAllPathMapFiles(std::list<std::string>& names);

    static void openTraces();
    static void closeTraces();

    // Throws the integer 0 when the core has no pool.
    static KyxPhysicalDirs& getPhysicalDirs();
    // The other singletons are made on first use.
    static KyxEnviron& getEnviron();
    static KyxViewManager& getViewManager();
    static KyxEntryProperty& getPropertyManager();
    static KyxLauncher& getLauncher();
    static KyxTypeManager& getTypeManager();

    // Takes ownership of the sorter; one registered before under the name is
    // replaced without being freed.
    static void registerSorter(const std::string& name, KyxSorter* sorter);
    static KyxSorter* getSorter(const std::string& name);

    // Listeners of the preferences "DynamicUpdate", "ExtCase" and "NameCase".
    static void onDynamicUpdate(const std::string& value);
    static void onExtCase(const std::string& value);
    static void onNameCase(const std::string& value);
};
