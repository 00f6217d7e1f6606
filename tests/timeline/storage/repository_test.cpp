#include "native_read_support.h"

#include "base/url.h"
#include "support/watched_calls.h"
#include "support/working_folder.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/event.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/native_writer.h"
#include "timeline/views/internet_session.h"
#include "timeline/views/workspace_file_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>

namespace urdal::test {
namespace {

const std::string kOneEvent =
    udx(group("event", "<object id=\"1\"><name lg=\"en\" val=\"One\"/><dating/></object>"));

TEST(Repository, IsOneInstanceUntilReleased) {
    ZuvRepository* repository = ZuvRepository::getInstance();
    EXPECT_EQ(ZuvRepository::getInstance(), repository);
    ZuvDatabaseInstance database;
    EXPECT_FALSE(repository->check(database));
    ZuvRepository::releaseInstance();
    ZuvRepository::releaseInstance();
    EXPECT_NE(ZuvRepository::getInstance(), nullptr);
}

TEST(Repository, ReadWithoutPathFailsBeforeItStarts) {
    NativeRead r;
    r.database().setPath("");
    EXPECT_FALSE(ZuvRepository::getInstance()->read(r.database(), &r.progress));
    EXPECT_EQ(r.sink.errors, std::vector<std::string>{"No database path defined. Cannot read it."});
    EXPECT_EQ(r.progress.finishes, 0);
}

TEST(Repository, NativeFilesAreKnownByTheirLastExtension) {
    for (const char* name : {"db.udx", "db.ged.udx", "db.xml", "db"}) {
        SCOPED_TRACE(name);
        NativeRead r;
        EXPECT_TRUE(r.read(kOneEvent, name));
        EXPECT_EQ(r.database().getEvents().size(), 1u);
    }
}

TEST(Repository, RereadingReplacesTheContentAndMarksOnlyThatDatabaseSaved) {
    FixtureDatabase other("other");
    other.addEvent(L"Changed");
    NativeRead r;
    ASSERT_TRUE(r.read(kOneEvent));
    ASSERT_TRUE(r.read(udx(group("event", "<object id=\"2\"><dating/></object>"))));
    ASSERT_EQ(r.database().getEvents().size(), 1u);
    EXPECT_EQ(r.database().getEvents().begin()->first, 2);
    EXPECT_FALSE(r.database().isModified());
    EXPECT_TRUE(other.database().isModified());
    EXPECT_EQ(r.progress.finishes, 2);
}

class FakeSession : public ZuvInternetSession {
  public:
    explicit FakeSession(std::string local) : local_(std::move(local)) {}
    std::string fetch(const std::string& url, const std::string& target, int flags) override {
        calls.push_back(url + "|" + target + "|" + std::to_string(flags));
        return local_;
    }
    std::vector<std::string> calls;

  private:
    std::string local_;
};

TEST(Repository, UrlsAreFetchedThroughTheFrontEndsSession) {
    NativeRead r;
    FakeSession session(r.folder.write("fetched.udx", kOneEvent).string());
    ZuvApplication* application = ZuvApplication::getInstance(0);
    ZuvInternetSession* previous = application->setInternetSession(&session);
    r.database().setPath("http://example.org/db.udx?x=1");
    EXPECT_TRUE(ZuvRepository::getInstance()->read(r.database(), &r.progress));
    application->setInternetSession(previous);
    EXPECT_EQ(session.calls, std::vector<std::string>{"http://example.org/db.udx?x=1||1"});
    EXPECT_EQ(r.database().getEvents().size(), 1u);
}

TEST(Repository, FileUrlsAndPathsWithColonsStayLocal) {
    NativeRead r;
    const std::string local = r.folder.write("a:b.udx", kOneEvent).string();
    r.database().setPath(local);
    EXPECT_TRUE(ZuvRepository::getInstance()->read(r.database(), nullptr));
    r.database().setPath("file://" + local);
    EXPECT_TRUE(ZuvRepository::getInstance()->read(r.database(), nullptr));
    EXPECT_EQ(r.database().getEvents().size(), 1u);
}

namespace fs = std::filesystem;

// A native file of that many events.
std::string nativeEvents(int count) {
    std::string objects;
    for (int id = 1; id <= count; ++id) {
        objects += "<object id=\"" + std::to_string(id) + "\"><dating/></object>";
    }
    return udx(group("event", objects));
}

// A GEDCOM file of that many persons, each born: as many events.
std::string gedcomEvents(int count) {
    std::string records = "0 HEAD\n1 SOUR URDAL\n1 CHAR UTF-8\n";
    for (int id = 1; id <= count; ++id) {
        const std::string number = std::to_string(id);
        records += "0 @I" + number + "@ INDI\n1 NAME Person " + number +
                   " /Born/\n1 BIRT\n2 DATE " + std::to_string(1900 + id) + "\n";
    }
    return records + "0 TRLR\n";
}

struct FileFormat {
    const char* extension;
    std::string (*content)(int events);
};

const FileFormat kFormats[] = {{".udx", nativeEvents}, {".ged", gedcomEvents}};

// Renames `from` over `to` in the folder, as another program does, through a
// call that no watch sees.
void renameOver(const fs::path& folder, const std::string& from, const std::string& to) {
    ASSERT_EQ(::renameat(AT_FDCWD, (folder / from).c_str(), AT_FDCWD, (folder / to).c_str()), 0);
}

// What another program does to the database's path, db.EXT in the folder, as
// the read opens it: the path names before.EXT until then, and after.EXT from
// then on.
struct PathChange {
    const char* name;
    // Makes the path name before.EXT.
    void (*prepare)(const fs::path& folder, const std::string& extension);
    void (*change)(const fs::path& folder, const std::string& extension);
    // The name that the file read has once the read is done.
    const char* readName;
};

const PathChange kPathChanges[] = {
    {"a file renamed over the path",
     [](const fs::path& folder, const std::string& ext) {
         fs::create_hard_link(folder / ("before" + ext), folder / ("db" + ext));
     },
     [](const fs::path& folder, const std::string& ext) {
         renameOver(folder, "after" + ext, "db" + ext);
     },
     "db"},
    {"the link that the path is turned",
     [](const fs::path& folder, const std::string& ext) {
         fs::create_symlink("before" + ext, folder / ("db" + ext));
     },
     [](const fs::path& folder, const std::string& ext) {
         fs::create_symlink("after" + ext, folder / "turned");
         renameOver(folder, "turned", "db" + ext);
     },
     "after"},
};

// The read loads the file that it opened, and that file holds the database
// from then on, whatever another program does to the path as the read opens
// it: once the database is unloaded, no save writes an empty database over
// the file read, under whatever name it has by then, and the file that the
// path named before is another file, which a save may write.
TEST(Repository, TheFileThatHoldsTheDatabaseIsTheFileTheReadOpened) {
    for (const FileFormat& format : kFormats) {
        for (const PathChange& change : kPathChanges) {
            const std::string ext = format.extension;
            SCOPED_TRACE(std::string(change.name) + ", " + ext);
            NativeRead r;
            const fs::path& folder = r.folder.path();
            r.folder.write("before" + ext, format.content(1));
            const std::string read = format.content(2);
            r.folder.write("after" + ext, read);
            change.prepare(folder, ext);
            const std::string path = (folder / ("db" + ext)).string();
            r.database().setPath(path);
            bool changed = false;
            {
                const CallWatcher watching([&](const WatchedCall& call) {
                    if (changed || call.name != "open" || call.path != path) return;
                    changed = true;
                    change.change(folder, ext);
                });
                ASSERT_TRUE(ZuvRepository::getInstance()->read(r.database(), &r.progress));
            }
            ASSERT_TRUE(changed);
            EXPECT_EQ(r.database().getEvents().size(), 2u);
            // The file read goes by another name, which the path does not
            // lead to: only what the file is tells it.
            renameOver(folder, change.readName + ext, "read" + ext);
            fs::remove(folder / ("db" + ext));
            ZuvGetDatabaseGroup().removeDatabase(r.dbid(), true);
            ASSERT_TRUE(r.database().isUnloaded());
            ZuvRepository& repository = *ZuvRepository::getInstance();
            EXPECT_FALSE(
                repository.write(r.database(), "UDX", false, (folder / ("read" + ext)).string()));
            EXPECT_EQ(r.folder.read("read" + ext), read);
            const std::vector<std::string> refused = r.sink.errors;
            EXPECT_EQ(refused.size(), 1u);
            for (const std::string& error : refused) {
                EXPECT_NE(error.find(" is not loaded: a save to "), std::string::npos) << error;
            }
            EXPECT_TRUE(
                repository.write(r.database(), "UDX", false, (folder / ("before" + ext)).string()));
            EXPECT_EQ(r.sink.errors, refused);
        }
    }
}

// Adds an event named "edited" to the database, as a user's edit does.
void edit(ZuvDatabaseInstance& database) {
    ZuvEvent event;
    event.setName(0, L"edited");
    event.setOId(ZuvUIdent(database.getDbid(), 99, ZUV_EVENT));
    database.addEvent(event);
    database.setModified();
}

// A database read through a "file" URL is saved to the file that the URL
// names, as one read through the file's path is: every save that writes the
// database's own file, with the backup beside it; and a URL whose file only a
// fetch gives has no file for a save to write.
TEST(Repository, ADatabaseReadThroughAFileUrlIsSavedToTheFileItNames) {
    struct Case {
        const char* name;
        const char* fileName;
        std::function<bool(ZuvDatabaseInstance&)> save;
        const char* saved;  // the file that holds the edit
        bool keepsBackup;
    };
    const Case kCases[] = {
        {"own save", "db.udx",
         [](ZuvDatabaseInstance& db) {
             return ZuvRepository::getInstance()->write(db, "", false, "");
         },
         "db.udx", true},
        {"autosave", "db.udx",
         [](ZuvDatabaseInstance& db) {
             db.setNew(false);
             return ZuvRepository::getInstance()->saveToNewFile(db);
         },
         "db.udx.new", false},
        {"native writer to its own path", "db.udx",
         [](ZuvDatabaseInstance& db) { return ZuvWriteDatabase(db, false, ""); }, "db.udx", false},
        {"own save of a GEDCOM file", "db.ged",
         [](ZuvDatabaseInstance& db) {
             return ZuvRepository::getInstance()->write(db, "", false, "");
         },
         "db.ged", false},
    };
    for (const char* scheme : {"file://", "file://localhost", "FILE://"}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + " through " + scheme);
            NativeRead r;
            const bool native = fs::path(c.fileName).extension() == ".udx";
            const std::string original = native ? nativeEvents(1) : gedcomEvents(1);
            const std::string path = r.folder.write(c.fileName, original).string();
            r.database().setPath(scheme + path);
            ASSERT_TRUE(ZuvRepository::getInstance()->read(r.database(), &r.progress));
            edit(r.database());
            EXPECT_TRUE(c.save(r.database()));
            EXPECT_EQ(r.sink.errors, std::vector<std::string>{});
            const std::string saved = r.folder.read(c.saved);
            EXPECT_NE(saved, original);
            if (native) {
                EXPECT_NE(saved.find("val=\"edited\""), std::string::npos) << saved;
            }
            EXPECT_EQ(fs::exists(path + ".bck"), c.keepsBackup);
            if (c.keepsBackup) {
                EXPECT_EQ(r.folder.read(std::string(c.fileName) + ".bck"), original);
            }
        }
    }
    NativeRead r;
    FakeSession session(r.folder.write("fetched.udx", nativeEvents(1)).string());
    ZuvApplication* application = ZuvApplication::getInstance(0);
    ZuvInternetSession* previous = application->setInternetSession(&session);
    r.database().setPath("http://example.org/db.udx");
    EXPECT_TRUE(ZuvRepository::getInstance()->read(r.database(), &r.progress));
    application->setInternetSession(previous);
    edit(r.database());
    EXPECT_FALSE(ZuvRepository::getInstance()->write(r.database(), "", false, ""));
    EXPECT_EQ(r.sink.errors, std::vector<std::string>{"Cannot write \"http://example.org/db.udx\": "
                                                      "it names no local file"});
    EXPECT_EQ(r.folder.read("fetched.udx"), nativeEvents(1));
}

// A "file" URL names its file with the codes that URLs give blanks undone,
// and with no host or "localhost", either in any case; the file of another
// host, whatever its name begins with, is neither read nor saved, least of
// all as a path under the working folder that starts with the host's name;
// nor is a file whose name would hold a coded "/" or NUL byte, nor a file
// URL of a relative path, and the refusal says why.
TEST(Repository, AFileUrlNamesTheFileOfThisMachineOnly) {
    NativeRead r;
    const fs::path file = r.folder.write("my tree.udx", nativeEvents(1));
    const std::string urls[] = {
        KyxPathToUrl(file.string(), '/'),
        "file://LOCALHOST" + file.string(),
        "File://localhost" + (r.folder.path() / "my%20tree.udx").string(),
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        r.database().setPath(url);
        ASSERT_TRUE(ZuvRepository::getInstance()->read(r.database(), &r.progress));
        edit(r.database());
        EXPECT_TRUE(ZuvRepository::getInstance()->write(r.database(), "", false, ""));
        EXPECT_NE(r.folder.read("my tree.udx").find("val=\"edited\""), std::string::npos);
        EXPECT_EQ(r.sink.errors, std::vector<std::string>{});
    }
    const WorkingFolder inFolder(r.folder.path());
    const std::string folder = r.folder.path().string();
    const std::string kNoLocalFile = "it names no local file";
    const std::string kCodedSlash =
        "its path codes a \"/\" inside a name (%2F), which no file name can hold";
    const std::pair<std::string, std::string> kElsewhere[] = {
        {"file://otherhost" + file.string(), kNoLocalFile},
        // A host that begins with "." is a host all the same.
        {"file://.elsewhere.example" + file.string(), kNoLocalFile},
        {"file://" + folder + "/my%2Ftree.udx", kCodedSlash},
        {"file://" + folder + "/my%00tree.udx",
         "its path holds a NUL byte (%00), which no file name can hold"},
        // Not the file of that name in the working folder, nor a new file
        // "file:my%20tree.udx" there.
        {"file:my%20tree.udx",
         "its path does not begin with \"/\", as the path of a file URL must"},
    };
    const auto entries = [&r] {
        std::set<fs::path> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(r.folder.path())) {
            names.insert(entry.path().filename());
        }
        return names;
    };
    const std::set<fs::path> before = entries();
    for (const auto& [url, why] : kElsewhere) {
        SCOPED_TRACE(url);
        r.sink.errors.clear();
        r.database().setPath(url);
        EXPECT_FALSE(ZuvRepository::getInstance()->read(r.database(), &r.progress));
        r.database().setPath(file.string());
        ASSERT_TRUE(ZuvRepository::getInstance()->read(r.database(), &r.progress));
        edit(r.database());
        EXPECT_FALSE(ZuvRepository::getInstance()->write(r.database(), "UDX", false, url));
        EXPECT_EQ(r.sink.errors,
                  (std::vector<std::string>{"Cannot read \"" + url + "\": " + why,
                                            "Cannot write \"" + url + "\": " + why}));
        EXPECT_EQ(entries(), before);
    }
    EXPECT_NE(r.folder.read("my tree.udx").find("val=\"edited\""), std::string::npos);
}

// The extension of the local file's name chooses the reader, "#" and "?"
// included, as the file's path keeps them: by its path and by its file URL,
// raw or coded, one file is read by one reader.
TEST(Repository, TheReaderIsChosenByTheLocalFilesName) {
    const std::pair<const char*, bool> kFiles[] = {
        {"fam#1.ged", true},      {"e/g b#%.ged", true}, {"e/g b#%.udx", false},
        {"old.ged#2.udx", false}, {"what?.ged", true},   {"what?.ged.udx", false},
    };
    for (const auto& [name, gedcom] : kFiles) {
        NativeRead r;
        const std::string path =
            r.folder.write(name, gedcom ? gedcomEvents(2) : nativeEvents(2)).string();
        for (const std::string& named : {path, "file://" + path, KyxPathToUrl(path, '/')}) {
            SCOPED_TRACE(named);
            r.database().setPath(named);
            EXPECT_TRUE(ZuvRepository::getInstance()->read(r.database(), &r.progress));
            EXPECT_EQ(r.database().getEvents().size(), 2u);
            EXPECT_EQ(r.sink.errors, std::vector<std::string>{});
        }
    }
}

TEST(Repository, TheDatabaseGetsItsOwnWorkspaceFromTheSameFile) {
    NativeRead r;
    ASSERT_TRUE(
        r.read(udx("<workspace><databases><db id=\"2\" path=\"own.udx\"/></databases>"
                   "</workspace>")));
    const ZuvWorkspace& workspace = r.database().getWorkspace();
    EXPECT_EQ(workspace.getPath(), r.database().getPath());
    EXPECT_EQ(workspace.getDatabases(), (std::map<int, std::string>{{2, "own.udx"}}));
}

// A part of the file that cannot be read would be missing from the database,
// and a save would drop it from the file: the file is not opened at all.
TEST(Repository, AFailingPartFailsTheReadAndNoSaveWritesOverTheFile) {
    struct Case {
        const char* name;
        std::string part;
        const char* firstError;
        const char* failedPart;
    };
    const Case kCases[] = {
        {"GIS number that is a word",
         "<gis id=\"1\"><nl id=\"1\" la=\"1\" lo=\"2\"/><nl id=\"3\" la=\"north\" "
         "lo=\"2\"/><gt id=\"2\"/></gis>",
         "column 201: error during parsing : (NumberFormatException)", "gis"},
        {"GIS attribute missing", "<gis id=\"1\"><nl id=\"1\" lo=\"2\"/></gis>",
         "column 164: Missing attribute \"la\" in the GIS data.", "gis"},
        {"GIS of an unknown version", "<gis id=\"1\" version=\"2.0\"/>",
         "column 160: Invalid database version: 2.0", "gis"},
        {"workspace nested too deeply",
         "<workspace><databases><db id=\"2\" path=\"own.udx\"/></databases>" +
             nested(ZuvWorkspaceReadHandler::kMaxDepth + 1, "views") + "</workspace>",
         "column ", "workspace"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ZuvPropertyManager::releaseInstance();
        NativeRead r;
        CapturingSink sink(true);
        const std::string file =
            udx(group("event", "<object id=\"1\"><dating/></object>") + c.part +
                "<property-manager version=\"1.1\"><property name=\"mood\" "
                "type=\"string\"/></property-manager>");
        EXPECT_FALSE(r.read(file));
        ASSERT_EQ(sink.errors.size(), 2u);
        // The part's failure is told where it stopped, on the line of the part.
        EXPECT_EQ(
            sink.errors.front().rfind(r.database().getPath() + ", line 2, " + c.firstError, 0), 0u)
            << sink.errors.front();
        EXPECT_EQ(sink.errors.back(), "The database in " + r.database().getPath() +
                                          " is incomplete: its \"" + c.failedPart +
                                          "\" part could not be read. It is not opened, so "
                                          "that no save drops what could not be read.");
        EXPECT_TRUE(sink.questions.empty());
        EXPECT_TRUE(r.database().isUnloaded());
        EXPECT_TRUE(r.database().getEvents().empty());
        EXPECT_TRUE(r.database().getWorkspace().getDatabases().empty());
        for (const char* format : {"", "UDX", "GEDCOM"}) {
            EXPECT_FALSE(ZuvRepository::getInstance()->write(r.database(), format, false, ""));
        }
        EXPECT_EQ(r.folder.read("db.udx"), file);
        EXPECT_FALSE(std::filesystem::exists(r.database().getPath() + ".bck"));
    }
    ZuvPropertyManager::releaseInstance();
}

TEST(Repository, NewPropertyDefinitionsAreOfferedToTheWorkspace) {
    const std::string file =
        udx("<property-manager version=\"1.1\"><property name=\"mood\" type=\"string\">"
            "<name lg=\"en\" val=\"Mood\"/></property></property-manager>");
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        ZuvPropertyManager::releaseInstance();
        NativeRead r;
        CapturingSink sink(answer);
        ASSERT_TRUE(r.read(file));
        ASSERT_EQ(sink.questions.size(), 1u);
        EXPECT_EQ(sink.questions[0].rfind("Loaded database \"u\" contains new event property "
                                          "definitions.\nDo you want to import them in your "
                                          "workspace?\n\n",
                                          0),
                  0u);
        EXPECT_EQ(ZuvPropertyManager::instance()->getClasses().has("mood"), answer);
    }
    ZuvPropertyManager::releaseInstance();
    NativeRead again;
    CapturingSink sink(true);
    ASSERT_TRUE(again.read(udx("")));
    EXPECT_TRUE(sink.questions.empty());
}

}  // namespace
}  // namespace urdal::test
