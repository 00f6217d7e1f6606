/*
 * Tests ZuvPropertyValue and ZuvPropertyBag: default flags, how add and set treat names that are
 * present or absent, copying and moving, printing to vwout, the internal-name check, and
 * ZuvPropertyMap's find from a hint. A value is built from a VwValue followed by the flags
 * readonly, persistent and internal, in that order. The last test drives random sets and erases
 * across two maps from fixed seeds, and checks every hinted find against a plain one.
 */
#include "timeline/model/property_bag.h"

#include "support/draw.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

TEST(PropertyBagTest, DefaultValueIsReadOnlyOnly) {
    const ZuvPropertyValue value;
    // A default-built value is read-only and has no other flag set.
    EXPECT_TRUE(value.isReadonly());
    EXPECT_FALSE(value.isPersistent());
    EXPECT_FALSE(value.isInternal());
    EXPECT_TRUE(value.getValue().isEmpty());
}

TEST(PropertyBagTest, AddKeepsTheFirstValueAndSetReplacesFlagsToo) {
    ZuvPropertyBag bag;
    bag.add("gender", ZuvPropertyValue(VwValue("male"), false, false, false));
    // add ignores a name that is already present and an empty name, so only the first "gender" is
    // kept.
    bag.add("gender", ZuvPropertyValue(VwValue("female"), false, true, false));
    bag.add("", ZuvPropertyValue(VwValue("x"), false, false, false));
    EXPECT_EQ(bag.getMap().size(), 1u);
    EXPECT_EQ(bag.getMap().at("gender").getValue().asString(), "male");

    // The false argument still replaces an existing entry, and the persistent flag comes along
    // with the text.
    bag.set("gender", ZuvPropertyValue(VwValue("female"), false, true, false), false);
    EXPECT_TRUE(bag.getMap().at("gender").isPersistent());
    EXPECT_EQ(bag.getMap().at("gender").getValue().asString(), "female");

    // With false, set adds nothing for a name that is absent. With true it adds the name, the
    // empty name included.
    bag.set("absent", ZuvPropertyValue(), false);
    EXPECT_FALSE(bag.has("absent"));
    bag.set("absent", ZuvPropertyValue(), true);
    bag.set("", ZuvPropertyValue(), true);
    EXPECT_TRUE(bag.has("absent"));
    EXPECT_TRUE(bag.has(""));

    std::vector<std::string> names{"first"};
    // Names are appended after what the vector already holds, and they come out in sorted order,
    // with the empty name first.
    bag.getNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"first", "", "absent", "gender"}));
}

TEST(PropertyBagTest, CopiesChangeApart) {
    ZuvPropertyBag original;
    original.add("class", ZuvPropertyValue(VwValue("life"), false, true, false));
    ZuvPropertyBag added = original;
    ZuvPropertyBag replaced = original;
    ZuvPropertyBag removed = original;
    ZuvPropertyBag cleared = original;
    added.add("sub-class", ZuvPropertyValue(VwValue("birth"), false, true, false));
    replaced.set("class", ZuvPropertyValue(VwValue("civil"), false, true, false), false);
    removed.remove("class");
    cleared.clear();
    EXPECT_EQ(original.getMap().size(), 1u);
    EXPECT_EQ(original.getMap().at("class").getValue().asString(), "life");
    EXPECT_EQ(added.getMap().size(), 2u);
    EXPECT_EQ(replaced.getMap().at("class").getValue().asString(), "civil");
    EXPECT_TRUE(removed.getMap().empty());
    EXPECT_TRUE(cleared.getMap().empty());

    // Assignment copies the map, so a later change to replaced leaves original unchanged.
    original = replaced;
    replaced.set("class", ZuvPropertyValue(VwValue("life"), false, true, false), false);
    EXPECT_EQ(original.getMap().at("class").getValue().asString(), "civil");

    // A bag moved from holds nothing; one assigned to itself keeps its map.
    ZuvPropertyBag moved = std::move(added);
    EXPECT_EQ(moved.getMap().size(), 2u);
    EXPECT_TRUE(added.getMap().empty());
    const ZuvPropertyBag& self = moved;
    moved = self;
    EXPECT_EQ(moved.getMap().size(), 2u);
}

TEST(PropertyBagTest, GetOfAnAbsentNameEmptiesTheTextAndKeepsTheFlags) {
    ZuvPropertyBag bag;
    bag.add("a", ZuvPropertyValue(VwValue("1"), false, true, true));
    ZuvPropertyValue out(VwValue("old"), false, true, false);
    // A failed get empties only the text and leaves out's readonly and persistent flags as they
    // were.
    EXPECT_FALSE(bag.get("b", out));
    EXPECT_TRUE(out.getValue().isEmpty());
    EXPECT_FALSE(out.isReadonly());
    EXPECT_TRUE(out.isPersistent());
    // A successful get copies the flags too, so internal becomes true.
    EXPECT_TRUE(bag.get("a", out));
    EXPECT_EQ(out.getValue().asString(), "1");
    EXPECT_TRUE(out.isInternal());
}

TEST(PropertyBagTest, RemovingAnAbsentNameIsACallerError) {
    ZuvPropertyBag bag;
    bag.add("a", ZuvPropertyValue());
    // The throw leaves the bag unchanged, and "a" is still there.
    EXPECT_THROW(bag.remove("b"), std::out_of_range);
    EXPECT_TRUE(bag.has("a"));
    bag.remove("a");
    EXPECT_FALSE(bag.has("a"));
}

TEST(PropertyBagTest, PrintsOnlyOnAnActiveStream) {
    ZuvPropertyBag bag;
    bag.add("b", ZuvPropertyValue(VwValue("2"), false, false, false));
    bag.add("a", ZuvPropertyValue(VwValue("1"), false, false, false));
    urdal::test::LogCapture capture;
    vwout() << bag;
    // Each entry prints as [name="text"] in name order, so "a" comes before "b" even though it was
    // added later.
    EXPECT_EQ(capture.text(), "[a=\"1\"][b=\"2\"]");
    capture.clear();
    vwout().deactivate();
    // A deactivated stream prints nothing.
    vwout() << bag;
    EXPECT_EQ(capture.text(), "");
}

TEST(PropertyBagTest, InternalPropertyName) {
    EXPECT_TRUE(ZuvIsInternalProperty("location.ftype"));
    // Only the exact name counts: a prefix, a change of case or a trailing space does not match.
    for (const char* name : {"location", "Location.ftype", "location.ftype ", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ZuvIsInternalProperty(name));
    }
}

// A find that starts where a name stood when it was last asked for finds
// what a plain find does, however names came and went in between, in this
// map or in another.
TEST(PropertyBagTest, AFindFromAHintFindsWhatAPlainFindDoes) {
    // "URI" and "URL" differ only in their last letter.
    const std::array<std::string, 6> names = {"URI", "URL", "author", "format", "source", "zz"};
    // Fixed seeds make every run draw the same sequence.
    for (const uint64_t seed : {1, 2, 3, 4}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        urdal::test::Draw draw(seed);
        std::array<ZuvPropertyMap, 2> maps;
        // There is one hint per name, starting at zero and used for that name whatever map is
        // chosen.
        std::array<std::size_t, names.size()> hints{};
        for (int step = 0; step < 400; ++step) {
            // Picking a map at random means a hint is often last set by the other map.
            ZuvPropertyMap& map = maps[static_cast<std::size_t>(draw.below(2))];
            const int which = draw.below(static_cast<int>(names.size()));
            const std::string& name = names[static_cast<std::size_t>(which)];
            // Each step sets the name, erases it or just looks it up. An erase of a name that is
            // absent is part of the draw.
            if (draw.chance(40)) {
                map[name] = ZuvPropertyValue(VwValue(std::to_string(step)), false, true, false);
            } else if (draw.chance(30)) {
                map.erase(name);
            }
            const auto found = map.find(name, hints[static_cast<std::size_t>(which)]);
            // ASSERT stops this run at the first step where the two finds differ, and names that
            // step.
            ASSERT_EQ(found, map.find(name)) << "step " << step;
            if (found != map.end()) {
                EXPECT_EQ(found->first, name);
            }
        }
    }
}

}  // namespace
