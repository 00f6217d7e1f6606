/*
 * Tests the in-memory workspace model without writing any files. It checks which operations set
 * the modified flag, how databases, profiles, views and filters are stored, copied and cleared,
 * how a view record handles settings, ident settings and skins, and the text a workspace dump
 * produces. NoFilter supplies a filter that matches nothing, so tests can compare shared filters
 * by pointer.
 */
#include "timeline/views/workspace.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// match returns null for any object. The using declaration keeps the base class's other match
// overloads visible, because a test calls the two-argument form.
class NoFilter : public ZuvFilter {
  public:
    using ZuvFilter::match;
    ZuvObject* match(ZuvObject*, bool, Visited&) const override { return nullptr; }
};

VwRefPtr<ZuvFilter> newFilter() { return VwRefPtr<ZuvFilter>(new NoFilter()); }

// Each case starts from a fresh workspace. Adding or removing marks it modified even when the
// removed entry is absent, while setActiveDbid, copyFilters, view lookup and clear leave the flag
// unset.
TEST(WorkspaceTest, OperationsThatMarkTheWorkspaceModified) {
    struct Case {
        const char* operation;
        std::function<void(ZuvWorkspace&)> apply;
        bool modifies;
    };
    const Case cases[] = {
        {"addDatabase", [](ZuvWorkspace& w) { w.addDatabase(1, "a.udx", false); }, true},
        {"addProfile", [](ZuvWorkspace& w) { w.addProfile("evv", L"p"); }, true},
        {"removeProfile", [](ZuvWorkspace& w) { w.removeProfile("evv", L"absent"); }, true},
        {"addFilter", [](ZuvWorkspace& w) { w.addFilter("f", newFilter()); }, true},
        {"removeFilter", [](ZuvWorkspace& w) { w.removeFilter("absent"); }, true},
        {"setActiveDbid", [](ZuvWorkspace& w) { w.setActiveDbid(3); }, false},
        {"copyFilters",
         [](ZuvWorkspace& w) {
             ZuvWorkspace other;
             other.addFilter("f", newFilter());
             w.copyFilters(other);
         },
         false},
        {"view lookup", [](ZuvWorkspace& w) { w.getViews()["gev"][3]; }, false},
        {"clear", [](ZuvWorkspace& w) { w.clear(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        ZuvWorkspace workspace;
        c.apply(workspace);
        EXPECT_EQ(workspace.isModified(), c.modifies);
    }
}

TEST(WorkspaceTest, DatabasesAreReplacedAndClearKeepsPathFlagAndActiveDatabase) {
    ZuvWorkspace workspace("work.xml");
    workspace.addDatabase(1, "a.udx", false);
    // Adding an id a second time replaces both the path and the flag.
    workspace.addDatabase(1, "b.udx", true);
    workspace.setActiveDbid(1);
    workspace.getViews()["evv"][0].setName("evv");
    workspace.addProfile("evv", L"p");
    workspace.addFilter("f", newFilter());
    EXPECT_EQ(workspace.getDatabases().at(1), "b.udx");
    EXPECT_TRUE(workspace.getDatabaseFlags().at(1));

    // clear empties every collection but keeps the path, the active id and a modified flag that
    // was already set.
    workspace.clear();
    EXPECT_TRUE(workspace.getDatabases().empty());
    EXPECT_TRUE(workspace.getDatabaseFlags().empty());
    EXPECT_TRUE(workspace.getViews().empty());
    EXPECT_TRUE(workspace.getProfiles().empty());
    EXPECT_TRUE(workspace.getFilters().empty());
    EXPECT_EQ(workspace.getPath(), "work.xml");
    EXPECT_TRUE(workspace.isModified());
    EXPECT_EQ(workspace.getActiveDbid(), 1);
}

// Adding a profile a second time returns the same record with its settings, and removing it leaves
// an empty map for the type.
TEST(WorkspaceTest, ProfileRecordsAreNamedAfterTheProfileAndKeepTheirSettings) {
    ZuvWorkspace workspace;
    ZuvWorkspaceView& profile = workspace.addProfile("evv", L"Été");
    EXPECT_EQ(profile.getName(), "Été");
    EXPECT_EQ(profile.getType(), "evv");
    profile.setProperty("sort", "date");
    profile.setHidden(true);
    ZuvWorkspaceView& again = workspace.addProfile("evv", L"Été");
    EXPECT_EQ(&again, &profile);
    EXPECT_EQ(again.getProperty("sort").asString(), "date");
    EXPECT_TRUE(again.isHidden());

    workspace.removeProfile("evv", L"Été");
    EXPECT_TRUE(workspace.getProfiles().at("evv").empty());
}

TEST(WorkspaceTest, CopyAndAssignmentHoldEveryFieldAndShareTheFilters) {
    ZuvWorkspace source("work.xml");
    source.addDatabase(2, "b.udx", true);
    source.setActiveDbid(2);
    source.getViews()["evv"][1].setGeometry(1, 2, 3, 4);
    ZuvWorkspaceView& profile = source.addProfile("evv", L"p");
    profile.addSkin("f", ZuvColor(1, 2, 3));
    profile.getProfile().setColor(1, ZuvColor(4, 5, 6));
    source.addFilter("f", newFilter());

    ZuvWorkspace assigned;
    assigned = source;
    // Tests a heap copy and an assigned workspace the same way; only the heap copy is deleted at
    // the end of each pass.
    for (const ZuvWorkspace* copy : {new ZuvWorkspace(source), &assigned}) {
        EXPECT_EQ(copy->getPath(), "work.xml");
        EXPECT_TRUE(copy->isModified());
        EXPECT_EQ(copy->getActiveDbid(), 2);
        EXPECT_EQ(copy->getDatabases(), source.getDatabases());
        EXPECT_EQ(copy->getDatabaseFlags(), source.getDatabaseFlags());
        int x = 0, y = 0, cx = 0, cy = 0;
        copy->getViews().at("evv").at(1).getGeometry(x, y, cx, cy);
        EXPECT_EQ(cy, 4);
        const ZuvWorkspaceView& copied = copy->getProfiles().at("evv").at(L"p");
        EXPECT_EQ(copied.getName(), "p");
        EXPECT_EQ(copied.getSkinColor("f"), ZuvColor(1, 2, 3));
        EXPECT_EQ(copied.getProfile().getColor(1), ZuvColor(4, 5, 6));
        // Copies share the filter objects themselves rather than duplicates of them.
        EXPECT_EQ(copy->getFilter("f").get(), source.getFilter("f").get());
        if (copy != &assigned) delete copy;
    }
}

// Lookup is case-sensitive, a missing name gives a null pointer, and copyFilters shares the other
// workspace's filter objects.
TEST(WorkspaceTest, FiltersAreSharedAndLookedUpExactly) {
    ZuvWorkspace workspace;
    EXPECT_EQ(workspace.getFilter("f").get(), nullptr);
    workspace.addFilter("f", newFilter());
    EXPECT_TRUE(workspace.hasFilter("f"));
    EXPECT_FALSE(workspace.hasFilter("F"));
    EXPECT_EQ(workspace.getFilter("F").get(), nullptr);

    ZuvWorkspace other;
    other.addFilter("f", newFilter());
    other.addFilter("g", newFilter());
    workspace.copyFilters(other);
    EXPECT_EQ(workspace.getFilter("f").get(), other.getFilter("f").get());
    EXPECT_EQ(workspace.getFilter("g").get(), other.getFilter("g").get());

    // The filter outlives the workspace it was removed from while others share it.
    const VwRefPtr<ZuvFilter> kept = workspace.getFilter("g");
    workspace.removeFilter("g");
    other.removeFilter("g");
    EXPECT_FALSE(workspace.hasFilter("g"));
    // The reference held in kept keeps the filter alive after both workspaces have removed it.
    EXPECT_EQ(kept->match(nullptr, true), nullptr);
}

// A default is used only when the setting is absent, so a stored empty string wins over it.
// setProperty stores values as writable, persistent and not internal.
TEST(WorkspaceViewTest, PropertiesAndTheirDefaults) {
    ZuvWorkspaceView view;
    EXPECT_TRUE(view.getProperty("absent").isEmpty());
    EXPECT_EQ(view.getProperty("absent", "dflt").asString(), "dflt");
    view.setProperty("empty", "");
    EXPECT_EQ(view.getProperty("empty", "dflt").asString(), "");
    view.setProperty("empty", "full");
    EXPECT_EQ(view.getProperty("empty").asString(), "full");
    ZuvPropertyValue stored;
    ASSERT_TRUE(view.getProperties().get("empty", stored));
    EXPECT_FALSE(stored.isReadonly());
    EXPECT_TRUE(stored.isPersistent());
    EXPECT_FALSE(stored.isInternal());
}

// An ident is stored as three settings, name-id, name-dbid and name-kind, with the kind in lower
// case. Reading it back gives the null ident when they are absent or unreadable, as with "x" and
// the capitalised "Event".
TEST(WorkspaceViewTest, IdentPropertiesRoundTripAndAbsentOnesGiveTheNullIdent) {
    ZuvWorkspaceView view;
    view.setIdentProperty("sel", ZuvUIdent(2, 15, ZUV_PERSON));
    EXPECT_EQ(view.getProperty("sel-id").asString(), "15");
    EXPECT_EQ(view.getProperty("sel-dbid").asString(), "2");
    EXPECT_EQ(view.getProperty("sel-kind").asString(), "person");
    EXPECT_EQ(view.getIdentProperty("sel"), ZuvUIdent(2, 15, ZUV_PERSON));
    EXPECT_EQ(view.getIdentProperty("other"), ZuvUIdent());
    view.setProperty("bad-id", "x");
    view.setProperty("bad-kind", "Event");
    EXPECT_EQ(view.getIdentProperty("bad"), ZuvUIdent());
}

TEST(WorkspaceViewTest, SkinsAreRefusedForNoneAndRepeatedUnlessFiveAreHeld) {
    ZuvWorkspaceView view;
    view.addSkin("<none>", ZuvColor(1, 1, 1));
    EXPECT_TRUE(view.getProfile().getSkins().empty());
    view.addSkin("a", ZuvColor(1, 1, 1));
    view.addSkin("a", ZuvColor(2, 2, 2));
    EXPECT_EQ(view.getProfile().getSkins().size(), 2u);
    EXPECT_EQ(view.getSkinColor("a"), ZuvColor(1, 1, 1));
    for (const char* name : {"b", "c", "d"}) view.addSkin(name, ZuvColor(3, 3, 3));
    ASSERT_EQ(view.getProfile().getSkins().size(), 5u);
    view.addSkin("a", ZuvColor(4, 4, 4));
    EXPECT_EQ(view.getProfile().getSkins().size(), 5u);
    view.addSkin("e", ZuvColor(4, 4, 4));
    EXPECT_EQ(view.getProfile().getSkins().size(), 6u);
    view.addSkin("a", ZuvColor(4, 4, 4));
    EXPECT_EQ(view.getProfile().getSkins().size(), 7u);
    EXPECT_TRUE(view.hasSkin("e"));
    EXPECT_FALSE(view.getSkinColor("zz").isValid());
    view.clearSkins();
    EXPECT_TRUE(view.getProfile().getSkins().empty());
}

// operator[] creates a default record with an empty name and type, not hidden and show state 0,
// which counts as a stored view.
TEST(WorkspaceTest, LookingUpAViewCreatesAnEmptyRecord) {
    ZuvWorkspace workspace;
    const ZuvWorkspaceView& view = workspace.getViews()["gev"][3];
    EXPECT_EQ(view.getName(), "");
    EXPECT_EQ(view.getType(), "");
    EXPECT_FALSE(view.isHidden());
    EXPECT_EQ(view.getShowState(), 0);
    EXPECT_EQ(workspace.getViews().size(), 1u);
}

// Views are dumped in type and number order, each setting as [name="value"], followed by the
// filter names; LogCapture collects what vwout writes.
TEST(WorkspaceTest, Dump) {
    urdal::test::LogCapture capture;
    ZuvWorkspace workspace("w.xml");
    workspace.setActiveDbid(2);
    ZuvWorkspaceView& view = workspace.getViews()["evv"][0];
    view.setName("evv");
    view.setType("evv");
    view.setHidden(true);
    view.setProperty("a", "1");
    view.setProperty("b", "2");
    workspace.getViews()["gev"][3];
    workspace.addFilter("f1", newFilter());
    workspace.addFilter("f2", newFilter());
    vwout() << workspace;
    EXPECT_EQ(capture.text(),
              "WORKSPACE ------------------------------\n"
              "path=w.xml, active_dbid=2, views: \n"
              "[evv][0]\n"
              " WPVIEW --------------------------\n"
              "name=evv,vtype=evv,hidden=1\n"
              "[a=\"1\"][b=\"2\"] ---------------------------------\n"
              "[gev][3]\n"
              " WPVIEW --------------------------\n"
              "name=,vtype=,hidden=0\n"
              " ---------------------------------\n"
              "filters: \n"
              "f1\n"
              "f2\n"
              "----------------------------------------");
}

}  // namespace
