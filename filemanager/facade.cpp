/*
 * Implements the core's static entry point over one process-wide state that holds the
 * physical-directory pool, the preferences, the property registry, the launcher, the type manager
 * and the registered sorters. init opens the traces and shuts down whatever an earlier start left.
 * It then installs a new pool as the view manager's entry source, reads the preferences, hooks
 * their listeners and resets the pool from the current path map. The facade mutex only guards
 * swapping these objects in and out, while work the core's threads can reach runs under the core
 * lock. shutdown frees in a fixed order, and the pool goes first.
 */
#include "filemanager/facade.h"

#include "base/environ.h"
#include "base/mutex.h"
#include "base/output_stream.h"
#include "base/path.h"
#include "base/string_utils.h"
#include "base/trace_scope.h"
#include "base/value.h"
#include "base/wildcard.h"
#include "filemanager/entry.h"
#include "filemanager/entry_property.h"
#include "filemanager/entry_repository.h"
#include "filemanager/filter_comparison.h"
#include "filemanager/launcher.h"
#include "filemanager/log_stream.h"
#include "filemanager/physical_dirs.h"
#include "filemanager/physical_view.h"
#include "filemanager/type_manager.h"
#include "filemanager/view_manager.h"

#include <fstream>
#include <map>
#include <memory>
#include <mutex>

namespace {

// A circular trace file of at most this many lines when the preferences name none.
constexpr int kDefaultTraceLines = 10000;

// The core's state. Made once and never freed, like the singletons it holds
// unless a shut-down frees them: nothing is torn down behind the threads'
// backs at process exit.
struct FacadeState {
    // Guards the making and freeing of the singletons.
    std::recursive_mutex mutex;
    // Null before init and after shutdown; getPhysicalDirs throws then rather than making one.
    std::unique_ptr<KyxPhysicalDirs> pool;
    std::unique_ptr<KyxEnviron> environ;
    std::unique_ptr<KyxEntryProperty> properties;
    std::unique_ptr<KyxLauncher> launcher;
    std::unique_ptr<KyxTypeManager> types;
    // Owned raw pointers, deleted one by one by shutdown.
    std::map<std::string, KyxSorter*> sorters;
    // Lets openTraces and closeTraces be called more than once, with only the first of each taking
    // effect.
    bool tracesOpen = false;
};

FacadeState& facade() {
    // The function-local static makes this first allocation thread-safe.
    static FacadeState* state = new FacadeState;
    return *state;
}

std::string nativePath(const char* text) { return KyxToNativeSeparators(text); }

// Tags the trace line with this file and the caller's line, so each shutdown step shows where it
// began.
void logStep(const char* message, int line) {
    VwFileLine(vwout(), __FILE__, line) << message << vwendl;
}

// The singleton, made on first use with the maker.
template <typename T, typename Make>
T& singleton(std::unique_ptr<T> FacadeState::*member, Make make) {
    // The maker runs under the facade mutex, which is recursive, so a maker may ask for another
    // singleton on the same thread; two threads asking together get the same object.
    FacadeState& state = facade();
    std::lock_guard lock(state.mutex);
    std::unique_ptr<T>& held = state.*member;
    if (!held) held = make();
    return *held;
}

// Frees a singleton that exists, after its message; `release` runs first.
template <typename T, typename Release>
void freeSingleton(std::unique_ptr<T> FacadeState::*member, const char* message, int line,
                   Release release) {
    logStep(message, line);
    // The object leaves the state under the lock but is released and destroyed after it, so
    // neither `release` nor the destructor holds the facade mutex; a getter called meanwhile finds
    // the slot empty and makes a fresh one.
    FacadeState& state = facade();
    std::unique_ptr<T> held;
    {
        std::lock_guard lock(state.mutex);
        held = std::move(state.*member);
    }
    // `held` is destroyed only when the function returns, so `release` can still unhook the object
    // from whatever points to it.
    if (held) release(*held);
}

void shutDownPool() {
    logStep("Clearing physical directories repository.", __LINE__);
    FacadeState& state = facade();
    std::unique_ptr<KyxPhysicalDirs> pool;
    {
        std::lock_guard lock(state.mutex);
        pool = std::move(state.pool);
    }
    // Nothing to stop when init never ran or a shutdown came first.
    if (!pool) return;
    // Both threads stopped before the directories go, and outside the core
    // lock, which they take.
    pool->stopUpdateLoop();
    pool->stopFileSystemChangeNotification();
    pool->clear();
    // The entry source is cleared under the core lock, and the pool destroyed while that lock is
    // still held.
    KyxScopedLock lock(KyxCoreLock);
    KyxViewManager::instance().setEntrySource(nullptr);
    pool.reset();
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const KyxSorter&) { return os << "<ostream-not-impl>"; }

void Kyx::openTraces() {
    FacadeState& state = facade();
    std::lock_guard lock(state.mutex);
    if (state.tracesOpen) return;
    VwIoInit(false, true, nativePath("trace/kyx.dbg"), "", "", true);
    KyxRedirectLog(nativePath("trace/kyx.log"));
    state.tracesOpen = true;
}

void Kyx::closeTraces() {
    FacadeState& state = facade();
    std::lock_guard lock(state.mutex);
    if (!state.tracesOpen) return;
    // Undoes openTraces in reverse order: the log redirection first, then the trace output.
    KyxRestoreLog();
    VwIoTerminate();
    state.tracesOpen = false;
}

void Kyx::init() {
    openTraces();
    // A second init is a restart: the earlier pool, singletons and sorters are freed, and the
    // entry repositories are saved and removed, before the new pool is made.
    shutdown();
    auto pool = std::make_unique<KyxPhysicalDirs>();
    // The view manager gets the pool as its entry source before the pool is published in the
    // state.
    KyxViewManager::instance().setEntrySource(pool.get());
    {
        FacadeState& state = facade();
        std::lock_guard lock(state.mutex);
        state.pool = std::move(pool);
    }
    // Makes the preferences on first use, which also hands them to the view manager.
    KyxEnviron& environ = getEnviron();
    environ.defaultPreferences();
    // After the file was read: its values start nothing.
    environ.addChangeListener("DynamicUpdate", onDynamicUpdate);
    environ.addChangeListener("ExtCase", onExtCase);
    environ.addChangeListener("NameCase", onNameCase);
    vwout().setThreshold(VwLevelFromName(environ.getPreference("TraceLevel")));
    // Without a maximum every line would start a new file.
    const int maxLines = environ.getPreferenceInt("TraceMaxLineCount");
    // Example: a TraceMaxLineCount of 0 or below gives 10000 lines; 500 gives 500.
    vwout().setCircular(maxLines > 0 ? maxLines : kDefaultTraceLines, nativePath("trace/kyx.dbg"));
    // Loads the launcher and type manager from conf before the physical views are registered.
    reread();
    VwFileLine(vwout(), __FILE__, __LINE__) << "Init factory." << vwendl;
    {
        KyxScopedLock lock(KyxCoreLock);
        KyxRegisterPhysicalViews(getViewManager());
    }
    std::string mapName;
    try {
        mapName = getCurrentPathMap();
    } catch (int) {
        // No "conf" folder: no path map.
    }
    // The map name is empty when conf holds no path map or getCurrentPathMap threw.
    getPhysicalDirs().reset(mapName);
}

void Kyx::reread() {
    VwTraceScope scope("Kyx::reread", __FILE__, __LINE__, VwLevelApp1);
    KyxScopedLock lock(KyxCoreLock);
    // Makes either object first if absent, so reread also works before anything asked for them.
    getLauncher().reset(nativePath("./conf/app.ini"));
    getTypeManager().reset(nativePath("./conf/type.ini"));
}

void Kyx::update(const std::string& viewTag) {
    VwTraceScope scope("Kyx::update", __FILE__, __LINE__, VwLevelApp0);
    VwFileLine(vwout(), __FILE__, __LINE__) << "view_tag=\"" << viewTag << "\" " << vwendl;
    KyxScopedLock lock(KyxCoreLock);
    if (!viewTag.empty()) {
        getViewManager().deleteView(viewTag);
        return;
    }
    VwFileLine(vwout(), __FILE__, __LINE__) << "Update all the physical directories." << vwendl;
    getPhysicalDirs().doUpdate(true, true);
}

void Kyx::dump() {
    VwTraceScope scope("Kyx::dump", __FILE__, __LINE__, VwLevelApp1);
    const std::string fileName = nativePath("trace/kyxdump_.trc");
    // Truncates the last dump; a file that cannot be opened is only reported.
    std::ofstream file(fileName, std::ios::out | std::ios::trunc);
    if (!file) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "Cannot open the file: " << VwQuote(fileName) << vwendl;
        return;
    }
    VwFileLine(vwout(), __FILE__, __LINE__) << "Dump into file: " << VwQuote(fileName) << vwendl;
    // Example: after shutdown getEnviron makes fresh preferences and they are written, then
    // getPhysicalDirs throws 0, so the pool and views are not dumped and the error is logged; the
    // core lock is released as the exception leaves the block.
    try {
        KyxScopedLock lock(KyxCoreLock);
        getEnviron().dump(file);
        getPhysicalDirs().dump(file);
        getViewManager().dump(file);
    } catch (int) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "Unexpected exception during the dump." << vwendl;
    }
}

void Kyx::shutdown() {
    VwTraceScope scope("Kyx::shutdown", __FILE__, __LINE__, VwLevelApp0);
    vwout() << vwendl;
    shutDownPool();
    // Each release step unhooks the object from the global pointing to it before it is destroyed:
    // the view manager's environment here, the user property registry below.
    freeSingleton(&FacadeState::environ, "Clearing environment (preferences).", __LINE__,
                  [](KyxEnviron&) { KyxViewManager::instance().setEnviron(nullptr); });
    logStep("Clearing the view manager.", __LINE__);
    {
        KyxScopedLock lock(KyxCoreLock);
        // The view manager is only emptied, not freed.
        KyxViewManager::instance().clear();
    }
    freeSingleton(&FacadeState::properties, "Clearing the property manager.", __LINE__,
                  [](KyxEntryProperty&) { KyxSetUserPropertyRegistry(nullptr); });
    freeSingleton(&FacadeState::launcher, "Clearing the application launcher.", __LINE__,
                  [](KyxLauncher&) {});
    freeSingleton(&FacadeState::types, "Clearing the type manager.", __LINE__,
                  [](KyxTypeManager&) {});
    logStep("Clearing the sorter repository.", __LINE__);
    {
        FacadeState& state = facade();
        std::lock_guard lock(state.mutex);
        for (const auto& [name, sorter] : state.sorters) delete sorter;
        state.sorters.clear();
    }
    logStep("Clearing the entry repositories.", __LINE__);
    // Saved before removal, so the records are on disk before their repositories go.
    KyxEntryRepository::saveAll();
    KyxEntryRepository::removeAll();
}

void Kyx::getAllPathMapFiles(std::list<std::string>& names) {
    VwTraceScope scope("Kyx::getAllPathMapFiles", __FILE__, __LINE__, VwLevelApp1);
    names.clear();
    KyxScopedLock lock(KyxCoreLock);
    // A local directory object, apart from the pool, scanned here and destroyed on return.
    KyxStandAlonePhysicalDirectory conf(KyxPath(nativePath("conf")), false);
    conf.update(true, false);
    std::list<KyxEntry*> entries;
    conf.getEntries(entries, KyxWildcard("*.fpm", true), true);
    for (const KyxEntry* entry : entries) names.push_back(entry->getShortName());
    VwFileLine(vwout(), __FILE__, __LINE__) << "Returned " << names.size() << " files." << vwendl;
}

std::string Kyx::getCurrentPathMap() {
    VwTraceScope scope("Kyx::getCurrentPathMap", __FILE__, __LINE__, VwLevelApp1);
    std::list<std::string> names;
    getAllPathMapFiles(names);
    if (names.empty()) return {};
    const std::string current = getEnviron().getPreference("CurrentPathMap");
    if (current.empty()) return {};
    // Example: with a.fpm and b.fpm in conf, a preference of b.fpm returns b.fpm; c.fpm logs the
    // message and returns a.fpm, the first listed; no files or an empty preference return an empty
    // name.
    for (const std::string& name : names)
        if (name == current) return current;
    const std::string message =
        "The current path map: " + current + " no more exist in the repository.";
    KyxLog() << message << std::endl;
    VwFileLine(vwerr(), __FILE__, __LINE__) << message << vwendl;
    return names.front();
}

KyxPhysicalDirs& Kyx::getPhysicalDirs() {
    FacadeState& state = facade();
    std::lock_guard lock(state.mutex);
    // Only init makes the pool; the reference is returned after the facade lock is released.
    if (!state.pool) throw 0;
    return *state.pool;
}

KyxEnviron& Kyx::getEnviron() {
    return singleton(&FacadeState::environ, [] {
        auto environ = std::make_unique<KyxEnviron>();
        // The physical views read their case preferences there.
        KyxViewManager::instance().setEnviron(environ.get());
        return environ;
    });
}

KyxViewManager& Kyx::getViewManager() { return KyxViewManager::instance(); }

KyxEntryProperty& Kyx::getPropertyManager() {
    return singleton(&FacadeState::properties, [] {
        auto properties = std::make_unique<KyxEntryProperty>();
        // The registry is set as soon as the manager exists, and shutdown unsets it before freeing
        // it.
        KyxSetUserPropertyRegistry(properties.get());
        return properties;
    });
}

KyxLauncher& Kyx::getLauncher() {
    return singleton(&FacadeState::launcher, [] { return std::make_unique<KyxLauncher>(); });
}

KyxTypeManager& Kyx::getTypeManager() {
    return singleton(&FacadeState::types, [] { return std::make_unique<KyxTypeManager>(); });
}

void Kyx::registerSorter(const std::string& name, KyxSorter* sorter) {
    // Nothing is registered, so a sorter already under that name stays.
    if (!sorter) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "The sorter is null." << vwendl;
        return;
    }
    FacadeState& state = facade();
    std::lock_guard lock(state.mutex);
    state.sorters[name] = sorter;
}

KyxSorter* Kyx::getSorter(const std::string& name) {
    FacadeState& state = facade();
    std::lock_guard lock(state.mutex);
    const auto found = state.sorters.find(name);
    return found == state.sorters.end() ? nullptr : found->second;
}

void Kyx::onDynamicUpdate(const std::string& value) {
    KyxPhysicalDirs& pool = getPhysicalDirs();
    // Throws 0 through getPhysicalDirs when there is no pool; the polling period is read anew at
    // each switch to true.
    if (VwValue(value).isTrue()) {
        pool.beginUpdateLoop(getEnviron().getPreferenceInt("DynamicUpdatePollingPeriod"));
    } else {
        pool.stopUpdateLoop();
    }
}

// The views that name their folders by the case preference are made afresh.
void Kyx::onExtCase(const std::string&) {
    KyxScopedLock lock(KyxCoreLock);
    getViewManager().deleteView("Ext");
}

// The same for the view tagged "Name"; the value itself is unused.
void Kyx::onNameCase(const std::string&) {
    KyxScopedLock lock(KyxCoreLock);
    getViewManager().deleteView("Name");
}
