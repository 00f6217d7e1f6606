/*
 * Creates, opens, loads, closes, reloads and selects the databases of the application's group, and
 * keeps their unique names apart. openDatabase refuses a path whose file another database already
 * holds, and adds a database when given no dbid. It then either records the database as unloaded,
 * or reads it through the repository, makes it current and renames it if its unique name clashes.
 * closeDatabase asks the user unless forced, removes the database and posts the change;
 * reloadDatabase chains an unloading close with an open into the same dbid. A change of current
 * database posts a state change for the one left, when there was one, and for the new one.
 */
#include "timeline/model/database_life_cycle.h"

#include "base/date_record.h"
#include "base/message_sink.h"
#include "base/output_stream.h"
#include "base/text_transcoding.h"
#include "base/trace_scope.h"
#include "dates/time_value.h"
#include "timeline/model/application.h"
#include "timeline/model/null_database.h"
#include "timeline/storage/database_file.h"
#include "timeline/storage/repository.h"

namespace {

// True when some database of the group other than dbid has exactly this unique name; dbid itself
// is skipped, so a database never clashes with its own name.
bool hasOtherDatabaseNamed(const ZuvDatabaseGroup& group, int dbid, const std::string& uri) {
    for (const auto& [other, database] : group.getDatabases()) {
        if (other != dbid && database.getUri() == uri) return true;
    }
    return false;
}

// The file that a load of the database reads: its own file when given its
// own path, wherever the working folder has gone since; else the path, from
// the working folder.
std::string fileToLoad(const ZuvDatabaseInstance& database, const std::string& path) {
    if (path != database.getPath()) return path;
    const std::string own = ZuvOwnFileOf(database);
    // When ZuvOwnFileOf gives an empty text, the path as given is read.
    return own.empty() ? path : own;
}

// Known by the file that the path names, not by its text: one file opened
// under two names, or loaded into a second database, would be two databases,
// each saving over the other's edits.
bool isHeldByAnother(const ZuvDatabaseGroup& group, const std::string& path,
                     const ZuvDatabaseInstance* loading) {
    // An open passes no loading database and the path is checked as written; a load first resolves
    // the file through fileToLoad.
    const std::string file = loading ? fileToLoad(*loading, path) : path;
    return ZuvDatabaseHolding(group, file, loading) != nullptr;
}

std::string nowAsText() {
    ZuvTime now;
    // The time is cut to whole seconds, matching the format, which has no fraction; the wide
    // result is turned into a narrow string.
    now.setNow(ZuvTimeUnit::SECOND);
    return VwWideToLocal(now.format("YYYY/MM/DD HH24:MI:SS"));
}

bool userAgrees(const std::string& question) { return VwGetMessageSink()->ask(question, 0); }

}  // namespace

std::string ZuvNewDatabaseName(const ZuvDatabaseGroup& group) {
    // Example: with "New Database 1" and "New Database 2" open and the counter at 1, the loop
    // moves the counter to 3 and returns "New Database 3"; the next call starts from 3.
    static int counter = 1;
    std::string name = "New Database " + std::to_string(counter);
    while (group.hasDatabaseUri(name)) name = "New Database " + std::to_string(++counter);
    return name;
}

// Checked again against every other database after each change, so that a
// name made unique never clashes with one passed over earlier.
std::string ZuvUniqueDatabaseName(const ZuvDatabaseGroup& group, int dbid, const std::string& uri) {
    std::string candidate = uri;
    // Each candidate is built from the original name, not from the last one. Example: with other
    // databases named "a" and "a/1", suffix 1 gives "a/1", which is taken, and suffix 2 gives
    // "a/2".
    for (int suffix = 1; hasOtherDatabaseNamed(group, dbid, candidate); ++suffix) {
        candidate = uri + "/" + std::to_string(suffix);
    }
    return candidate;
}

bool ZuvGiveUniqueName(ZuvDatabaseGroup& group, ZuvDatabaseInstance& database) {
    const int dbid = database.getDbid();
    // The database must be the very object the group files under its dbid: one not in the group,
    // or another object with the same dbid, is left as it is.
    if (!group.hasDatabase(dbid) || &group.findDatabase(dbid) != &database) return false;
    const std::string uri = database.getUri();
    const std::string unique = ZuvUniqueDatabaseName(group, dbid, uri);
    if (unique == uri) return false;
    // References and mirrors naming the old name follow to the new one, and the mirrors are
    // refiled under it.
    database.renameDatabase(uri, unique);
    database.setUri(unique);
    database.setSaved();
    VwGetMessageSink()->warning(
        "An open database has the same unique name as the one you are loading.\nChange "
        "unique name as " +
            unique +
            ".\nIf you save the database, then the change will be definitive.\nYou can also "
            "set a different unique name in the database properties.",
        0);
    return true;
}

int ZuvApplication::newDatabase() {
    const int dbid = databaseGroup.addDatabase(ZuvNewDatabaseName(databaseGroup));
    databaseGroup.findDatabase(dbid).getProperties().add(
        "creation date", ZuvPropertyValue(VwValue(nowAsText()), true, true, false));
    // The creation is posted before the database becomes current, so listeners learn of it before
    // its state change.
    postDatabaseChange(ZUV_OP_CREATE, dbid);
    setCurrentDatabase(dbid);
    return dbid;
}

int ZuvApplication::openDatabase(const std::string& path, ZuvProgress* progress, int dbid,
                                 bool unload) {
    VwTraceScope trace("\"ZuvApplication::openDatabase\"", __FILE__, __LINE__, 100);
    vwout() << "dbpath=\"" << path << "\" dbid0=\"" << dbid << "\" unload=\"" << unload << "\" "
            << vwendl;
    vwlog() << VwDate() << ": " << (dbid == 0 ? "OPEN DATABASE " : "LOAD DATABASE ") << path
            << vwendl;
    // dbid 0 means an open into a new database; any other dbid is a load into that existing
    // database, which the holding check resolves through fileToLoad.
    const ZuvDatabaseInstance* loading = dbid == 0 ? nullptr : &databaseGroup.findDatabase(dbid);
    // An empty path skips the check and makes a new database.
    if (!path.empty() && isHeldByAnother(databaseGroup, path, loading)) {
        ZuvReportAlreadyOpen(path);
        // 0 tells the caller that nothing was added.
        return 0;
    }
    // Added with an empty unique name.
    if (dbid == 0) dbid = databaseGroup.addDatabase("");
    ZuvDatabaseInstance& database = databaseGroup.findDatabase(dbid);
    database.setPath(path);
    if (unload) {
        // An unload reads nothing: the file is recorded as held, and the database is marked saved,
        // not new and unloaded.
        ZuvRecordHeldFile(database);
        database.setNew(false);
        database.setUnloaded(true);
        database.setSaved();
        return dbid;
    }
    if (path.empty()) {
        database.setNew(true);
    } else {
        const bool read = ZuvRepository::getInstance()->read(database, progress);
        // The read emptied the database first, whatever its outcome.
        refreshEventTree();
        // A failed read still returns the dbid; the database stays in the group but is not made
        // current.
        if (!read) return dbid;
        // The flags are set after a successful read, so the content just read counts as saved, not
        // new and loaded.
        database.setPath(path);
        database.setSaved();
        database.setNew(false);
        database.setUnloaded(false);
        database.autoSize();
        setCurrentDatabase(dbid);
    }
    // Runs for new and read databases alike; an unload returned earlier and a failed read too.
    ZuvGiveUniqueName(databaseGroup, database);
    return dbid;
}

bool ZuvApplication::closeDatabase(int dbid, bool force, bool unload) {
    // force skips both questions; an unload skips only the question about the active database, and
    // still asks about unsaved modifications.
    if (!force && !unload && dbid == currentDbid &&
        !userAgrees("Do you really wan't to close the active database?")) {
        return false;
    }
    ZuvDatabaseInstance& database = databaseGroup.findDatabase(dbid);
    if (!force && database.isModified() &&
        !userAgrees("The database has been modified.\nDo you really want to close it without "
                    "saving the modifications?")) {
        return false;
    }
    vwlog() << VwDate() << ": " << (unload ? "UNLOAD DATABASE: " : "CLOSE DATABASE: ") << dbid
            << " " << database.getUri() << " " << database.getPath() << vwendl;
    // The dbid returned is used only when the closed database was current.
    const int lowest = databaseGroup.removeDatabase(dbid, unload);
    refreshEventTree();
    // An unload is posted as a reload, a close as a delete; an unload stops here, keeping the
    // selection and the current database.
    postDatabaseChange(unload ? ZUV_OP_RELOAD : ZUV_OP_DELETE, dbid);
    if (unload) return true;
    // A selection inside the closed database is cleared by selecting an empty pair.
    if (selection.getOid().getDbid() == dbid) select(ZuvUIdentPair());
    if (dbid == currentDbid) setCurrentDatabase(lowest);
    return true;
}

// Only the reloaded database is marked saved: the others keep their unsaved
// changes, and the question that protects them at close.
bool ZuvApplication::reloadDatabase(int dbid, bool unloadOnly, ZuvProgress* progress) {
    ZuvDatabaseInstance& database = databaseGroup.findDatabase(dbid);
    // A new database has no file to read back.
    if (database.isNew()) {
        VwGetMessageSink()->warning("Cannot unload instance of newly created database.", 0);
        return false;
    }
    const std::string path = database.getPath();
    vwlog() << VwDate() << ": RELOAD DATABASE " << path << vwendl;
    // The close is not forced; if the user refuses, nothing changes, and the method returns true
    // all the same. It returns false only for a new database.
    if (closeDatabase(dbid, false, true)) {
        if (!unloadOnly) {
            // Opened into the same dbid, without unload, so the file is read again into the kept
            // database.
            openDatabase(path, progress, dbid, false);
            database.setSaved();
        }
        // Views are reset after an unload alone as well as after a full reload.
        postAndDispatch(ZuvNotification(ZUV_OP_RESET_VIEWS, ZuvUIdent(), ZuvUIdent(), true),
                        nullptr);
    }
    return true;
}

ZuvDatabaseInstance& ZuvApplication::getCurrentDatabase() {
    // With no current database, the shared null database is given, so callers always receive an
    // object.
    if (currentDbid == 0) return ZuvNullDatabase::instance();
    return databaseGroup.findDatabase(currentDbid);
}

void ZuvApplication::setCurrentDatabase(int dbid) {
    // Setting the current database to itself posts nothing.
    if (dbid == currentDbid) return;
    vwlog() << VwDate() << ": SET CURRENT DATABASE: " << currentDbid << " -> " << dbid << vwendl;
    if (currentDbid != 0) postDatabaseChange(ZUV_OP_STATE_CHANGED, currentDbid);
    currentDbid = dbid;
    postDatabaseChange(ZUV_OP_STATE_CHANGED, dbid);
}

void ZuvApplication::setCurrentDatabaseByUri(const std::string& uri) {
    const int dbid = databaseGroup.getDbidByUri(uri);
    // An unknown uri, which gives dbid 0, leaves the current database as it is.
    if (dbid != 0) setCurrentDatabase(dbid);
}

void ZuvApplication::postDatabaseChange(int op, int dbid) {
    // The subject is the database itself: an identifier of kind ZUV_DB with lid 0.
    post(ZuvNotification(op, ZuvUIdent(dbid, 0, ZUV_DB), ZuvUIdent(), true));
}
