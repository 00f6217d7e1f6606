/*
 * Tests ZuvWorkspace::activate against a front end that logs each call as a line of text, so the
 * order of begin, database opening, activation and view opening can be compared exactly.
 * Activation takes the trace level from the GUI context's own workspace, not from the one being
 * activated. It opens each listed database and replaces the active id with the id the front end
 * returned, falls back to the lowest open database when the active one was not opened, and opens
 * event views in ascending number order. The GUI workspace and cache repository are process-wide,
 * so both are cleared around every test.
 */
#include "support/log_capture.h"
#include "timeline/support/fixture_database.h"
#include "timeline/views/front_end.h"
#include "timeline/views/gui_context.h"
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/workspace.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using urdal::test::FixtureDatabase;
using urdal::test::LogCapture;

// Records every call as a line; opens databases under the ids it is told to.
class RecordingFrontEnd : public ZuvWorkspaceFrontEnd {
  public:
    void begin() override { calls.push_back("begin"); }
    // Logs the arguments, with -1 for a null status pointer, and returns the id in openAs for the
    // path, or 0 when the path has none.
    int openDatabase(const std::string& path, int zero, int* status, bool unloaded) override {
        calls.push_back("open " + path + " " + std::to_string(zero) + " " +
                        std::to_string(status ? *status : -1) + " " +
                        (unloaded ? "unloaded" : "loaded"));
        const auto found = openAs.find(path);
        return found == openAs.end() ? 0 : found->second;
    }
    void setActiveDatabase(const int& dbid) override {
        calls.push_back("active " + std::to_string(dbid));
    }
    // Logs the view number and how many rows its cache holds when the view is opened.
    void openEventView(ZuvOVCache* cache) override {
        calls.push_back("view " + std::to_string(cache->getKey().getNumber()) + " rows " +
                        std::to_string(cache->getObjects().size()));
    }

    std::map<std::string, int> openAs;
    std::vector<std::string> calls;
};

class WorkspaceActivationTest : public ::testing::Test {
  protected:
    void SetUp() override { gui().clear(); }
    void TearDown() override {
        ZuvOVCacheRepository::releaseInstance();
        gui().clear();
        VwIoTerminate();
    }

    static ZuvWorkspace& gui() { return ZuvGuiContext::getInstance()->getWorkspace(); }

    RecordingFrontEnd frontEnd;
};

TEST_F(WorkspaceActivationTest, TraceLevelOfTheProgramsOwnWorkspace) {
    struct Case {
        const char* level;  // null: no "main" record
        int threshold;
    };
    // Each case pairs the level stored in the GUI workspace, if any, with the threshold both
    // output streams must get.
    const Case cases[] = {{nullptr, 2}, {"DEBUG", 100}, {"warning", 0}, {"ERROR", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level ? c.level : "none");
        gui().clear();
        if (c.level) gui().getViews()["main"][0].setProperty("app.trace-level", c.level);
        ZuvWorkspace other;
        // This workspace's own "DEBUG" must not decide the level.
        other.getViews()["main"][0].setProperty("app.trace-level", "DEBUG");
        const LogCapture log;
        other.activate(frontEnd);
        EXPECT_EQ(vwout().getThreshold(), c.threshold);
        EXPECT_EQ(vwerr().getThreshold(), c.threshold);
        const std::string expected = std::string("TRACES LEVEL ") + (c.level ? c.level : "WARNING");
        EXPECT_NE(log.text().find(": " + expected + "\n"), std::string::npos) << log.text();
        EXPECT_NE(log.text().find(": ACTIVATE WORKSPACE\n"), std::string::npos);
        // Even without a stored level, the GUI workspace ends with a "main" record numbered 0.
        EXPECT_EQ(gui().getViews().at("main").count(0), 1u);
    }
}

TEST_F(WorkspaceActivationTest, ListedDatabasesAreOpenedAndTheActiveOneRenumbered) {
    ZuvWorkspace workspace;
    workspace.addDatabase(3, "a.udx", false);
    workspace.addDatabase(5, "b.udx", true);
    workspace.setActiveDbid(5);
    workspace.setModified(false);
    // Maps a.udx to 1 and b.udx to 2; each database's unloaded flag reaches openDatabase.
    frontEnd.openAs = {{"a.udx", 1}, {"b.udx", 2}};
    workspace.activate(frontEnd);
    const std::vector<std::string> calls = {"begin", "open a.udx 0 0 loaded",
                                            "open b.udx 0 0 unloaded", "active 2"};
    EXPECT_EQ(frontEnd.calls, calls);
    // Active id 5 becomes 2, the id b.udx opened as, while the database map still holds key 5.
    EXPECT_EQ(workspace.getActiveDbid(), 2);
    EXPECT_EQ(workspace.getDatabases().count(5), 1u);
    // Activation does not set the modified flag.
    EXPECT_FALSE(workspace.isModified());
}

TEST_F(WorkspaceActivationTest, WithoutAnOpenedActiveDatabaseTheLowestOpenOneIsActive) {
    struct Case {
        const char* name;
        int activeDbid;
        bool closeFirst;
        std::vector<std::string> databases;
        int expected;
    };
    const Case cases[] = {
        {"none listed active", 0, false, {"a.udx"}, 1},
        {"active one failed", 7, false, {"a.udx"}, 1},
        {"database 1 closed before", 7, true, {"a.udx"}, 2},
        {"no database at all", 3, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // fresh has no openAs entries, so every listed path opens as 0 and the active id falls
        // back to the lowest database the fixtures keep open: 1 normally, 2 when "first" was
        // erased, 0 with none at all.
        std::vector<std::unique_ptr<FixtureDatabase>> open;
        if (!c.databases.empty()) {
            open.push_back(std::make_unique<FixtureDatabase>("first"));
            open.push_back(std::make_unique<FixtureDatabase>("second"));
            if (c.closeFirst) open.erase(open.begin());
            if (!c.closeFirst) open.pop_back();
        }
        ZuvWorkspace workspace;
        int id = 6;
        for (const std::string& path : c.databases) workspace.addDatabase(id++, path, false);
        workspace.setActiveDbid(c.activeDbid);
        RecordingFrontEnd fresh;
        workspace.activate(fresh);
        EXPECT_EQ(workspace.getActiveDbid(), c.expected);
        EXPECT_EQ(fresh.calls.back(), "active " + std::to_string(c.expected));
        // begin, one open for each listed path, then the final active call.
        EXPECT_EQ(fresh.calls.size(), 2 + c.databases.size());
    }
}

TEST_F(WorkspaceActivationTest, EventViewsOpenInNumberOrderBeforeTheirLayout) {
    FixtureDatabase fixture;
    fixture.addEvent(L"e", "1900");
    // Set modified so the check at the end shows that activation leaves the database unmodified.
    fixture.database().setModified();
    ZuvWorkspace workspace;
    for (int number : {4, 1, 2}) {
        ZuvWorkspaceView& view = workspace.getViews()["evv"][number];
        view.setName("evv");
        view.setType("evv");
    }
    workspace.activate(frontEnd);
    // The views are opened in number order 1, 2, 4, although they were created 4, 1, 2. Each has 0
    // rows at that moment; its cache holds the one event afterwards.
    const std::vector<std::string> calls = {"begin", "active 1", "view 1 rows 0", "view 2 rows 0",
                                            "view 4 rows 0"};
    EXPECT_EQ(frontEnd.calls, calls);
    for (int number : {1, 2, 4}) {
        EXPECT_EQ(ZuvOVCacheRepository::getInstance()
                      ->find(ZuvViewKey("evv", number))
                      .getObjects()
                      .size(),
                  1u);
    }
    EXPECT_FALSE(fixture.database().isModified());
}

}  // namespace
