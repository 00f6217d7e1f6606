/*
 * Covers media objects and the store that holds them. It checks how a given path or URL is stored,
 * how relative URLs resolve against the database file's folder, and how rebasing works both on set
 * and when the database moves. It also checks downloading of remote pictures through the
 * application's internet session and the plain file names chosen for downloads. MediaTest gives a
 * fixture database the file /data/db/base.xml. FakeSession takes the application's session slot
 * for its lifetime and restores the previous holder afterwards, so no-session errors must be
 * checked before it is created. MObjectDatabase numbers, owns and replaces objects, and refuses to
 * be copied while holding any.
 */
#include "timeline/model/media_database.h"

#include "base/output_stream.h"
#include "base/path.h"
#include "base/url.h"
#include "support/capturing_sink.h"
#include "support/log_capture.h"
#include "support/run_program.h"
#include "support/working_folder.h"
#include "timeline/model/application.h"
#include "timeline/support/fixture_database.h"
#include "timeline/views/internet_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using urdal::test::CapturingSink;
using urdal::test::FixtureDatabase;
using urdal::test::LogCapture;
using urdal::test::TempDir;
using urdal::test::WorkingFolder;

// The error logged each time an object with database id 0 has to resolve a relative URL.
const char* const kMissingDatabase = "MObject::path: Database not defined for multi-media object.";

// Stands in for the front end's session: remembers what it was asked and,
// when it delivers, writes a file at the target it was given.
class FakeSession : public ZuvInternetSession {
  public:
    // One recorded fetch: the URL, the target file (empty when the session picks the place) and
    // the flags.
    struct Call {
        std::string url;
        std::string target;
        int flags;
    };

    // The constructor installs the session and the destructor reinstalls the previous one. Copying
    // is deleted so that restore happens only once.
    FakeSession() : previous_(ZuvApplication::getInstance(0)->setInternetSession(this)) {}
    ~FakeSession() override { ZuvApplication::getInstance(0)->setInternetSession(previous_); }
    FakeSession(const FakeSession&) = delete;
    FakeSession& operator=(const FakeSession&) = delete;

    // With delivers false it returns empty, as a failed fetch. With an empty target it answers a
    // fixed cache path without writing. Otherwise it writes the URL into the target so the file
    // really exists.
    std::string fetch(const std::string& url, const std::string& target, int flags) override {
        calls.push_back({url, target, flags});
        if (!delivers) return "";
        if (target.empty()) return "/cache/fetched";
        std::ofstream(target) << url;
        return target;
    }

    bool delivers = true;
    std::vector<Call> calls;

  private:
    ZuvInternetSession* previous_;
};

// A database whose file is /data/db/base.xml, with that file's URL.
class MediaTest : public testing::Test {
  protected:
    MediaTest() {
        database().getProperties().set("URL", ZuvPropertyValue(), true);
        // Every MediaTest object resolves relative URLs against /data/db, the folder of this path.
        database().setPath("/data/db/base.xml");
    }

    ZuvDatabaseInstance& database() { return fixture.database(); }
    MObjectDatabase& media() { return database().getMObjectDatabase(); }
    // createObject numbers objects in the fixture's database, so successive adds get lids 1, 2, 3
    // and so on.
    MObject& add(const std::string& url) {
        return *media().createObject(fixture.dbid(), L"m", url, EventTime());
    }

    FixtureDatabase fixture{"media"};
};

TEST(MObjectTest, PathsAreStoredAsUrls) {
    struct Case {
        const char* given;
        const char* stored;
        bool picture;
        bool local;
    };
    // A relative path gains a "./" prefix and a URL is kept as given. Only file paths and the
    // empty path count as local. Picture status follows the extension regardless of case (.PNG
    // counts, .pdf doesn't).
    const Case kCases[] = {
        // An absolute path: a file URL that reads back as the path.
        {"/home/u/My Pictures/a.jpg", nullptr, true, true},
        {"img/a.png", "./img/a.png", true, true},
        {"a.png", "./a.png", true, true},
        {"http://h/p.PNG", "http://h/p.PNG", true, false},
        {"https://h/doc.pdf", "https://h/doc.pdf", false, false},
        {"", "", false, true},
    };
    // These objects have database id 0, so the sink absorbs any error they log.
    CapturingSink sink;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.given);
        const MObject object(1, 0, c.given);
        if (c.stored != nullptr) {
            EXPECT_EQ(object.path(false), c.stored);
        } else {
            // An absolute path becomes a file URL with the space escaped as %20, and getLocalPath
            // turns it back into the same path.
            EXPECT_EQ(object.path(false).rfind("file://", 0), 0U);
            EXPECT_NE(object.path(false).find("My%20Pictures"), std::string::npos);
            EXPECT_EQ(object.getLocalPath(false), c.given);
        }
        EXPECT_EQ(object.getType(), ZUV_TYPE_MOBJECT);
        // The arguments are lid then database id, and the kind is ZUV_PICTURE in every case here.
        EXPECT_EQ(object.getOId(), ZuvUIdent(0, 1, ZUV_PICTURE));
        EXPECT_EQ(object.isPicture(), c.picture);
        EXPECT_EQ(object.isLocalFile(), c.local);
        EXPECT_EQ(object.isRemotePicture(), c.picture && !c.local);
    }
}

TEST_F(MediaTest, RelativeUrlsResolveAgainstTheFolderOfTheDatabaseFile) {
    const MObject& object = add("./img/a.png");
    EXPECT_EQ(object.path(false), "./img/a.png");
    // path(true) resolves the stored relative URL to an absolute file URL beside the database
    // file. path(false) returns it as stored.
    EXPECT_EQ(object.path(true), "file:///data/db/img/a.png");
    EXPECT_EQ(object.getLocalPath(false), "/data/db/img/a.png");
    EXPECT_EQ(object.getLocalPath(true), "/data/db/img/a.png");
    // Escapes in a file URL are undone in the local path.
    EXPECT_EQ(add("file:///data/My%20Pictures/b.jpg").getLocalPath(true),
              "/data/My Pictures/b.jpg");

    CapturingSink sink;
    // With database id 0 there is no folder to resolve against: path(true) returns the stored
    // text, getLocalPath gives empty, and each call logs kMissingDatabase once.
    const MObject orphan(1, 0, "./img/a.png");
    EXPECT_EQ(orphan.path(true), "./img/a.png");
    EXPECT_EQ(orphan.getLocalPath(false), "");
    EXPECT_EQ(sink.errors, std::vector<std::string>(2, kMissingDatabase));

    // Database id 999 is not open, so these calls throw an int instead.
    const MObject closed(1, 999, "./img/a.png");
    EXPECT_THROW(closed.path(true), int);
    EXPECT_THROW(closed.getLocalPath(false), int);
}

// Other programs write a relative reference without "./": a bare name is
// beside the database file too, never a name under the root, whether it is
// read as a URL or as a file.
TEST_F(MediaTest, EveryRelativeReferenceIsRelativeToTheFolderOfTheDatabaseFile) {
    const std::pair<const char*, const char*> kCases[] = {
        {"photo.jpg", "/data/db/photo.jpg"},
        {"pics/photo.jpg", "/data/db/pics/photo.jpg"},
        {"./pics/photo.jpg", "/data/db/pics/photo.jpg"},
        {"../photo.jpg", "/data/photo.jpg"},
        {".hidden.jpg", "/data/db/.hidden.jpg"},
    };
    // Each case uses a fresh object, so its URL comes only from setPath. ".hidden.jpg" shows that
    // a leading dot is part of a name, not a "./" prefix.
    for (const auto& [url, file] : kCases) {
        SCOPED_TRACE(url);
        MObject& object = add("");
        object.setPath(url, false);
        EXPECT_EQ(object.path(true), std::string("file://") + file);
        EXPECT_TRUE(object.isLocalFile());
        EXPECT_EQ(object.getLocalPath(true), file);
    }
}

TEST_F(MediaTest, SetPathWithRebaseStoresUrlsBelowTheDatabaseFolderRelatively) {
    struct Case {
        const char* url;
        const char* stored;
    };
    // Rebase makes a URL relative only when it lies under the folder /data/db. "/data/dbx" shares
    // the text prefix but not the folder. Remote URLs, other folders, drive-letter URLs and
    // already relative ones are kept as given.
    const Case kCases[] = {
        {"file:///data/db/img/a.png", "./img/a.png"},
        {"file:///data/dbx/a.png", "file:///data/dbx/a.png"},
        {"file:///data/other/a.png", "file:///data/other/a.png"},
        {"http://h/data/db/img/a.png", "http://h/data/db/img/a.png"},
        {"file:///C:/a.png", "file:///C:/a.png"},
        {"./img/b.png", "./img/b.png"},
    };
    MObject& object = add("");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.url);
        object.setPath(c.url, true);
        EXPECT_EQ(object.path(false), c.stored);
        // Without rebase the URL is stored exactly as given, which also undoes the previous case's
        // rewrite before the next one.
        object.setPath(c.url, false);
        EXPECT_EQ(object.path(false), c.url);
    }
    // setFilePath takes a local path, converts it to a URL with the space escaped, and with rebase
    // makes it relative.
    object.setFilePath("/data/db/My Pics/b.jpg", true);
    EXPECT_EQ(object.path(false), "./My%20Pics/b.jpg");
    EXPECT_EQ(object.getLocalPath(false), "/data/db/My Pics/b.jpg");

    MObject closed(1, 999, "");
    // Rebasing needs the database folder, so an object of an unopened database throws an int.
    EXPECT_THROW(closed.setPath("file:///data/db/a.png", true), int);
}

TEST_F(MediaTest, ADatabaseWithoutALocalFileMakesNothingRelative) {
    // An http database path gives no local folder, so rebase leaves file URLs absolute.
    database().setPath("http://h/data/db/base.xml");
    MObject& object = add("");
    object.setPath("file:///data/db/a.png", true);
    EXPECT_EQ(object.path(false), "file:///data/db/a.png");
}

TEST_F(MediaTest, RemoteObjectsAreFetchedOnlyThroughTheSession) {
    MObject& remote = add("http://h/pics/p.png");
    {
        CapturingSink sink;
        // Without a session, fetching a remote file throws an int after logging the message below.
        // getLocalPath(false) does not fetch, and gives empty for a remote URL.
        EXPECT_THROW(remote.getLocalPath(true), int);
        EXPECT_THROW(remote.download("/tmp/p.png"), int);
        EXPECT_EQ(sink.errors, std::vector<std::string>(2, "Internet session not initialized."));
    }
    EXPECT_EQ(remote.getLocalPath(false), "");

    FakeSession session;
    EXPECT_EQ(remote.getLocalPath(true), "/cache/fetched");
    // An empty target and a local object are refused without calling the session. The one recorded
    // call is therefore the getLocalPath fetch, with no target and flags 0.
    EXPECT_FALSE(remote.download(""));
    EXPECT_FALSE(add("./img/a.png").download("/tmp/a.png"));
    ASSERT_EQ(session.calls.size(), 1U);
    EXPECT_EQ(session.calls[0].url, "http://h/pics/p.png");
    EXPECT_EQ(session.calls[0].target, "");
    EXPECT_EQ(session.calls[0].flags, 0);

    TempDir folder;
    const std::string target = (folder.path() / "p.png").string();
    session.delivers = false;
    // A failed delivery leaves the stored URL unchanged. A successful one replaces it with the
    // target's file URL, making the object local.
    EXPECT_FALSE(remote.download(target));
    EXPECT_EQ(remote.path(false), "http://h/pics/p.png");
    session.delivers = true;
    EXPECT_TRUE(remote.download(target));
    EXPECT_EQ(remote.path(false), KyxPathToUrl(target, '/'));
    EXPECT_TRUE(remote.isLocalFile());
}

TEST(MObjectDatabaseTest, NumbersOwnsAndFindsItsObjects) {
    MObjectDatabase media;
    EXPECT_FALSE(media.isModified());
    EXPECT_EQ(media.add(new MObject(0, 3, "a.png")), 1);
    EXPECT_EQ(media.add(new MObject(0, 3, "b.png")), 2);
    EXPECT_TRUE(media.isModified());
    // After lid 1 is removed, the next new id is 3, so lid 1 is not reused.
    media.remove(1);
    EXPECT_EQ(media.add(new MObject(0, 3, "c.png")), 3);
    EXPECT_EQ(media.find(3)->getOId(), ZuvUIdent(3, 3, ZUV_PICTURE));

    // Replacing under an id in use deletes the object it displaces.
    EXPECT_EQ(media.add(new MObject(2, 3, "d.png")), 2);
    // Adding with a lid in use (2) replaced the object there, so the count stays 2 and the path is
    // the new one.
    EXPECT_EQ(media.find(2)->path(false), "./d.png");
    EXPECT_EQ(media.getObjects().size(), 2U);

    media.clearModified();
    // Removing an absent id still sets the modified flag.
    media.remove(42);
    EXPECT_TRUE(media.isModified());
    EXPECT_EQ(media.getObjects().size(), 2U);

    // For an unknown id, find gives an empty object rather than null. A change to it is not seen
    // by the next lookup.
    MObject* empty = media.find(42);
    EXPECT_EQ(empty->getId(), 0);
    EXPECT_EQ(empty->path(false), "");
    empty->setPath("polluted.png", false);
    EXPECT_EQ(media.find(43)->path(false), "");

    // update fails for an absent id and copies the object in for a present one.
    EXPECT_FALSE(media.update(42, MObject(42, 3, "e.png")));
    EXPECT_TRUE(media.update(3, MObject(3, 3, "e.png")));
    EXPECT_EQ(media.find(3)->path(false), "./e.png");

    media.clear();
    EXPECT_TRUE(media.getObjects().empty());
}

TEST(MObjectDatabaseTest, CreatedObjectsAreNamedInTheCurrentLanguage) {
    MObjectDatabase media;
    // Numbering starts at 1, and the name is stored under the application's current language. The
    // time is compared through its text form.
    MObject* object = media.createObject(4, L"Portrait", "http://h/p.jpg", EventTime("1900"));
    EXPECT_EQ(object->getOId(), ZuvUIdent(4, 1, ZUV_PICTURE));
    EXPECT_EQ(
        object->getNames().getText(ZuvApplication::getInstance(0)->getCurrentLanguage(), true),
        L"Portrait");
    EXPECT_EQ(object->getWhen().toString(), EventTime("1900").toString());
    // An http URL to a .jpg counts as one remote picture.
    EXPECT_EQ(media.getRemotePictureCount(), 1);
}

TEST(MObjectDatabaseTest, ContainersHoldingObjectsAreNeverCopied) {
    // An empty store copies, modified flag included. A store holding objects throws an int both as
    // a copy source and as an assignment target, and the target keeps its contents.
    MObjectDatabase empty;
    empty.setModified();
    MObjectDatabase copy(empty);
    EXPECT_TRUE(copy.isModified());

    MObjectDatabase holding;
    holding.add(new MObject(0, 1, "a.png"));
    EXPECT_THROW(MObjectDatabase{holding}, int);
    MObjectDatabase target;
    target.add(new MObject(0, 1, "b.png"));
    EXPECT_THROW(target = holding, int);
    EXPECT_THROW(target = empty, int);
    EXPECT_EQ(target.find(1)->path(false), "./b.png");
}

TEST(MObjectDatabaseTest, Dump) {
    LogCapture log;
    MObjectDatabase media;
    media.add(new MObject(0, 1, "http://h/a.png"));
    media.dump(vwout());
    // Each line gives the store's id, then the object's own dump of its id and URL.
    EXPECT_EQ(log.text(), "MObject database sz=1\nid=1,[id=0,url=http://h/a.png]\n");
}

TEST(DownloadNameTest, NamesArePlainAndStayInTheirFolder) {
    struct Case {
        const char* url;
        const char* name;
    };
    // Only the last path segment counts, after decoding. Query and fragment are dropped, and
    // encoded or literal slashes and backslashes split segments. A segment that is empty, all dots
    // or holds a control character falls back to "mobject" plus the number passed (7), keeping an
    // extension when one remains visible. A trailing slash is ignored.
    const Case kCases[] = {
        {"http://h/pics/p.jpg", "p.jpg"},
        {"http://h/pics/My%20Pic.jpg", "My Pic.jpg"},
        {"http://h/pics/p.jpg?name=../../x.jpg#../y.jpg", "p.jpg"},
        {"http://h/..%2F..%2Fetc%2Fx.png", "x.png"},
        {"http://h/a%2fb%2F..%2f..%2fc.png", "c.png"},
        {"http://h/..%5C..%5Cx.png", "x.png"},
        {"http://h/a\\..\\b.png", "b.png"},
        {"http://h/%2E%2E", "mobject7"},
        {"http://h/pics/..", "mobject7"},
        {"http://h/pics/.", "mobject7"},
        {"http://h/%2F", "mobject7"},
        {"http://h/", "mobject7"},
        {"http://h/a%00.png", "mobject7.png"},
        {"http://h/a%0A.png", "mobject7.png"},
        {"http://h/pics/p.png/", "p.png"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(ZuvDownloadFileName(KyxUrl(c.url), 7), c.name);
    }
}

TEST_F(MediaTest, RemotePicturesAreDownloadedUnderFreeNamesInsideTheFolder) {
    TempDir folder;
    // A p.jpg already exists in the folder, so the first download has to take another name.
    std::ofstream(folder.path() / "p.jpg") << "already here";
    const char* const kRemote[] = {
        "http://h/pics/p.jpg",        "http://h/..%2F..%2Fevil.png",
        "http://h/a/..%2f..%2fb.png", "http://h/sub/%2E%2E%2F%2E%2E%2Fc.gif",
        "http://h/x%00.bmp",          "http://h/d.png/",
    };
    // Six remote pictures with encoded dots, slashes or control characters, plus one local file
    // and one remote page that is not a picture, which are both skipped.
    for (const char* url : kRemote) add(url);
    add("./img/local.png");
    add("http://h/page.html");
    EXPECT_EQ(media().getRemotePictureCount(), 6);

    FakeSession session;
    // Each target must lie directly in the folder once resolved, and must not be a name made only
    // of dots.
    EXPECT_TRUE(media().downloadRemotePictures(KyxPath(folder.path().string())));
    ASSERT_EQ(session.calls.size(), 6U);
    const std::filesystem::path inside = std::filesystem::canonical(folder.path());
    for (const FakeSession::Call& call : session.calls) {
        SCOPED_TRACE(call.url);
        const std::filesystem::path target(call.target);
        EXPECT_EQ(std::filesystem::canonical(target).parent_path(), inside);
        EXPECT_NE(target.filename().string().find_first_not_of('.'), std::string::npos);
    }
    // A taken name gains " (1)" before its extension. The name with an encoded NUL falls back to
    // "mobject" plus the object's lid (5).
    EXPECT_EQ(std::filesystem::path(session.calls[0].target).filename(), "p (1).jpg");
    EXPECT_EQ(std::filesystem::path(session.calls[4].target).filename(), "mobject5.bmp");
    // After download, no picture counts as remote and the stored path names the downloaded file.
    EXPECT_EQ(media().getRemotePictureCount(), 0);
    EXPECT_EQ(media().find(1)->getLocalPath(false), session.calls[0].target);

    // An empty folder path is refused.
    EXPECT_FALSE(media().downloadRemotePictures(KyxPath()));
}

TEST_F(MediaTest, AFailedDownloadChangesNothingAndIsReported) {
    TempDir folder;
    add("http://h/p.png");
    FakeSession session;
    // When the session delivers nothing, the download reports false and the URL stays remote.
    session.delivers = false;
    EXPECT_FALSE(media().downloadRemotePictures(KyxPath(folder.path().string())));
    EXPECT_EQ(media().find(1)->path(false), "http://h/p.png");
}

TEST_F(MediaTest, MovingTheDatabaseKeepsEveryUrlPointingAtItsFile) {
    struct Case {
        const char* url;
        const char* toParent;  // after a move to /data/base.xml
        const char* toOther;   // after a move from there to /other/base.xml
    };
    // Moving from /data/db to /data rewrites relative URLs so they still name the same file.
    // Moving on to /other makes them absolute, since /data/db is not below /other. Remote and
    // absolute file URLs stay as they are.
    const Case kCases[] = {
        {"./img/a.png", "./db/img/a.png", "file:///data/db/img/a.png"},
        {"../pics/b.png", "./pics/b.png", "file:///data/pics/b.png"},
        // As other programs write them.
        {"photo.jpg", "./db/photo.jpg", "file:///data/db/photo.jpg"},
        {"pics/photo.jpg", "./db/pics/photo.jpg", "file:///data/db/pics/photo.jpg"},
        {"http://h/data/img/p.png", "http://h/data/img/p.png", "http://h/data/img/p.png"},
        {"file:///elsewhere/x.png", "file:///elsewhere/x.png", "file:///elsewhere/x.png"},
        {"", "", ""},
    };
    // Stored as the native reader stores them.
    for (const Case& c : kCases) add("").setPath(c.url, false);
    media().clearModified();

    database().setPath("/data/base.xml");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.url);
        // Objects were added in case order, so a case's index plus one is its lid.
        const MObject* object = media().find(static_cast<int>(&c - kCases) + 1);
        EXPECT_EQ(object->path(false), c.toParent);
    }
    // Rewriting stored URLs marks the store modified.
    EXPECT_TRUE(media().isModified());
    EXPECT_EQ(media().find(1)->getLocalPath(false), "/data/db/img/a.png");

    database().setPath("/other/base.xml");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.url);
        const MObject* object = media().find(static_cast<int>(&c - kCases) + 1);
        EXPECT_EQ(object->path(false), c.toOther);
    }
    EXPECT_EQ(media().find(1)->getLocalPath(false), "/data/db/img/a.png");

    media().clearModified();
    // Setting the same path again, then moving within the same folder, changes no URL, so the flag
    // stays clear.
    database().setPath("/other/base.xml");
    database().setPath("/other/copy.xml");
    EXPECT_FALSE(media().isModified());
}

// A database opened from the working folder T/D by a spelling of its path
// ("@" stands for T) holds one URL as the native reader stores it. The file
// that the URL names (from T; "/" in front: from the root; none: nothing),
// by its local path, its absolute URL and its KyxUrl alike, stays the one it
// names wherever the working folder goes and after each save-as to another
// folder, absolute or relative; a local file given to setFilePath with
// rebase is named again; what names nothing is never opened.
TEST(MediaFolderTest, AUrlNamesOneFileThroughEveryPathWorkingFolderAndSaveAs) {
    struct Case {
        const char* folder;
        const char* path;
        const char* url;
        const char* file;
    };
    // A folder name holding a percent sign, "#" and "?", which URLs treat specially and so must
    // escape.
    const char* const kOdd = "p%20q#?x";
    // In a database path "@" becomes the temp root. A null file means the URL names no local file:
    // a file URL without a leading slash, an encoded slash inside a name, or a remote URL. Encoded
    // dots act as a parent step, and ".." cannot climb above the root.
    const Case kCases[] = {
        {"d", "fam.udx", "photo.jpg", "d/photo.jpg"},
        {"d", "../d/fam.udx", "./pics/photo.jpg", "d/pics/photo.jpg"},
        {"d", "@/d/./fam.udx", "../y.jpg", "y.jpg"},
        {"d", "file://@/d/fam.udx", "photo.jpg", "d/photo.jpg"},
        {"d", "file://localhost@/d/fam.udx", "My%20Pics/a%23b.jpg", "d/My Pics/a#b.jpg"},
        {kOdd, "fam.udx", "y.jpg", "p%20q#?x/y.jpg"},
        {kOdd, "@/p%20q#?x/fam.udx", "pics/%2E%2E/../x.jpg", "x.jpg"},
        {kOdd, "../p%20q#?x/fam.udx", "../p%2520q%23%3Fx/y.jpg", "p%20q#?x/y.jpg"},
        {"d", "fam.udx", "file:///../x.udx", "/x.udx"},
        {"d", "fam.udx", "file:a/b", nullptr},
        {"d", "fam.udx", "a%2Fb.jpg", nullptr},
        {"d", "fam.udx", "http://h/p.jpg", nullptr},
    };
    TempDir temp;
    const std::string root = temp.path().string();
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.url);
        std::filesystem::create_directories(temp.path() / c.folder);
        std::string path = c.path;
        if (const size_t at = path.find('@'); at != std::string::npos) {
            const bool url = path.starts_with("file:");
            path.replace(at, 1, url ? KyxPathToUrl(root, '/').substr(7) : root);
        }
        // An expected file starting with "/" is absolute and the others lie under the temp root.
        // No file means an empty local path.
        const std::string file = !c.file ? "" : c.file[0] == '/' ? c.file : root + "/" + c.file;
        FixtureDatabase fixture;
        MObject& object = *fixture.database().getMObjectDatabase().createObject(
            fixture.dbid(), L"m", "", EventTime());
        MObject& given = *fixture.database().getMObjectDatabase().createObject(fixture.dbid(), L"g",
                                                                               "", EventTime());
        // Checks each form in which the object names its file, and that a second object given the
        // same file through setFilePath with rebase reads it back.
        const auto expectNamed = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(object.getLocalPath(false), file);
            if (file.empty()) return;
            EXPECT_TRUE(object.path(true).starts_with("file:///")) << object.path(true);
            EXPECT_EQ(KyxLocalPathOfUrl(object.path(true), '/').path, file);
            EXPECT_EQ(KyxLocalPathOfUrl(object.getUrl().toString(), '/').path, file);
            given.setFilePath(file, true);
            EXPECT_EQ(given.getLocalPath(false), file) << given.path(false);
        };
        {
            // The database path is set while the working folder is the case's folder, where
            // relative paths resolve. The URL is stored without rebase, as a reader would store
            // it.
            const WorkingFolder inFolder(temp.path() / c.folder);
            fixture.database().setPath(path);
            object.setPath(c.url, false);
            expectNamed("as read");
        }
        // From here the working folder is the root, so anything still resolved against the old
        // folder would show up.
        const WorkingFolder inRoot(temp.path());
        expectNamed("from another working folder");
        fixture.database().setPath(root + "/other/fam.udx");
        expectNamed("saved as to an absolute path");
        // A relative save-as resolves against the root, the current working folder.
        fixture.database().setPath("s p/fam.udx");
        expectNamed("saved as to a relative path");
        {
            const WorkingFolder inFolder(temp.path() / c.folder);
            // Saving as a bare name from the case's folder puts the database back in that folder.
            fixture.database().setPath("fam.udx");
        }
        expectNamed("saved as to its folder again");
    }
}

// A database of a remote path takes its relative URLs from that path's
// folder: they name no local file, and a save-as to a local file keeps them
// naming the remote resource.
TEST_F(MediaTest, ARemoteDatabaseKeepsItsRelativeUrlsRemote) {
    database().setPath("http://h/d/db.udx");
    MObject& object = add("");
    object.setPath("photo.jpg", false);
    // The relative URL resolves against the remote folder, so it gives no local path.
    EXPECT_EQ(object.path(true), "http://h/d/photo.jpg");
    EXPECT_EQ(object.getLocalPath(false), "");
    // A save-as to a local file rewrites the URL in absolute form, so it still names the remote
    // resource.
    database().setPath("/data/db/base.xml");
    EXPECT_EQ(object.path(false), "http://h/d/photo.jpg");
}

TEST_F(MediaTest, TheDatabaseStoresFindsAndDeletesItsMediaObjects) {
    // For a ZUV_PICTURE kind, createObject builds an MObject numbered 1 in the media store.
    ZuvObject* created = database().createObject(ZuvUIdent(fixture.dbid(), 0, ZUV_PICTURE));
    ASSERT_NE(dynamic_cast<MObject*>(created), nullptr);
    const ZuvUIdent ident = created->getOId();
    EXPECT_EQ(ident, ZuvUIdent(fixture.dbid(), 1, ZUV_PICTURE));
    EXPECT_EQ(database().findObject(ident), created);
    // Unlike MObjectDatabase::find, findObject on the database gives null for an unknown picture.
    EXPECT_EQ(database().findObject(ZuvUIdent(fixture.dbid(), 9, ZUV_PICTURE)), nullptr);
    EXPECT_EQ(database().addObject(new MObject(0, fixture.dbid(), "b.png")), 2);

    const ZuvUIdent event = fixture.addEvent(L"e");
    fixture.link(event, ident);
    std::vector<MObject*> linked;
    fixture.object(event).getMObjects(linked);
    ASSERT_EQ(linked.size(), 1U);
    EXPECT_EQ(linked[0], created);

    EXPECT_TRUE(database().modifyObject(ident, MObject(1, fixture.dbid(), "new.png")));
    EXPECT_EQ(media().find(1)->path(false), "./new.png");

    database().setSaved();
    EXPECT_FALSE(database().isModified());
    // The database's modified state includes its media store's flag.
    media().setModified();
    EXPECT_TRUE(database().isModified());

    // Deleting removes the object from the store. Copying a database that holds objects throws an
    // int, and clear empties the store.
    database().deleteObject(ident, true);
    EXPECT_EQ(database().findObject(ident), nullptr);
    EXPECT_EQ(media().getObjects().size(), 1U);
    EXPECT_THROW(ZuvDatabaseInstance{database()}, int);
    database().clear();
    EXPECT_TRUE(media().getObjects().empty());
}

}  // namespace
