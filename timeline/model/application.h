#pragma once

#include "dates/dates_context.h"
#include "timeline/model/application_listener.h"
#include "timeline/model/color.h"
#include "timeline/model/database_group.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/notifications.h"

#include <map>
#include <memory>
#include <string>

class GISBoundingBox;
class GISManifold;
class VwOstream;
class ZuvEventTree;
class ZuvInternetSession;
class ZuvNavigation;
class ZuvProgress;

// Navigation kinds: the front end's own under 1 (external browser) and 2,
// the application's HTML navigation under 3; 0 asks for 1 or 2 by setting.
enum ZuvNavigationKind : int {
    ZUV_NAVIGATION_DEFAULT = 0,
    ZUV_NAVIGATION_EXTERNAL = 1,
    ZUV_NAVIGATION_INTERNAL = 2,
    ZUV_NAVIGATION_HTML = 3,
};

// The root of the timeline model and its change notifier. Application
// objects live in a process-wide registry by key; every caller uses key 0.
// The languages and the home directory of the object under key 0 are those
// the dates library reads.
class ZuvApplication : public ZuvNotifier {
  public:
    // The object under the key, made on first use by whichever thread asks
    // first; never null.
    static ZuvApplication* getInstance(int key);
    // Releases the process-wide repositories the model uses, then every
    // application object in key order; the next getInstance starts afresh.
    static void releaseInstances();

    ZuvApplication(const ZuvApplication&) = delete;
    ZuvApplication& operator=(const ZuvApplication&) = delete;
    ~ZuvApplication();

    int getCurrentLanguage() const { return dates.getCurrentLanguage(); }
    int getDefaultLanguage() const { return dates.getDefaultLanguage(); }
    // Swaps the dictionaries as ZuvDictionaryRepository::changeCurrentLanguage
    // does, and logs the new language.
    void setCurrentLanguage(int languageId);
    void setDefaultLanguage(int languageId);

    std::string getHomeDirectory() const { return dates.getHomeDirectory(); }
    void setHomeDirectory(const std::string& directory) { dates.setHomeDirectory(directory); }

    // The life of databases (database_life_cycle.cpp). Every change is posted,
    // never dispatched, except the end of a reload.
    ZuvDatabaseGroup& getDatabaseGroup() { return databaseGroup; }
    const ZuvDatabaseGroup& getDatabaseGroup() const { return databaseGroup; }
    // Made current, under a name no open database has.
    int newDatabase();
    // Answers the dbid, also when the read failed (the database is then
    // unloaded); 0 when the path is already open. A dbid of 0 adds a
    // database, another one loads that database.
    int openDatabase(const std::string& path, ZuvProgress* progress, int dbid, bool unload);
    // False when the user declined.
    bool closeDatabase(int dbid, bool force, bool unload);
    // False only for a database that was never saved to a file.
    bool reloadDatabase(int dbid, bool unloadOnly, ZuvProgress* progress);
    // The null database while none is current.
    ZuvDatabaseInstance& getCurrentDatabase();
    void setCurrentDatabase(int dbid);
    void setCurrentDatabaseByUri(const std::string& uri);
    int getCurrentDbid() const { return currentDbid; }

    // Colours of each database's objects, by database id.
    int getDatabaseColorId(const ZuvUIdent& ident) const;
    int getDatabaseAltColorId(const ZuvUIdent& ident) const;
    // An id not in the table is added, unset.
    ZuvColor& getColor(int colorId);
    const std::map<int, ZuvColor>& getColors() const { return colors; }

    // Posts SELECT and answers true when the pair differs from the selection.
    bool select(const ZuvUIdentPair& pair);
    const ZuvUIdent& getSelectedObject() const { return selection.getOid(); }
    const ZuvUIdentPair& getSelection() const { return selection; }

    // The events of every open database as a tree, built on first use.
    ZuvEventTree* getEventTree();
    void buildEventTree();
    // Null until built.
    ZuvEventTree* peekEventTree() const { return eventTree.get(); }

    // Kind 0 chooses 1 when the "ext-browser" setting of the "main" view is
    // true, else 2; a kind without navigation falls back to the HTML one.
    ZuvNavigation* getNavigation(int kind);
    // The navigation stays its registrant's; answers the previous one.
    ZuvNavigation* setNavigation(int kind, ZuvNavigation* navigation);

    // The front end's session (not owned); answers the previous one.
    ZuvInternetSession* setInternetSession(ZuvInternetSession* session);
    // Reports "Internet session not initialized." and throws the integer 0
    // when the front end gave none.
    ZuvInternetSession* getInternetSession() const;

    // The GIS objects of a location and of the locations below it, inside the
    // box (application_manifold.cpp). With `rec`, an empty box first becomes
    // the location's bounds and the search starts at its topmost ancestor.
    void getManifold(const ZuvUIdent& ident, GISBoundingBox& box, GISManifold& manifold, bool clear,
                     bool rec);
    // The location's GIS objects, then those of every other location of every
    // open database inside the box (the location's bounds when empty).
    void getManifold2(const ZuvUIdent& ident, GISBoundingBox& box, GISManifold& manifold,
                      bool clear);
    void getParentLocIntersec(const ZuvUIdent& ident, GISManifold& manifold,
                              const GISBoundingBox& box);

    // Closes every database and forgets the caches, the selection, the event
    // tree and the HTML navigation.
    void clear();
    void dump(VwOstream& stream) const;

  protected:
    // With the generation and the unique name of the database of each of
    // its identifiers, by which the listener knows whether the objects named
    // are still there when the notification goes out.
    void stamp(ZuvNotification& notification) const override;
    // What the batch removed has reached every listener: the databases'
    // removal records start again.
    void batchDelivered() override;

  private:
    explicit ZuvApplication(int key);

    void storeDefaultColors();
    void postDatabaseChange(int op, int dbid);
    // The tree holds the objects of the databases: once a database is
    // emptied or gone, a tree that was built is built again.
    void refreshEventTree();

    ZuvApplicationListener listener;
    ZuvDatabaseGroup databaseGroup;
    int currentDbid = 0;
    ZuvUIdentPair selection;
    std::map<int, ZuvColor> colors;
    // The languages and home directory of an object under another key.
    ZuvDatesContext ownDates;
    ZuvDatesContext& dates;
    std::unique_ptr<ZuvEventTree> eventTree;
    std::map<int, ZuvNavigation*> navigations;
    std::unique_ptr<ZuvNavigation> htmlNavigation;
    ZuvInternetSession* internetSession = nullptr;
};
