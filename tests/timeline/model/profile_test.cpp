/*
 * Tests ZuvProfile's code-to-colour table, its ordered list of skins and the choice of an object's
 * colour through workspace filters. Skins are built from one-letter names so that skinNames can
 * show the whole order as a short string. FixedFilter accepts or rejects any object without
 * reading it, and someObject hands out a pointer that is never dereferenced. Each skin's name is
 * looked up as a filter name in a ZuvWorkspace when colours or filters are asked for.
 */
#include "timeline/model/profile.h"

#include "base/ref_ptr.h"
#include "timeline/model/filter.h"
#include "timeline/views/workspace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Accepts every object, or none; the object itself is never looked at.
class FixedFilter : public ZuvFilter {
  public:
    explicit FixedFilter(bool accepts) : accepts_(accepts) {}
    using ZuvFilter::match;
    // The bool and the Visited set are ignored, so the result depends only on accepts_.
    ZuvObject* match(ZuvObject* object, bool, Visited&) const override {
        return accepts_ ? object : nullptr;
    }

  private:
    bool accepts_;
};

ZuvSkin skin(const std::string& name, const ZuvColor& color = ZuvColor()) {
    // Every skin made here uses 0 as the second part of its key.
    return ZuvSkin(ZuvSkinKey(name, 0), color);
}

std::string skinNames(const ZuvProfile& profile) {
    std::string names;
    for (const ZuvSkin& each : profile.getSkins()) names += each.getKey().getName();
    return names;
}

ZuvProfile profileOf(const std::string& names) {
    ZuvProfile profile;
    for (char name : names) profile.addSkin(skin(std::string(1, name)));
    return profile;
}

// Objects are only passed through by the filters here, never read.
ZuvObject* someObject() {
    // The static token gives an address that stays valid for the whole run.
    static int token = 0;
    return reinterpret_cast<ZuvObject*>(&token);
}

TEST(ProfileTest, NewProfileHasTwoColoursAndAnUnknownCodeIsUnsetWithoutBeingAdded) {
    const ZuvProfile profile;
    EXPECT_EQ(profile.getColor(1), ZuvColor(102, 204, 255));
    EXPECT_EQ(profile.getColor(2), ZuvColor(179, 155, 72));
    // Code 3 was never set. Asking for it returns an invalid colour, and the colour table keeps
    // its two entries.
    EXPECT_FALSE(profile.getColor(3).isValid());
    EXPECT_EQ(profile.getColors().size(), 2u);
}

TEST(ProfileTest, MovingSkins) {
    struct Case {
        int from, to;
        const char* expected;
    };
    // A move takes the skin out and inserts it at the target index of the shorter list, so 0 to 2
    // turns ABCD into BCD and then BCAD. An index out of range, or a move onto itself, leaves the
    // list unchanged.
    const Case cases[] = {{0, 2, "BCAD"}, {0, 3, "BCDA"}, {3, 0, "DABC"},
                          {1, 4, "ABCD"}, {2, 2, "ABCD"}, {-1, 2, "ABCD"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        ZuvProfile profile = profileOf("ABCD");
        profile.moveSkin(c.from, c.to);
        EXPECT_EQ(skinNames(profile), c.expected);
    }
}

TEST(ProfileTest, SettingRemovingAndFindingSkins) {
    ZuvProfile profile = profileOf("AB");
    // Index 5 lies past the end, so C is appended (ABC). Index 0 then replaces A with Z.
    profile.setSkin(5, skin("C"));
    profile.setSkin(0, skin("Z"));
    // Index 3 is out of range for ZBC, so nothing is removed.
    profile.removeSkin(3);
    EXPECT_EQ(skinNames(profile), "ZBC");
    profile.removeSkin(1);
    EXPECT_EQ(skinNames(profile), "ZC");

    // getSkins gives a writable reference, so the colour change reaches the stored skin.
    profile.getSkins()[1].setColor(ZuvColor(1, 2, 3));
    EXPECT_EQ(profile.getSkin(ZuvSkinKey("C", 0)).getColor(), ZuvColor(1, 2, 3));
    EXPECT_TRUE(profile.hasSkin(ZuvSkinKey("C", 0)));
    // An unknown key returns an empty skin with no name and an invalid colour, rather than
    // failing.
    const ZuvSkin& other = profile.getSkin(ZuvSkinKey("C", 1));
    EXPECT_EQ(other.getKey().getName(), "");
    EXPECT_FALSE(other.getColor().isValid());
    EXPECT_FALSE(profile.hasSkin(ZuvSkinKey("C", 1)));

    // A negative index gives the first skin. An index at the end, or a list with no skins, gives
    // an empty skin.
    EXPECT_EQ(profile.getSkinAt(-3).getKey().getName(), "Z");
    EXPECT_EQ(profile.getSkinAt(1).getKey().getName(), "C");
    EXPECT_EQ(profile.getSkinAt(2).getKey().getName(), "");
    EXPECT_EQ(ZuvProfile().getSkinAt(-1).getKey().getName(), "");
}

TEST(ProfileTest, LastAcceptingSkinGivesTheColourAndUnknownFiltersArePassedOver) {
    ZuvWorkspace workspace;
    workspace.addFilter("all", VwRefPtr<ZuvFilter>(new FixedFilter(true)));
    workspace.addFilter("also", VwRefPtr<ZuvFilter>(new FixedFilter(true)));
    workspace.addFilter("none", VwRefPtr<ZuvFilter>(new FixedFilter(false)));
    ZuvProfile profile;
    profile.addSkin(skin("all", ZuvColor(1, 1, 1)));
    profile.addSkin(skin("also", ZuvColor(2, 2, 2)));
    profile.addSkin(skin("none", ZuvColor(3, 3, 3)));
    // No filter is named "missing", so that skin is passed over.
    profile.addSkin(skin("missing", ZuvColor(4, 4, 4)));

    ZuvColor color;
    EXPECT_TRUE(profile.getObjectColor(someObject(), color, workspace));
    // Both "all" and "also" accept the object, and the later one gives the colour.
    EXPECT_EQ(color, ZuvColor(2, 2, 2));

    // The starting nullptr does not survive: the result holds only the three filters that exist,
    // in skin order.
    std::vector<ZuvFilter*> filters{nullptr};
    profile.getFilters(filters, workspace);
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0], workspace.getFilter("all").get());
    EXPECT_EQ(filters[2], workspace.getFilter("none").get());
}

TEST(ProfileTest, WithoutAcceptingSkinTheColourIsCodeOne) {
    ZuvWorkspace workspace;
    workspace.addFilter("none", VwRefPtr<ZuvFilter>(new FixedFilter(false)));
    ZuvProfile profile;
    profile.setColor(1, ZuvColor(9, 8, 7));
    profile.addSkin(skin("none", ZuvColor(3, 3, 3)));
    ZuvColor color(5, 5, 5);
    EXPECT_FALSE(profile.getObjectColor(someObject(), color, workspace));
    // When no skin accepts, the colour is overwritten with code 1's colour and false is returned.
    EXPECT_EQ(color, ZuvColor(9, 8, 7));
    EXPECT_FALSE(ZuvProfile().getObjectColor(someObject(), color, workspace));
    EXPECT_EQ(color, ZuvColor(102, 204, 255));
}

}  // namespace
