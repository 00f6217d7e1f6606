/*
 * Keeps ZuvApplication objects in a process-wide registry by key, made on first request under a
 * mutex and released together with the model's process-wide repositories. Each object hooks its
 * own listener to its notifier, fills its colour table with the database palette at two bases, and
 * registers its HTML navigation under kind 3. getNavigation resolves kind 0 from the workspace
 * setting and falls back to the HTML navigation. Each notification is stamped with the generation
 * and unique name of the databases of both its identifiers, and a delivered batch clears every
 * database's removal record. The event tree is built on first request and rebuilt later only when
 * it already exists.
 */
#include "timeline/model/application.h"

#include "base/date_record.h"
#include "base/message_sink.h"
#include "base/output_stream.h"
#include "dates/dictionary_repository.h"
#include "dates/language_registry.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/html_navigation.h"
#include "timeline/storage/repository.h"
#include "timeline/views/bar_style.h"
#include "timeline/views/event_tree.h"
#include "timeline/views/gui_context.h"
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/time_unit.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

struct ApplicationRegistry {
    // Serialises getInstance and releaseInstances over the map.
    std::mutex guard;
    std::map<int, std::unique_ptr<ZuvApplication>> applications;
};

// Lives until the end of the process, so that no application object is
// destroyed while static objects of other files may still reach it.
ApplicationRegistry& registry() {
    static ApplicationRegistry* applications = new ApplicationRegistry();
    return *applications;
}

// The same eight colours serve as the database colours and their alternates.
constexpr int kColorBase = 1000;
constexpr int kAltColorBase = 1050;
constexpr int kDatabaseColorCount = 8;
const ZuvColor kDatabaseColors[kDatabaseColorCount] = {
    {0, 0, 0},      {255, 136, 17}, {255, 177, 62}, {255, 111, 62},
    {153, 255, 62}, {1, 223, 235},  {87, 165, 221}, {181, 176, 255},
};

// Database ids past the palette share its last colour.
int colorOffset(const ZuvUIdent& ident) {
    // For example, dbid 3 gives offset 3 (colour ids 1003 and 1053), while dbid 12 or -1 gives
    // offset 7 (ids 1007 and 1057).
    const int dbid = ident.getDbid();
    return dbid >= 0 && dbid < kDatabaseColorCount ? dbid : kDatabaseColorCount - 1;
}

const std::string kDumpRule(39, '=');

// What the database of the identifier is now; none when it is not open.
ZuvDatabaseStamp stampOf(const ZuvDatabaseGroup& group, const ZuvUIdent& ident) {
    const auto found = group.getDatabases().find(ident.getDbid());
    if (found == group.getDatabases().end()) return ZuvDatabaseStamp();
    return ZuvDatabaseStamp{found->second.getGeneration(), found->second.getUriName()};
}

}  // namespace

ZuvApplication* ZuvApplication::getInstance(int key) {
    ApplicationRegistry& instances = registry();
    std::lock_guard<std::mutex> lock(instances.guard);
    // operator[] adds an empty slot for a new key; it is filled while the lock is still held, so
    // two threads asking for one key get the same object.
    std::unique_ptr<ZuvApplication>& application = instances.applications[key];
    if (application == nullptr) {
        application.reset(new ZuvApplication(key));
    }
    return application.get();
}

void ZuvApplication::releaseInstances() {
    ZuvRepository::releaseInstance();
    ZuvPropertyManager::releaseInstance();
    ZuvOVCacheRepository::releaseInstance();
    GBarStyle::releaseStyles();
    ApplicationRegistry& instances = registry();
    std::lock_guard<std::mutex> lock(instances.guard);
    // In key order, each while the others are still registered.
    for (auto& entry : instances.applications) entry.second.reset();
    // Drops the emptied slots, so the next getInstance of any key makes a new object.
    instances.applications.clear();
}

// The object under key 0 drives the dates; made afresh, it gives them the
// languages as they are now and no home directory.
ZuvApplication::ZuvApplication(int key)
    : listener(*this), dates(key == 0 ? ZuvDatesContext::current() : ownDates) {
    dates.reset();
    GTimeUnit::createUnits();
    // The model's own listener, which applies each delivered batch's edits to the databases.
    addListener(&listener, true);
    storeDefaultColors();
    htmlNavigation = std::make_unique<ZuvHtmlNavigation>();
    // The map holds only a borrowed pointer; clear() erases this entry before destroying the
    // navigation.
    navigations[ZUV_NAVIGATION_HTML] = htmlNavigation.get();
}

// The event tree and the HTML navigation go with the object, whether or not
// clear() ran.
ZuvApplication::~ZuvApplication() {
    // Pairs with createUnits in the constructor.
    GTimeUnit::releaseUnits();
    ZuvNotifier::clear();
}

void ZuvApplication::storeDefaultColors() {
    for (int base : {kColorBase, kAltColorBase}) {
        for (int offset = 0; offset < kDatabaseColorCount; ++offset) {
            // With offset 1, ids 1001 and 1051 both get {255, 136, 17}.
            colors[base + offset] = kDatabaseColors[offset];
        }
    }
}

void ZuvApplication::setCurrentLanguage(int languageId) {
    // Logs the language that the repository answers as now current.
    const int current =
        ZuvDictionaryRepository::instance()->changeCurrentLanguage(dates, languageId);
    vwlog() << VwDate() << ": SET CURRENT LANGUAGE " << ZuvGetLanguageCode(current) << vwendl;
}

void ZuvApplication::setDefaultLanguage(int languageId) {
    dates.setDefaultLanguage(languageId);
    vwlog() << VwDate() << ": SET DEFAULT LANGUAGE " << ZuvGetLanguageCode(languageId) << vwendl;
}

int ZuvApplication::getDatabaseColorId(const ZuvUIdent& ident) const {
    return kColorBase + colorOffset(ident);
}

int ZuvApplication::getDatabaseAltColorId(const ZuvUIdent& ident) const {
    return kAltColorBase + colorOffset(ident);
}

// operator[] adds an unknown id with a default colour.
ZuvColor& ZuvApplication::getColor(int colorId) { return colors[colorId]; }

bool ZuvApplication::select(const ZuvUIdentPair& pair) {
    // An unchanged selection posts nothing.
    if (pair == selection) return false;
    selection = pair;
    post(ZuvNotification(ZUV_OP_SELECT, pair.getOid(), pair.getPid(), true));
    return true;
}

ZuvEventTree* ZuvApplication::getEventTree() {
    if (eventTree == nullptr) buildEventTree();
    return eventTree.get();
}

void ZuvApplication::buildEventTree() {
    // The old tree is destroyed before the new one is made, so the two never exist at once.
    eventTree.reset();
    eventTree = std::make_unique<ZuvEventTree>(databaseGroup);
}

ZuvNavigation* ZuvApplication::getNavigation(int kind) {
    if (kind == ZUV_NAVIGATION_DEFAULT) {
        ZuvWorkspace& workspace = ZuvGuiContext::getInstance()->getWorkspace();
        // Reads the setting from the first entry of the "main" views.
        const bool external = workspace.getViews()["main"][0].getProperty("ext-browser").isTrue();
        kind = external ? ZUV_NAVIGATION_EXTERNAL : ZUV_NAVIGATION_INTERNAL;
    }
    auto found = navigations.find(kind);
    if (found == navigations.end()) found = navigations.find(ZUV_NAVIGATION_HTML);
    // Null only once the HTML entry is gone as well, as after clear().
    return found == navigations.end() ? nullptr : found->second;
}

ZuvNavigation* ZuvApplication::setNavigation(int kind, ZuvNavigation* navigation) {
    ZuvNavigation*& slot = navigations[kind];
    ZuvNavigation* previous = slot;
    slot = navigation;
    return previous;
}

ZuvInternetSession* ZuvApplication::setInternetSession(ZuvInternetSession* session) {
    ZuvInternetSession* previous = internetSession;
    internetSession = session;
    return previous;
}

ZuvInternetSession* ZuvApplication::getInternetSession() const {
    if (internetSession == nullptr) {
        VwGetMessageSink()->error("Internet session not initialized.", 0);
        throw 0;
    }
    return internetSession;
}

void ZuvApplication::clear() {
    ZuvOVCacheRepository::getInstance()->clear(true);
    databaseGroup.clear();
    // Resets the current database to 0, then empties the selection, which posts SELECT only when
    // something was selected.
    getInstance(0)->setCurrentDatabase(0);
    select(ZuvUIdentPair());
    eventTree.reset();
    // The entry is erased first, so the map never holds a pointer to a destroyed navigation.
    navigations.erase(ZUV_NAVIGATION_HTML);
    htmlNavigation.reset();
}

void ZuvApplication::stamp(ZuvNotification& notification) const {
    const ZuvDatabaseStamp id = stampOf(databaseGroup, notification.getId());
    // The ends of most edits lie in one database, which is looked at once.
    const bool oneDatabase = notification.getPid().getDbid() == notification.getId().getDbid();
    notification.stamp(id, oneDatabase ? id : stampOf(databaseGroup, notification.getPid()));
}

void ZuvApplication::batchDelivered() {
    for (auto& [dbid, database] : databaseGroup.getDatabases()) database.clearRemovalRecord();
}

void ZuvApplication::dump(VwOstream& stream) const {
    stream << kDumpRule << vwendl;
    stream << "UR-DAL Timeline 1.1.5.4,active dbid=" << currentDbid << vwendl;
    databaseGroup.dump(stream);
    stream << vwendl << "Cache repository:" << vwendl;
    stream << *ZuvOVCacheRepository::getInstance() << vwendl;
    stream << kDumpRule << vwendl;
}

void ZuvApplication::refreshEventTree() {
    // A tree that was never built stays unbuilt until getEventTree is called.
    if (eventTree != nullptr) buildEventTree();
}
