/*
 * Drives the application with person edits posted as notifications while its databases are opened,
 * closed, unloaded, reloaded, read again and renamed, and dispatch is suspended and resumed; the
 * result is checked against an oracle. The oracle, open_, keeps one Contents per dbid, with a
 * serial that changes on each read or unload. Each posted edit remembers the serial and name its
 * ends named. deliver makes an edit only while those contents remain and, for add or link, both
 * persons exist; otherwise it counts the edit as skipped, with the expected warning. After each
 * round, compare matches databases, persons, references, warnings and the queue, and the first
 * fault ends the run with the log.
 */
#include "timeline/support/waiting_edits_check.h"

#include "support/capturing_sink.h"
#include "support/draw.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/notifications.h"
#include "timeline/model/object_folder.h"
#include "timeline/support/random_model.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace urdal::test {
namespace {

// The file's name within the check's folder, and the unique name written into it.
struct PersonsFile {
    const char* name;
    const char* uname;
};

// The twin keeps the unique name of farA, as a copy of its file saved
// elsewhere does: opened beside it, it takes a name of its own.
constexpr std::array<PersonsFile, 4> kFiles = {
    PersonsFile{"home.udx", "home"},
    PersonsFile{"farA.udx", "farA"},
    PersonsFile{"farB.udx", "farB"},
    PersonsFile{"twin.udx", "farA"},
};

constexpr int kRounds = 12;

ZuvApplication& application() { return *ZuvApplication::getInstance(0); }

// A reference as a holder keeps it: the holder's kind and id, the unique
// name of the target's database, the target's kind and id, and the
// connection.
using Held = std::tuple<int, int, std::string, int, int, int>;

// The contents of one dbid, from one read of its file, or unloaded.
struct Contents {
    // The oracle's own number for the contents, new with each read and unload.
    int serial = 0;
    // Index into kFiles. It is kept across unloads so that a reload or a read again takes the same
    // file, and openFile skips every file whose index any entry holds.
    size_t file = 0;
    bool unloaded = false;
    // The unique name the application gave on reading, or the one a rename wrote; empty while
    // unloaded.
    std::string name;
    // Empty while unloaded, so no person of an unloaded database is drawn as loaded.
    std::set<int> persons;
    // A multiset, because a repeated add or link keeps both references; a read starts it empty, as
    // the files written hold none.
    std::multiset<Held> references;
};

// An end of an edit as it was posted: the identifier, and the contents it
// named (none: serial 0) under the name they had then.
struct PostedEnd {
    ZuvUIdent ident;
    int serial = 0;
    // Used only to word the warning, so a warning names a database by the name it had when the
    // edit was posted, even after a rename.
    std::string name;
};

struct PostedEdit {
    int op;
    PostedEnd object;
    PostedEnd parent;
};

// Changes the world once, in the middle of the next dispatch that reaches
// it: put in front of the application's own listener, before the batch is
// applied.
class SteppingInListener : public ZuvListener {
  public:
    // The step is taken out before it runs, so it runs once even if the dispatch reaches this
    // listener again; with no step armed, the listener does nothing.
    void update(const ZuvNotificationBatch&, ZuvListener*) override {
        if (step) std::exchange(step, nullptr)();
    }
    std::function<void()> step;
};

// The wording must match the application's warning exactly, since compare checks the two lists of
// warnings as strings.
std::string describe(const PostedEnd& end) {
    const std::string person = "person:" + std::to_string(end.ident.getLid());
    if (end.serial == 0) return person + " of a database not open";
    if (end.name.empty()) return person + " of a database without a unique name";
    return person + " of \"" + end.name + "\"";
}

class WaitingEdits {
  public:
    WaitingEdits(uint64_t seed, const std::filesystem::path& folder)
        : draw_(seed), seed_(seed), folder_(folder / ("waiting-edits-" + std::to_string(seed))) {}

    WaitingEditsCheck run() {
        // The files come first, since the opens below read them.
        writeFiles();
        application().addListener(&steppingIn_, false);
        for (int i = draw_.between(1, 3); i > 0; --i) openFile();
        // No round runs after a fault, as fault keeps only the first.
        for (int round = 0; round < kRounds && faults_.empty(); ++round) runRound();
        // Removed before returning, so the application keeps no pointer to this member once the
        // object is gone.
        application().removeListener(&steppingIn_);
        return WaitingEditsCheck{faults_, made_, skipped_};
    }
    ~WaitingEdits() {
        // Errors while removing the folder are ignored.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    WaitingEdits(const WaitingEdits&) = delete;
    WaitingEdits& operator=(const WaitingEdits&) = delete;

  private:
    void writeFiles() {
        std::filesystem::create_directories(folder_);
        for (const PersonsFile& file : kFiles) {
            // 2 to 6 persons each, with lids 1 to n as personsFile writes them; filePersons_ is
            // indexed like kFiles.
            const int persons = draw_.between(2, 6);
            std::ofstream(folder_ / file.name, std::ios::binary)
                << personsFile(file.uname, persons);
            filePersons_.push_back(persons);
        }
    }

    void runRound() {
        log_.push_back("-- round");
        // With nothing pending and no suspension, the dispatch inside replacePerson delivers only
        // its own delete.
        if (!suspended_ && pending_.empty() && draw_.chance(30)) replacePerson();
        for (int i = draw_.between(1, 5); i > 0; --i) postEdit();
        for (int i = draw_.below(4); i > 0; --i) changeWorld();
        // A suspension is lifted 70% of the time before the dispatch.
        if (suspended_ && draw_.chance(70)) toggleSuspension();
        // Armed only when a dispatch should reach the listeners: not suspended, with edits
        // waiting.
        if (!suspended_ && !application().getPending().empty() && draw_.chance(20)) {
            steppingIn_.step = [this] { changeWorldDuringDispatch(); };
        }
        dispatch();
        // The step is still set only when the dispatch never reached the listener.
        if (steppingIn_.step) fault("the listener that steps in was not called");
        compare();
    }

    // A person deleted, as a front end deletes one, and another made, which
    // takes its id when it had the highest.
    void replacePerson() {
        const ZuvUIdent person = anyLoadedPerson();
        if (!person.isValid()) return;
        // Posted like any other edit, so the oracle applies the delete when the dispatch below
        // delivers it.
        post(ZUV_OP_DELETE, person, ZuvUIdent());
        dispatch();
        // Lid 0 lets the database choose the id; the oracle records whatever id comes back.
        ZuvObject* made =
            database(person.getDbid()).createObject(ZuvUIdent(person.getDbid(), 0, ZUV_PERSON));
        open_[person.getDbid()].persons.insert(made->getOId().getLid());
        log_.push_back("made " + made->getOId().toString());
    }

    void postEdit() {
        static constexpr std::array kOps = {ZUV_OP_LINK, ZUV_OP_ADD, ZUV_OP_DELETE, ZUV_OP_REMOVE,
                                            ZUV_OP_UNLINK};
        const int op = draw_.pick(kOps);
        ZuvUIdent object;
        ZuvUIdent parent;
        // Remove and unlink take a reference that exists 60% of the time, so they often have
        // something to undo. When none exists, pickHeld leaves both identifiers invalid and the
        // edit is dropped below.
        if ((op == ZUV_OP_REMOVE || op == ZUV_OP_UNLINK) && draw_.chance(60)) {
            pickHeld(object, parent);
        } else {
            object = anyPerson();
            if (op != ZUV_OP_DELETE) parent = anyPerson();
        }
        // Delete has no parent; the other ops need a valid parent other than the object.
        if (!object.isValid() || (op != ZUV_OP_DELETE && (!parent.isValid() || parent == object))) {
            return;
        }
        post(op, object, parent);
    }

    void post(int op, const ZuvUIdent& object, const ZuvUIdent& parent) {
        application().post(ZuvNotification(op, object, parent, false));
        // The oracle records edits in posting order, with the contents their ends named at this
        // moment.
        pending_.push_back(PostedEdit{op, posted(object), posted(parent)});
        log_.push_back("post " + ZuvNotificationOpName(op) + " " + object.toString() + " " +
                       parent.toString());
    }

    PostedEnd posted(const ZuvUIdent& ident) const {
        const auto found = open_.find(ident.getDbid());
        // An invalid identifier, or a dbid not open, gets serial 0; gone then reports it as not
        // open, either at delivery or when posted.
        if (!ident.isValid() || found == open_.end()) return PostedEnd{ident, 0, ""};
        return PostedEnd{ident, found->second.serial, found->second.name};
    }

    // Mostly a person of a database loaded; now and then one of a database
    // unloaded, or of a dbid not open, which an open may give out next.
    ZuvUIdent anyPerson() {
        // 88% of the draws take a loaded person.
        if (!draw_.chance(12)) return anyLoadedPerson();
        // The candidates include the dbid one past the highest open one, which openFile would give
        // out next, and every unloaded dbid; lids run 1 to 3 whether or not such persons exist.
        std::vector<int> dbids = {9, open_.empty() ? 1 : open_.rbegin()->first + 1};
        for (const auto& [dbid, contents] : open_) {
            if (contents.unloaded) dbids.push_back(dbid);
        }
        return ZuvUIdent(draw_.pick(dbids), draw_.between(1, 3), ZUV_PERSON);
    }

    ZuvUIdent anyLoadedPerson() {
        // Unloaded contents hold no persons, so only loaded databases contribute.
        std::vector<ZuvUIdent> persons;
        for (const auto& [dbid, contents] : open_) {
            for (const int lid : contents.persons) persons.emplace_back(dbid, lid, ZUV_PERSON);
        }
        return persons.empty() ? ZuvUIdent() : draw_.pick(persons);
    }

    // The holder and the target of a reference held in a database loaded,
    // whose target's database is loaded too.
    void pickHeld(ZuvUIdent& object, ZuvUIdent& parent) {
        std::vector<std::pair<ZuvUIdent, ZuvUIdent>> held;
        for (const auto& [dbid, contents] : open_) {
            for (const Held& reference : contents.references) {
                // The target is found by its database's unique name; a reference into a database
                // that is not loaded is passed over.
                const int target = loadedDbidNamed(std::get<2>(reference));
                if (target == 0) continue;
                // The target becomes the edit's object, and the holder becomes its parent.
                held.emplace_back(ZuvUIdent(target, std::get<4>(reference), ZUV_PERSON),
                                  ZuvUIdent(dbid, std::get<1>(reference), ZUV_PERSON));
            }
        }
        if (held.empty()) return;
        std::tie(object, parent) = draw_.pick(held);
    }

    // 0 means none, as the dbids of this check start at 1.
    int loadedDbidNamed(const std::string& name) const {
        for (const auto& [dbid, contents] : open_) {
            if (!contents.unloaded && contents.name == name) return dbid;
        }
        return 0;
    }

    void changeWorld() {
        // Opening takes 2 of the 8 draws, a suspension toggle takes the last, and each other
        // change takes one.
        switch (draw_.below(8)) {
            case 0:
            case 1:
                openFile();
                break;
            case 2:
                closeDatabase();
                break;
            case 3:
                unloadDatabase();
                break;
            case 4:
                reloadDatabase();
                break;
            case 5:
                readAgain();
                break;
            case 6:
                renameDatabase();
                break;
            default:
                toggleSuspension();
                break;
        }
    }

    void changeWorldDuringDispatch() {
        log_.push_back("a listener steps in:");
        // Only changes that neither rename nor suspend happen inside a dispatch.
        switch (draw_.below(5)) {
            case 0:
                openFile();
                break;
            case 1:
                closeDatabase();
                break;
            case 2:
                unloadDatabase();
                break;
            case 3:
                reloadDatabase();
                break;
            default:
                readAgain();
                break;
        }
    }

    // A file that no database of the group has, under the dbid next to the
    // highest.
    void openFile() {
        std::vector<size_t> files;
        for (size_t file = 0; file < kFiles.size(); ++file) {
            // A file counts as in use while any entry, loaded or unloaded, holds its index.
            if (std::ranges::none_of(
                    open_, [file](const auto& entry) { return entry.second.file == file; })) {
                files.push_back(file);
            }
        }
        if (files.empty()) return;
        const size_t file = draw_.pick(files);
        // The dbid the application is expected to give is one past the highest open: {1, 3} gives
        // 4, and an empty group gives 1.
        const int next = open_.empty() ? 1 : open_.rbegin()->first + 1;
        const int dbid = application().openDatabase(pathOf(file), nullptr, 0, false);
        log_.push_back("open " + std::string(kFiles[file].name) + " as " + std::to_string(dbid));
        // On a mismatch the oracle stays without the database, and the fault ends the run.
        if (dbid != next) return fault("the file was opened as " + std::to_string(dbid));
        read(dbid, file);
    }

    void closeDatabase() {
        const int dbid = anyDbid();
        if (dbid == 0) return;
        log_.push_back("close " + std::to_string(dbid));
        // Edits that named this dbid will meet is not open, or a new serial if the dbid is given
        // out again.
        application().closeDatabase(dbid, true, false);
        open_.erase(dbid);
    }

    // As the application unloads, dispatching at once.
    void unloadDatabase() {
        const int dbid = anyDbid();
        if (dbid == 0) return;
        log_.push_back("unload " + std::to_string(dbid));
        application().reloadDatabase(dbid, true, nullptr);
        Contents& contents = open_[dbid];
        // The contents become unloaded under a new serial, with no persons or name, so edits
        // posted earlier fail the unload or serial test.
        contents = Contents{++serials_, contents.file, true, "", {}, {}};
        // Inside a dispatch, dispatching_ holds this delivery back until the dispatch ends.
        deliver();
    }

    // An unload and a read into the same dbid, then a dispatch.
    void reloadDatabase() {
        const int dbid = anyDbid();
        if (dbid == 0) return;
        log_.push_back("reload " + std::to_string(dbid));
        application().reloadDatabase(dbid, false, nullptr);
        // The read takes a new serial and whatever name the application gives now.
        read(dbid, open_[dbid].file);
        deliver();
    }

    // The file read into its dbid, loaded or unloaded, with no close before.
    void readAgain() {
        const int dbid = anyDbid();
        if (dbid == 0) return;
        log_.push_back("read again " + std::to_string(dbid));
        // The existing dbid is passed, so the file is read into that dbid; no dispatch follows.
        application().openDatabase(pathOf(open_[dbid].file), nullptr, dbid, false);
        read(dbid, open_[dbid].file);
    }

    // A unique name written straight into the properties of a database
    // loaded, as a properties dialog writes it; one that no file has, so
    // that the copy of a file opened next may take the old one.
    void renameDatabase() {
        const int dbid = anyDbid();
        if (dbid == 0 || open_[dbid].unloaded) return;
        // No file has a name of this form, and each rename takes a new number.
        const std::string name = "renamed" + std::to_string(++renames_);
        log_.push_back("rename " + std::to_string(dbid) + " to " + name);
        database(dbid).getProperties().set(
            "URI", ZuvPropertyValue(VwValue(name), false, true, false), true);
        // Only the name changes and the serial stays, so waiting edits are still made.
        open_[dbid].name = name;
    }

    void toggleSuspension() {
        suspended_ = !suspended_;
        log_.push_back(suspended_ ? "suspend" : "resume");
        if (suspended_) {
            application().suspend();
        } else {
            application().resume();
        }
    }

    int anyDbid() {
        // 0 when nothing is open; unloaded dbids are drawn too.
        if (open_.empty()) return 0;
        std::vector<int> dbids;
        for (const auto& entry : open_) dbids.push_back(entry.first);
        return draw_.pick(dbids);
    }

    // What the file holds, read under the name the application gave.
    void read(int dbid, size_t file) {
        std::set<int> persons;
        for (int lid = 1; lid <= filePersons_[file]; ++lid) persons.insert(lid);
        // The name comes from the application, because the twin opened beside farA gets a name of
        // its own.
        open_[dbid] = Contents{++serials_, file, false, database(dbid).getUri(), persons, {}};
    }

    void dispatch() {
        log_.push_back(suspended_ ? "dispatch, suspended" : "dispatch");
        // While set, a deliver from a step taken inside the dispatch waits, so the edits are
        // applied after the world has changed.
        dispatching_ = true;
        application().dispatch(nullptr);
        dispatching_ = false;
        deliver();
    }

    // What the application's listener does with the edits waiting, when a
    // dispatch reaches it.
    void deliver() {
        // While suspended, the edits stay pending until a resume and a later dispatch.
        if (suspended_ || dispatching_) return;
        // Taken out whole and applied in posting order.
        for (const PostedEdit& edit : std::exchange(pending_, {})) apply(edit);
    }

    void apply(const PostedEdit& edit) {
        // Only delete has no parent. The parent's database is tested before the object's, so the
        // parent's reason is the one reported.
        const bool underParent = edit.op != ZUV_OP_DELETE;
        std::string why = underParent ? gone(edit.parent, "parent") : "";
        if (why.empty()) why = gone(edit.object, "object");
        // Add and link also need both persons to exist; a remove, unlink or delete of a missing
        // person is made and changes nothing.
        if (why.empty() && (edit.op == ZUV_OP_ADD || edit.op == ZUV_OP_LINK)) {
            if (!exists(edit.parent)) {
                why = "its parent does not exist";
            } else if (!exists(edit.object)) {
                why = "its object does not exist";
            }
        }
        if (!why.empty()) {
            ++skipped_;
            // For an unlink whose parent's database was unloaded, the text ends with: was not
            // made, as the database of its parent is unloaded.
            warnings_.push_back("The change " + ZuvNotificationOpName(edit.op) + " of " +
                                describe(edit.object) +
                                (underParent ? " under " + describe(edit.parent) : "") +
                                " was not made, as " + why + ".");
            return;
        }
        ++made_;
        make(edit);
    }

    // Why the contents that the end named are no longer there; empty when
    // they are.
    std::string gone(const PostedEnd& end, const std::string& role) const {
        const auto found = open_.find(end.ident.getDbid());
        // Tested in this order: not open now, unloaded now, not open when posted, then a different
        // serial; an edit posted at serial 4 against a dbid read again as serial 7 gets the last
        // reason.
        const char* why = found == open_.end()     ? " is not open"
                          : found->second.unloaded ? " is unloaded"
                          : end.serial == 0        ? " was not open when the change was made"
                          : found->second.serial != end.serial
                              ? " has been closed or read again since the change was made"
                              : nullptr;
        return why == nullptr ? "" : "the database of its " + role + why;
    }

    bool exists(const PostedEnd& end) const {
        // Called only after gone found the contents, so the dbid is in open_.
        return open_.at(end.ident.getDbid()).persons.count(end.ident.getLid()) != 0;
    }

    void make(const PostedEdit& edit) {
        const int lid = edit.object.ident.getLid();
        Contents& named = open_.at(edit.object.ident.getDbid());
        if (edit.op == ZUV_OP_DELETE) {
            // A delete drops the person and, in its own database, every reference it holds and
            // every reference to it under this database's name.
            named.persons.erase(lid);
            std::erase_if(named.references, [&](const Held& reference) {
                return std::get<1>(reference) == lid ||
                       (std::get<2>(reference) == named.name && std::get<4>(reference) == lid);
            });
            return;
        }
        const int holder = edit.parent.ident.getLid();
        Contents& holding = open_.at(edit.parent.ident.getDbid());
        // Add makes an aggregation and link makes a link; an unlink's reference is built as a
        // link.
        const Held reference(ZUV_PERSON, holder, named.name, ZUV_PERSON, lid,
                             edit.op == ZUV_OP_ADD ? ZUV_AGG : ZUV_LINK);
        // Unlink removes one matching link; remove, the default case, removes the matching
        // references of every holder and connection, unless the object's and holder's contents
        // differ but share a name.
        switch (edit.op) {
            case ZUV_OP_ADD:
            case ZUV_OP_LINK:
                holding.references.insert(reference);
                break;
            case ZUV_OP_UNLINK:
                if (const auto found = holding.references.find(reference);
                    found != holding.references.end()) {
                    holding.references.erase(found);
                }
                break;
            default:
                // Every reference of the holder's database to the object.
                if (&named != &holding && named.name == holding.name) break;
                std::erase_if(holding.references, [&](const Held& held) {
                    return std::get<2>(held) == named.name && std::get<4>(held) == lid;
                });
                break;
        }
    }

    void compare() {
        // Skipped once a fault is set, since only the first is kept.
        if (!faults_.empty()) return;
        const ZuvDatabaseGroup& group = application().getDatabaseGroup();
        std::set<int> dbids;
        for (const auto& entry : group.getDatabases()) dbids.insert(entry.first);
        std::set<int> expected;
        for (const auto& entry : open_) expected.insert(entry.first);
        // The group must hold exactly the dbids the oracle has open, unloaded ones included.
        if (dbids != expected) return fault("other databases are open");
        for (const auto& [dbid, contents] : open_) compare(dbid, contents);
        std::vector<std::string> told;
        // Only warnings about changes are compared, in order and over the whole run, as neither
        // list is cleared.
        for (const std::string& warning : sink_.warnings) {
            if (warning.rfind("The change ", 0) == 0) told.push_back(warning);
        }
        if (told != warnings_) {
            std::string text = "the user was told\n" + indentedLines(told) +
                               "where the oracle tells\n" + indentedLines(warnings_);
            return fault(text);
        }
        // Unless suspended, the dispatch must have left no edit waiting.
        if (!suspended_ && !application().getPending().empty()) fault("edits still wait");
    }

    void compare(int dbid, const Contents& contents) {
        const ZuvDatabaseInstance& made = database(dbid);
        const std::string which = "database " + std::to_string(dbid) + " ";
        if (made.isUnloaded() != contents.unloaded) return fault(which + "is loaded or not");
        std::set<int> persons;
        for (const auto& entry : made.getFolder(ZUV_TYPE_PERSON).getObjects()) {
            persons.insert(entry.first);
        }
        if (persons != contents.persons) return fault(which + "holds other persons");
        std::multiset<Held> references;
        // Each reference is recorded under its holder with the target's database name, kind, id
        // and connection, the form the oracle keeps.
        for (const auto& [holder, list] : made.getReferenceMap()) {
            for (const ZuvReference& reference : list.items()) {
                references.emplace(holder.getKind(), holder.getLid(), reference.getDatabaseName(),
                                   reference.getUIdentKind(true), reference.getId(),
                                   reference.getCKind());
            }
        }
        if (references != contents.references) return fault(which + "holds other references");
    }

    ZuvDatabaseInstance& database(int dbid) const {
        // The dbid must be in the group.
        return application().getDatabaseGroup().findDatabase(dbid);
    }

    std::string pathOf(size_t file) const { return (folder_ / kFiles[file].name).string(); }

    void fault(const std::string& what) {
        // Only the first fault is kept, with the log up to it.
        if (!faults_.empty()) return;
        faults_ = "seed " + std::to_string(seed_) + ": " + what + ", after\n" + indentedLines(log_);
    }

    Draw draw_;
    uint64_t seed_;
    std::filesystem::path folder_;
    // The user, who answers yes: a database modified is unloaded all the same.
    CapturingSink sink_{true};
    SteppingInListener steppingIn_;
    std::vector<int> filePersons_;
    // Ordered by dbid, so rbegin gives the highest for the next-dbid expectation.
    std::map<int, Contents> open_;
    // Raised before each use, so every read or unload gets a serial of 1 or more, and 0 stays free
    // for not open.
    int serials_ = 0;
    int renames_ = 0;
    std::vector<PostedEdit> pending_;
    // Mirrors the application's suspension as this check set it.
    bool suspended_ = false;
    bool dispatching_ = false;
    std::vector<std::string> warnings_;
    std::vector<std::string> log_;
    std::string faults_;
    int made_ = 0;
    int skipped_ = 0;
};

}  // namespace

// Every person is named with the unique name and its lid; the file holds an empty event group and
// no references.
std::string personsFile(const std::string& uname, int persons) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<database uname=\"" + uname +
                       "\" version=\"1.4\" ur-dal-version=\"1.1.5.4\">\n"
                       "<group object-type-name=\"event\">\n</group>\n"
                       "<group object-type-name=\"person\">\n";
    for (int id = 1; id <= persons; ++id) {
        text += "<object id=\"" + std::to_string(id) + "\" pid=\"null\"><name lg=\"en\" val=\"" +
                uname + " " + std::to_string(id) + "\"/><dating/></object>\n";
    }
    return text + "</group>\n</database>\n";
}

WaitingEditsCheck checkWaitingEdits(uint64_t seed, const std::filesystem::path& folder) {
    // Released first, so the check starts from a fresh application with no databases.
    ZuvApplication::releaseInstances();
    WaitingEditsCheck check;
    try {
        // The temporary is destroyed at the end of this statement, which removes its folder before
        // the release below.
        check = WaitingEdits(seed, folder).run();
    } catch (int) {
        check.faults = "seed " + std::to_string(seed) + ": the model threw";
    }
    // Its listeners go with it.
    ZuvApplication::releaseInstances();
    return check;
}

}  // namespace urdal::test
