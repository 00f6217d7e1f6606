/*
 * Drives ZuvApplication through the life of its databases: creating them, opening native files
 * written to a temporary folder, refusing a file that is already open under another name,
 * unloading and loading later, handing out unique names, closing with or without questions,
 * choosing the current database, reloading, and dropping queued edits whose database has been
 * closed or read again. Helpers build native file text, count reads that finish, record the
 * operations of dispatched batches and read the pending queue. Each test gets a fresh application
 * instance and a CapturingSink that stores errors, warnings and questions and gives out the
 * answers queued on it.
 */
#include "timeline/model/database_life_cycle.h"

#include "filemanager/descriptor_limits.h"
#include "support/capturing_sink.h"
#include "support/log_capture.h"
#include "support/run_program.h"
#include "timeline/model/application.h"
#include "timeline/model/event.h"
#include "timeline/model/null_database.h"
#include "timeline/support/fixture_database.h"
#include "timeline/support/waiting_edits_check.h"
#include "timeline/views/event_tree.h"
#include "timeline/views/front_end.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace urdal::test {
namespace {

// A native file of the unique name holding one event per name, dated 1900 on.
std::string nativeFile(const std::string& uname, const std::vector<std::string>& events) {
    // Events get ids 1, 2 and so on in order, and the year 1899 + id, so the first is dated 1900
    // and the second 1901.
    std::string objects;
    int id = 0;
    for (const std::string& name : events) {
        ++id;
        objects += "<object id=\"" + std::to_string(id) + "\"><name lg=\"en\" val=\"" + name +
                   "\"/><dating><date-time format=\"ADYYYY\">" + std::to_string(1899 + id) +
                   "</date-time></dating></object>";
    }
    // The uname attribute is the unique name the database takes once opened, as getUri shows in
    // the cases below.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<database uname=\"" + uname +
           "\" version=\"1.4\" ur-dal-version=\"1.1.5.4\"><group object-type-name=\"event\">" +
           objects + "</group></database>";
}

// Counts the reads that ended.
class CountingProgress : public ZuvProgress {
  public:
    void step(int, int) override {}
    // Only finished calls are counted: a bad file must still end its read exactly once.
    void finished() override { ++finishes; }
    bool isCancelled() override { return false; }
    int finishes = 0;
};

// Records the operations of every batch it is handed.
class OpsListener : public ZuvListener {
  public:
    void update(const ZuvNotificationBatch& batch, ZuvListener*) override {
        // Ops are appended batch after batch, so the last entry is the last operation dispatched.
        for (const ZuvNotification& notification : batch) ops.push_back(notification.getOp());
    }
    std::vector<int> ops;
};

std::vector<int> pendingOps(const ZuvApplication& application) {
    std::vector<int> ops;
    // Reads the queue without dispatching it, so the checks see the order in which operations were
    // posted.
    for (const ZuvNotification& notification : application.getPending()) {
        ops.push_back(notification.getOp());
    }
    return ops;
}

// Each test starts from a new application object, with the user answering
// through the sink, and leaves none behind.
class DatabaseLifeCycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Instances left over from earlier tests are released first, so each test begins with a
        // new application object.
        ZuvApplication::releaseInstances();
        application = ZuvApplication::getInstance(0);
    }
    void TearDown() override { ZuvApplication::releaseInstances(); }

    std::string write(const std::string& name, const std::string& content) {
        return folder.write(name, content).string();
    }
    // Opens with no progress object, dbid 0 for a new slot, and the file read at once rather than
    // left unloaded.
    int open(const std::string& path) { return application->openDatabase(path, nullptr, 0, false); }
    ZuvDatabaseInstance& database(int dbid) {
        return application->getDatabaseGroup().findDatabase(dbid);
    }

    CapturingSink sink;
    TempDir folder;
    ZuvApplication* application = nullptr;
};

TEST_F(DatabaseLifeCycleTest, NewDatabasesAreNamedDatedAndMadeCurrent) {
    const int first = application->newDatabase();
    const int second = application->newDatabase();
    const std::string firstName = database(first).getUri();
    // The first 13 characters are "New Database ", and the rest is the number; the second database
    // gets the next number.
    ASSERT_EQ(firstName.rfind("New Database ", 0), 0u);
    const int number = std::stoi(firstName.substr(13));
    EXPECT_EQ(database(second).getUri(), "New Database " + std::to_string(number + 1));
    // The database created last becomes current.
    EXPECT_EQ(application->getCurrentDbid(), second);
    for (int dbid : {first, second}) {
        SCOPED_TRACE(dbid);
        ZuvPropertyValue created;
        // Each database carries a creation date in the form YYYY/MM/DD hh:mm:ss, read-only and
        // persistent but not internal.
        ASSERT_TRUE(database(dbid).getProperties().get("creation date", created));
        EXPECT_TRUE(std::regex_match(created.getValue().asString(),
                                     std::regex(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2})")));
        EXPECT_TRUE(created.isReadonly());
        EXPECT_TRUE(created.isPersistent());
        EXPECT_FALSE(created.isInternal());
        EXPECT_TRUE(database(dbid).isNew());
    }
    // Two creations queue exactly these five operations, in this order.
    EXPECT_EQ(pendingOps(*application),
              (std::vector<int>{ZUV_OP_CREATE, ZUV_OP_STATE_CHANGED, ZUV_OP_CREATE,
                                ZUV_OP_STATE_CHANGED, ZUV_OP_STATE_CHANGED}));
    // The number moves on only past a name in use, and never back.
    application->closeDatabase(first, true, false);
    // With both closed, number is free again, yet the next database is still named number + 1.
    application->closeDatabase(second, true, false);
    EXPECT_EQ(database(application->newDatabase()).getUri(),
              "New Database " + std::to_string(number + 1));
}

TEST_F(DatabaseLifeCycleTest, OpeningReadsTheFileAndMakesItCurrent) {
    const std::string path = write("one.udx", nativeFile("One", {"a", "b"}));
    // Capturing starts before the open, so the open's log lines can be checked.
    LogCapture capture;
    const int dbid = open(path);
    ASSERT_NE(dbid, 0);
    ZuvDatabaseInstance& opened = database(dbid);
    EXPECT_EQ(opened.getUri(), "One");
    EXPECT_EQ(opened.getPath(), path);
    EXPECT_EQ(opened.getEvents().size(), 2u);
    EXPECT_FALSE(opened.isNew());
    EXPECT_FALSE(opened.isUnloaded());
    EXPECT_FALSE(opened.isModified());
    EXPECT_EQ(application->getCurrentDbid(), dbid);
    EXPECT_EQ(&application->getCurrentDatabase(), &opened);
    // The log records the open's arguments and an OPEN DATABASE line with the path.
    EXPECT_NE(capture.text().find("dbpath=\"" + path + "\" dbid0=\"0\" unload=\"false\" \n"),
              std::string::npos);
    EXPECT_NE(capture.text().find(": OPEN DATABASE " + path + "\n"), std::string::npos);
    EXPECT_TRUE(sink.errors.empty());
}

// One file is one database, whatever name it is opened under a second time
// (its path again, "./" or ".." in it, a link, a "file" URL), and whether
// either open read it or left it unloaded: the second open is refused as the
// same path is, so that no two databases save over one file and the first
// one's saved edits go. Another file of the same content opens.
TEST_F(DatabaseLifeCycleTest, AFileOpenUnderAnyNameIsNotOpenedTwice) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        // The second name of the file "t/fam.udx" in the folder.
        std::function<std::string(const fs::path& folder)> secondName;
    };
    const Case kCases[] = {
        {"the same path", [](const fs::path& f) { return (f / "t" / "fam.udx").string(); }},
        {"through \".\"", [](const fs::path& f) { return (f / "t" / "." / "fam.udx").string(); }},
        {"through \"..\"",
         [](const fs::path& f) { return (f / "t" / ".." / "t" / "fam.udx").string(); }},
        {"through a doubled slash", [](const fs::path& f) { return f.string() + "/t//fam.udx"; }},
        {"a symbolic link",
         [](const fs::path& f) {
             // The link target is relative, so it resolves from the link's own folder to
             // t/fam.udx.
             fs::create_symlink("t/fam.udx", f / "link.udx");
             return (f / "link.udx").string();
         }},
        {"a link to its folder",
         [](const fs::path& f) {
             // Folder u is a link to t, so u/fam.udx is the same file reached through another
             // folder.
             fs::create_directory_symlink("t", f / "u");
             return (f / "u" / "fam.udx").string();
         }},
        {"a hard link",
         [](const fs::path& f) {
             // A hard link shares the file itself, with no part of its path in common.
             fs::create_hard_link(f / "t" / "fam.udx", f / "hard.udx");
             return (f / "hard.udx").string();
         }},
        {"a file URL",
         [](const fs::path& f) { return "file://" + (f / "t" / "fam.udx").string(); }},
        {"a file URL through \".\"",
         [](const fs::path& f) {
             // A file URL with the host localhost names the same local path.
             return "file://localhost" + (f / "t" / "." / "fam.udx").string();
         }},
    };
    // Every name is tried for all four combinations of the first and the second open reading the
    // file or leaving it unloaded.
    for (const bool firstUnloaded : {false, true}) {
        for (const bool secondUnloaded : {false, true}) {
            for (const Case& c : kCases) {
                SCOPED_TRACE(std::string(c.name) + (firstUnloaded ? ", first unloaded" : "") +
                             (secondUnloaded ? ", second unloaded" : ""));
                // A fresh folder for each case keeps the links of earlier cases from clashing,
                // since creating a link over an existing name throws.
                TempDir files;
                const std::string first = files.write("t/fam.udx", nativeFile("fam", {"a"}));
                const std::string second = c.secondName(files.path());
                const int dbid = application->openDatabase(first, nullptr, 0, firstUnloaded);
                ASSERT_NE(dbid, 0);
                // Messages from the first open are dropped, so only the refusal is compared.
                sink.errors.clear();
                const int twice = application->openDatabase(second, nullptr, 0, secondUnloaded);
                // The refusal answers 0, names the second path exactly as given and adds no
                // database.
                EXPECT_EQ(twice, 0);
                EXPECT_EQ(sink.errors,
                          std::vector<std::string>{"Database (" + second + ") is already open."});
                EXPECT_EQ(application->getDatabaseGroup().getDatabaseCount(), 1);

                // A copy with the same content and the same unique name, stored at another path,
                // still opens; the check goes by the file, not by its content or name.
                const std::string copy = files.write("copy/fam.udx", nativeFile("fam", {"a"}));
                const int other = application->openDatabase(copy, nullptr, 0, secondUnloaded);
                EXPECT_NE(other, 0);
                EXPECT_EQ(application->getDatabaseGroup().getDatabaseCount(), 2);
                // twice is 0 whenever the second open was refused, and is then skipped. Closing
                // everything that did open leaves an empty group for the next case.
                for (const int opened : {twice, other, dbid}) {
                    if (opened != 0) application->closeDatabase(opened, true, false);
                }
            }
        }
    }
}

// A path past the system's limit cannot be read, and its database stays open
// unloaded; the same path under a second name is that database.
TEST_F(DatabaseLifeCycleTest, APathPastTheSystemsLimitIsNotOpenedTwice) {
    const DeepChain chain(folder.path().string(), 25, std::string(200, 'n'));
    const std::string deep = chain.path(25) + "/f.txt";
    // This path reaches the same f.txt through a "." step below path(24), so it differs from deep
    // only in spelling.
    const std::string again = chain.path(24) + "/./" + std::string(200, 'n') + "/f.txt";
    const int dbid = open(deep);
    ASSERT_NE(dbid, 0);
    EXPECT_TRUE(database(dbid).isUnloaded());
    sink.errors.clear();
    EXPECT_EQ(open(again), 0);
    EXPECT_EQ(sink.errors, std::vector<std::string>{"Database (" + again + ") is already open."});
    // f.txt directly under path(24) is a different file, so it opens.
    EXPECT_NE(open(chain.path(24) + "/f.txt"), 0);
}

TEST_F(DatabaseLifeCycleTest, AnEmptyPathGivesANewDatabaseThatIsNotCurrent) {
    const int current = application->newDatabase();
    // An empty path gives a new, empty database, and the database that was current stays current.
    const int dbid = open("");
    ASSERT_NE(dbid, 0);
    EXPECT_TRUE(database(dbid).isNew());
    EXPECT_TRUE(database(dbid).getEvents().empty());
    EXPECT_EQ(application->getCurrentDbid(), current);
}

TEST_F(DatabaseLifeCycleTest, AFailedReadLeavesTheDatabaseUnloadedAndNotCurrent) {
    const int current = application->newDatabase();
    const std::string path = (folder.path() / "missing.udx").string();
    // A missing file still gets a dbid. The database keeps its path, stays unloaded and is not
    // new; an error is reported, and the current database does not change.
    const int dbid = open(path);
    ASSERT_NE(dbid, 0);
    EXPECT_TRUE(database(dbid).isUnloaded());
    EXPECT_FALSE(database(dbid).isNew());
    EXPECT_EQ(database(dbid).getPath(), path);
    EXPECT_EQ(application->getCurrentDbid(), current);
    EXPECT_FALSE(sink.errors.empty());
}

TEST_F(DatabaseLifeCycleTest, UnloadingOpensNothingAndLoadingReadsLater) {
    const int current = application->newDatabase();
    const std::string path = write("one.udx", nativeFile("One", {"a", "b"}));
    // The last argument true opens the database without reading it: no events, not modified, and
    // not current.
    const int dbid = application->openDatabase(path, nullptr, 0, true);
    ASSERT_NE(dbid, 0);
    EXPECT_TRUE(database(dbid).isUnloaded());
    EXPECT_FALSE(database(dbid).isNew());
    EXPECT_FALSE(database(dbid).isModified());
    EXPECT_TRUE(database(dbid).getEvents().empty());
    EXPECT_EQ(application->getCurrentDbid(), current);

    LogCapture capture;
    // Passing the unloaded dbid loads it in place: the same dbid comes back, the log says LOAD
    // rather than OPEN, and the database becomes current.
    EXPECT_EQ(application->openDatabase(path, nullptr, dbid, false), dbid);
    EXPECT_NE(capture.text().find(": LOAD DATABASE " + path + "\n"), std::string::npos);
    EXPECT_FALSE(database(dbid).isUnloaded());
    EXPECT_EQ(database(dbid).getEvents().size(), 2u);
    EXPECT_EQ(application->getCurrentDbid(), dbid);
    // A dbid that is not in the group throws an int.
    EXPECT_THROW(application->openDatabase(path, nullptr, 77, false), int);
}

TEST_F(DatabaseLifeCycleTest, UniqueNamesStayUniqueHoweverManyDatabasesShareOne) {
    std::vector<std::string> names;
    // Four files that all name X become X, X/1, X/2 and X/3, and none of them counts as modified
    // because of the rename.
    for (int copy = 0; copy < 4; ++copy) {
        const int dbid = open(write("x" + std::to_string(copy) + ".udx", nativeFile("X", {"a"})));
        names.push_back(database(dbid).getUri());
        EXPECT_FALSE(database(dbid).isModified());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"X", "X/1", "X/2", "X/3"}));

    // Links that named the old unique name follow the new one.
    std::string linked = nativeFile("X", {"a"});
    // The added object extends object 1 of the database named X through its dburi.
    linked.insert(linked.find("</group>"),
                  "<object id=\"2\"><extends rem-id=\"1\" dburi=\"X\"/></object>");
    const int dbid = open(write("linked.udx", linked));
    // Opened fifth, this database becomes X/4, and its link's database name is rewritten to X/4 as
    // well, still without marking it modified.
    EXPECT_EQ(database(dbid).getUri(), "X/4");
    EXPECT_EQ(database(dbid).getEvent(2).getLinkDatabaseName(), "X/4");
    EXPECT_FALSE(database(dbid).isModified());
    // One warning for each renamed open, four in all; the first names X/1.
    ASSERT_EQ(sink.warnings.size(), 4u);
    EXPECT_EQ(sink.warnings[0],
              "An open database has the same unique name as the one you are loading.\nChange "
              "unique name as X/1.\nIf you save the database, then the change will be "
              "definitive.\nYou can also set a different unique name in the database "
              "properties.");
}

TEST_F(DatabaseLifeCycleTest, ARenamedNameIsCheckedAgainstEveryDatabase) {
    // "X/1" comes before "X": a single pass would hand out "X/1" twice.
    open(write("a.udx", nativeFile("X/1", {"a"})));
    open(write("b.udx", nativeFile("X", {"a"})));
    const int third = open(write("c.udx", nativeFile("X", {"a"})));
    EXPECT_EQ(database(third).getUri(), "X/2");

    struct Case {
        std::vector<std::string> open;
        std::string uri, unique;
    };
    // Each case builds a plain ZuvDatabaseGroup holding the listed uris, adds the new one and asks
    // for its unique name. The database being named never clashes with itself, and the order of
    // the others does not matter: X/2, X and X/1 still lead to X/3.
    const Case cases[] = {
        {{}, "X", "X"},
        {{"Y"}, "X", "X"},
        {{"X", "X/1", "X/2"}, "X", "X/3"},
        {{"X/2", "X", "X/1"}, "X", "X/3"},
        {{"X"}, "X/1", "X/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unique);
        ZuvDatabaseGroup group;
        for (const std::string& uri : c.open) group.addDatabase(uri);
        const int dbid = group.addDatabase(c.uri);
        EXPECT_EQ(ZuvUniqueDatabaseName(group, dbid, c.uri), c.unique);
    }
}

TEST_F(DatabaseLifeCycleTest, ClosingAsksTheUserUnlessForced) {
    struct Case {
        const char* name;
        bool current, modified, force, unload;
        std::vector<bool> answers;
        int questions;
        bool closed;
    };
    // Each row gives whether the closed database is current, modified, forced or unloaded, the
    // answers queued for the user, how many questions follow and whether the close answers true.
    // The current-database question comes first, then the modified one, and a decline stops the
    // close: in "current and modified", the second answer, false, keeps the database open.
    // Unloading skips the current-database question.
    const Case cases[] = {
        {"current, declined", true, false, false, false, {false}, 1, false},
        {"current, agreed", true, false, false, false, {true}, 1, true},
        {"modified, declined", false, true, false, false, {false}, 1, false},
        {"current and modified", true, true, false, false, {true, false}, 2, false},
        {"forced", true, true, true, false, {}, 0, true},
        {"unloaded, modified", true, true, false, true, {true}, 1, true},
        {"unloaded", true, false, false, true, {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturingSink user;
        for (bool answer : c.answers) user.answer(answer);
        const int other = application->newDatabase();
        const int dbid = application->newDatabase();
        // Making other current leaves dbid, the newer of the two, not current.
        if (!c.current) application->setCurrentDatabase(other);
        if (c.modified) database(dbid).setModified();
        EXPECT_EQ(application->closeDatabase(dbid, c.force, c.unload), c.closed);
        EXPECT_EQ(static_cast<int>(user.questions.size()), c.questions);
        if (c.questions > 0 && c.current && !c.unload) {
            EXPECT_EQ(user.questions[0], "Do you really wan't to close the active database?");
        }
        if (c.questions > 0 && c.modified) {
            EXPECT_EQ(user.questions.back(),
                      "The database has been modified.\nDo you really want to close it without "
                      "saving the modifications?");
        }
        // A declined close and an unloading close both leave the database in the group; only a
        // full close removes it.
        const bool inGroup = application->getDatabaseGroup().hasDatabase(dbid);
        EXPECT_EQ(inGroup, !c.closed || c.unload);
        // The application is cleared so the next row starts without these two databases.
        application->clear();
    }
}

TEST_F(DatabaseLifeCycleTest, ClosingTheCurrentDatabaseMakesTheLowestCurrent) {
    const int first = application->newDatabase();
    const int second = application->newDatabase();
    const int third = application->newDatabase();
    // Second is closed first, which leaves a gap. First is then made current with an event
    // selected, and the queue is emptied so only what follows is checked.
    application->closeDatabase(second, true, false);
    application->setCurrentDatabase(first);
    const ZuvUIdent selected(first, 4, ZUV_EVENT);
    application->select(ZuvUIdentPair(selected));
    application->clearPending();

    // Another database's close keeps the selection and the current database.
    application->closeDatabase(third, true, false);
    EXPECT_EQ(application->getSelectedObject(), selected);
    // Closing a database that is not current queues a single DELETE.
    EXPECT_EQ(pendingOps(*application), std::vector<int>{ZUV_OP_DELETE});

    // With first closed no database is left, so the current dbid is 0, the selection is cleared,
    // and the current database is the null database singleton with dbid 0.
    application->closeDatabase(first, true, false);
    EXPECT_EQ(application->getCurrentDbid(), 0);
    EXPECT_FALSE(application->getSelectedObject().isValid());
    ZuvDatabaseInstance& none = application->getCurrentDatabase();
    EXPECT_EQ(&none, &ZuvNullDatabase::instance());
    EXPECT_EQ(none.getDbid(), 0);

    const int a = application->newDatabase();
    application->newDatabase();
    const int c = application->newDatabase();
    application->closeDatabase(a, true, false);
    // c - 1 is the middle database, since new ids come one past the highest. With a and c - 1
    // closed, c is the lowest dbid left and becomes current.
    application->setCurrentDatabase(c - 1);
    application->closeDatabase(c - 1, true, false);
    EXPECT_EQ(application->getCurrentDbid(), c);
}

TEST_F(DatabaseLifeCycleTest, TheNullDatabaseIgnoresChanges) {
    ZuvDatabaseInstance& none = application->getCurrentDatabase();
    // The null database ignores every setter; addEvent answers 0 and stores nothing.
    none.setUri("changed");
    none.setPath("/tmp/changed");
    none.setModified();
    ZuvEvent event;
    EXPECT_EQ(none.addEvent(event), 0);
    EXPECT_EQ(none.getUri(), "");
    EXPECT_EQ(none.getPath(), "");
    EXPECT_FALSE(none.isModified());
    EXPECT_TRUE(none.getEvents().empty());
}

TEST_F(DatabaseLifeCycleTest, SettingTheCurrentDatabase) {
    const int first = application->newDatabase();
    const int second = application->newDatabase();
    application->clearPending();
    LogCapture capture;
    // Second is already current, so setting it again queues nothing and logs nothing.
    application->setCurrentDatabase(second);
    EXPECT_TRUE(application->getPending().empty());
    EXPECT_EQ(capture.text(), "");

    // A real change logs "old -> new" and queues two notifications, the old database's first, then
    // the new one's, each with a ZUV_DB ident of lid 0.
    application->setCurrentDatabaseByUri(database(first).getUri());
    EXPECT_EQ(application->getCurrentDbid(), first);
    EXPECT_NE(capture.text().find(": SET CURRENT DATABASE: " + std::to_string(second) + " -> " +
                                  std::to_string(first) + "\n"),
              std::string::npos);
    ASSERT_EQ(application->getPending().size(), 2u);
    EXPECT_EQ(application->getPending()[0].getId(), ZuvUIdent(second, 0, ZUV_DB));
    EXPECT_EQ(application->getPending()[1].getId(), ZuvUIdent(first, 0, ZUV_DB));
    // An unknown uri leaves the current database as it was.
    application->setCurrentDatabaseByUri("nobody");
    EXPECT_EQ(application->getCurrentDbid(), first);
}

TEST_F(DatabaseLifeCycleTest, ReloadingMarksOnlyThatDatabaseSavedAndKeepsNoOldPointer) {
    const std::string path = write("one.udx", nativeFile("One", {"a", "b", "c"}));
    const int dbid = open(path);
    const int other = application->newDatabase();
    ZuvEvent changed;
    database(other).addEvent(changed);
    ASSERT_TRUE(database(other).isModified());

    ZuvDatabaseGroup& group = application->getDatabaseGroup();
    // The event map holds the file's three events and the new database's one.
    EXPECT_EQ(group.getEventMap().size(), 4u);
    const int oldLuid = group.getLuid(dbid, 3);
    ASSERT_NE(oldLuid, 0);
    // The tree shows the dated events only.
    EXPECT_EQ(application->getEventTree()->countVisible(), 3);
    OpsListener listener;
    application->addListener(&listener, true);

    write("one.udx", nativeFile("One", {"z"}));
    // The file is rewritten with one event and then reloaded.
    EXPECT_TRUE(application->reloadDatabase(dbid, false, nullptr));
    // Only the reloaded database becomes saved; other stays modified.
    EXPECT_FALSE(database(dbid).isModified());
    EXPECT_TRUE(database(other).isModified());
    EXPECT_EQ(database(dbid).getEvents().size(), 1u);
    // The map now holds 1 + 1 events, lid 3 no longer has a luid, and a luid past the table
    // throws.
    EXPECT_EQ(group.getEventMap().size(), 2u);
    EXPECT_EQ(group.getLuid(dbid, 3), 0);
    EXPECT_THROW(group.getObjectByLuid(oldLuid + 10), int);
    // Every luid left resolves to the same pointer as the map holds, so no entry points at an
    // event removed by the reload.
    for (const auto& [luid, object] : group.getEventMap()) {
        SCOPED_TRACE(luid);
        EXPECT_EQ(group.getObjectByLuid(luid), object);
    }
    // The tree now shows only the single event of the new file.
    EXPECT_EQ(application->peekEventTree()->countVisible(), 1);
    // Views are told to reset after the reload.
    EXPECT_EQ(listener.ops.back(), ZUV_OP_RESET_VIEWS);
    // The application holds only a pointer to this local listener, so it is removed before it goes
    // out of scope.
    application->removeListener(&listener);
}

TEST_F(DatabaseLifeCycleTest, ReloadingKeepsNoLocationTheFileNoLongerHas) {
    std::string placed = nativeFile("One", {"a"});
    // A location group with one object is added to the file; the file is later rewritten without
    // it, and the reload must empty the location database.
    placed.insert(placed.find("</database>"),
                  "<group object-type-name=\"location\"><object id=\"1\"><name lg=\"en\" "
                  "val=\"Town\"/><dating/></object></group>");
    const int dbid = open(write("one.udx", placed));
    ASSERT_EQ(database(dbid).getLocationDatabase().getLocations().size(), 1u);
    write("one.udx", nativeFile("One", {"a"}));
    application->reloadDatabase(dbid, false, nullptr);
    EXPECT_TRUE(database(dbid).getLocationDatabase().getLocations().empty());
}

TEST_F(DatabaseLifeCycleTest, ABadFileTouchesNoOtherDatabase) {
    const int good = open(write("good.udx", nativeFile("Good", {"a", "b"})));
    database(good).setModified();
    // The bad contents are a cut-off element, an empty file, a version 9.9 database with no
    // content, and the first 120 characters of a good file.
    for (const std::string& content :
         {std::string("<database version=\"1.4\" uname=\"Bad\"><group"), std::string(""),
          std::string("<database version=\"9.9\"/>"), nativeFile("Good", {"a"}).substr(0, 120)}) {
        SCOPED_TRACE(content);
        CountingProgress progress;
        // Each file's name includes its length, so the four paths differ.
        const std::string path = write("bad" + std::to_string(content.size()) + ".udx", content);
        const int dbid = application->openDatabase(path, &progress, 0, false);
        ASSERT_NE(dbid, 0);
        // Each bad file still gets a dbid, ends its progress once and stays unloaded and empty.
        // The good database keeps its name, its events, its modified flag and its place as
        // current.
        EXPECT_EQ(progress.finishes, 1);
        EXPECT_TRUE(database(dbid).isUnloaded());
        EXPECT_TRUE(database(dbid).getEvents().empty());
        EXPECT_EQ(application->getCurrentDbid(), good);
        EXPECT_EQ(database(good).getUri(), "Good");
        EXPECT_EQ(database(good).getEvents().size(), 2u);
        EXPECT_TRUE(database(good).isModified());
    }
}

TEST_F(DatabaseLifeCycleTest, ReloadingOnlyUnloadsOrIsDeclined) {
    const int dbid = open(write("one.udx", nativeFile("One", {"a"})));
    const int other = application->newDatabase();
    database(other).setModified();
    // With true, the reload only unloads: the events are gone, while other stays current and
    // modified.
    EXPECT_TRUE(application->reloadDatabase(dbid, true, nullptr));
    EXPECT_TRUE(database(dbid).isUnloaded());
    EXPECT_TRUE(database(dbid).getEvents().empty());
    EXPECT_TRUE(database(other).isModified());
    EXPECT_EQ(application->getCurrentDbid(), other);

    // Declined: the reload answers true and changes nothing.
    application->openDatabase(database(dbid).getPath(), nullptr, dbid, false);
    database(dbid).setModified();
    // No answer is queued on the sink. The single question still leaves dbid loaded and modified,
    // and the call answers true.
    EXPECT_TRUE(application->reloadDatabase(dbid, false, nullptr));
    EXPECT_EQ(sink.questions.size(), 1u);
    EXPECT_FALSE(database(dbid).isUnloaded());
    EXPECT_TRUE(database(dbid).isModified());

    // A newly created database cannot be reloaded: the call answers false with a warning.
    EXPECT_FALSE(application->reloadDatabase(other, false, nullptr));
    EXPECT_EQ(sink.warnings,
              std::vector<std::string>{"Cannot unload instance of newly created database."});
    // An unknown dbid throws an int.
    EXPECT_THROW(application->reloadDatabase(99, false, nullptr), int);
}

// What a home person of the fixture holds, one line a reference.
std::string heldBy(const FixtureDatabase& home, int lid) {
    std::string text;
    // Each reference held by the home person becomes one line, "database:id" followed by agg or
    // tie, so an empty string means the person holds nothing.
    for (const ZuvReference& reference :
         home.database().getReferences(ZuvLocalIdent(lid, ZUV_PERSON))) {
        text += reference.getDatabaseName() + ":" + std::to_string(reference.getId()) +
                (reference.isAggregation() ? " agg\n" : " tie\n");
    }
    return text;
}

ZuvUIdent person(int dbid, int lid) { return ZuvUIdent(dbid, lid, ZUV_PERSON); }

// Edits posted while farA is open name its persons; it is closed and another
// file, opened next, takes its dbid before they go out: they change neither
// database, and the user is told of each by the unique name that farA had
// when they were posted. A name written into its properties, as a properties
// dialog writes it, is that name from then on, even where a copy opened next
// takes the old one.
TEST_F(DatabaseLifeCycleTest,
       EditsWaitingWhileTheirDatabaseIsClosedAndAnotherTakesItsDbidGoNowhere) {
    struct Case {
        const char* what;
        // Written into farA's properties before the edits, then after them.
        const char* nameBefore;
        const char* nameAfter;
        const char* nextUname;
        const char* told;
    };
    // In the first row farA keeps its name and another file takes its dbid. In the other two rows
    // a copy named farA takes it. The warnings name farA as it was called when the edits were
    // posted.
    const Case cases[] = {
        {"another file", nullptr, nullptr, "farB", "farA"},
        {"a copy of farA renamed before the edits", "farZ", nullptr, "farA", "farZ"},
        {"a copy of farA renamed after the edits", nullptr, "farZ", "farA", "farA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink.warnings.clear();
        FixtureDatabase home("home");
        // Seven home persons exist, so lids 5 and 6 are there to be targets.
        for (int lid = 1; lid <= 7; ++lid) home.addPerson(L"home");
        const int farA = open(write("farA.udx", personsFile("farA", 3)));
        ASSERT_EQ(farA, 2);
        // Writes the URI property as a properties dialog would; nullptr leaves the name as it is.
        const auto rename = [&](const char* name) {
            if (name == nullptr) return;
            database(farA).getProperties().set(
                "URI", ZuvPropertyValue(VwValue(name), false, true, false), true);
        };
        rename(c.nameBefore);
        // Three edits are queued, not dispatched: a link and an add under home persons, and a
        // delete of farA's person 3.
        application->post(
            ZuvNotification(ZUV_OP_LINK, person(farA, 1), person(home.dbid(), 5), true));
        application->post(
            ZuvNotification(ZUV_OP_ADD, person(farA, 2), person(home.dbid(), 6), true));
        application->post(ZuvNotification(ZUV_OP_DELETE, person(farA, 3), ZuvUIdent(), true));
        rename(c.nameAfter);
        // farA is closed by force, and the next file opens under the same dbid with nextUname as
        // its name.
        ASSERT_TRUE(application->closeDatabase(farA, true, false));
        const int next = open(write("next.udx", personsFile(c.nextUname, 3)));
        ASSERT_EQ(next, farA);
        ASSERT_EQ(database(next).getUri(), c.nextUname);
        // Only now are the queued edits dispatched.
        application->dispatch(nullptr);

        // Neither home person gained a reference, next's person 3 was not deleted, and next is not
        // modified.
        EXPECT_EQ(heldBy(home, 5), "");
        EXPECT_EQ(heldBy(home, 6), "");
        EXPECT_NE(database(next).findObjectQuietly(person(next, 3)), nullptr);
        EXPECT_FALSE(database(next).isModified());
        const std::string why =
            " was not made, as the database of its object has been closed or "
            "read again since the change was made.";
        const std::string far = std::string("\"") + c.told + "\"";
        // One warning per edit, in the order they were posted, each naming farA as c.told.
        EXPECT_EQ(sink.warnings,
                  (std::vector<std::string>{
                      "The change LINK of person:1 of " + far + " under person:5 of \"home\"" + why,
                      "The change ADD of person:2 of " + far + " under person:6 of \"home\"" + why,
                      "The change DELETE of person:3 of " + far + why}));
        application->closeDatabase(next, true, false);
    }
}

// An edit posted after farA's person 4 was deleted and a new person took its
// id names the new one: a reload, which reads the file's person 4 back,
// leaves it undone, and the user is told.
TEST_F(DatabaseLifeCycleTest, AnEditWaitingWhileItsDatabaseIsReloadedGoesNowhere) {
    FixtureDatabase home("home");
    for (int lid = 1; lid <= 7; ++lid) home.addPerson(L"home");
    const int farA = open(write("farA.udx", personsFile("farA", 4)));
    // The delete of farA's person 4 goes out at once.
    application->postAndDispatch(ZuvNotification(ZUV_OP_DELETE, person(farA, 4), ZuvUIdent(), true),
                                 nullptr);
    // createObject then reuses lid 4 for a new person, and the link queued next names that new
    // person.
    const ZuvObject* made = database(farA).createObject(person(farA, 0));
    ASSERT_EQ(made->getOId(), person(farA, 4));
    application->post(ZuvNotification(ZUV_OP_LINK, person(farA, 4), person(home.dbid(), 5), true));
    // The answer agrees to the reload's question, so the reload goes ahead.
    sink.answer(true);
    ASSERT_TRUE(application->reloadDatabase(farA, false, nullptr));

    // The reload reads the file's own person 4 back, so the queued link is not made: nothing is
    // linked, and one warning names person 4 of farA.
    EXPECT_EQ(sink.questions.size(), 1u);
    EXPECT_EQ(heldBy(home, 5), "");
    EXPECT_EQ(sink.warnings,
              std::vector<std::string>{
                  "The change LINK of person:4 of \"farA\" under person:5 of \"home\" was not "
                  "made, as the database of its object has been closed or read again since the "
                  "change was made."});
}

}  // namespace
}  // namespace urdal::test
