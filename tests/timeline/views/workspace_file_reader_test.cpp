/*
 * Tests ZuvWorkspace::load on workspace XML written to a temporary folder: databases and their
 * flags, view records, profiles, filters and their patterns, and broken input. Views get their
 * type's defaults first and then the file's settings, by rules that differ per element, and a
 * repeated property keeps its last value in a view but its first in a profile. Each failed read is
 * reported once through the error sink with the file and line, and leaves the workspace as it was,
 * the GUI context's included; contentOf writes the replaceable state out as text so before and
 * after compare. The cache repository singleton is released after each test.
 */
#include "timeline/views/workspace_file_reader.h"

#include "base/text_transcoding.h"
#include "support/capturing_sink.h"
#include "support/run_program.h"
#include "timeline/model/filter_operators.h"
#include "timeline/model/filters.h"
#include "timeline/model/property_manager.h"
#include "timeline/views/gui_context.h"
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/workspace.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using urdal::test::CapturingSink;
using urdal::test::TempDir;

class WorkspaceReaderTest : public ::testing::Test {
  protected:
    // Loading "evv" views creates caches; releasing them keeps has() checks in later tests from
    // seeing them.
    void TearDown() override { ZuvOVCacheRepository::releaseInstance(); }

    // Loads the text as a workspace file; the workspace keeps its path.
    bool load(const std::string& xml, bool readProps = false) {
        // The path is set first because load reads the file at the workspace's stored path.
        workspace.setPath(folder.write("work.xml", xml).string());
        return workspace.load(readProps);
    }

    // operator[] makes an empty record when none exists, so a view the file did not give reads as
    // empty.
    ZuvWorkspaceView& view(const std::string& type, int number) {
        return workspace.getViews()[type][number];
    }
    std::string property(const ZuvWorkspaceView& record, const std::string& name) {
        return record.getProperty(name).toString();
    }

    TempDir folder;
    ZuvWorkspace workspace;
};

TEST_F(WorkspaceReaderTest, DatabasesWithTheirFlagsAndTheActiveOne) {
    ASSERT_TRUE(load(R"xml(<workspace version="1.0"><databases>
        <db id="3" path="a.udx" unloaded="true"/>
        <db id="5" path="b.udx" active="true"/>
        <db path="no-id.udx" unloaded="true"/>
        </databases></workspace>)xml"));
    // The entry with no id is skipped; only ids 3 and 5 remain.
    const std::map<int, std::string> databases = {{3, "a.udx"}, {5, "b.udx"}};
    EXPECT_EQ(workspace.getDatabases(), databases);
    // An absent unloaded attribute reads as false.
    const std::map<int, bool> flags = {{3, true}, {5, false}};
    EXPECT_EQ(workspace.getDatabaseFlags(), flags);
    EXPECT_EQ(workspace.getActiveDbid(), 5);
    // A successful load leaves the workspace unmodified.
    EXPECT_FALSE(workspace.isModified());
}

TEST_F(WorkspaceReaderTest, ActiveDatabaseWithoutIdBecomesNone) {
    // The stale id 4 is replaced by 0 because the active entry has no id.
    workspace.setActiveDbid(4);
    ASSERT_TRUE(load(
        R"xml(<workspace><databases><db path="x" active="true"/></databases></workspace>)xml"));
    EXPECT_TRUE(workspace.getDatabases().empty());
    EXPECT_EQ(workspace.getActiveDbid(), 0);
}

TEST_F(WorkspaceReaderTest, ViewsGetTheirDefaultsThenTheFileSettings) {
    ASSERT_TRUE(load(R"xml(<workspace><views>
        <evv num="1" name="ignored"><geometry x="-5" y="-5" cx="300" cy="200" maximized="true"/>
          <property-set><property name="rh" value="30"/><property name="rh" value="40"/>
            <property name="mine" value="a&amp;b &lt;c&gt;"/></property-set>
          <object-skins bg-color="RGB(1,2,3)"><skin filter="f" color="RGB(9,8,7)"/></object-skins>
        </evv>
        <evv num="2"/>
        <main num="7"><geometry x="1" y="2" cx="3" cy="4" minimized="true" hidden="true"/>
          <property-set><property name="app.trace-level" value="DEBUG"/></property-set></main>
        <giv num="4"><geometry x="10" y="20" cx="30" cy="40"/></giv>
        <htv num="3"><property-set><property name="p" value="v"/></property-set></htv>
        <trb num="9"><geometry x="7" y="7" cx="7" cy="7"/>
          <property-set><property name="lost" value="1"/></property-set></trb>
        <unknown><geometry x="99"/></unknown>
        </views></workspace>)xml"));
    ZuvWorkspaceView& first = view("evv", 1);
    EXPECT_EQ(first.getName(), "evv");
    EXPECT_EQ(first.getType(), "evv");
    // Of the repeated "rh" properties, the last, 40, wins.
    EXPECT_EQ(property(first, "rh"), "40");
    // Entity references in values are decoded.
    EXPECT_EQ(property(first, "mine"), "a&b <c>");
    // Defaults the file does not name remain.
    EXPECT_EQ(property(first, "font-bg"), "----roman.papyrus+14+8");
    int x = 0, y = 0, cx = 0, cy = 0;
    first.getGeometry(x, y, cx, cy);
    // x keeps -5 while y of -5 reads as 0.
    EXPECT_EQ(std::vector<int>({x, y, cx, cy}), std::vector<int>({-5, 0, 300, 200}));
    // maximized gives show state 2; minimized gives 1, as the main record shows.
    EXPECT_EQ(first.getShowState(), 2);
    // bg-color sets profile colour 1; the profile test shows pb-color setting colour 2.
    EXPECT_EQ(first.getProfile().getColor(1), ZuvColor(1, 2, 3));
    EXPECT_EQ(first.getSkinColor("f"), ZuvColor(9, 8, 7));
    EXPECT_TRUE(ZuvOVCacheRepository::getInstance()->has(ZuvViewKey("evv", 2)));
    // An empty evv element is still laid out and given all 16 defaults.
    EXPECT_EQ(view("evv", 2).getProperties().getMap().size(), 16u);

    // The file gives num 7, yet the main record is read into number 0.
    ZuvWorkspaceView& main = view("main", 0);
    EXPECT_EQ(main.getType(), "main");
    EXPECT_EQ(property(main, "app.trace-level"), "DEBUG");
    EXPECT_EQ(main.getShowState(), 1);
    EXPECT_TRUE(main.isHidden());

    // The GIS view is only given its geometry, in the record of number 0.
    ZuvWorkspaceView& gis = view("giv", 0);
    // Geometry is all it gets, so its type stays empty.
    EXPECT_EQ(gis.getType(), "");
    gis.getGeometry(x, y, cx, cy);
    EXPECT_EQ(std::vector<int>({x, y, cx, cy}), std::vector<int>({10, 20, 30, 40}));
    EXPECT_EQ(property(view("htv", 3), "p"), "v");
    // The trb record is read into number 0 with its geometry but not its properties; the unknown
    // element is ignored.
    EXPECT_TRUE(view("trb", 0).getProperties().getMap().empty());
    view("trb", 0).getGeometry(x, y, cx, cy);
    EXPECT_EQ(x, 7);
}

TEST_F(WorkspaceReaderTest, ProfilesKeepTheFirstOfRepeatedSettings) {
    ASSERT_TRUE(load(R"xml(<workspace><profiles>
        <profile type="evv" name="Famille été"><geometry x="5"/>
          <property-set><property name="a" value="1"/><property name="a" value="2"/></property-set>
          <object-skins pb-color="RGB(4,5,6)"><skin filter="g" color="RGB(1,1,1)"/></object-skins>
        </profile></profiles></workspace>)xml"));
    // Profiles are keyed by type and wide-string name, while getName returns the narrow name.
    ZuvWorkspaceView& profile = workspace.getProfiles()["evv"][L"Famille été"];
    EXPECT_EQ(profile.getName(), "Famille été");
    // A profile keeps the first of repeated properties, unlike a view.
    EXPECT_EQ(property(profile, "a"), "1");
    EXPECT_EQ(profile.getProfile().getColor(2), ZuvColor(4, 5, 6));
    EXPECT_TRUE(profile.hasSkin("g"));
    int x = 0, y = 0, cx = 0, cy = 0;
    profile.getGeometry(x, y, cx, cy);
    // A profile ignores geometry, so x stays 0.
    EXPECT_EQ(x, 0);
}

TEST_F(WorkspaceReaderTest, FiltersAndTheirBasicFilters) {
    ASSERT_TRUE(load(R"xml(<workspace><filters>
        <basic-filter operation="equals" algorithm="strict" property="x" pattern="early"/>
        <filter name="people" operator="and" strict="true">
          <basic-filter operation="contains" algorithm="strict" property="name" pattern="Ann"/>
          <basic-filter operation="equals" algorithm="relation" property="p"
                        pattern-kind="object" pattern="2:event:15"/>
          <basic-filter operation="greater" algorithm="childs" property="when"
                        pattern-kind="date" format="ADYYYY-MM-DD" pattern="1900-02-03"/>
        </filter>
        <filter name="other" operator="AND"/>
        </filters></workspace>)xml"));
    // The basic-filter outside any filter is not kept; only the two groups are.
    ASSERT_EQ(workspace.getFilters().size(), 2u);
    auto* people = dynamic_cast<ZuvFilterGroup*>(workspace.getFilter("people").get());
    ASSERT_NE(people, nullptr);
    // "and" makes an AND group; "other", written "AND", does not.
    EXPECT_TRUE(people->isAnd());
    EXPECT_TRUE(people->isStrict());
    ASSERT_EQ(people->getFilters().size(), 3u);
    auto* byName = dynamic_cast<ZuvBasicFilter*>(people->getFilters()[0].get());
    EXPECT_EQ(byName->getAlgorithm(), "strict");
    EXPECT_EQ(byName->getProperty(), "name");
    EXPECT_EQ(byName->getPattern().getText(), "Ann");
    auto* byObject = dynamic_cast<ZuvBasicFilter*>(people->getFilters()[1].get());
    EXPECT_EQ(byObject->getAlgorithm(), "relation");
    // pattern-kind picks the parse: "object" gives an identifier, "date" reads the pattern with
    // the given format.
    EXPECT_EQ(byObject->getPattern().getObject(), ZuvUIdent("2:event:15"));
    auto* byDate = dynamic_cast<ZuvBasicFilter*>(people->getFilters()[2].get());
    EXPECT_EQ(byDate->getPattern().getKind(), ZuvFilterPattern::DATE);
    EXPECT_EQ(byDate->getPattern().getDate().format("ADYYYY-MM-DD"), L"1900-02-03");
    auto* other = dynamic_cast<ZuvFilterGroup*>(workspace.getFilter("other").get());
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->isAnd());
}

TEST_F(WorkspaceReaderTest, BareEnumerationValuesAreQualifiedByTheirProperty) {
    // Started afresh: a class that earlier tests defined would keep its own values.
    ZuvPropertyManager::releaseInstance();
    ZuvPropertyManager* manager = ZuvPropertyManager::instance();
    // Registers an enum class "class" with one value, "battle", for events.
    manager->getClasses().add("class", ZuvPropertyClass(manager->registerName("class", false), 1,
                                                        false, true, false, "enum", 1));
    manager->getClasses().getClass("class").addValue("battle", ZUV_EVENT, ZUV_DB, 0, manager);
    const bool read = load(R"xml(<workspace><filters><filter name="f">
        <basic-filter property="class" pattern="battle"/>
        <basic-filter property="class" pattern="other::battle"/>
        <basic-filter property="class" pattern="2:event:1" pattern-kind="object"/>
        </filter></filters></workspace>)xml");
    // Released before the assertions so an early ASSERT exit still leaves no manager state for
    // later tests.
    ZuvPropertyManager::releaseInstance();
    ASSERT_TRUE(read);
    auto* group = dynamic_cast<ZuvFilterGroup*>(workspace.getFilter("f").get());
    ASSERT_EQ(group->getFilters().size(), 3u);
    const auto pattern = [&](int index) {
        return dynamic_cast<ZuvBasicFilter*>(group->getFilters()[index].get())->getPattern();
    };
    // A bare value of an enum property gets the property's name as prefix; an already qualified
    // value and an object pattern stay as written.
    EXPECT_EQ(pattern(0).getText(), "class::battle");
    EXPECT_EQ(pattern(1).getText(), "other::battle");
    EXPECT_EQ(pattern(2).getObject(), ZuvUIdent("2:event:1"));
}

TEST_F(WorkspaceReaderTest, DatabaseFileGivesItsWorkspaceChild) {
    ASSERT_TRUE(load(R"xml(<database version="1.4"><group object-type-name="event">
        <object id="1"><databases><db id="9" path="no"/></databases></object></group>
        <workspace><databases><db id="2" path="own.udx"/></databases></workspace>
        <gis/></database>)xml"));
    // In a database file only the workspace child is read; the db inside an object is ignored.
    const std::map<int, std::string> databases = {{2, "own.udx"}};
    EXPECT_EQ(workspace.getDatabases(), databases);
}

TEST_F(WorkspaceReaderTest, UnexpectedElementInsidePropertySetIsReported) {
    CapturingSink sink;
    ASSERT_TRUE(load(R"xml(<workspace><views><htv num="1"><property-set>
        <bogus/><property name="a" value="b"/></property-set></htv></views></workspace>)xml"));
    // One error for the unknown element; reading goes on to the next property.
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_NE(sink.errors[0].find("unexpected tag: bogus"), std::string::npos);
    EXPECT_EQ(property(view("htv", 1), "a"), "b");
}

TEST_F(WorkspaceReaderTest, EmptyPathIsReportedAndKeepsTheWorkspace) {
    CapturingSink sink;
    workspace.addDatabase(1, "a", false);
    // With no path set, load fails before reading anything: the database stays and the modified
    // flag from addDatabase remains set.
    EXPECT_FALSE(workspace.load(false));
    EXPECT_EQ(sink.errors, std::vector<std::string>{"Workspace path is empty."});
    EXPECT_TRUE(workspace.isModified());
    EXPECT_EQ(workspace.getDatabases().size(), 1u);
}

TEST_F(WorkspaceReaderTest, HostileOrMalformedFilesAreReportedFailures) {
    // A file whose text must never reach a database path.
    const std::string secret = folder.write("secret.txt", "top secret").string();
    std::string open, close;
    // A thousand nested elements, opened here and closed below.
    for (int i = 0; i < 1000; ++i) {
        open += "<a>";
        close += "</a>";
    }
    // Ten levels of ten references each: 10^10 characters once expanded.
    std::string laughs = "<!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\">";
    // Each entity from b to j refers ten times to the one before it.
    for (char level = 'b'; level <= 'j'; ++level) {
        std::string references;
        for (int i = 0; i < 10; ++i) references += std::string("&") + char(level - 1) + ";";
        laughs += std::string("<!ENTITY ") + level + " \"" + references + "\">";
    }
    laughs += "]><workspace><databases><db id=\"1\" path=\"&j;\"/></databases></workspace>";
    struct Case {
        const char* name;
        std::string xml;
    };
    const Case cases[] = {
        {"external entity",
         "<!DOCTYPE w [<!ENTITY s SYSTEM \"file://" + secret +
             "\">]><workspace><databases><db id=\"1\" path=\"&s;\"/></databases></workspace>"},
        {"entity expansion", laughs},
        {"deep nesting", "<workspace>" + open + close + "</workspace>"},
        {"deep and unclosed", "<workspace><views><evv num=\"1\">" + open},
        {"malformed", "<workspace><databases><db id=\"1\" path=\"a\"></databases>"},
        {"not xml", "hello"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturingSink sink;
        // Set before each load so its surviving shows the workspace untouched.
        workspace.setModified(true);
        EXPECT_FALSE(load(c.xml));
        // Told once, with the file and the line where the read stopped.
        ASSERT_EQ(sink.errors.size(), 1u);
        // The message must start with the file's path and ", line ".
        EXPECT_EQ(sink.errors[0].rfind(workspace.getPath() + ", line ", 0), 0u) << sink.errors[0];
        EXPECT_TRUE(workspace.isModified());
        // No path may carry text of the external file.
        for (const auto& [dbid, path] : workspace.getDatabases()) {
            EXPECT_EQ(path.find("secret"), std::string::npos);
        }
    }
}

// Everything a load replaces, written out so that two states compare.
std::string contentOf(const ZuvWorkspace& workspace) {
    std::ostringstream text;
    text << "active " << workspace.getActiveDbid() << " modified " << workspace.isModified();
    for (const auto& [dbid, path] : workspace.getDatabases()) {
        // at() requires a flag for every database id.
        text << "\ndb " << dbid << " " << path << " " << workspace.getDatabaseFlags().at(dbid);
    }
    for (const auto& [type, records] : workspace.getViews()) {
        for (const auto& [number, record] : records) {
            text << "\nview " << type << " " << number;
            for (const auto& [name, value] : record.getProperties().getMap()) {
                text << " " << name << "=" << value.getValue().toString();
            }
        }
    }
    for (const auto& [type, records] : workspace.getProfiles()) {
        for (const auto& entry : records) {
            text << "\nprofile " << type << " " << VwWideToLocal(entry.first);
        }
    }
    for (const auto& [name, filter] : workspace.getFilters()) {
        // Filters compare by pointer, so a load that replaced them would show up as different.
        text << "\nfilter " << name << " " << filter.get();
    }
    return text.str();
}

TEST_F(WorkspaceReaderTest, FailedReadLeavesTheWorkspaceAsItWas) {
    ASSERT_TRUE(load(R"xml(<workspace><databases><db id="4" path="kept.udx" active="true"/>
        </databases><views><htv num="1"><property-set><property name="p" value="kept"/>
        </property-set></htv></views><profiles><profile type="evv" name="mine"/></profiles>
        <filters><filter name="f"/></filters></workspace>)xml"));
    // Added after the load, so the state to keep also holds what no file gave and is marked
    // modified.
    workspace.addDatabase(6, "added.udx", true);
    const std::string before = contentOf(workspace);

    CapturingSink sink;
    // Halfway through: databases, a view and a filter read, then the fault.
    EXPECT_FALSE(load(R"xml(<workspace><databases><db id="1" path="a" active="true"/>
        <db id="2" path="b"/></databases><views><evv num="9"/><htv num="1"/></views>
        <filters><filter name="g"/></filters><views></workspace>)xml"));
    EXPECT_FALSE(sink.errors.empty());
    // Everything, the added database and the modified flag included, is as before the failed load.
    EXPECT_EQ(contentOf(workspace), before);
    // Nothing of the dropped file is laid out either.
    EXPECT_FALSE(ZuvOVCacheRepository::getInstance()->has(ZuvViewKey("evv", 9)));
}

TEST_F(WorkspaceReaderTest, TheGuiWorkspaceSurvivesAFailedReadOfItsFile) {
    ZuvWorkspace& gui = ZuvGuiContext::getInstance()->getWorkspace();
    gui.clear();
    // The file breaks off inside databases, after an evv view has been read.
    gui.setPath(folder
                    .write("gui.xml", R"xml(<workspace><views><evv num="3"/></views>
        <databases><db id="1" path="a"/>)xml")
                    .string());
    gui.addView(ZuvViewKey("evv", 1)).setProperty("rh", "33");
    gui.setModified(true);
    const std::string before = contentOf(gui);
    CapturingSink sink;
    EXPECT_FALSE(gui.load(false));
    EXPECT_EQ(contentOf(gui), before);
    // Clears the shared GUI workspace so later tests do not see this one's records.
    gui.clear();
}

}  // namespace
