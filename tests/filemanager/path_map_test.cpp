/*
 * Tests KyxPathMap, which reads pairs of a directory and a Yes/No recursion flag from
 * "./conf/<name>.fpm", tidies the paths, keeps one flag per path and can save the pairs back. The
 * fixture makes a temporary folder holding "conf" and makes it the working directory, so the
 * relative names the map builds land there. pairs() turns a map into "path=Yes;" text in the map's
 * own order for comparison. The tests cover name conversion, quoted and plain lines, skipped bad
 * lines, a save and reload round trip, missing files and the dump format.
 */
#include "filemanager/path_map.h"

#include "support/log_capture.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include <unistd.h>

namespace {

using urdal::test::LogCapture;
using urdal::test::TempDir;

// Runs the test inside a fresh folder holding "conf".
class KyxPathMapTest : public ::testing::Test {
  protected:
    // Stores the old working directory before changing it, so the destructor can return there. The
    // change lets "./conf/..." names resolve inside the temporary folder.
    KyxPathMapTest() : previous_(std::filesystem::current_path()) {
        std::filesystem::create_directory(dir.path() / "conf");
        std::filesystem::current_path(dir.path());
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time dir removes it.
    ~KyxPathMapTest() override { std::filesystem::current_path(previous_); }

    void writeMap(const std::string& name, const std::string& content) {
        dir.write("conf/" + name + ".fpm", content);
    }
    static std::string pairs(const KyxPathMap& map) {
        KyxPathMap::Paths paths;
        // getPaths fails for a map built without a name, as the missing-file test shows, and that
        // case reads as "no file".
        if (!map.getPaths(paths)) return "no file";
        std::string text;
        for (const auto& [path, recursive] : paths) {
            text += path.toString() + (recursive ? "=Yes;" : "=No;");
        }
        return text;
    }

    TempDir dir;

  private:
    std::filesystem::path previous_;
};

TEST_F(KyxPathMapTest, FileNameAndMapNameConvert) {
    EXPECT_EQ(KyxPathMap::getFileName("work"), "./conf/work.fpm");
    EXPECT_EQ(KyxPathMap::getFileName(""), "");
    struct Case {
        const char* file;
        const char* name;
    };
    // Only the name part counts: a folder named "x.fpm" is ignored, "a.fpm.fpm" gives "a", and a
    // name without the ending is taken as it is.
    const Case cases[] = {
        {"./conf/work.fpm", "work"},  {"work.fpm", "work"},      {"./conf/work", "work"},
        {"./x.fpm/work.fpm", "work"}, {"./conf/a.fpm.fpm", "a"}, {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(KyxPathMap::getMapName(c.file), c.name);
    }
}

TEST_F(KyxPathMapTest, ReadsQuotedAndPlainDirectoriesTheLastFlagWinning) {
    // "/data/My Docs" is given twice and keeps its last flag, No. Quotes allow the space; "//",
    // "/./" and a trailing slash are removed, and a "\r\n" ending is accepted.
    writeMap("work",
             "\"/data/My Docs\" Yes\n/data No\n\"/data/My Docs\" No\n./docs Yes\ndocs No\n"
             "\"/a//b/./c/\" Yes\r\n");
    LogCapture log;
    const KyxPathMap map("work");
    // The plain relative "docs" is stored as "/docs", while "./docs" stays as written.
    EXPECT_EQ(pairs(map), "./docs=Yes;/a/b/c=Yes;/data=No;/data/My Docs=No;/docs=No;");
    EXPECT_NE(log.text().find("ths->m_file=\"./conf/work.fpm\" "), std::string::npos);
    EXPECT_NE(log.text().find("Read path: /data/My Docs"), std::string::npos);

    struct Case {
        const char* path;
        bool recursive;
    };
    // Lookups tidy their path too, so "/a/./b//c" finds "/a/b/c", and a path not in the map reads
    // as not recursive.
    const Case cases[] = {
        {"./docs", true}, {"/a/b/c", true},    {"/a/./b//c", true},
        {"/data", false}, {"/missing", false}, {"docs", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(map.isRecursive(c.path), c.recursive);
    }
}

TEST_F(KyxPathMapTest, AFlagOtherThanYesOrNoSkipsThePair) {
    writeMap("x", "/data yes\n\"\" Yes\n/other Yes\n/third maybe\n");
    std::ostringstream out;
    // The errors also go to std::cout, which is caught by swapping its buffer around the
    // construction only.
    std::streambuf* previous = std::cout.rdbuf(out.rdbuf());
    LogCapture log;
    const KyxPathMap map("x");
    std::cout.rdbuf(previous);
    EXPECT_EQ(pairs(map), "/other=Yes;");
    EXPECT_NE(log.text().find("Problem in file at line: 0. Skip the line. path=/data,rec=yes"),
              std::string::npos);
    // The empty directory counts as a pair too.
    EXPECT_NE(log.text().find("Problem in file at line: 3. Skip the line. path=/third,rec=maybe"),
              std::string::npos);
    EXPECT_EQ(out.str(),
              "ERROR: in file: ./conf/x.fpm at line 0. Skip the line.\n"
              "ERROR: in file: ./conf/x.fpm at line 3. Skip the line.\n");
}

TEST_F(KyxPathMapTest, SaveThenResetGivesTheSamePairs) {
    writeMap("work", "");
    KyxPathMap map("work");
    // Spaces, quotes, a line break, a backslash and non-ASCII letters must all survive save and
    // reload. Flags alternate from Yes, so "/data/My Docs" gets Yes.
    const std::string awkward[] = {"/data/My Docs", "/q\"uote", "/line\nbreak",
                                   "/back\\slash",  "./rel",    "/été"};
    bool recursive = false;
    for (const std::string& path : awkward) map.add(path, recursive = !recursive);
    map.add("/gone", true);
    // Removal tidies its path as well, so "//gone/" removes "/gone".
    map.remove("//gone/");
    map.save();
    EXPECT_NE(dir.read("conf/work.fpm").find("\"/data/My Docs\" Yes\n"), std::string::npos);

    KyxPathMap again("work");
    EXPECT_EQ(pairs(again), pairs(map));
    // "/line\nbreak" is the third path, so it was added with Yes.
    EXPECT_TRUE(again.isRecursive("/line\nbreak"));
    EXPECT_FALSE(again.isRecursive("/gone"));
}

TEST_F(KyxPathMapTest, MissingFileOrNoFileGiveNoPairs) {
    LogCapture log;
    KyxPathMap missing("none");
    EXPECT_EQ(pairs(missing), "");
    EXPECT_NE(log.text().find("Cannot open file: ./conf/none.fpm"), std::string::npos);

    KyxPathMap unnamed;
    unnamed.add("/a", true);
    // A map made without a name keeps added pairs in memory but has no file to report.
    EXPECT_EQ(pairs(unnamed), "no file");
    unnamed.save();
    // After the reset the unsaved pair is gone, and the save wrote nothing into conf.
    unnamed.reset();
    EXPECT_FALSE(unnamed.isRecursive("/a"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "conf"));
}

TEST_F(KyxPathMapTest, DumpListsFileAndPairs) {
    KyxPathMap map;
    std::ostringstream empty;
    map.dump(empty);
    EXPECT_EQ(empty.str(),
              "------------------ path map ------------------------\nfile: \"\"\n"
              "----------------------------------------------------\n");
    map.add("/b", false);
    map.add("/a", true);
    std::ostringstream full;
    map.dump(full);
    // Pairs are listed in path order, not in the order they were added.
    EXPECT_EQ(full.str(),
              "------------------ path map ------------------------\nfile: \"\"\n"
              "path: \"/a\", rec: true\npath: \"/b\", rec: false\n"
              "----------------------------------------------------\n");
}

}  // namespace
