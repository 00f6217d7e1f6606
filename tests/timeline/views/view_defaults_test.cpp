/*
 * Checks the settings ZuvWorkspace::addView gives each view type: a fixed set of defaults for
 * "evv", "tlv" and "gev" records, none for other types, and an overview cache registered only for
 * "evv" keys. The fixture's settings helper turns a view's property map into name–text pairs,
 * checking on the way that each property is persistent and writable, so a whole default set
 * compares in one expectation. The cache repository is a process-wide singleton, so TearDown
 * releases it after each test.
 */
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/workspace.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class ViewDefaultsTest : public ::testing::Test {
  protected:
    // Without this, caches made for "evv" keys would carry over into later tests, such as the
    // count of zero caches expected in OtherTypesGetNoSettings.
    void TearDown() override { ZuvOVCacheRepository::releaseInstance(); }

    static std::map<std::string, std::string> settings(const ZuvWorkspaceView& view) {
        std::map<std::string, std::string> result;
        for (const auto& [name, value] : view.getProperties().getMap()) {
            // Every default must be persistent and writable; the name is streamed so a failure
            // names its property.
            EXPECT_TRUE(value.isPersistent()) << name;
            EXPECT_FALSE(value.isReadonly()) << name;
            result[name] = value.getValue().toString();
        }
        return result;
    }

    ZuvWorkspace workspace;
};

TEST_F(ViewDefaultsTest, EventViewGetsItsSixteenSettingsAndALaidOutCache) {
    const ZuvWorkspaceView& view = workspace.addView(ZuvViewKey("evv", 2));
    EXPECT_EQ(view.getName(), "evv");
    EXPECT_EQ(view.getType(), "evv");
    const std::map<std::string, std::string> expected = {
        {"sort-criteria", "none"},
        {"tu", "11"},
        {"sf", "16"},
        {"style", "1"},
        {"grid", "true"},
        {"cent", "true"},
        {"label", "true"},
        {"period", "true"},
        {"cperiod", "true"},
        {"calendar", "gregorian"},
        {"font-lb", "----roman.arial+14+6"},
        {"font-lbe", "*---roman.arial+14+6"},
        {"font-tl", "----roman.elite+8+4"},
        {"font-dtl", "----roman.elite+10+6"},
        {"font-bg", "----roman.papyrus+14+8"},
        {"rh", "20"},
    };
    EXPECT_EQ(settings(view), expected);
    // Only "evv" keys get a laid-out cache in the repository.
    EXPECT_TRUE(ZuvOVCacheRepository::getInstance()->has(ZuvViewKey("evv", 2)));
    // Adding a view and its defaults does not mark the workspace modified.
    EXPECT_FALSE(workspace.isModified());
}

TEST_F(ViewDefaultsTest, TimelineAndGraphicViews) {
    const std::map<std::string, std::string> timeline = {
        {"font-mtl", "----roman.elite+8+4"},
        {"hzoom-f", "1"},
        {"vzoom-f", "1"},
        {"hzoom", "true"},
        {"vzoom", "false"},
        {"get-links", "true"},
        {"follow-links", "false"},
        {"follow-child", "true"},
        {"scale", "true"},
        {"style", "thin"},
        {"bg-color", "RGB(234,234,234)"},
        {"tl-color", "RGB(128,255,0)"},
        {"lb-bg-color", ""},
        {"widget-color", "RGB(0,128,0)"},
    };
    EXPECT_EQ(settings(workspace.addView(ZuvViewKey("tlv", 0))), timeline);

    // The record already exists through operator[] before addView runs. addView then sets "vzoom"
    // back to its default "true" and resets profile colour 1 to white.
    ZuvWorkspaceView& graphic = workspace.getViews()["gev"][0];
    graphic.setProperty("vzoom", "false");
    graphic.getProfile().setColor(1, ZuvColor(1, 2, 3));
    workspace.addView(ZuvViewKey("gev", 0));
    const std::map<std::string, std::string> expected = {
        {"hzoom-f", "1"},
        {"vzoom-f", "1"},
        {"hzoom", "true"},
        {"vzoom", "true"},
        {"bg-color", "RGB(234,234,234)"},
    };
    // The "gev" defaults are these five only, with "vzoom" true where the "tlv" default is false.
    EXPECT_EQ(settings(graphic), expected);
    EXPECT_EQ(graphic.getProfile().getColor(1), ZuvColor(255, 255, 255));
}

TEST_F(ViewDefaultsTest, OtherTypesGetNoSettings) {
    for (const char* type : {"htv", "main", "giv", "trb", "pcb", "other"}) {
        SCOPED_TRACE(type);
        const ZuvWorkspaceView& view = workspace.addView(ZuvViewKey(type, 1));
        EXPECT_EQ(view.getName(), type);
        EXPECT_EQ(view.getType(), type);
        EXPECT_TRUE(view.getProperties().getMap().empty());
    }
    // None of these types registers a cache.
    EXPECT_EQ(ZuvOVCacheRepository::getInstance()->getCaches().size(), 0u);
}

TEST_F(ViewDefaultsTest, AddingAgainResetsTheDefaultsOnly) {
    ZuvWorkspaceView& view = workspace.addView(ZuvViewKey("evv", 1));
    view.setProperty("rh", "35");
    view.setProperty("mine", "kept");
    view.setGeometry(1, 2, 3, 4);
    view.addSkin("f", ZuvColor(1, 1, 1));
    // Re-adding the same key sets "rh" back from 35 to 20, but the extra property, the geometry
    // and the skin stay.
    workspace.addView(ZuvViewKey("evv", 1));
    EXPECT_EQ(view.getProperty("rh").toString(), "20");
    EXPECT_EQ(view.getProperty("mine").toString(), "kept");
    int x = 0, y = 0, cx = 0, cy = 0;
    view.getGeometry(x, y, cx, cy);
    EXPECT_EQ(cy, 4);
    EXPECT_TRUE(view.hasSkin("f"));
}

}  // namespace
