#include "base/url.h"

#include "support/log_capture.h"
#include "support/path_components.h"

#include <gtest/gtest.h>

namespace {

using urdal::test::components;

TEST(UrlTest, ParsesItsParts) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        const char* path;
        const char* fragment;
        const char* written;
    };
    const Case cases[] = {
        {"a?x=1#frag", "", "", "a", "frag", "/a?x=1#frag"},
        {"web://h/a/b", "web", "h", "a|b", "", "web://h/a/b"},
        {"web://h:8080/a/b?y&x=1#top", "web", "h:8080", "a|b", "top", "web://h:8080/a/b?x=1&y#top"},
        // A host is a host whatever it begins with.
        {"file://./x/y", "file", ".", "x|y", "", "file://./x/y"},
        {"file://.elsewhere.example/etc/passwd", "file", ".elsewhere.example", "etc|passwd", "",
         "file://.elsewhere.example/etc/passwd"},
        // With one slash there is no host: the path begins there.
        {"file:/tmp/x.ged", "file", "", "tmp|x.ged", "", "file:///tmp/x.ged"},
        {"file:/localhost/tmp/x.udx", "file", "", "localhost|tmp|x.udx", "",
         "file:///localhost/tmp/x.udx"},
        {"HTTP+x.1-a://h/a", "HTTP+x.1-a", "h", "a", "", "HTTP+x.1-a://h/a"},
        {"res://lib/icons/a.png", "res", "lib", "icons/a.png", "", "res://lib/icons/a.png"},
        {"web://h", "web", "h", "", "", "web://h"},
        {"web://h/", "web", "h", "", "", "web://h/"},
        // No scheme has one letter: a drive, or a name that holds a colon.
        {"C:/dir/x", "", "", "C:|dir|x", "", "/C:/dir/x"},
        {"./a:/b", "", "", ".|a:|b", "", "./a:/b"},
        {"./docs/a.txt", "", "", ".|docs|a.txt", "", "./docs/a.txt"},
        {"file:///home/me/a.txt", "file", "", "home|me|a.txt", "", "file:///home/me/a.txt"},
        // The head ends at a "#" before any "?": the "?" is the fragment's.
        {"http://h/app/#/items?id=3", "http", "h", "app", "/items?id=3",
         "http://h/app#/items?id=3"},
        {"", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const KyxUrl url(c.text);
        EXPECT_EQ(url.getScheme(), c.scheme);
        EXPECT_EQ(url.getHost(), c.host);
        EXPECT_EQ(components(url.getPath()), c.path);
        EXPECT_EQ(url.getFragment(), c.fragment);
        EXPECT_EQ(url.getPort(), -1);
        EXPECT_EQ(url.toString(), c.written);
        EXPECT_EQ(KyxUrl(c.written).toString(), c.written);
    }
    EXPECT_TRUE(KyxUrl("web://h/app/#/items?id=3").getParameter("id").empty());
    EXPECT_EQ(KyxStripQuery("a#b?c"), "a");
    EXPECT_EQ(KyxStripQuery("a?b#c"), "a");
    EXPECT_TRUE(KyxUrl("web://h").getPath().isEmpty());
    EXPECT_FALSE(KyxUrl("web://h/").getPath().isEmpty());
}

// One rule says what a scheme is, for every reader: KyxUrl's parse and
// the readers of file URLs and of databases' paths.
TEST(UrlTest, ASchemeIsTwoCharactersOrMoreBeforeAColonAndASlashOrIsFile) {
    const std::pair<const char*, const char*> kCases[] = {
        {"http://h/x", "http"},
        {"file:/x", "file"},
        {"FILE:///x", "FILE"},
        {"a+b.c-1://x", "a+b.c-1"},
        // "file" is a scheme before any colon, so that a file URL with a
        // relative path is refused as such.
        {"file:in/x", "file"},
        {"FILE:x", "FILE"},
        {"file:", "file"},
        {"files:x", ""},
        {"./file:x", ""},
        {"C:/x", ""},
        {"C://x", ""},
        {"a:b", ""},
        {"ab:", ""},
        {"mailto:a@b", ""},
        {"1a://x", ""},
        {"./x://y", ""},
        {"a b://x", ""},
        {"a/b://x", ""},
        {"", ""},
    };
    for (const auto& [text, scheme] : kCases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(KyxUrlScheme(text), scheme);
        EXPECT_EQ(KyxUrl(text).getScheme(), scheme);
    }
}

TEST(UrlTest, Parameters) {
    const KyxUrl mixed("p?a&b=2&c=x=y");
    EXPECT_EQ(mixed.getParameter("a"), "");
    EXPECT_EQ(mixed.getParameter("b"), "2");
    EXPECT_EQ(mixed.getParameter("c"), "x=y");
    EXPECT_EQ(mixed.getParameter("missing"), "");
    EXPECT_EQ(mixed.toString(), "/p?a&b=2&c=x=y");

    EXPECT_EQ(KyxUrl("p?=v&c=3").toString(), "/p?c=3");
    EXPECT_EQ(KyxUrl("p?a=1&a=2").getParameter("a"), "2");

    const KyxUrl entity("p?a=1&amp;b=2");
    EXPECT_EQ(entity.getParameter("a"), "1");
    EXPECT_EQ(entity.getParameter("b"), "2");
    EXPECT_EQ(entity.toString(false, true, true), "/p?a=1&amp;b=2");
    EXPECT_EQ(entity.toString(false, false, false), "/p");

    KyxUrl url("web://h/x");
    EXPECT_FALSE(url.setParameter("", "v"));
    EXPECT_FALSE(url.setParameter(nullptr, "v"));
    EXPECT_FALSE(url.setParameter("n", nullptr));
    EXPECT_TRUE(url.setParameter("n", "v"));
    url.setFragment("f");
    url.setScheme("http");
    EXPECT_EQ(url.toString(), "http://h/x?n=v#f");
    url.clear();
    EXPECT_EQ(url.toString(), "");
    EXPECT_EQ(url.getPort(), -1);
}

TEST(UrlTest, KindsParentsAndFolders) {
    for (const char* file : {"./a.txt", "/a.txt", "file:///a.txt", "FILE:///a.txt",
                             "file://LocalHost/a.txt", "file:/a.txt", "file:/localhost/a.txt"}) {
        EXPECT_TRUE(KyxUrl(file).isFile()) << file;
    }
    for (const char* elsewhere : {"http://h/a.txt", "file://h/a.txt", "file://./a.txt",
                                  "file://.elsewhere.example/a.txt", "file://localhost.x/a"}) {
        EXPECT_FALSE(KyxUrl(elsewhere).isFile()) << elsewhere;
    }
    for (const char* picture : {"a.gif", "a.JPG", "a.jpeg", "a.Bmp", "a.png", "a.png?x=1"}) {
        EXPECT_TRUE(KyxUrl(picture).isImage()) << picture;
    }
    EXPECT_FALSE(KyxUrl("a.tiff").isImage());
    EXPECT_FALSE(KyxUrl("png").isImage());

    const KyxUrl url("web://h/a/b.txt?x=1#f");
    EXPECT_EQ(url.getParent().toString(), "web://h/a");
    EXPECT_EQ(url.getFolder().toString(), "web://h/a");
    EXPECT_EQ(KyxUrl("web://h/a/b").getFolder().toString(), "web://h/a/b");
    EXPECT_EQ(KyxUrl("/a/b.txt?q=1").getPathText(), "/a/b.txt");
    EXPECT_EQ(KyxUrl("./a/b.txt").getPathText(), "./a/b.txt");
}

TEST(UrlTest, ResolvesAgainstBase) {
    KyxUrl relative("./img/a.png");
    relative.resolve("web://h/site/");
    EXPECT_EQ(relative.toString(), "web://h/site/img/a.png");

    KyxUrl absolute("/x/a.png");
    absolute.resolve("web://h/site/");
    EXPECT_EQ(absolute.toString(), "web://h/x/a.png");

    KyxUrl withHost("web://other/a");
    withHost.resolve("web://h/site/");
    EXPECT_EQ(withHost.toString(), "web://other/a");

    KyxUrl empty;
    empty.resolve("web://h/site/");
    EXPECT_EQ(empty.toString(), "");
}

TEST(UrlTest, ChangesBase) {
    KyxUrl below("/x/y/a.png?k=v");
    EXPECT_TRUE(below.changeBase(KyxUrl("/old"), KyxUrl("/x")));
    EXPECT_EQ(below.toString(), "./y/a.png");

    KyxUrl elsewhere("/z/a.png");
    EXPECT_FALSE(elsewhere.changeBase(KyxUrl("/old"), KyxUrl("/x")));
    EXPECT_EQ(elsewhere.toString(), "/z/a.png");

    KyxUrl sameServer("./a.png");
    EXPECT_TRUE(sameServer.changeBase(KyxUrl("/x"), KyxUrl("/y")));
    EXPECT_EQ(sameServer.toString(), "/x/a.png");

    KyxUrl otherServer("./a.png");
    EXPECT_TRUE(otherServer.changeBase(KyxUrl("web://h/x"), KyxUrl("/y")));
    EXPECT_EQ(otherServer.toString(), "web://h/x/a.png");
}

TEST(UrlTest, PercentCoding) {
    EXPECT_EQ(KyxPercentEncode("a b:c/d%e"), "a%20b%3Ac%2Fd%e");
    EXPECT_EQ(KyxPercentEncode(nullptr), "");
    struct Case {
        const char* coded;
        const char* decoded;
    };
    const Case cases[] = {
        {"a%41%2", "aA%2"}, {"%4x1", "%4x1"}, {"%E9", "\xE9"}, {"%3A%3a%41", "::A"},
        {"%20", " "},       {"%", "%"},       {"%e9", "\xE9"}, {"%zz%41%", "%zzA%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coded);
        EXPECT_EQ(KyxPercentDecode(c.coded), c.decoded);
    }
    EXPECT_EQ(KyxPercentDecode(nullptr), "");
}

TEST(UrlTest, PathsAndFileUrls) {
    struct Case {
        const char* path;
        char separator;
        const char* url;
        bool backToPath;
    };
    const Case cases[] = {
        {"C:/My Files/a.txt", 0, "file:///C:/My%20Files/a.txt", true},
        {"C:\\My Files\\a.txt", '\\', "file:///C:/My%20Files/a.txt", true},
        {"/dir/x", 0, "file:////dir/x", true},
        {"./docs/a.txt", 0, "./docs/a.txt", true},
        {"docs/a b.txt", 0, "./docs/a b.txt", false},
        {"web://h/x", 0, "web://h/x", true},
        // A URL by the one rule of schemes, whatever slashes follow; a path
        // that holds "://" after a name is a path.
        {"file:/d/x", 0, "file:/d/x", false},
        {"/d/x://y", 0, "file:////d/x:/y", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(KyxPathToUrl(c.path, c.separator), c.url);
        if (c.backToPath) {
            EXPECT_EQ(KyxUrlToPath(c.url, c.separator), c.path);
        }
    }
    EXPECT_EQ(KyxUrlToPath("file:///home/me/a.txt", 0), "/home/me/a.txt");
}

TEST(UrlTest, EveryPathComesBackFromItsFileUrl) {
    struct Case {
        const char* path;
        const char* url;
    };
    const Case cases[] = {
        {"/home/my docs/a b.txt", "file:////home/my%20docs/a%20b.txt"},
        {"/d/a#1.txt", "file:////d/a%231.txt"},
        {"/d/what?.txt", "file:////d/what%3F.txt"},
        {"/d/a%20b.txt", "file:////d/a%2520b.txt"},
        {"/d/100%", "file:////d/100%25"},
        {"/d/%23?#%", "file:////d/%2523%3F%23%25"},
        {"./d/a b#1%.txt", "./d/a b%231%25.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(KyxPathToUrl(c.path, '/'), c.url);
        EXPECT_EQ(KyxUrlToPath(c.url, '/'), c.path);
        EXPECT_EQ(KyxUrlToPath(KyxUrl(c.url).toString(), '/'), c.path);
    }
}

TEST(UrlTest, FileUrlsOfTheOldFormStillRead) {
    // Only blanks used to be encoded: a raw "#", "?" or "%" is part of the
    // path, and a "%" that starts no code stays.
    const std::pair<const char*, const char*> cases[] = {
        {"file:////d/a%20b.txt", "/d/a b.txt"},   {"file:////d/a#1.txt", "/d/a#1.txt"},
        {"file:////d/what?.txt", "/d/what?.txt"}, {"file:////d/100%.txt", "/d/100%.txt"},
        {"file:////d/100%%20x", "/d/100% x"},
    };
    for (const auto& [url, path] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(KyxUrlToPath(url, '/'), path);
    }
}

// A file URL names a file of this machine only with no host or "localhost",
// either in any case: the file of another host is no path here, neither its
// own path nor one under the working folder.
TEST(UrlTest, AFileUrlNamesALocalFileOnlyWithoutAnotherHost) {
    const std::pair<const char*, const char*> kLocal[] = {
        {"file:///T/my%20tree.ged", "/T/my tree.ged"},
        {"file://localhost/T/my%20tree.ged", "/T/my tree.ged"},
        {"file://LOCALHOST/T/x.udx", "/T/x.udx"},
        {"file://LocalHost/T/x.udx", "/T/x.udx"},
        {"FILE:///T/x.udx", "/T/x.udx"},
        {"File://localhost/T/x.udx", "/T/x.udx"},
    };
    for (const auto& [url, path] : kLocal) {
        SCOPED_TRACE(url);
        EXPECT_EQ(KyxUrlToPath(url, '/'), path);
    }
    for (const char* url :
         {"file://otherhost/T/d/fam.udx", "file://localhost.example/T/x.udx",
          "FILE://otherhost/x.udx", "http://example.org/x.ged",
          "file://.elsewhere.example/etc/passwd", "file://./x", "file://localhost:80/x", ""}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(KyxUrlToPath(url, '/'), url);
        EXPECT_EQ(KyxLocalPathOfUrl(url, '/').refusal, "it names no local file");
    }
}

// A file manager or a browser writes any byte as a code, in either case; a
// file URL's path holds no "." or ".." name once read, and a one-slash URL
// has no host.
TEST(UrlTest, AFileUrlIsReadWhole) {
    const std::pair<const char*, const char*> kCases[] = {
        {"file:///T/caf%C3%A9.ged", "/T/caf\xC3\xA9.ged"},
        {"file:///T/caf%c3%a9.ged", "/T/caf\xC3\xA9.ged"},
        {"file:///T/q%3f.ged", "/T/q?.ged"},
        {"file:///T/%66amily.ged", "/T/family.ged"},
        {"file:///T/a%2Bb.ged", "/T/a+b.ged"},
        {"file:///T/farB%2Eudx", "/T/farB.udx"},
        {"file:///T/fam#1.ged", "/T/fam#1.ged"},
        {"file:///e/g%20b#%.ged", "/e/g b#%.ged"},
        {"file:/tmp/x.ged", "/tmp/x.ged"},
        {"FILE:/tmp/x.ged", "/tmp/x.ged"},
        {"file:/localhost/tmp/x.udx", "/localhost/tmp/x.udx"},
        {"file:/.x/y", "/.x/y"},
        {"file:///./x", "/x"},
        {"file:///../x", "/x"},
        {"file:///a/./b/../../../c/.", "/c"},
        {"file:///a/%2E%2E/b", "/b"},
        {"file:///a/..b/c..", "/a/..b/c.."},
        {"file:///a//../b", "/b"},
        {"file:///", "/"},
        {"file://localhost", "/"},
        {"./d/%2e/x", "./d/./x"},
        {"/a/../b", "/b"},
    };
    for (const auto& [url, path] : kCases) {
        SCOPED_TRACE(url);
        const KyxLocalPath local = KyxLocalPathOfUrl(url, '/');
        EXPECT_EQ(local.path.value_or("(none)"), path);
        EXPECT_EQ(local.refusal, "");
    }
}

// A reference without a scheme that does not begin with "/" names a file
// from a folder (the working folder, or the folder of the database that
// holds it): its path is relative, written from "." or "..", whatever its
// number of names.
TEST(UrlTest, ARelativeReferenceGivesARelativePath) {
    struct Case {
        const char* url;
        char separator;
        const char* path;
    };
    const Case kCases[] = {
        {"photo.jpg", '/', "./photo.jpg"},
        {"pics/photo.jpg", '/', "./pics/photo.jpg"},
        {"pics/2020/photo.jpg", '/', "./pics/2020/photo.jpg"},
        {"./photo.jpg", '/', "./photo.jpg"},
        {"./pics/photo.jpg", '/', "./pics/photo.jpg"},
        {"../photo.jpg", '/', "../photo.jpg"},
        {"../../pics/photo.jpg", '/', "../../pics/photo.jpg"},
        {"pics/../photo.jpg", '/', "./pics/../photo.jpg"},
        {"%2E%2E/photo.jpg", '/', "../photo.jpg"},
        {"my%20photo.jpg", '/', "./my photo.jpg"},
        {".hidden", '/', "./.hidden"},
        {"a:b.jpg", '/', "./a:b.jpg"},
        {"C:/photo.jpg", '/', "./C:/photo.jpg"},
        {"photo#1.jpg", '/', "./photo#1.jpg"},
        {"photo.jpg", '\\', ".\\photo.jpg"},
        {"pics/photo.jpg", '\\', ".\\pics\\photo.jpg"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.url);
        const KyxLocalPath local = KyxLocalPathOfUrl(c.url, c.separator);
        EXPECT_EQ(local.path.value_or("(none)"), c.path);
        EXPECT_EQ(local.refusal, "");
    }
}

// RFC 8089 gives a file URL an absolute path only: "file:" before a relative
// one is no URL of a file here, and no path under the working folder that
// begins with "file:" either (a file so named is "./file:x"). It is refused,
// saying why.
TEST(UrlTest, AFileUrlWhosePathIsNotAbsoluteIsRefusedByName) {
    for (const char* url : {"file:in/family.ged", "FILE:family.ged", "File:./x", "file:../x",
                            "file:%2Fx", "file:", "file:?/x"}) {
        SCOPED_TRACE(url);
        const KyxLocalPath local = KyxLocalPathOfUrl(url, '/');
        EXPECT_FALSE(local.path.has_value());
        EXPECT_EQ(local.refusal,
                  "its path does not begin with \"/\", as the path of a file URL must");
        EXPECT_EQ(KyxUrlToPath(url, '/'), url);
    }
    EXPECT_EQ(KyxUrlToPath("./file:in/family.ged", '/'), "./file:in/family.ged");
    EXPECT_EQ(KyxUrlToPath("files:x", '/'), "./files:x");
}

// A code of "/" would make two names of one, and the NUL byte would end the
// name early: such a URL names no file, and says which code it holds.
TEST(UrlTest, ACodeThatNoFileNameHoldsIsRefusedByName) {
    const std::pair<const char*, const char*> kCases[] = {
        {"file:///T/a%2Fb.udx", "%2F"},
        {"file:///T/a%2fb.udx", "%2F"},
        {"file://localhost/T/..%2F..%2Fetc/passwd", "%2F"},
        {"./a%2Fb.udx", "%2F"},
        {"file:///T/a%00.udx", "%00"},
        {"file:///T/a.udx%00.ged", "%00"},
    };
    for (const auto& [url, code] : kCases) {
        SCOPED_TRACE(url);
        const KyxLocalPath local = KyxLocalPathOfUrl(url, '/');
        EXPECT_FALSE(local.path.has_value());
        EXPECT_NE(local.refusal.find(code), std::string::npos) << local.refusal;
        EXPECT_NE(local.refusal.find("which no file name can hold"), std::string::npos);
        EXPECT_EQ(KyxUrlToPath(url, '/'), url);
    }
}

TEST(UrlTest, ComparesAndWritesFullTexts) {
    EXPECT_EQ(KyxUrl("web://h/a?b=1&a=2"), KyxUrl("web://h/a?a=2&b=1"));
    EXPECT_NE(KyxUrl("web://h/a"), KyxUrl("web://h/b"));
    urdal::test::LogCapture log;
    vwout() << KyxUrl("web://h/a?x=1");
    EXPECT_EQ(log.text(), "web://h/a?x=1");
}

// A relative reference names its file from a folder, and the URL of that
// file from another folder names it again, whatever names the way holds.
TEST(UrlTest, AFileNamedFromOneFolderIsNamedAgainFromAnother) {
    struct Case {
        const char* url;
        const char* file;  // from /d/e
        const char* fromD;
        const char* fromOther;
    };
    const Case kCases[] = {
        {"photo.jpg", "/d/e/photo.jpg", "./e/photo.jpg", "file:///d/e/photo.jpg"},
        {"./p%2520q%23%3Fx/a b.jpg", "/d/e/p%20q#?x/a b.jpg", "./e/p%2520q%23%3Fx/a%20b.jpg",
         "file:///d/e/p%2520q%23%3Fx/a%20b.jpg"},
        {"pics/%2E%2E/../y.jpg", "/d/y.jpg", "./y.jpg", "file:///d/y.jpg"},
        {"../../../x.jpg", "/x.jpg", "file:///x.jpg", "file:///x.jpg"},
        // A file URL reads a first name "L:" as a drive.
        {"../../L:/x.jpg", "/L:/x.jpg", "./../L:/x.jpg", "./../../L:/x.jpg"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(KyxLocalPathOfUrlFrom(c.url, "/d/e").path, c.file);
        EXPECT_EQ(KyxUrlOfFileFrom(c.file, "/d"), c.fromD);
        EXPECT_EQ(KyxUrlOfFileFrom(c.file, "/o/p"), c.fromOther);
        EXPECT_EQ(KyxLocalPathOfUrlFrom(c.fromD, "/d").path, c.file);
        EXPECT_EQ(KyxLocalPathOfUrlFrom(c.fromOther, "/o/p").path, c.file);
    }
    for (const char* nothing : {"file:a/b", "a%2Fb.jpg", "http://h/p.jpg"}) {
        SCOPED_TRACE(nothing);
        EXPECT_FALSE(KyxLocalPathOfUrlFrom(nothing, "/d/e").path);
    }
    EXPECT_FALSE(KyxLocalPathOfUrlFrom("photo.jpg", "").path);
    EXPECT_EQ(KyxLocalPathOfUrlFrom("file:///../x.udx", "/d/e").path, "/x.udx");
}

}  // namespace
