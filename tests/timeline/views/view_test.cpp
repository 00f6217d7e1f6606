/*
 * Exercises GView, which owns a GDevice and a tree of child elements, through a recording device
 * that logs each device call as a line of text. Each test sets up a view, draws or renders, then
 * compares the device's log with the exact expected sequence, so order is checked too: background
 * first, then a pass over all children drawing shapes, then a second pass drawing texts.
 * GProbeElement writes attach, detach and deletion events into a shared log, which shows when the
 * view attaches, detaches and deletes its children. Further tests cover brush and pen lifetimes,
 * default text backgrounds, device swapping and the recording device's own bookkeeping.
 */
#include "timeline/views/view.h"

#include "timeline/model/text_style.h"
#include "timeline/views/probe_element.h"
#include "timeline/views/recording_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using urdal::test::GProbeElement;
using urdal::test::GRecordingDevice;
using Log = std::vector<std::string>;

// A view of 200 × 100 pixels over a recording device.
class ViewTest : public testing::Test {
  protected:
    Log log;  // outlives the view, whose elements write into it when deleted
    // The view takes ownership at construction and deletes it on destruction; the fixture keeps
    // the raw pointer only to read the call log.
    GRecordingDevice* device = new GRecordingDevice;
    // Declared after device so it is built from an initialised pointer.
    GView view{GPoint(200, 100), device};
};

TEST_F(ViewTest, EmptyViewDrawsNothing) {
    view.render();
    EXPECT_TRUE(device->calls().empty());
}

TEST_F(ViewTest, BackgroundFirstThenEveryChildInPassZeroThenPassOne) {
    view.setBackground(ZuvColor(1, 2, 3));
    view.setBackgroundVisible(true);
    view.addChild(new GProbeElement("a", log, {}, {10, 5}), GPoint(5, 7), true);
    // b's corners lie at (-1,-1) and (1,1) around its position, giving the rectangle (49,-1) to
    // (51,1).
    view.addChild(new GProbeElement("b", log, {-1, -1}, {1, 1}), GPoint(50, 0), true);
    // Drops the brush and pen creation from setBackground so the log starts at render.
    device->clearCalls();
    view.render();
    EXPECT_EQ(device->calls(), (Log{
                                   "selectBrush 1",
                                   "selectPen 1",
                                   "drawRectangle (0,0) (200,100) fill",
                                   "drawRectangle (5,7) (15,12) fill",
                                   "drawRectangle (49,-1) (51,1) fill",
                                   "drawText \"a\" (5,7) format -1",
                                   "drawText \"b\" (50,0) format -1",
                               }));
}

TEST_F(ViewTest, NestedGroupsClipAndTranslate) {
    auto* outer = new GGroup;
    auto* inner = new GGroup;
    outer->setClip(GRect(GPoint(40, 0), GPoint(80, 50)));
    outer->addChild(new GProbeElement("b", log, {}, {2, 2}), GPoint(1, 2), true);
    // Offsets add up: inner sits at (10,10) in outer, which sits at (50,0), so c draws at (60,10);
    // b at (1,2) in outer lands at (51,2).
    outer->addChild(inner, GPoint(10, 10), true);
    inner->addChild(new GProbeElement("c", log, {}, {3, 3}), GPoint(0, 0), true);
    view.addChild(outer, GPoint(50, 0), true);
    view.render();
    // The clip is handed over as stored, without the group's offset, and taken
    // away again after the group's children in each pass.
    const Log firstRender = {
        "setClip (40,0) (80,50)",
        "drawRectangle (51,2) (53,4) fill",
        "drawRectangle (60,10) (63,13) fill",
        "setClip (0,0) (0,0)",
        "setClip (40,0) (80,50)",
        "drawText \"b\" (51,2) format -1",
        "drawText \"c\" (60,10) format -1",
        "setClip (0,0) (0,0)",
    };
    EXPECT_EQ(device->calls(), firstRender);

    device->clearCalls();
    // After this translate, render places b one pixel further each way and c, inside the nested
    // group, two pixels further.
    outer->translate(GPoint(1, 1));
    view.render();
    EXPECT_EQ(device->calls()[1], "drawRectangle (52,3) (54,5) fill");
    EXPECT_EQ(device->calls()[2], "drawRectangle (62,12) (65,15) fill");
}

TEST_F(ViewTest, TextsGetTheGreyBackgroundOnlyOnAVisibleBackground) {
    ZuvTextStyle own;
    own.setBackground(ZuvColor(9, 9, 9));
    const std::string plain =
        " style w=-1 h=-1 flags=0 defaultBg=1 bg=RGB(255,255,255) color=RGB(0,0,0) "
        "transparent=1";
    const std::string grey =
        " style w=-1 h=-1 flags=0 defaultBg=0 bg=RGB(234,234,234) color=RGB(0,0,0) "
        "transparent=1";
    const std::string mine =
        " style w=-1 h=-1 flags=0 defaultBg=0 bg=RGB(9,9,9) color=RGB(0,0,0) transparent=1";

    // The background is not yet visible, so the default style is kept: defaultBg=1 on white.
    view.drawText(L"t", GPoint(1, 2), ZuvTextStyle());
    view.setBackgroundVisible(true);
    // With the background visible, a style still on its default background is drawn on grey
    // RGB(234,234,234).
    view.drawText(L"t", GPoint(1, 2), ZuvTextStyle());
    // The narrow-string overload takes the same route and its bytes are logged as given.
    view.drawText(std::string("n\xC3\xA9"), GPoint(3, 4), ZuvTextStyle());
    // A style with its own background keeps it, visible background or not.
    view.drawText(L"t", GPoint(1, 2), own);
    // The overload taking an integer format passes it through and logs no style.
    view.drawText(std::string("f"), GPoint(0, 0), 5);
    EXPECT_EQ(device->calls(), (Log{
                                   "drawText \"t\" (1,2)" + plain,
                                   "drawText \"t\" (1,2)" + grey,
                                   "drawText \"n\xC3\xA9\" (3,4)" + grey,
                                   "drawText \"t\" (1,2)" + mine,
                                   "drawText \"f\" (0,0) format 5",
                               }));
}

TEST_F(ViewTest, BrushesOfUnsetColoursAreNeverMade) {
    // A component of -1 marks an unset colour: createBrush returns 0 and makes no device call.
    EXPECT_EQ(view.createBrush(ZuvColor(-1, 0, 0), -1), 0);
    EXPECT_EQ(view.createBrush(ZuvColor(0, 0, -1), 2, -1), 0);
    EXPECT_TRUE(device->calls().empty());
    // Equal colours still give separate brushes, with ids handed out by the device, 1 then 2.
    const int first = view.createBrush(ZuvColor(5, 5, 5), -1);
    const int second = view.createBrush(ZuvColor(5, 5, 5), -1);
    EXPECT_NE(first, second);
    // A requested id, here 114, is passed to the device and returned.
    EXPECT_EQ(view.createBrush(ZuvColor(5, 5, 5), 3, 114), 114);
    EXPECT_EQ(device->calls(), (Log{
                                   "createBrush RGB(5,5,5) id -1 -> 1",
                                   "createBrush RGB(5,5,5) id -1 -> 2",
                                   "createBrush RGB(5,5,5) style 3 id 114 -> 114",
                               }));
}

TEST_F(ViewTest, NewBackgroundReleasesTheOldOne) {
    view.setBackground(ZuvColor(1, 1, 1));
    view.setBackground(ZuvColor(2, 2, 2));
    // An unset colour gets no brush; the pen is made all the same.
    view.setBackground(ZuvColor());
    // Each change deletes the previous brush and pen before making new ones, so the device hands
    // out id 1 again every time.
    EXPECT_EQ(device->calls(), (Log{
                                   "createBrush RGB(1,1,1) id -1 -> 1",
                                   "createPen RGB(1,1,1) id -1 -> 1",
                                   "deleteBrush 1",
                                   "deletePen 1",
                                   "createBrush RGB(2,2,2) id -1 -> 1",
                                   "createPen RGB(2,2,2) id -1 -> 1",
                                   "deleteBrush 1",
                                   "deletePen 1",
                                   "createPen RGB(-1,-1,-1) id -1 -> 1",
                               }));
}

TEST_F(ViewTest, ChildrenAreAttachedWhenAddedAndDetachedBeforeTheyGo) {
    auto* group = new GGroup;
    group->addChild(new GProbeElement("inner", log), GPoint(), true);
    auto* owned = new GProbeElement("owned", log);
    // Never added to the view, so removing it must neither detach nor delete it; the log shows no
    // entry for it.
    GProbeElement borrowed("borrowed", log);
    view.addChild(group, GPoint(), true);
    view.addChild(owned, GPoint(), true);
    EXPECT_TRUE(group->isAttached());
    // An owned child is detached and then deleted.
    view.removeChild(owned);
    view.removeChild(&borrowed);
    // inner is attached when its group joins the view, not when it joins the group.
    EXPECT_EQ(log, (Log{"inner attach", "owned attach", "owned detach", "owned deleted"}));
}

TEST(ViewLifeTest, DestructionDetachesReleasesDeletesTheDeviceThenTheChildren) {
    Log journal;
    {
        GView view(GPoint(10, 10), new GRecordingDevice(&journal));
        view.setBackground(ZuvColor(1, 1, 1));
        view.addChild(new GProbeElement("a", journal), GPoint(), true);
        view.addChild(new GProbeElement("b", journal), GPoint(), true);
        // Clears the setup entries so only destruction calls remain.
        journal.clear();
    }
    EXPECT_EQ(journal, (Log{"a detach", "b detach", "deleteBrush 1", "deletePen 1",
                            "device deleted", "a deleted", "b deleted"}));
}

TEST(ViewLifeTest, DeviceIsRequiredAndCanBeTakenBack) {
    // A null device at construction throws an int.
    EXPECT_THROW(GView(GPoint(1, 1), nullptr), int);

    auto* first = new GRecordingDevice;
    GView view(GPoint(3, 4), first);
    GView other(GPoint(7, 8), new GRecordingDevice);
    // Assignment takes the other view's size, yet the view keeps its own device.
    view = other;
    EXPECT_EQ(view.getWidth(), 7);
    EXPECT_EQ(view.getHeight(), 8);
    EXPECT_EQ(view.getDevice(), first);

    auto* second = new GRecordingDevice;
    // setDevice returns the previous device without deleting it; the caller deletes it below.
    GDevice* previous = view.setDevice(second);
    EXPECT_EQ(previous, first);
    view.drawLine(GPoint(0, 0), GPoint(1, 1));
    EXPECT_TRUE(first->calls().empty());
    EXPECT_EQ(second->calls(), Log{"drawLine (0,0) (1,1)"});
    delete previous;

    // Without a device the view draws and makes nothing.
    delete view.setDevice(nullptr);
    // With no device, createBrush returns 0.
    EXPECT_EQ(view.createBrush(ZuvColor(1, 1, 1), -1), 0);
    view.render();
}

TEST(RecordingDeviceTest, ResourcesAndTextExtents) {
    GRecordingDevice device;
    // A requested id is used as is; -1 lets the device pick the next id, here 1.
    EXPECT_EQ(device.createFont(GFontDescriptor("----roman.arial+20+6"), 1000), 1000);
    EXPECT_EQ(device.createFont(GFontDescriptor(), -1), 1);
    EXPECT_EQ(device.createPen(ZuvColorOption(ZuvColor(1, 2, 3), 1), 202), 202);
    GPoint size;
    device.getTextExtent(std::wstring(L"abc"), -1, size);
    // Width is 7 pixels a character: 3 characters give 21. The height of 14 comes with no font
    // selected.
    EXPECT_EQ(size, GPoint(21, 14));
    device.selectFont(1000);
    device.getTextExtent(std::string("ab"), -1, size);
    // With font 1000 selected the height becomes 20.
    EXPECT_EQ(size, GPoint(14, 20));
    // A font passed to the call, here the default-descriptor font 1, is used for the measure in
    // place of the selected one.
    device.getTextExtent(std::wstring(L"ab"), 1, size);
    EXPECT_EQ(size, GPoint(14, 14));
    device.deleteFont(1000);
    device.deleteBrush(77);
    device.selectPen(77);
    EXPECT_FALSE(device.hasFont(1000));
    // Deleting the selected font unselects it; selecting the unknown pen 77 leaves the pen
    // selection at -1.
    EXPECT_EQ(device.getSelectedFont(), -1);
    EXPECT_EQ(device.getSelectedPen(), -1);
    // Index 2 is the third logged call, the createPen, logged with its flag.
    EXPECT_EQ(device.calls()[2], "createPen RGB(1,2,3) flag 1 id 202 -> 202");
}

}  // namespace
