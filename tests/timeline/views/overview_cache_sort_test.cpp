/*
 * Checks how ZuvOVCache picks its filter, orders its rows, applies profiles and answers colours.
 * Each test puts data into a fixture database and sets properties, filters or skins on the GUI
 * workspace's "evv" view record. It then builds a cache for that view key and, where rows are
 * checked, calls remap on the database group before reading getObjects. Properties set on the
 * record after the cache is built still take effect, so the cache reads its settings from the
 * record when asked rather than copying them at construction.
 */
#include "timeline/views/overview_cache.h"

#include "tests/timeline/views/overview_cache_support.h"
#include "timeline/model/database_group.h"
#include "timeline/model/filter_operators.h"
#include "timeline/model/filters.h"
#include "timeline/support/fixture_database.h"
#include "timeline/views/event_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace urdal::test {
namespace {

// Adds helpers that build a name filter, register it as a coloured condition of view evv 1, parse
// a time given to the minute, and list a cache's rows by name.
class OverviewCacheSortTest : public OverviewCacheFixture {
  protected:
    // A filter that accepts the events whose name holds the text.
    static VwRefPtr<ZuvFilter> nameFilter(const std::wstring& text) {
        // The text is wrapped in stars, so "war" gives the pattern "*war*". The free-text filter
        // checked in NamedFilterWinsAndFreeTextBuildsAStableFilter has this same algorithm,
        // property, operation and pattern shape.
        return VwRefPtr<ZuvFilter>(new ZuvStrictFilter("event.name",
                                                       ZuvFilterOperator::byName("like-ic"),
                                                       ZuvFilterPattern(L"*" + text + L"*")));
    }
    // The view's own record is its profile: its skins name the conditions.
    static void addCondition(const std::string& name, const std::wstring& text) {
        // The filter goes into the GUI workspace under the condition's name. The skin keyed by
        // that name with index 0 carries colour (1, 2, 3), which
        // ColoursComeFromSkinsOrTheDatabasesProfile expects back for a matching event.
        workspace().addFilter(name, nameFilter(text));
        record("evv", 1).getProfile().addSkin(ZuvSkin(ZuvSkinKey(name, 0), ZuvColor(1, 2, 3)));
    }
    // Reads a time written like "1990/05/04 10:05", precise to the minute.
    static EventTime at(const std::string& text) { return EventTime(text, "ADYYYY/MM/DD HH24:MI"); }
    // Keeps display name 0 of each row's object, in the order getObjects yields them, so comparing
    // the vector checks both which rows exist and their order.
    std::vector<std::wstring> rowNames(const ZuvOVCache& cache) const {
        std::vector<std::wstring> names;
        for (const auto& [row, object] : cache.getObjects())
            names.push_back(object->getDisplayName(0));
        return names;
    }
};

// Names are matched exactly: "Date" differs only in case yet falls to ZUV_SORT_NONE, as does the
// empty string. The reverse lookup takes raw codes, 4 giving "cond-date" and 1 giving "none".
TEST_F(OverviewCacheSortTest, CriterionNamesAreExact) {
    struct Case {
        const char* name;
        int code;
    };
    const Case cases[] = {{"date", ZUV_SORT_DATE},           {"cond-date", ZUV_SORT_COND_DATE},
                          {"condition", ZUV_SORT_CONDITION}, {"none", ZUV_SORT_NONE},
                          {"Date", ZUV_SORT_NONE},           {"", ZUV_SORT_NONE}};
    for (const Case& c : cases) {
        // Tags any failure with the case's name, since one test covers six inputs.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZuvOVCache::sortCriterionFromName(c.name), c.code);
    }
    EXPECT_EQ(ZuvOVCache::sortCriterionName(4), "cond-date");
    EXPECT_EQ(ZuvOVCache::sortCriterionName(1), "none");
}

TEST_F(OverviewCacheSortTest, NamedFilterWinsAndFreeTextBuildsAStableFilter) {
    workspace().addFilter("wars", nameFilter(L"war"));
    ZuvOVCache cache(ZuvViewKey("evv", 1));
    // Both properties are set after the cache exists, and the named filter is expected to win over
    // the free text.
    record("evv", 1).setProperty("filter", "wars");
    record("evv", 1).setProperty("free-filter", "peace");
    // Compared by address: the cache hands out the workspace's own filter object, not a copy of
    // it.
    EXPECT_EQ(cache.getFilter(), workspace().getFilter("wars").get());

    cache.setFreeFilter("Bat");
    EXPECT_EQ(cache.getFilterName(), "");
    // The free text builds a ZuvBasicFilter. ASSERT_NE stops the test before the getters below
    // would dereference a null pointer.
    auto* filter = dynamic_cast<ZuvBasicFilter*>(cache.getFilter());
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->getAlgorithm(), "strict");
    EXPECT_EQ(filter->getProperty(), "event.name");
    EXPECT_EQ(filter->getOperation(), "like-ic");
    EXPECT_EQ(filter->getPattern().getText(), "*Bat*");
    // The same text gives the same filter: a pointer handed out stays valid.
    EXPECT_EQ(cache.getFilter(), filter);

    // Choosing a named filter empties the free text, just as setFreeFilter emptied the name.
    cache.setFilterName("wars");
    EXPECT_EQ(cache.getFreeFilter(), "");
}

// Removing a workspace filter must clear its name from every cache using it, leave caches with
// other names alone, and mark the workspace modified.
TEST_F(OverviewCacheSortTest, RemovingAFilterClearsItFromEveryEventView) {
    workspace().addFilter("wars", nameFilter(L"war"));
    // record() creates both view records through operator[] before any cache is made.
    record("evv", 1);
    record("evv", 2);
    // These caches come from the repository singleton, which the fixture's TearDown releases. The
    // removal is expected to reach them there.
    ZuvOVCache& named = ZuvOVCacheRepository::getInstance()->create(ZuvViewKey("evv", 1));
    ZuvOVCache& other = ZuvOVCacheRepository::getInstance()->create(ZuvViewKey("evv", 2));
    named.setFilterName("wars");
    // No filter named "peace" exists in the workspace, yet the cache keeps the name as given.
    other.setFilterName("peace");

    workspace().removeFilter("wars");
    EXPECT_EQ(workspace().getFilter("wars").get(), nullptr);
    EXPECT_EQ(named.getFilterName(), "");
    EXPECT_EQ(other.getFilterName(), "peace");
    EXPECT_TRUE(workspace().isModified());
}

// A name qualified by a database that is not open resolves to no filter, so remap then shows every
// top-level object.
TEST_F(OverviewCacheSortTest, FilterOfADatabaseNotOpenFiltersNothing) {
    SampleDatabase sample;
    const ZuvUIdent anne = sample.fixture.addPerson(L"Anne");
    ZuvOVCache cache(ZuvViewKey("evv", 1));
    cache.setFilterName("wars (nowhere)");
    EXPECT_EQ(cache.getFilter(), nullptr);
    cache.remap(ZuvGetDatabaseGroup());
    // Top-level objects only: War and Anne; Battle, Truce and Jean have parents.
    EXPECT_EQ(cache.getObjects().size(), 2u);
    // getRow answers 0 for an object without a row, so a non-zero row means the object is shown.
    EXPECT_NE(cache.getRow(sample.war), 0);
    EXPECT_NE(cache.getRow(anne), 0);
}

TEST_F(OverviewCacheSortTest, FilterOfADatabasesOwnWorkspace) {
    SampleDatabase sample;
    // The filter lives in the database's own workspace, not the GUI one, so only the qualified
    // name below finds it.
    sample.fixture.database().getWorkspace().addFilter("wars", nameFilter(L"war"));
    ZuvOVCache cache(ZuvViewKey("evv", 1));
    // The qualified name is "wars (<uri>)": the filter name followed by the database uri in
    // parentheses.
    cache.setFilterName("wars (" + sample.fixture.uri() + ")");
    cache.remap(ZuvGetDatabaseGroup());
    // Only "War" remains among the top-level rows once the filter applies.
    EXPECT_EQ(rowNames(cache), (std::vector<std::wstring>{L"War"}));
}

TEST_F(OverviewCacheSortTest, DateOrderKeepsEqualKeysInIdentifierOrder) {
    // Four events of one day are added out of clock order, so date order must produce 08:30,
    // 10:05, 10:55, 11:00.
    FixtureDatabase fixture;
    std::vector<ZuvUIdent> ids;
    for (const auto& [name, when] :
         std::vector<std::pair<std::wstring, std::string>>{{L"eleven", "1990/05/04 11:00"},
                                                           {L"five past", "1990/05/04 10:05"},
                                                           {L"morning", "1990/05/04 08:30"},
                                                           {L"five to", "1990/05/04 10:55"}}) {
        ids.push_back(fixture.addEvent(name));
        // The time is set through the fixture's object after adding, which gives the event a time
        // precise to the minute.
        fixture.object(ids.back()).setWhen(at(when));
    }
    ZuvOVCache cache(ZuvViewKey("evv", 1));
    cache.setSortCriterion(ZUV_SORT_DATE);
    cache.remap(ZuvGetDatabaseGroup());
    EXPECT_EQ(rowNames(cache),
              (std::vector<std::wstring>{L"morning", L"five past", L"five to", L"eleven"}));

    // With no conditions "cond-date" numbers as "date".
    cache.setSortCriterion(ZUV_SORT_COND_DATE);
    // A changed criterion only shows once remap lays the rows out again.
    cache.remap(ZuvGetDatabaseGroup());
    EXPECT_EQ(rowNames(cache),
              (std::vector<std::wstring>{L"morning", L"five past", L"five to", L"eleven"}));
}

// Rows laid out at once and rows added one by one stand alike, in the order
// of the day's hours, whatever calendar writes them.
TEST_F(OverviewCacheSortTest, DateOrderPlacesTimesOfTwoCalendarsOnOneTimeLine) {
    FixtureDatabase fixture;
    const HoursOfOneDay hours(fixture);
    const std::vector<std::wstring> inDateOrder = {L"morning", L"noon", L"afternoon"};
    // The first cache lays out every row at once through remap. The second, below, receives the
    // same events one at a time.
    ZuvOVCache fresh(ZuvViewKey("evv", 1));
    fresh.setSortCriterion(ZUV_SORT_DATE);
    fresh.remap(ZuvGetDatabaseGroup());
    EXPECT_EQ(rowNames(fresh), inDateOrder);

    // A second view key gives this cache its own record, so nothing from view 1 carries over.
    ZuvOVCache open(ZuvViewKey("evv", 2));
    open.setSortCriterion(ZUV_SORT_DATE);
    // The events arrive as noon, afternoon, morning, so the first arrival is not the earliest. add
    // must therefore place each row at its date position rather than append it. An empty ZuvUIdent
    // parent makes each one top-level.
    for (const ZuvUIdent& ident : {hours.noon, hours.afternoon, hours.morning}) {
        open.add(ident, ZuvUIdent());
    }
    EXPECT_EQ(rowNames(open), inDateOrder);
}

TEST_F(OverviewCacheSortTest, ManyEqualKeysStayInIdentifierOrder) {
    // Calls the static sortByDate directly on 200 candidates whose years cycle through 1900, 1901
    // and 1902. Each year therefore holds 66 or 67 equal keys.
    ZuvOVCache::RowMap rows;
    ZuvOVCache::RowIndex index;
    std::map<ZuvUIdent, ZuvObject*> candidates;
    std::vector<ZuvObject> objects(200);
    for (int i = 0; i < 200; ++i) {
        // Identifiers run backwards: object 0 gets 200 and object 199 gets 1. The candidates
        // std::map still hands them over in ascending identifier order.
        objects[i].setOId(ZuvUIdent(1, 200 - i, ZUV_EVENT));
        objects[i].setWhen(EventTime(std::to_string(1900 + i % 3)));
        candidates[objects[i].getOId()] = &objects[i];
    }
    ZuvOVCache::sortByDate(ZuvOVCache::Candidates(candidates.begin(), candidates.end()), {}, rows,
                           index, ZUV_SORT_DATE);
    ASSERT_EQ(rows.size(), 200u);
    ASSERT_EQ(index.size(), 200u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // Rows are numbered from 1 without gaps, so the entry at index i holds row i + 1.
        ASSERT_EQ(rows[i].first, static_cast<int>(i) + 1);
        const ZuvObject& previous = *rows[i - 1].second;
        const ZuvObject& object = *rows[i].second;
        const int previousYear = previous.getWhen().getTime().getYear();
        const int year = object.getWhen().getTime().getYear();
        ASSERT_LE(previousYear, year);
        // Within a year the smaller identifier comes first. Year 1900 holds identifiers 2, 5, 8 …
        // 200, and they must appear in that order.
        if (previousYear == year) {
            ASSERT_LT(previous.getOId(), object.getOId());
        }
    }
    // Every index entry must point back at the row holding that identifier. Row numbers start at
    // 1, hence row - 1.
    for (const auto& [ident, row] : index) {
        ASSERT_EQ(rows[row - 1].second->getOId(), ident);
    }
}

// Condition order gives one row for each condition an event matches. "alpha beta" matches A and B;
// "gamma" matches neither and gets no row.
TEST_F(OverviewCacheSortTest, ConditionOrderGivesARowPerMatchingCondition) {
    FixtureDatabase fixture;
    const ZuvUIdent both = fixture.addEvent(L"alpha beta", "1950");
    fixture.addEvent(L"beta", "1900");
    fixture.addEvent(L"gamma", "1800");
    addCondition("A", L"alpha");
    addCondition("B", L"beta");
    ZuvOVCache cache(ZuvViewKey("evv", 1));
    cache.setSortCriterion(ZUV_SORT_CONDITION);
    cache.remap(ZuvGetDatabaseGroup());
    // A's rows come before B's. Within B, "beta" (1900) stands before "alpha beta" (1950) even
    // though it was added later.
    EXPECT_EQ(rowNames(cache), (std::vector<std::wstring>{L"alpha beta", L"beta", L"alpha beta"}));
    // An object with two rows reports its last row, 3, not its first, 1.
    EXPECT_EQ(cache.getRow(both), 3);

    // "cond-date" keys each event by the object its first condition matched.
    cache.setSortCriterion(ZUV_SORT_COND_DATE);
    cache.remap(ZuvGetDatabaseGroup());
    // Each event now has exactly one row, in date order 1800, 1900, 1950. "gamma" returns even
    // though it matches no condition.
    EXPECT_EQ(rowNames(cache), (std::vector<std::wstring>{L"gamma", L"beta", L"alpha beta"}));
}

// remap keeps a dated period out of the rows and gives an undated period neither a row nor period
// status. An undated person still gets a row.
TEST_F(OverviewCacheSortTest, RemapSetsPeriodsApartAndShowsUndatedPersonsWithoutItems) {
    FixtureDatabase fixture;
    const ZuvUIdent era = fixture.addEvent(L"era", "[1900;1950]");
    const ZuvUIdent undatedEra = fixture.addEvent(L"undated era");
    // "period" is a property set on the object, separate from its time.
    setProperty(fixture.object(era), "period", "true");
    setProperty(fixture.object(undatedEra), "period", "true");
    const ZuvUIdent person = fixture.addPerson(L"Jean");
    ZuvOVCache cache(ZuvViewKey("evv", 1));
    // The period band takes its height from the record's row height, 20 here.
    record("evv", 1).setProperty("rh", "20");
    cache.remap(ZuvGetDatabaseGroup());
    EXPECT_TRUE(cache.isPeriod(era));
    EXPECT_FALSE(cache.isPeriod(undatedEra));
    EXPECT_EQ(cache.getRow(undatedEra), 0);
    EXPECT_EQ(cache.getPeriodBandHeight(), 20);
    EXPECT_NE(cache.getRow(person), 0);
    // Jean has a row but no item in the event tree; findItemIdOfObject answers 0 when no item
    // exists.
    EXPECT_EQ(cache.getTree()->findItemIdOfObject(person), 0);
}

// Applying a profile copies its filter name and sort criterion into the cache and writes settings
// into the view record.
TEST_F(OverviewCacheSortTest, ProfileBringsItsFilterAndSortOrder) {
    FixtureDatabase fixture;
    ZuvWorkspace& own = fixture.database().getWorkspace();
    // P lives in the database's workspace, so the name given to setProfile must be qualified with
    // the database uri.
    ZuvWorkspaceView& qualified = own.addProfile("evv", L"P");
    qualified.setProperty("filter", "F");
    qualified.setProperty("sort-criteria", "date");
    ZuvWorkspaceView& local = workspace().addProfile("evv", L"Q");
    local.setProperty("filter", "G");
    workspace().addProfile("evv", L"R");

    ZuvOVCache cache(ZuvViewKey("evv", 1));
    // The narrow uri is widened character by character to build L"P (<uri>)".
    cache.setProfile(L"P (" + std::wstring(fixture.uri().begin(), fixture.uri().end()) + L")",
                     true);
    // A filter name taken from a qualified profile gets the same qualifier, so it resolves in that
    // database's workspace.
    EXPECT_EQ(cache.getFilterName(), "F (" + fixture.uri() + ")");
    EXPECT_EQ(cache.getSortCriterion(), ZUV_SORT_DATE);
    // Applying the profile also writes "hzoom" as "true" into the view record.
    EXPECT_EQ(record("evv", 1).getProperty("hzoom").asString(), "true");
    EXPECT_EQ(&cache.getProfileWorkspace(false), &own);

    cache.setProfile(L"Q", true);
    EXPECT_EQ(cache.getFilterName(), "G");
    // Q sets no sort criterion, so the earlier ZUV_SORT_DATE is replaced by ZUV_SORT_NONE rather
    // than kept.
    EXPECT_EQ(cache.getSortCriterion(), ZUV_SORT_NONE);
    cache.setProfile(L"R", true);
    // R has no filter, so the name is emptied.
    EXPECT_EQ(cache.getFilterName(), "");
    // S is qualified by a database that is not open, so the profile workspace falls back to the
    // GUI workspace.
    cache.setProfile(L"S (closed)", false);
    EXPECT_EQ(&cache.getProfileWorkspace(false), &workspace());
}

// Skins of conditions colour matching objects. Otherwise colours come from a default ZuvProfile,
// or from the database's first "evv" profile once "dbcolor" is set.
TEST_F(OverviewCacheSortTest, ColoursComeFromSkinsOrTheDatabasesProfile) {
    FixtureDatabase fixture;
    const ZuvUIdent war = fixture.addEvent(L"war", "1914");
    const ZuvUIdent peace = fixture.addEvent(L"peace", "1919");
    addCondition("W", L"war");
    ZuvOVCache cache(ZuvViewKey("evv", 1));
    ZuvColor color;
    EXPECT_TRUE(cache.getObjectColor(&fixture.object(war), color));
    EXPECT_EQ(color, ZuvColor(1, 2, 3));
    // peace matches no condition, so the call answers false but still fills color with the default
    // profile's colour 1.
    EXPECT_FALSE(cache.getObjectColor(&fixture.object(peace), color));
    EXPECT_EQ(color, ZuvProfile().getColor(1));
    // Index 2 answers true with the default profile's colour 2.
    EXPECT_TRUE(cache.getColor(&fixture.object(peace), 2, color));
    EXPECT_EQ(color, ZuvProfile().getColor(2));

    // With database colours, the database's first "evv" profile answers.
    cache.setBoolSetting("dbcolor", true, true);
    // With database colours on but no "evv" profile in the database yet, getColor answers false.
    EXPECT_FALSE(cache.getColor(&fixture.object(peace), 2, color));
    fixture.database()
        .getWorkspace()
        .addProfile("evv", L"own")
        .getProfile()
        .setColor(2, ZuvColor(9, 9, 9));
    EXPECT_TRUE(cache.getColor(&fixture.object(peace), 2, color));
    EXPECT_EQ(color, ZuvColor(9, 9, 9));
    // A null object answers false.
    EXPECT_FALSE(cache.getObjectColor(nullptr, color));
}

}  // namespace
}  // namespace urdal::test
