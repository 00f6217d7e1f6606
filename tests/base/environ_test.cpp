/*
 * Checks KyxEnviron, a store of named string preferences, against the file conf/pref.ini under the
 * working directory. Each test builds a fresh object, loads the file with defaultPreferences,
 * changes values through setPreference or its typed and list forms, and writes them with
 * savePreferences. It then compares values, file text, log text or dump output. The shared calls()
 * record lets the listener functions show in what order change listeners ran. Before every test
 * the fixture clears that record and moves into a temporary folder, so every file name is
 * relative.
 */
#include "base/environ.h"
#include "base/path.h"

#include "support/log_capture.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A function-local static, so every listener and every test share one record, built on first use;
// SetUp empties it between tests.
std::vector<std::string>& calls() {
    static std::vector<std::string> recorded;
    return recorded;
}

// The prefixes show in calls() which listener ran and with what value.
void firstListener(const std::string& value) { calls().push_back("first:" + value); }
void secondListener(const std::string& value) { calls().push_back("second:" + value); }

// Runs each test in a fresh working directory that holds a "conf" folder.
class EnvironTest : public ::testing::Test {
  protected:
    // The caller's directory is saved before it is changed, so TearDown can go back. The conf
    // folder must exist before a test writes pref.ini into it.
    void SetUp() override {
        saved_ = fs::current_path();
        fs::create_directory(dir_.path() / "conf");
        fs::current_path(dir_.path());
        calls().clear();
    }
    // Returns to the directory saved in SetUp, so later tests do not keep working inside this
    // test's folder.
    void TearDown() override { fs::current_path(saved_); }

    void writePreferences(const std::string& content) { dir_.write("conf/pref.ini", content); }
    std::string savedPreferences() const { return dir_.read("conf/pref.ini"); }
    // Lists every entry of conf, so a test can check that a save leaves no other file beside
    // pref.ini.
    std::vector<std::string> confEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.path() / "conf")) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    urdal::test::TempDir dir_;
    fs::path saved_;
};

// A bare value is read as one token and a quoted one keeps its blanks. A save writes every value
// quoted, one pair per line, sorted by name, so Name comes before Trace.
TEST_F(EnvironTest, ReadsTokensAndSavesQuotedLinesInNameOrder) {
    writePreferences("Trace 3\nName \"My Folder\"\n");
    KyxEnviron environ;
    environ.defaultPreferences();
    EXPECT_EQ(environ.getPreference("Trace"), "3");
    EXPECT_EQ(environ.getPreference("Name"), "My Folder");
    EXPECT_TRUE(environ.savePreferences());
    EXPECT_EQ(savedPreferences(), "Name \"My Folder\"\nTrace \"3\"\n");
}

// Line ends carry no meaning: tokens pair up in order across lines. A takes the quoted text on the
// next line, and D takes E, which leaves the quoted crlf as a name with no value that reads back
// as empty. Loading adds to what was set before, as Kept shows.
TEST_F(EnvironTest, FileIsAStreamOfNameAndValueTokens) {
    writePreferences("A\n\"split over lines\" B 1 C 2 D\r\nE \"crlf\"\r\n");
    KyxEnviron environ;
    environ.setPreference("Kept", "yes");
    environ.defaultPreferences();
    EXPECT_EQ(environ.getPreference("A"), "split over lines");
    EXPECT_EQ(environ.getPreference("B"), "1");
    EXPECT_EQ(environ.getPreference("D"), "E");
    EXPECT_EQ(environ.getPreference("crlf"), "");
    EXPECT_EQ(environ.getPreference("Kept"), "yes");
}

// Values of 300 characters, quoted or bare, are read whole, and the pairs after them are still
// found.
TEST_F(EnvironTest, LongLinesDoNotStopTheReading) {
    const std::string longValue(300, 'v');
    writePreferences("First \"" + longValue + "\"\nSecond \"after\"\nThird " + longValue + "\n");
    KyxEnviron environ;
    environ.defaultPreferences();
    EXPECT_EQ(environ.getPreference("First"), longValue);
    EXPECT_EQ(environ.getPreference("Second"), "after");
    EXPECT_EQ(environ.getPreference("Third"), longValue);
}

TEST_F(EnvironTest, ManyPairsOnOneLineAreAllRead) {
    // Each token once: reading the rest of the line per token would make this
    // line take minutes.
    constexpr int kPairs = 100000;
    // Even pairs get bare values such as v0, odd ones quoted values with a blank such as "v 1",
    // all on one line.
    std::string line;
    for (int i = 0; i < kPairs; ++i) {
        line += "k" + std::to_string(i) + (i % 2 ? " \"v " : " v") + std::to_string(i) +
                (i % 2 ? "\" " : " ");
    }
    writePreferences(line + "\n");
    KyxEnviron environ;
    environ.defaultPreferences();
    // Checks the first pair, the last pair and one in the middle, so both value forms are read up
    // to the end of the line.
    EXPECT_EQ(environ.getPreference("k0"), "v0");
    EXPECT_EQ(environ.getPreference("k1"), "v 1");
    EXPECT_EQ(environ.getPreference("k99999"), "v 99999");
    EXPECT_EQ(environ.getPreference("k50000"), "v50000");
}

// Quotes, backslashes, tabs, line feeds, empty text, and names with quotes or brackets must be
// written so that a reload gives back the same pairs. Comparing the two dumps also shows that no
// pair was added or lost.
TEST_F(EnvironTest, EveryValueSurvivesASaveAndAReload) {
    const std::vector<std::pair<std::string, std::string>> preferences = {
        {"quote", "say \"hi\" twice \""},
        {"backslashes", "C:\\dir\\ and \\\\share\\"},
        {"trailingBackslash", "ends with \\"},
        {"escapesAsText", "\\n is not a line feed, \\\" is not a quote"},
        {"blanks", "  lead and trail\t "},
        {"empty", ""},
        {"lineFeeds", "one\ntwo\r\nthree"},
        {"long", std::string(5000, 'x') + "\"" + std::string(300, ' ') + "end"},
        {"VisibleAttributes[My Photos]", "Name|Ext|Location"},
        {"\"odd\" name\\", "v"},
        {"utf8", "V\xC3\xA9ndemiaire"},
    };
    KyxEnviron environ;
    for (const auto& [name, value] : preferences) environ.setPreference(name, value);
    ASSERT_TRUE(environ.savePreferences());

    // A second object reads the file the first one saved, so the two share nothing but the file.
    KyxEnviron reloaded;
    reloaded.defaultPreferences();
    std::ostringstream before;
    std::ostringstream after;
    environ.dump(before);
    reloaded.dump(after);
    EXPECT_EQ(after.str(), before.str());
    for (const auto& [name, value] : preferences) EXPECT_EQ(reloaded.getPreference(name), value);
}

// Old is gone because this object never loaded it: the file holds only the object's own pairs. No
// temporary file stays in conf, and the 0640 mode set before the save is kept.
TEST_F(EnvironTest, SavingReplacesTheFileAndKeepsItsPermissions) {
    writePreferences("Old \"value\"\n");
    ASSERT_EQ(::chmod("conf/pref.ini", 0640), 0);
    KyxEnviron environ;
    environ.setPreference("New", "value");
    ASSERT_TRUE(environ.savePreferences());
    EXPECT_EQ(savedPreferences(), "New \"value\"\n");
    EXPECT_EQ(confEntries(), std::vector<std::string>{"pref.ini"});
    struct stat status;
    ASSERT_EQ(::stat("conf/pref.ini", &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

// Both a folder at the file's place and, later, a missing conf folder must make savePreferences
// return false and log the path, leaving what was there as it was.
TEST_F(EnvironTest, FailedSaveKeepsTheOldFileAndIsReported) {
    // A folder where the file should be cannot be replaced.
    fs::create_directory("conf/pref.ini");
    dir_.write("conf/pref.ini/inside", "kept");
    KyxEnviron environ;
    environ.setPreference("Name", "value");
    urdal::test::LogCapture log;
    EXPECT_FALSE(environ.savePreferences());
    EXPECT_NE(log.text().find("] Cannot save the preference file: conf/pref.ini\n"),
              std::string::npos);
    EXPECT_EQ(dir_.read("conf/pref.ini/inside"), "kept");
    EXPECT_EQ(confEntries(), std::vector<std::string>{"pref.ini"});

    fs::remove_all("conf");
    log.clear();
    EXPECT_FALSE(environ.savePreferences());
    EXPECT_NE(log.text().find("Cannot save the preference file: conf/pref.ini"), std::string::npos);
}

// A missing file is logged and keeps the preferences already set.
TEST_F(EnvironTest, MissingFileIsReportedAndChangesNothing) {
    KyxEnviron environ;
    environ.setPreference("Kept", "yes");
    urdal::test::LogCapture log;
    environ.defaultPreferences();
    EXPECT_NE(log.text().find("] Cannot open the preference file: conf/pref.ini\n"),
              std::string::npos);
    EXPECT_EQ(environ.getPreference("Kept"), "yes");
}

TEST_F(EnvironTest, OnlyARegularFileIsRead) {
    // A FIFO would block the start-up for ever; a folder would read as empty.
    const fs::path file = dir_.path() / "conf" / "pref.ini";
    // Runs once with a FIFO and once with a folder at the file's path; each must be logged as
    // impossible to open and must change nothing.
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        fs::remove_all(file);
        if (fifo) {
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        } else {
            fs::create_directory(file);
        }
        KyxEnviron environ;
        environ.setPreference("Kept", "yes");
        urdal::test::LogCapture log;
        environ.defaultPreferences();
        EXPECT_NE(log.text().find("] Cannot open the preference file: conf/pref.ini\n"),
                  std::string::npos);
        EXPECT_EQ(environ.getPreference("Kept"), "yes");
    }
}

// getPreferenceBool gives true for "true" and "TRUE" but false for "True" and "1".
// getPreferenceInt reads a leading number, so "12abc" gives 12 and "-3" gives -3. A missing name
// gives false, 0 and empty text, and setting a bool stores the text true.
TEST_F(EnvironTest, TypedGetters) {
    KyxEnviron environ;
    struct Case {
        const char* value;
        bool flag;
        int number;
    };
    const Case cases[] = {
        {"True", false, 0}, {"1", false, 1},      {"true", true, 0},
        {"TRUE", true, 0},  {"12abc", false, 12}, {"-3", false, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        environ.setPreference("p", c.value);
        EXPECT_EQ(environ.getPreferenceBool("p"), c.flag);
        EXPECT_EQ(environ.getPreferenceInt("p"), c.number);
    }
    EXPECT_FALSE(environ.getPreferenceBool("missing"));
    EXPECT_EQ(environ.getPreferenceInt("missing"), 0);
    EXPECT_EQ(environ.getPreference("missing"), "");
    environ.setPreference("flag", true);
    EXPECT_EQ(environ.getPreference("flag"), "true");
    environ.clearPreferences();
    EXPECT_FALSE(environ.hasPreference("flag"));
}

// A list is stored under the key Name[sub] as its items joined with |, so inner empty items stay,
// as in a||b. getPreferenceSeq empties its output first and returns false when the key is missing.
TEST_F(EnvironTest, ListValuedPreferences) {
    KyxEnviron environ;
    std::list<std::string> items = {"stale"};
    EXPECT_FALSE(environ.getPreferenceSeq("Cols", "v", items));
    EXPECT_TRUE(items.empty());

    environ.setPreferenceSeq("Cols", "v", {"a", "", "b"});
    EXPECT_EQ(environ.getPreference("Cols[v]"), "a||b");
    EXPECT_TRUE(environ.hasPreference("Cols", "v"));
    EXPECT_TRUE(environ.getPreferenceSeq("Cols", "v", items));
    EXPECT_EQ(items, (std::list<std::string>{"a", "", "b"}));

    // Leading empty items are dropped on a set, so {"", "", "x"} is stored as x. An empty list
    // stores empty text, which reads back as one empty item.
    environ.setPreferenceSeq("Cols", "v", {"", "", "x"});
    EXPECT_EQ(environ.getPreference("Cols[v]"), "x");
    environ.setPreferenceSeq("Cols", "v", {});
    EXPECT_TRUE(environ.getPreferenceSeq("Cols", "v", items));
    EXPECT_EQ(items, std::list<std::string>{""});
    EXPECT_EQ(KyxMakePreferenceKey("VisibleAttributes", "Photos"), "VisibleAttributes[Photos]");
}

// Lets settingListener reach the object that calls it, since a listener receives only the new
// value.
KyxEnviron* listenedEnviron = nullptr;

// Sets another preference and takes itself off the list while it is called.
void settingListener(const std::string& value) {
    calls().push_back("setting:" + value);
    // Removing itself during the call must not stop the listeners after it from running for this
    // set. Setting another preference enters setPreference again from inside the notification.
    listenedEnviron->removeChangeListener("s", settingListener);
    listenedEnviron->setPreference("other", value + "!");
}

// Listeners for one name run in the order they were added, duplicates included.
// removeChangeListener drops only the first match, so second and the later first remain. Removing
// a function that was never added for the name changes nothing.
TEST_F(EnvironTest, ListenersAreCalledInOrderOnEverySet) {
    KyxEnviron environ;
    environ.addChangeListener("n", firstListener);
    environ.addChangeListener("n", secondListener);
    environ.addChangeListener("n", firstListener);
    environ.setPreference("n", "v1");
    EXPECT_EQ(calls(), (std::vector<std::string>{"first:v1", "second:v1", "first:v1"}));

    calls().clear();
    environ.removeChangeListener("n", firstListener);
    environ.removeChangeListener("n", settingListener);
    environ.setPreference("n", "v2");
    EXPECT_EQ(calls(), (std::vector<std::string>{"second:v2", "first:v2"}));

    calls().clear();
    listenedEnviron = &environ;
    environ.addChangeListener("s", settingListener);
    environ.addChangeListener("s", secondListener);
    // settingListener removes itself and sets other, yet secondListener still runs for this set;
    // on the next set only secondListener is left.
    environ.setPreference("s", "outer");
    EXPECT_EQ(calls(), (std::vector<std::string>{"setting:outer", "second:outer"}));
    EXPECT_EQ(environ.getPreference("other"), "outer!");
    calls().clear();
    environ.setPreference("s", "again");
    EXPECT_EQ(calls(), std::vector<std::string>{"second:again"});

    calls().clear();
    // After clearAllChangeListener, no listener runs for any name.
    environ.clearAllChangeListener();
    environ.setPreference("n", "v3");
    EXPECT_TRUE(calls().empty());
}

// Setting a name with no listeners still stores the value but logs a line, and so does removing a
// listener from an unknown name. An empty name is logged, and it is neither stored nor passed to
// any listener.
TEST_F(EnvironTest, MissingListenersAndEmptyNamesAreReported) {
    KyxEnviron environ;
    environ.addChangeListener("n", firstListener);
    urdal::test::LogCapture log;
    environ.setPreference("quiet", "1");
    EXPECT_EQ(environ.getPreference("quiet"), "1");
    EXPECT_NE(log.text().find("] No listener for preference.\n"), std::string::npos);

    log.clear();
    environ.removeChangeListener("unknown", firstListener);
    EXPECT_NE(log.text().find("] No listener for preference.\n"), std::string::npos);

    log.clear();
    environ.setPreference("", "v");
    EXPECT_NE(log.text().find("] Null preference id\n"), std::string::npos);
    EXPECT_FALSE(environ.hasPreference(""));
    EXPECT_EQ(log.text().find("id=\"\" \n"), std::string::npos);  // nobody was notified
}

// Setting a bool logs, in this order: the entry trace, a line with the value as true, a second
// identical line, the fireChange trace, and the exit trace.
TEST_F(EnvironTest, SettingLogsTracedLines) {
    KyxEnviron environ;
    urdal::test::LogCapture log;
    environ.setPreference("n", true);
    const std::string text = log.text();
    const size_t entry = text.find("> KyxEnviron::setPreference() [");
    const size_t boolLine = text.find("] id=\"n\" value=\"true\" \n");
    const size_t textLine = text.find("] id=\"n\" value=\"true\" \n", boolLine + 1);
    const size_t fire = text.find("> KyxEnviron::fireChange() [");
    const size_t exit = text.rfind("< KyxEnviron::setPreference()\n");
    EXPECT_LT(entry, boolLine);
    EXPECT_LT(boolLine, textLine);
    EXPECT_LT(textLine, fire);
    EXPECT_LT(fire, exit);
    EXPECT_NE(exit, std::string::npos);
}

// The dump lists preferences sorted by name, though b was set first. It then prints one line per
// name that has listeners, with their count.
TEST_F(EnvironTest, DumpsPreferencesAndListeners) {
    KyxEnviron environ;
    environ.setPreference("b", "2");
    environ.setPreference("a", "1");
    environ.addChangeListener("n", firstListener);
    environ.addChangeListener("n", secondListener);
    std::ostringstream out;
    environ.dump(out);
    EXPECT_EQ(out.str(),
              "------------------ pdir pool -----------------------\n"
              "pref num: 2\n"
              "1) name: \"a\", value: \"1\"\n"
              "2) name: \"b\", value: \"2\"\n"
              "cgt lst num: 1\n"
              "1) listener: n, lst_count: 2\n"
              "----------------------------------------------------\n");
}

// Fixed answers: the separator, the empty-folder label, the views folder as a three-part relative
// path, and the property file suffix. getCurrentDir gives an absolute path, logs it, and returns
// the same text after the working directory moves back.
TEST_F(EnvironTest, EnvironmentAnswers) {
    EXPECT_EQ(KyxEnviron::getPathSeparator(), "/");
    EXPECT_EQ(KyxEnviron::getEmptyFolderName(), "<empty>");
    EXPECT_EQ(KyxEnviron::getViewsDirectory().toString(), "./conf/views");
    EXPECT_EQ(KyxEnviron::getViewsDirectory().getComponentCount(), 3u);
    EXPECT_EQ(KyxEnviron::getPropertyFileName("photos"), "photos.prp");

    urdal::test::LogCapture log;
    const std::string first = KyxEnviron::getCurrentDir().toString();
    EXPECT_TRUE(KyxEnviron::getCurrentDir().isAbsolute());
    EXPECT_NE(log.text().find("] Returning path: " + first + "\n"), std::string::npos);
    fs::current_path(saved_);
    EXPECT_EQ(KyxEnviron::getCurrentDir().toString(), first);
}

}  // namespace
