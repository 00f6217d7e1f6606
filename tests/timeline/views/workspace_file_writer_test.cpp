/*
 * Tests the workspace writer by saving workspaces into a temporary folder and loading them back.
 * `fill` builds a workspace with every kind of entry, and the `expectSame*` helpers compare two
 * workspaces field by field after a load. The round-trip test also saves the loaded copy again and
 * checks that the bytes match. Other tests cover texts with unusual code points, databases that
 * are open but never saved, navigation templates and property classes, and saves that fail. The
 * fixture releases the overview cache repository and property manager singletons after each test,
 * so state that one test registers does not leak into the next.
 */
#include "timeline/views/workspace_file_writer.h"

#include "base/text_transcoding.h"
#include "base/xml_document.h"
#include "support/capturing_sink.h"
#include "support/file_size_limit.h"
#include "support/run_program.h"
#include "support/xml_text_cases.h"
#include "timeline/model/application.h"
#include "timeline/model/filter_operators.h"
#include "timeline/model/filters.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/navigation.h"
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

using urdal::test::CapturingSink;
using urdal::test::FileSizeLimit;
using urdal::test::TempDir;
using urdal::test::XmlTextCase;

// Reads in binary mode so that saved files are compared byte for byte, without newline
// translation; a file that cannot be opened yields an empty string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Keeps the templates it is given, as the HTML navigation does.
class FakeNavigation : public ZuvNavigation {
  public:
    // try_emplace keeps the first template stored under a short name, so a repeated addUrl does
    // not replace it.
    void addUrl(const std::string& shortName, const std::string& urlTemplate) override {
        urls.try_emplace(shortName, urlTemplate);
    }
    // Both calls report failure; the tests only look at the stored templates.
    bool navigate(const std::string&, const std::vector<std::string>&) override { return false; }
    bool openUrl(const std::string&) override { return false; }
    std::map<std::string, std::string>& getUrls() override { return urls; }

    // Public so that a test can seed it, clear it and compare it directly after a load.
    std::map<std::string, std::string> urls;
};

// The application's default navigation is the fake while the test runs.
class NavigationSwap {
  public:
    // Stores whatever setNavigation returns and hands it back in the destructor; because the test
    // declares the fake before the swap, the swap is destroyed first and the fake is never left
    // installed after it is gone.
    explicit NavigationSwap(ZuvNavigation* navigation)
        : previous_(
              ZuvApplication::getInstance(0)->setNavigation(ZUV_NAVIGATION_INTERNAL, navigation)) {}
    ~NavigationSwap() {
        ZuvApplication::getInstance(0)->setNavigation(ZUV_NAVIGATION_INTERNAL, previous_);
    }

  private:
    ZuvNavigation* previous_;
};

// Wraps ZuvCreateBasicFilter, looking up the operator by its name.
VwRefPtr<ZuvFilter> basicFilter(const char* algorithm, const char* property, const char* op,
                                const ZuvFilterPattern& pattern) {
    return VwRefPtr<ZuvFilter>(
        ZuvCreateBasicFilter(algorithm, property, ZuvFilterOperator::byName(op), pattern));
}

// Combines a non-ASCII letter, both quote kinds, angle brackets, an ampersand, a newline and a
// tab, which the writer must escape or carry unchanged.
const std::string kAwkwardText = "Zoë \"quoted\" <tag> & 'x'\nsecond line\ttab";

// A workspace with every kind of entry that a file holds.
void fill(ZuvWorkspace& workspace) {
    // The path holds a space, and the next database has a non-ASCII path and its flag set, so both
    // path text and flag must survive.
    workspace.addDatabase(2, "/data/first base.udx", false);
    workspace.addDatabase(4, "/data/été.udx", true);
    workspace.setActiveDbid(4);

    ZuvWorkspaceView& events = workspace.addView(ZuvViewKey("evv", 1));
    events.setGeometry(-20, 15, 640, 480);
    events.setShowState(2);
    events.setProperty("tu", "9");
    events.setProperty("note", kAwkwardText);
    events.setProperty("empty", "");
    // Unlike setProperty, this stores the value with all three flags false; expectSameRecord only
    // expects persistent settings to come back after a load.
    events.getProperties().set("transient", ZuvPropertyValue(VwValue("x"), false, false, false),
                               true);
    events.getProfile().setColor(1, ZuvColor(10, 20, 30));
    events.addSkin("people", ZuvColor(1, 2, 3));
    events.addSkin("places", ZuvColor(4, 5, 6));
    // A hidden view that has no other data still has to round-trip.
    workspace.addView(ZuvViewKey("evv", 3)).setHidden(true);
    ZuvWorkspaceView& timeline = workspace.addView(ZuvViewKey("tlv", 2));
    timeline.setShowState(1);
    timeline.setProperty("vzoom", "true");
    workspace.addView(ZuvViewKey("gev", 0)).addSkin("people", ZuvColor(7, 7, 7));
    workspace.addView(ZuvViewKey("htv", 5)).setProperty("page", "index.html");
    workspace.addView(ZuvViewKey("main", 0)).setProperty("app.trace-level", "DEBUG");
    // The two bar views; expectSameWorkspace compares only their geometry.
    workspace.addView(ZuvViewKey("trb", 0)).setGeometry(1, 2, 3, 4);
    workspace.addView(ZuvViewKey("pcb", 0));

    // A wide-text profile name with guillemets and accented letters, converted when written.
    ZuvWorkspaceView& profile = workspace.addProfile("evv", L"Famille « été »");
    profile.setProperty("label", "false");
    profile.setProperty("quote", kAwkwardText);
    profile.getProfile().setColor(2, ZuvColor(200, 100, 0));
    profile.addSkin("people", ZuvColor(9, 9, 9));

    // One group holding three basic filters, one for each pattern kind: wide text, object ident
    // and date.
    VwRefPtr<ZuvFilter> people(new ZuvFilterGroup(true, true));
    auto* group = static_cast<ZuvFilterGroup*>(people.get());
    group->addFilter(basicFilter("strict", "name", "contains", ZuvFilterPattern(L"Zoë & <Ann>")));
    group->addFilter(
        basicFilter("relation", "parent", "equals", ZuvFilterPattern(ZuvUIdent("2:event:15"))));
    group->addFilter(basicFilter("childs", "when", "greater",
                                 ZuvFilterPattern(ZuvTime("1900-02-03", "ADYYYY-MM-DD",
                                                          ZuvTimeModifier::MOD_NONE, nullptr))));
    workspace.addFilter("people", people);
    // An empty group with both flags false, so an empty filter list and the opposite flags also
    // round-trip.
    workspace.addFilter("nobody", VwRefPtr<ZuvFilter>(new ZuvFilterGroup(false, false)));
}

// Compares name, type, persistent settings as text, colours, and skins in order. Every loaded
// setting must be persistent and writable, so a non-persistent setting that was written out would
// fail here.
void expectSameRecord(const ZuvWorkspaceView& expected, const ZuvWorkspaceView& actual) {
    EXPECT_EQ(actual.getName(), expected.getName());
    EXPECT_EQ(actual.getType(), expected.getType());
    std::map<std::string, std::string> expectedSettings, actualSettings;
    for (const auto& [name, value] : expected.getProperties().getMap()) {
        if (value.isPersistent()) expectedSettings[name] = value.getValue().toString();
    }
    for (const auto& [name, value] : actual.getProperties().getMap()) {
        EXPECT_TRUE(value.isPersistent());
        EXPECT_FALSE(value.isReadonly());
        actualSettings[name] = value.getValue().toString();
    }
    EXPECT_EQ(actualSettings, expectedSettings);
    EXPECT_EQ(actual.getProfile().getColors(), expected.getProfile().getColors());
    ASSERT_EQ(actual.getProfile().getSkins().size(), expected.getProfile().getSkins().size());
    for (size_t i = 0; i < expected.getProfile().getSkins().size(); ++i) {
        EXPECT_EQ(actual.getProfile().getSkins()[i].getKey(),
                  expected.getProfile().getSkins()[i].getKey());
        EXPECT_EQ(actual.getProfile().getSkins()[i].getColor(),
                  expected.getProfile().getSkins()[i].getColor());
    }
}

// Index 0 holds the expected values and index 1 the actual ones; comparing vectors reports all
// four coordinates together on a failure.
void expectSameGeometry(const ZuvWorkspaceView& expected, const ZuvWorkspaceView& actual) {
    int x[2], y[2], cx[2], cy[2];
    expected.getGeometry(x[0], y[0], cx[0], cy[0]);
    actual.getGeometry(x[1], y[1], cx[1], cy[1]);
    EXPECT_EQ(std::vector<int>({x[1], y[1], cx[1], cy[1]}),
              std::vector<int>({x[0], y[0], cx[0], cy[0]}));
    EXPECT_EQ(actual.getShowState(), expected.getShowState());
    EXPECT_EQ(actual.isHidden(), expected.isHidden());
}

// Filters are matched by name. Each loaded filter must be a group of basic filters, and patterns
// are compared through every accessor, with dates compared as formatted text.
void expectSameFilters(const ZuvWorkspace& expected, const ZuvWorkspace& actual) {
    ASSERT_EQ(actual.getFilters().size(), expected.getFilters().size());
    for (const auto& [name, filter] : expected.getFilters()) {
        SCOPED_TRACE(name);
        const auto* source = dynamic_cast<const ZuvFilterGroup*>(filter.get());
        const auto* copy = dynamic_cast<const ZuvFilterGroup*>(actual.getFilter(name).get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->isAnd(), source->isAnd());
        EXPECT_EQ(copy->isStrict(), source->isStrict());
        ASSERT_EQ(copy->getFilters().size(), source->getFilters().size());
        for (size_t i = 0; i < source->getFilters().size(); ++i) {
            const auto* from = dynamic_cast<const ZuvBasicFilter*>(source->getFilters()[i].get());
            const auto* to = dynamic_cast<const ZuvBasicFilter*>(copy->getFilters()[i].get());
            ASSERT_NE(to, nullptr);
            EXPECT_EQ(to->getAlgorithm(), from->getAlgorithm());
            EXPECT_EQ(to->getOperation(), from->getOperation());
            EXPECT_EQ(to->getProperty(), from->getProperty());
            const ZuvFilterPattern& a = from->getPattern();
            const ZuvFilterPattern& b = to->getPattern();
            EXPECT_EQ(b.getKind(), a.getKind());
            EXPECT_EQ(b.getWideText(), a.getWideText());
            EXPECT_EQ(b.getObject(), a.getObject());
            EXPECT_EQ(b.getDate().format("ADYYYY-MM-DD"), a.getDate().format("ADYYYY-MM-DD"));
        }
    }
}

// Each expected view is looked up with at(), which throws if the load dropped it; counting records
// afterwards catches any extra views the load created.
void expectSameWorkspace(const ZuvWorkspace& expected, const ZuvWorkspace& actual) {
    EXPECT_EQ(actual.getDatabases(), expected.getDatabases());
    EXPECT_EQ(actual.getDatabaseFlags(), expected.getDatabaseFlags());
    EXPECT_EQ(actual.getActiveDbid(), expected.getActiveDbid());
    size_t records = 0;
    for (const auto& [type, views] : expected.getViews()) {
        for (const auto& [number, record] : views) {
            SCOPED_TRACE(type + std::to_string(number));
            ++records;
            const ZuvWorkspaceView& copy = actual.getViews().at(type).at(number);
            expectSameGeometry(record, copy);
            // The bar views keep their geometry only.
            if (type != "trb" && type != "pcb") expectSameRecord(record, copy);
        }
    }
    size_t actualRecords = 0;
    for (const auto& entry : actual.getViews()) actualRecords += entry.second.size();
    EXPECT_EQ(actualRecords, records);
    ASSERT_EQ(actual.getProfiles().size(), expected.getProfiles().size());
    for (const auto& [type, profiles] : expected.getProfiles()) {
        ASSERT_EQ(actual.getProfiles().at(type).size(), profiles.size());
        for (const auto& [name, record] : profiles) {
            expectSameRecord(record, actual.getProfiles().at(type).at(name));
        }
    }
    expectSameFilters(expected, actual);
}

// TearDown releases both singletons so that property classes and caches created during one test
// are gone before the next.
class WorkspaceWriterTest : public ::testing::Test {
  protected:
    void TearDown() override {
        ZuvOVCacheRepository::releaseInstance();
        ZuvPropertyManager::releaseInstance();
    }

    std::string pathOf(const char* name) const { return (folder.path() / name).string(); }

    TempDir folder;
};

// save must clear the modified flag. Saving the loaded copy under a second name must reproduce the
// first file exactly, so the output depends only on the content and not on whether the workspace
// was built by calls or by a load.
TEST_F(WorkspaceWriterTest, RoundTripKeepsEveryFieldAndASecondWriteTheBytes) {
    ZuvWorkspace source(pathOf("first.xml"));
    fill(source);
    ASSERT_TRUE(source.save());
    EXPECT_FALSE(source.isModified());

    ZuvWorkspace copy(pathOf("first.xml"));
    ASSERT_TRUE(copy.load(false));
    expectSameWorkspace(source, copy);

    copy.setPath(pathOf("second.xml"));
    ASSERT_TRUE(copy.save());
    EXPECT_EQ(readFile(pathOf("second.xml")), readFile(pathOf("first.xml")));
}

// Texts of every class of code points, in a profile's name (wide text), a
// view's setting and a filter's name (UTF-8): the save never fails, each text
// reads back as XML can carry it, and a warning names what was changed.
TEST_F(WorkspaceWriterTest, EveryTextIsSavedAndReadBackAsXmlCanCarryIt) {
    for (const XmlTextCase& c : urdal::test::xmlTextCases()) {
        SCOPED_TRACE(c.what);
        // Converts the wide case text to UTF-8 for the view setting and the filter name.
        const std::string utf8 = VwWideToLocal(c.text);
        ZuvWorkspace source(pathOf("texts.xml"));
        source.addProfile("evv", c.text);
        source.addView(ZuvViewKey("evv", 1)).setProperty("note", utf8);
        source.addFilter(utf8, VwRefPtr<ZuvFilter>(new ZuvFilterGroup(true, false)));
        // Created before the save, so that it captures the messages the save writes.
        CapturingSink sink;
        ASSERT_TRUE(source.save());
        EXPECT_TRUE(sink.errors.empty());
        // Wide text that is no Unicode (lone surrogates, codes beyond it) is
        // already replaced where it becomes the XML library's text.
        EXPECT_LE(sink.warnings.size(), c.isChanged() ? 1u : 0u);
        // Code point 1 is not allowed in XML 1.0, so any case containing it must produce exactly
        // one warning.
        if (c.text.find(wchar_t{1}) != std::wstring::npos) {
            ASSERT_EQ(sink.warnings.size(), 1u);
        }
        // The single warning has to name both places where the text was changed.
        if (!sink.warnings.empty()) {
            EXPECT_NE(sink.warnings[0].find("in workspace: "), std::string::npos);
            EXPECT_NE(sink.warnings[0].find("profile"), std::string::npos);
            EXPECT_NE(sink.warnings[0].find("filter"), std::string::npos);
        }

        ZuvWorkspace copy(pathOf("texts.xml"));
        ASSERT_TRUE(copy.load(false));
        // c.saved is the form that XML can carry; the profile name, the setting and the filter
        // name must all read back as that same text.
        EXPECT_EQ(copy.getProfiles().at("evv").begin()->first, c.saved);
        EXPECT_EQ(VwLocalToWide(copy.getViews().at("evv").at(1).getProperty("note").asString()),
                  c.saved);
        ASSERT_EQ(copy.getFilters().size(), 1u);
        EXPECT_EQ(VwLocalToWide(copy.getFilters().begin()->first), c.saved);
    }
}

TEST_F(WorkspaceWriterTest, DatabaseOpenAndNeverSavedIsLeftOut) {
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    // Marked new, so it counts as open and never saved; the second database is open and already
    // saved, and saved + 10 is not open at all.
    const int fresh = group.addDatabase("fresh.udx");
    group.getDatabase(fresh).setNew(true);
    const int saved = group.addDatabase("saved.udx");
    group.getDatabase(saved).setNew(false);
    ZuvWorkspace workspace(pathOf("work.xml"));
    workspace.addDatabase(fresh, "fresh.udx", false);
    workspace.addDatabase(saved, "saved.udx", false);
    workspace.addDatabase(saved + 10, "closed.udx", false);
    const bool written = workspace.save();
    // Removed before the ASSERT, so the shared database group is cleaned up even when the save
    // fails and the test returns early.
    group.removeDatabase(fresh, false);
    group.removeDatabase(saved, false);
    ASSERT_TRUE(written);
    ZuvWorkspace copy(pathOf("work.xml"));
    ASSERT_TRUE(copy.load(false));
    // Only the database that is open and new is dropped; the one that is not open in the group is
    // kept.
    const std::map<int, std::string> databases = {{saved, "saved.udx"}, {saved + 10, "closed.udx"}};
    EXPECT_EQ(copy.getDatabases(), databases);
}

TEST_F(WorkspaceWriterTest, NavigationsAndPropertyDefinitionsOnlyInTheWorkspaceFile) {
    FakeNavigation navigation;
    const NavigationSwap swap(&navigation);
    // The map template contains an ampersand, which must be escaped in the file and restored on
    // load.
    navigation.urls = {{"map", "https://maps.example/?q=%1&z=3"}, {"wiki", "https://w/%1"}};
    ZuvPropertyManager* manager = ZuvPropertyManager::instance();
    manager->getClasses().add("colour", ZuvPropertyClass(manager->registerName("colour", false), 1,
                                                         false, true, false, "text", 2));

    ZuvWorkspace workspace(pathOf("work.xml"));
    workspace.addDatabase(1, "a.udx", false);
    ASSERT_TRUE(workspace.save());
    const std::string file = readFile(pathOf("work.xml"));
    EXPECT_NE(file.find("<navigations>"), std::string::npos);
    EXPECT_NE(file.find("<property-manager"), std::string::npos);

    const VwXmlDocument database("database");
    // With true, the workspace is written into a database document, which must leave out
    // navigations and property classes.
    ZuvWriteWorkspace(workspace, true, database.getRoot(), database.getDocument());
    ASSERT_TRUE(database.save(pathOf("base.udx")));
    const std::string own = readFile(pathOf("base.udx"));
    EXPECT_EQ(own.find("navigations"), std::string::npos);
    EXPECT_EQ(own.find("property-manager"), std::string::npos);

    // Clearing the fake and releasing the manager means any template or class present after a load
    // must have come from the file.
    navigation.urls.clear();
    ZuvPropertyManager::releaseInstance();
    ZuvWorkspace fromDatabase(pathOf("base.udx"));
    ASSERT_TRUE(fromDatabase.load(true));
    EXPECT_EQ(fromDatabase.getDatabases(), workspace.getDatabases());
    EXPECT_TRUE(navigation.urls.empty());
    EXPECT_FALSE(ZuvPropertyManager::instance()->getClasses().has("colour"));

    ZuvWorkspace fromFile(pathOf("work.xml"));
    ASSERT_TRUE(fromFile.load(true));
    const std::map<std::string, std::string> urls = {{"map", "https://maps.example/?q=%1&z=3"},
                                                     {"wiki", "https://w/%1"}};
    EXPECT_EQ(navigation.urls, urls);
    EXPECT_TRUE(ZuvPropertyManager::instance()->getClasses().has("colour"));
}

TEST_F(WorkspaceWriterTest, FailedSaveLeavesTheOldFileAndStaysModified) {
    ZuvWorkspace workspace(pathOf("work.xml"));
    workspace.addDatabase(1, "old.udx", false);
    ASSERT_TRUE(workspace.save());
    const std::string old = readFile(pathOf("work.xml"));
    // fill marks the workspace modified and makes its content larger than the old file.
    fill(workspace);
    struct Case {
        const char* name;
        std::function<bool()> save;
    };
    const Case cases[] = {
        {"full disk",
         [&] {
             // Caps file size at the old file's length, so writing the larger content fails
             // partway.
             const FileSizeLimit limit(old.size());
             return workspace.save();
         }},
        {"unnamable view type",
         [&] {
             // A view type with a space cannot be an XML name. The copy saves to the same path, so
             // the original file must survive a failure that happens while the document is being
             // built.
             ZuvWorkspace broken = workspace;
             broken.getViews()["x y"][0].setType("x y");
             return broken.save();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturingSink sink;
        // A failed save returns false, logs an error, leaves the workspace modified and leaves the
        // old bytes in place.
        EXPECT_FALSE(c.save());
        EXPECT_FALSE(sink.errors.empty());
        EXPECT_TRUE(workspace.isModified());
        EXPECT_EQ(readFile(pathOf("work.xml")), old);
        // Only work.xml may remain in the folder, so a failed save must leave no partly written
        // file behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
    CapturingSink sink;
    // A save into a directory that does not exist must fail, and so must a save with an empty
    // path, which logs the message checked below.
    workspace.setPath(pathOf("missing/work.xml"));
    EXPECT_FALSE(workspace.save());
    workspace.setPath("");
    EXPECT_FALSE(workspace.save());
    EXPECT_EQ(sink.errors.back(), "Workspace path is empty.");
}

}  // namespace
