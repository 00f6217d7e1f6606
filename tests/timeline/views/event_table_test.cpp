/*
 * Checks how GEventTable turns the rows of an overview cache into placed items, marks and bars,
 * and how these draw and answer hit tests inside a GView. Each test adds events to a
 * FixtureDatabase and registers the top-level ones in the cache. Where children matter, it
 * rebuilds and expands the cache's tree. It then builds a table from params with the current tree.
 * Layouts are compared as the text lines from describe(); drawing is compared through a
 * GRecordingDevice's list of calls. In describe() output, x counts ten pixels per year from 1900,
 * and y is the row index times 20 plus 2.
 */
#include "timeline/views/event_table.h"

#include "base/text_transcoding.h"
#include "dates/calendar.h"
#include "dates/calendar_registry.h"
#include "support/one_day_in_every_calendar.h"
#include "tests/timeline/views/overview_cache_support.h"
#include "timeline/model/filter_operators.h"
#include "timeline/model/filters.h"
#include "timeline/support/fixture_database.h"
#include "timeline/views/event_table_items.h"
#include "timeline/views/event_tree.h"
#include "timeline/views/overview_cache.h"
#include "timeline/views/recording_device.h"
#include "timeline/views/time_scale.h"
#include "timeline/views/time_unit.h"
#include "timeline/views/view.h"
#include "timeline/views/view_listeners.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace urdal::test {
namespace {

using Log = std::vector<std::string>;

// The view "tst" 1 over the years 1900 to 1909, ten pixels a year, rows of
// 20 pixels; objects that start after the range are recorded at x 500.
class EventTableTest : public OverviewCacheFixture {
  protected:
    // Every test starts from these values and may change params before calling table(); rowCount
    // 10 leaves room for every row the tests add.
    void SetUp() override {
        OverviewCacheFixture::SetUp();
        // The table reads its rows through this pointer, so the cache member must outlive any
        // table built from params.
        params.cache = &cache;
        params.rowCount = 10;
        params.range = EventTime("[1900;1909]");
        params.timeUnit = GTimeUnit::decadeByYear();
        params.subDivisionUnit = ZuvTimeUnit::YEAR;
        params.subDivisionWidth = 10;
        params.rowHeight = 20;
        params.lateX = 500;
        params.calendar = ZuvCalendar::find("gregorian");
    }

    ZuvUIdent row(const std::wstring& name, const std::string& when) {
        // Registers the event as a top-level row of the cache, under an empty parent ident; tests
        // without children use the cache's tree as it stands, with no rebuild().
        const ZuvUIdent ident = fixture.addEvent(name, when);
        cache.add(ident, ZuvUIdent());
        return ident;
    }
    ZuvUIdent child(const ZuvUIdent& parent, const std::wstring& name, const std::string& when) {
        // Only aggregates under the parent and leaves the cache alone, so the child reaches a
        // table only through a tree rebuilt by rebuild().
        const ZuvUIdent ident = fixture.addEvent(name, when);
        fixture.aggregate(parent, ident);
        return ident;
    }
    // The tree again from the rows, every row expanded.
    void rebuild() {
        cache.resetTree();
        // Without expandAll the children stay collapsed and only top-level rows are placed.
        cache.getTree()->expandAll();
    }
    GEventTable table() {
        // The tree is read at call time, so a rebuild() made earlier is seen; a fresh table on
        // each call also picks up later changes to params.
        params.tree = cache.getTree();
        return GEventTable(params);
    }

    // One line per item: class, position, width, then what the class keeps.
    static Log describe(const GEventTable& table) {
        Log lines;
        for (const GGroupChild& child : table.getChildren()) {
            const std::string at = GRecordingDevice::text(child.position);
            // The mark class is tried first; an element of none of the three classes adds no line,
            // and isHatched tells an end mark from a begin mark.
            if (auto* mark = dynamic_cast<const GSubEventItem*>(child.element)) {
                lines.push_back("mark " + at + " w=" + std::to_string(mark->getWidth()) +
                                (mark->isHatched() ? " end" : " begin"));
            } else if (auto* item = dynamic_cast<const GEventItem*>(child.element)) {
                lines.push_back("item " + at + " w=" + std::to_string(item->getWidth()) +
                                " kind=" + std::to_string(item->getKind()) +
                                " conn=" + std::to_string(item->getConnector()) +
                                " rows=" + std::to_string(item->getChildRows()) +
                                " flags=" + std::to_string(item->getTextFlags()) + " \"" +
                                VwWideToLocal(item->getText()) + "\"");
            } else if (auto* bar = dynamic_cast<const GEventBar*>(child.element)) {
                lines.push_back("bar " + at + " w=" + std::to_string(bar->getWidth()) +
                                " brush=" + std::to_string(bar->getBrushId()) +
                                " pen=" + std::to_string(bar->getPenId()) +
                                " sel=" + std::to_string(bar->getSelected()));
            }
        }
        return lines;
    }

    FixtureDatabase fixture;
    ZuvOVCache cache{ZuvViewKey("tst", 1)};
    GEventTableParams params;
};

// Rows out of range keep their row slot: Gone and Coming take rows 1 and 2, so Year on row 3 lands
// at y 3*20+2 = 62, and Unknown, with no time, gets no item. Span gives x (1901-1900)*10 = 10 and
// w 30. Early runs from 1890 to 1902, so x -100 and w 130; flags is 0 for it and 2 for the rows
// that start inside.
TEST_F(EventTableTest, TopLevelRowsInsideTheRangeGetAnItemThoseOutsideNone) {
    row(L"Span", "[1901;1903]");
    row(L"Gone", "1850");
    row(L"Coming", "1950");
    row(L"Year", "1905");
    row(L"Day", "01/03/1907");
    row(L"Early", "[1890;1902]");
    row(L"Unknown", "");
    EXPECT_EQ(describe(table()),
              (Log{
                  "item (10,2) w=30 kind=0 conn=-1 rows=0 flags=2 \"Span\"",
                  "item (50,62) w=10 kind=0 conn=-1 rows=0 flags=2 \"Year\"",
                  // A day at ten pixels a year is widened to be seen.
                  "item (71,82) w=4 kind=0 conn=-1 rows=0 flags=2 \"Day\"",
                  "item (-100,102) w=130 kind=0 conn=-1 rows=0 flags=0 \"Early\"",
              }));
}

// The range starts in the middle of 1899, so that year begins half a year, five pixels, left of x
// 0 and keeps its full width of 10.
TEST_F(EventTableTest, AYearReachesIntoARangeThatStartsWithinIt) {
    row(L"Year", "1899");
    params.range = EventTime("[01/07/1899;1909]");
    EXPECT_EQ(describe(table()), (Log{"item (-5,2) w=10 kind=0 conn=-1 rows=0 flags=0 \"Year\""}));
}

// Rows run Before 0, A 1, After 2, B 3, Span 4, C 5, D 6, Old 7. conn is the item's x minus its
// parent's x: A 50-(-10) = 60, B 30-500 = -470, C 20-10 = 10, and Old -2000-40 = -2040, since D
// stands in range. rows counts the children placed under an item: 2 for Span, 1 for D.
TEST_F(EventTableTest, NestedRowsArePlacedWhereverTheyAreAndJoinTheRowAbove) {
    const ZuvUIdent before = row(L"Before", "1850");
    child(before, L"A", "1905");
    const ZuvUIdent after = row(L"After", "1950");
    child(after, L"B", "1903");
    const ZuvUIdent span = row(L"Span", "[1901;1908]");
    child(span, L"C", "1902");
    const ZuvUIdent d = child(span, L"D", "1904");
    child(d, L"Old", "1700");
    rebuild();
    EXPECT_EQ(describe(table()),
              (Log{
                  // Connectors reach back to -10 before the range and to lateX after it.
                  "item (50,22) w=10 kind=0 conn=60 rows=0 flags=2 \"A\"",
                  "item (30,62) w=10 kind=0 conn=-470 rows=0 flags=2 \"B\"",
                  "item (10,82) w=80 kind=0 conn=-1 rows=2 flags=2 \"Span\"",
                  "item (20,102) w=10 kind=0 conn=10 rows=0 flags=2 \"C\"",
                  "item (40,122) w=10 kind=0 conn=30 rows=1 flags=2 \"D\"",
                  "item (-2000,142) w=10 kind=0 conn=-2040 rows=0 flags=0 \"Old\"",
              }));
}

// The lost begin under Before, which is out of range, draws nothing. The markers take no rows and
// do not count in Span's rows; they are drawn on Span's row at y 22, at their own dates: the begin
// at x 10, the end from 1907 at x 70 with w 20.
TEST_F(EventTableTest, BeginAndEndMarksFollowThePlacedRowTheyBelongTo) {
    const ZuvUIdent before = row(L"Before", "1850");
    const ZuvUIdent lost = child(before, L"lost begin", "1905");
    setProperty(fixture.object(lost), "stype", "begin");
    const ZuvUIdent span = row(L"Span", "[1901;1908]");
    const ZuvUIdent begin = child(span, L"begin", "1901");
    const ZuvUIdent end = child(span, L"end", "[1907;1908]");
    setProperty(fixture.object(begin), "stype", "begin");
    setProperty(fixture.object(end), "stype", "end");
    rebuild();
    EXPECT_EQ(describe(table()), (Log{
                                     "item (10,22) w=80 kind=0 conn=-1 rows=0 flags=2 \"Span\"",
                                     "mark (10,22) w=10 begin",
                                     "mark (70,22) w=20 end",
                                 }));
}

// Row order is Hidden 0, Span 1, C 2, D 3, Next 4, Beyond 5. With firstRow 3, D lands at y
// (3-3)*20+2 = 2 and Next at 22, while Beyond, row 5, falls past rowCount. Span, two rows above,
// is kept at y -38 because its child D is in view; C and Hidden are dropped.
TEST_F(EventTableTest, RowsAboveTheFirstCountOnlyWhileTheirChildrenReachIntoView) {
    row(L"Hidden", "1901");
    const ZuvUIdent span = row(L"Span", "[1901;1908]");
    child(span, L"C", "1902");
    child(span, L"D", "1904");
    row(L"Next", "1905");
    row(L"Beyond", "1906");
    rebuild();
    params.firstRow = 3;
    params.rowCount = 2;
    EXPECT_EQ(describe(table()), (Log{
                                     "item (10,-38) w=80 kind=0 conn=-1 rows=2 flags=2 \"Span\"",
                                     "item (40,2) w=10 kind=0 conn=30 rows=0 flags=2 \"D\"",
                                     "item (50,22) w=10 kind=0 conn=-1 rows=0 flags=2 \"Next\"",
                                 }));
}

TEST_F(EventTableTest, SelectionNamesStyleAndTextSide) {
    const ZuvUIdent span = row(L"Span", "[1901;1903]");
    const ZuvUIdent c = child(span, L"C", "1902");
    row(L"Late", "1908");
    rebuild();
    params.subDivisionWidth = 50;  // the range is 499 pixels wide
    // At 50 pixels a year Span runs from 50 to 200, C from 100 to 150 and Late from 400 to 450;
    // the pair of child and parent marks C's item as kind 1.
    params.selection = ZuvUIdentPair(c, span);
    EXPECT_EQ(describe(table()), (Log{
                                     "item (50,2) w=150 kind=0 conn=-1 rows=1 flags=0 \"Span\"",
                                     "item (100,22) w=50 kind=1 conn=50 rows=0 flags=0 \"C\"",
                                     "item (400,42) w=50 kind=0 conn=-1 rows=0 flags=2 \"Late\"",
                                 }));
    // A selection of the child under no parent is another row.
    params.selection = ZuvUIdentPair(c);
    // With names off the item keeps its place, but its text is empty.
    params.showNames = false;
    EXPECT_EQ(describe(table())[1], "item (100,22) w=50 kind=0 conn=50 rows=0 flags=0 \"\"");

    // Style 0 yields bars instead of items, and only the selected row has sel 1; the brush and pen
    // ids end with the fixture's database id, joined here as text.
    params.style = 0;
    params.selection = ZuvUIdentPair(span);
    const std::string db = std::to_string(fixture.dbid());
    EXPECT_EQ(describe(table()),
              (Log{
                  "bar (50,2) w=150 brush=105" + db + " pen=100" + db + " sel=1",
                  "bar (100,22) w=50 brush=105" + db + " pen=100" + db + " sel=0",
                  "bar (400,42) w=50 brush=105" + db + " pen=100" + db + " sel=0",
              }));
}

TEST_F(EventTableTest, LinkedAndRelatedObjectsShareTheRowOfTheirHolder) {
    // The filter matches names containing battle in any case, and the skin ties it to the view's
    // profile. The link gives Jean a row under War at x 30, the relation's 1903, not Jean's 1906;
    // Jean's own date shows beside it as a kind 3 item at x 60. Battle, matched by the skin's
    // filter, also shows as a kind 2 item at 1905 on War's row, and War's rows counts Battle,
    // Truce and the link.
    workspace().addFilter("battles", VwRefPtr<ZuvFilter>(new ZuvStrictFilter(
                                         "event.name", ZuvFilterOperator::byName("like-ic"),
                                         ZuvFilterPattern(L"*battle*"))));
    record("tst", 1).getProfile().addSkin(ZuvSkin(ZuvSkinKey("battles", 0), ZuvColor(1, 2, 3)));
    const ZuvUIdent war = row(L"War", "[1901;1908]");
    child(war, L"Battle", "1905");
    child(war, L"Truce", "1908");
    const ZuvUIdent jean = fixture.addPerson(L"Jean");
    fixture.object(jean).setWhen(EventTime("1906"));
    fixture.link(war, jean);
    // The relation of the last reference on war, which is the link just made, is fetched through
    // the group.
    ZuvObject* relation =
        ZuvGetDatabaseGroup().getReferences(war).back().getRelation(war.getDbid());
    ASSERT_NE(relation, nullptr);
    relation->setWhen(EventTime("1903"));
    rebuild();
    EXPECT_EQ(describe(table()), (Log{
                                     "item (10,2) w=80 kind=0 conn=-1 rows=3 flags=2 \"War\"",
                                     "item (50,2) w=10 kind=2 conn=-1 rows=0 flags=0 \"\"",
                                     "item (50,22) w=10 kind=0 conn=40 rows=0 flags=2 \"Battle\"",
                                     "item (80,42) w=10 kind=0 conn=70 rows=0 flags=2 \"Truce\"",
                                     "item (30,62) w=10 kind=0 conn=20 rows=0 flags=2 \"Jean\"",
                                     "item (60,62) w=10 kind=3 conn=-1 rows=0 flags=0 \"\"",
                                 }));
}

TEST_F(EventTableTest, DrawnAndHitThroughTheView) {
    const ZuvUIdent span = row(L"Span", "[1901;1903]");
    row(L"Gone", "1850");
    // The table is placed 50 pixels down the view; Gone, out of range, draws nothing.
    auto* device = new GRecordingDevice;
    GView view(GPoint(200, 100), device);
    // The comma expression stores the tree in params before params is passed.
    GEventTable* events = new GEventTable((params.tree = cache.getTree(), params));
    view.addChild(events, GPoint(0, 50), true);
    // Calls made while the view was set up are dropped, so only the render is compared.
    device->clearCalls();
    view.render();
    // The shadow comes first, three pixels right and down of the bar, as a four-point polygon; the
    // bar follows from x 10 to 40 as a five-point polygon that repeats its first point.
    EXPECT_EQ(device->calls(), (Log{
                                   "selectBrush 204",
                                   "selectPen 203",
                                   "drawPolygon (13,58) (43,58) (43,76) (13,76)",
                                   "selectBrush 1",
                                   "selectPen 10",
                                   "drawPolygon (10,55) (40,55) (40,73) (10,73) (10,55)",
                                   "getTextExtent \"Span\" font 1002 -> (28,14)",
                                   "selectFont 1002",
                                   // Near the right edge of the range, but before
                                   // its bar the name would pass the view's left.
                                   "drawText \"Span\" (45,57) style w=-1 h=-1 flags=0 defaultBg=1 "
                                   "bg=RGB(255,255,255) color=RGB(0,0,0) transparent=1",
                                   "selectPen 10",
                               }));

    // Collects the object of each hit, so the test can check which row answered.
    struct Hits : GHitListener {
        void hit(GElement*, int, int, ZuvObject* object) override { objects.push_back(object); }
        std::vector<ZuvObject*> objects;
    } hits;
    // (20,60) lies inside Span's bar; (20,80) is below it and (5,60) left of it, so only the first
    // call adds an object.
    EXPECT_TRUE(view.hitTest(GPoint(20, 60), 1, hits));
    EXPECT_FALSE(view.hitTest(GPoint(20, 80), 1, hits));
    EXPECT_FALSE(view.hitTest(GPoint(5, 60), 1, hits));
    ASSERT_EQ(hits.objects.size(), 1u);
    EXPECT_EQ(hits.objects[0]->getOId(), span);
}

TEST_F(EventTableTest, ItemsStartUnderTheRulerTickOfTheirDate) {
    row(L"Year", "1905");
    auto* device = new GRecordingDevice;
    GView view(GPoint(200, 100), device);
    const GFontDescriptor font("----roman.arial+8+4");
    // A ruler 30 pixels high sits at the top, with the table below it at y 30; 1905 falls at x 50
    // for both, so the tick and the bar share a column.
    auto* ruler = new GTimeScale(GTimeScale::Layout{30, 200, 100, 10, 10, 0}, ZuvColor(1, 2, 3),
                                 false, false, params.timeUnit, ZuvTimeUnit::DECADE, font, font);
    // The ruler counts from the range start, 1900, as the table does.
    ruler->setFirstDivision(params.range.getTime());
    view.addChild(ruler, GPoint(0, 0), true);
    view.addChild(new GEventTable((params.tree = cache.getTree(), params)), GPoint(0, 30), true);
    device->clearCalls();
    view.render();
    const Log& calls = device->calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "drawLine (50,29) (50,24)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "drawPolygon (50,35) (60,35) (60,53) (50,53) (50,35)"),
              calls.end());
}

// Persons born on one day, written in each calendar the system has, and dead
// on one Gregorian day: their bars and their shadows are drawn at the same
// x, on a view in the Gregorian calendar as on one in another.
TEST_F(EventTableTest, BarsOfOneDayWrittenInAnyCalendarAreDrawnAtOneX) {
    const ZuvTime death("05/05/1821", "DD/MM/YYYY", ZuvTimeModifier::MOD_NONE, nullptr);
    std::vector<ZuvUIdent> persons;
    // Each person gets a top-level cache row; a birth that fails to parse stops the test and
    // prints its text.
    for (const CalendarDay& born : kOneDayInEveryCalendar) {
        persons.push_back(fixture.addPerson(VwLocalToWide(born.calendar)));
        const ZuvTime birth(born.dayFirst(), "DD/MM/YYYY", ZuvTimeModifier::MOD_NONE,
                            ZuvCalendar::find(born.calendar));
        ASSERT_TRUE(birth.isValid()) << born.dayFirst();
        fixture.object(persons.back()).setWhen(EventTime(ZuvTimeRange(birth, death)));
        cache.add(persons.back(), ZuvUIdent());
    }
    // The republican calendar holds no day before its first year.
    params.range = EventTime("[1793;1830]");
    // setCalendar changes params.range in place, so each pass converts the range from the calendar
    // of the previous pass.
    for (const ZuvCalendarEntry& viewCalendar : ZuvCalendars()) {
        SCOPED_TRACE(viewCalendar.key);
        params.calendar = viewCalendar.instance();
        params.range.setCalendar(params.calendar, true);
        auto* device = new GRecordingDevice;
        GView view(GPoint(600, 200), device);
        view.addChild(new GEventTable((params.tree = cache.getTree(), params)), GPoint(0, 0), true);
        device->clearCalls();
        view.render();
        const Log columns = GPolygonColumns(device->calls());
        // A shadow and a bar for each person.
        ASSERT_EQ(columns.size(), 2 * persons.size());
        // Columns alternate shadow and bar for each person; from index 2 on, each must equal the
        // first shadow or the first bar by parity, so every person lands at one x.
        for (size_t i = 2; i < columns.size(); ++i) EXPECT_EQ(columns[i], columns[i % 2]);
        // Other calendars check only that the persons agree; fixed columns are checked for the
        // Gregorian view alone.
        if (viewCalendar.type != ZuvCalendarType::Gregorian) continue;
        // Ten pixels a year from 1793: the bar starts late in 1799, ends in 1821.
        EXPECT_EQ(columns[1], "drawPolygon (68) (282) (282) (68) (68)");
    }
}

// The objects beside a row, related by a skin's filter or linked through a
// relation, are placed by their day too.
TEST_F(EventTableTest, LinkedAndRelatedObjectsOfAnotherCalendarStandAtTheirDay) {
    workspace().addFilter("battles", VwRefPtr<ZuvFilter>(new ZuvStrictFilter(
                                         "event.name", ZuvFilterOperator::byName("like-ic"),
                                         ZuvFilterPattern(L"*battle*"))));
    record("tst", 1).getProfile().addSkin(ZuvSkin(ZuvSkinKey("battles", 0), ZuvColor(1, 2, 3)));
    // Two pixels a month, where a republican month is no Gregorian one.
    params.timeUnit = GTimeUnit::yearByMonth();
    params.subDivisionUnit = ZuvTimeUnit::MONTH;
    params.subDivisionWidth = 2;
    params.range = EventTime("[1795;1830]");
    const ZuvCalendar* french = ZuvCalendar::find("french");
    // Each layout of its own database and view.
    const auto build = [this, french](bool republican) {
        // Gives the day as French text with the french calendar when republican, else as Gregorian
        // text with no calendar object.
        const auto day = [french, republican](const char* gregorian, const char* inFrench) {
            return EventTime(
                republican ? ZuvTime(inFrench, "DD/MM/YYYY", ZuvTimeModifier::MOD_NONE, french)
                           : ZuvTime(gregorian, "DD/MM/YYYY", ZuvTimeModifier::MOD_NONE, nullptr));
        };
        FixtureDatabase own(republican ? "republican" : "gregorian");
        ZuvOVCache view(ZuvViewKey("tst", 1));
        const ZuvUIdent war = own.addEvent(L"War", "[1801;1808]");
        view.add(war, ZuvUIdent());
        const ZuvUIdent battle = own.addEvent(L"Battle");
        // Each pair of texts is taken as one day in both calendars; the test passes only if both
        // builds place it at the same x.
        own.object(battle).setWhen(day("22/06/1805", "03/10/13"));
        own.aggregate(war, battle);
        const ZuvUIdent jean = own.addPerson(L"Jean");
        own.object(jean).setWhen(day("24/09/1806", "01/01/15"));
        own.link(war, jean);
        ZuvObject* relation =
            ZuvGetDatabaseGroup().getReferences(war).back().getRelation(war.getDbid());
        relation->setWhen(day("09/11/1799", "18/02/8"));
        view.resetTree();
        view.getTree()->expandAll();
        // params is repointed to this build's cache and tree before describing.
        params.cache = &view;
        params.tree = view.getTree();
        return describe(GEventTable(params));
    };
    const Log gregorian = build(false);
    // Five lines: War, the kind 2 skin match of Battle on War's row, Battle, the link row and its
    // kind 3 item.
    ASSERT_EQ(gregorian.size(), 5u);
    // Equal lines mean every position, width and connector came out the same from the republican
    // dates.
    EXPECT_EQ(build(true), gregorian);
}

}  // namespace
}  // namespace urdal::test
