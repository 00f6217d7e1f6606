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
        {"file://./x/y", "file", "", "x|y", "", "file:///x/y"},
        {"res://lib/icons/a.png", "res", "lib", "icons/a.png", "", "res://lib/icons/a.png"},
        {"web://h", "web", "h", "", "", "web://h"},
        {"web://h/", "web", "h", "", "", "web://h/"},
        {"C:/dir/x", "C", "dir", "x", "", "C://dir/x"},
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
    EXPECT_TRUE(KyxUrl("./a.txt").isFile());
    EXPECT_TRUE(KyxUrl("file:///a.txt").isFile());
    EXPECT_FALSE(KyxUrl("FILE:///a.txt").isFile());
    EXPECT_FALSE(KyxUrl("http://h/a.txt").isFile());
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
        {"a%41%2", "aA%2"},       {"%4x1", "%4x1"}, {"%E9", "\xE9"},
        {"%3A%3a%41", ":%3a%41"}, {"%20", " "},     {"%", "%"},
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
    // Only blanks used to be encoded: a raw "#", "?" or "%" is part of the path.
    const std::pair<const char*, const char*> cases[] = {
        {"file:////d/a%20b.txt", "/d/a b.txt"},   {"file:////d/a#1.txt", "/d/a#1.txt"},
        {"file:////d/what?.txt", "/d/what?.txt"}, {"file:////d/100%.txt", "/d/100%.txt"},
        {"file:////d/a%41.txt", "/d/a%41.txt"},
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
    for (const char* url : {"file://otherhost/T/d/fam.udx", "file://localhost.example/T/x.udx",
                            "FILE://otherhost/x.udx", "http://example.org/x.ged"}) {
        SCOPED_TRACE(url);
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

}  // namespace
