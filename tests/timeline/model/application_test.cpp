/*
 * Tests ZuvApplication, the application object kept per integer key. It covers the registry of
 * instances and what the key-0 object forwards to the dates context. A fixture then releases all
 * instances before and after each test and checks colours, selection, navigations, internet
 * session, clear, the event tree, the dump, and the listener that applies posted edits. Edits are
 * ZuvNotification objects that post queues and dispatch applies. Several tests post a batch and
 * dispatch once, then check the database, the log caught by LogCapture and the warnings seen by
 * CapturingSink.
 */
#include "timeline/model/application.h"

#include "dates/dates_context.h"
#include "dates/language_registry.h"
#include "support/capturing_sink.h"
#include "support/log_capture.h"
#include "timeline/storage/html_navigation.h"
#include "timeline/support/fixture_database.h"
#include "timeline/support/model_consistency.h"
#include "timeline/views/bar_style.h"
#include "timeline/views/event_tree.h"
#include "timeline/views/gui_context.h"
#include "timeline/views/internet_session.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplicationTest, OneObjectPerKeyWithLanguagesAndHomeDirectory) {
    EXPECT_EQ(ZuvApplication::getInstance(0), ZuvApplication::getInstance(0));
    EXPECT_NE(ZuvApplication::getInstance(3), ZuvApplication::getInstance(0));
    // A key no other test uses: its object is new here, whatever ran before.
    ZuvApplication* application = ZuvApplication::getInstance(41);
    // A new object starts with French current, English as default and an empty home directory. The
    // home set is kept, so a second lookup under key 41 sees it.
    EXPECT_EQ(application->getCurrentLanguage(), ZuvFrenchLanguageId);
    EXPECT_EQ(application->getDefaultLanguage(), ZuvEnglishLanguageId);
    EXPECT_EQ(application->getHomeDirectory(), "");
    application->setHomeDirectory("/tmp/urdal");
    EXPECT_EQ(ZuvApplication::getInstance(41)->getHomeDirectory(), "/tmp/urdal");
}

TEST(ApplicationTest, OnlyTheObjectUnderKeyZeroDrivesTheDates) {
    ZuvDatesContext& dates = ZuvDatesContext::current();
    ZuvApplication* main = ZuvApplication::getInstance(0);
    ZuvApplication* other = ZuvApplication::getInstance(5);
    // The key-0 settings are saved here and restored at the end, because getInstance(0) returns
    // the same object to every test that asks for it.
    const std::string savedHome = main->getHomeDirectory();
    const int savedDefault = main->getDefaultLanguage();

    main->setHomeDirectory("/tmp/urdal-main");
    main->setDefaultLanguage(17);
    other->setHomeDirectory("/tmp/urdal-other");
    other->setDefaultLanguage(18);
    // Only main's values reach the dates context; other keeps its own home and language 18 without
    // affecting the dates context.
    EXPECT_EQ(dates.getHomeDirectory(), "/tmp/urdal-main");
    EXPECT_EQ(dates.getDefaultLanguage(), 17);
    EXPECT_EQ(other->getHomeDirectory(), "/tmp/urdal-other");
    EXPECT_EQ(other->getDefaultLanguage(), 18);

    main->setHomeDirectory(savedHome);
    main->setDefaultLanguage(savedDefault);
}

}  // namespace

namespace {

using urdal::test::CapturingSink;
using urdal::test::FixtureDatabase;
using urdal::test::LogCapture;

// Each test starts from a new application object and leaves none behind.
class ApplicationObjectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Releasing first makes getInstance(0) build a new object, whatever earlier tests left in
        // the old one.
        ZuvApplication::releaseInstances();
        application = ZuvApplication::getInstance(0);
    }
    void TearDown() override { ZuvApplication::releaseInstances(); }

    ZuvApplication* application = nullptr;
};

// Empty subclass, used only to get distinct navigation objects whose addresses the test compares.
class RecordingNavigation : public ZuvHtmlNavigation {};

// Answers every fetch with the fixed text "local"; the test only uses its address.
class FakeSession : public ZuvInternetSession {
  public:
    std::string fetch(const std::string&, const std::string&, int) override { return "local"; }
};

TEST_F(ApplicationObjectTest, ReleasedObjectsAreMadeAfresh) {
    EXPECT_EQ(ZuvApplication::getInstance(0), application);
    // State is changed in each area the release must reset: a database, a colour lookup, a
    // selection and an HTML URL.
    application->newDatabase();
    application->getColor(1200);
    application->select(ZuvUIdentPair(ZuvUIdent(1, 2, ZUV_EVENT)));
    application->getNavigation(ZUV_NAVIGATION_HTML)->addUrl("home", "http://example.org");
    // Released without clear(): the tree and the HTML navigation go too.
    ASSERT_NE(application->getEventTree(), nullptr);

    ZuvApplication::releaseInstances();
    ZuvApplication* fresh = ZuvApplication::getInstance(0);
    // After the release every value is back at its start: no current database, none loaded, 16
    // colours, no selection, no tree built and nothing pending.
    EXPECT_EQ(fresh->getCurrentDbid(), 0);
    EXPECT_EQ(fresh->getDatabaseGroup().getDatabaseCount(), 0);
    EXPECT_EQ(fresh->getColors().size(), 16u);
    EXPECT_FALSE(fresh->getSelectedObject().isValid());
    EXPECT_EQ(fresh->peekEventTree(), nullptr);
    EXPECT_TRUE(fresh->getPending().empty());
    ZuvNavigation* html = fresh->getNavigation(ZUV_NAVIGATION_HTML);
    ASSERT_NE(dynamic_cast<ZuvHtmlNavigation*>(html), nullptr);
    EXPECT_TRUE(html->getUrls().empty());
    // The bar style registry still finds the "strip" style after the release.
    const GBarStyle* strip = GBarStyle::getStyle("strip");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getName(), "strip");
}

TEST_F(ApplicationObjectTest, DatabaseColours) {
    struct Case {
        int dbid, colorId, altColorId;
    };
    // Database ids 0 to 7 map to colour 1000 plus the id and alt colour 1050 plus the id. Ids 8,
    // 12 and -1 all fall back to the id-7 pair, 1007 and 1057.
    const Case cases[] = {{0, 1000, 1050}, {3, 1003, 1053},  {7, 1007, 1057},
                          {8, 1007, 1057}, {12, 1007, 1057}, {-1, 1007, 1057}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dbid);
        const ZuvUIdent ident(c.dbid, 1, ZUV_EVENT);
        EXPECT_EQ(application->getDatabaseColorId(ident), c.colorId);
        EXPECT_EQ(application->getDatabaseAltColorId(ident), c.altColorId);
    }
    EXPECT_EQ(application->getColor(1001), ZuvColor(255, 136, 17));
    EXPECT_EQ(application->getColor(1055), ZuvColor(1, 223, 235));
    EXPECT_EQ(application->getColor(1057), application->getColor(1007));
    EXPECT_EQ(application->getColor(1000).toString(), "RGB(0,0,0)");
    // An id with no entry yields an invalid colour, and the table is expected to hold 17 entries
    // after these lookups.
    EXPECT_FALSE(application->getColor(1200).isValid());
    EXPECT_EQ(application->getColors().size(), 17u);
}

TEST_F(ApplicationObjectTest, SelectingPostsOnlyAChange) {
    const ZuvUIdentPair pair(ZuvUIdent(2, 5, ZUV_EVENT), ZuvUIdent(2, 1, ZUV_EVENT));
    // The first select posts one ZUV_OP_SELECT carrying the object id, the parent id and ref set
    // to true.
    EXPECT_TRUE(application->select(pair));
    ASSERT_EQ(application->getPending().size(), 1u);
    const ZuvNotification& posted = application->getPending().front();
    EXPECT_EQ(posted.getOp(), ZUV_OP_SELECT);
    EXPECT_EQ(posted.getId(), pair.getOid());
    EXPECT_EQ(posted.getPid(), pair.getPid());
    EXPECT_TRUE(posted.getRef());
    EXPECT_EQ(application->getSelectedObject(), pair.getOid());

    // Repeating the same object and parent is no change: select returns false, and one
    // notification stays pending.
    EXPECT_FALSE(application->select(pair));
    EXPECT_EQ(application->getPending().size(), 1u);
    // Another parent is another selection.
    EXPECT_TRUE(application->select(ZuvUIdentPair(pair.getOid())));
    EXPECT_EQ(application->getPending().size(), 2u);
}

TEST_F(ApplicationObjectTest, NavigationsByKind) {
    ZuvNavigation* html = application->getNavigation(ZUV_NAVIGATION_HTML);
    ASSERT_NE(html, nullptr);
    // With nothing else set, DEFAULT and an unknown kind such as 5 both fall back to the HTML
    // navigation.
    EXPECT_EQ(application->getNavigation(ZUV_NAVIGATION_DEFAULT), html);
    EXPECT_EQ(application->getNavigation(5), html);

    RecordingNavigation internal;
    RecordingNavigation external;
    // setNavigation returns the navigation it replaces for that kind, nullptr on the first set.
    EXPECT_EQ(application->setNavigation(ZUV_NAVIGATION_INTERNAL, &internal), nullptr);
    EXPECT_EQ(application->setNavigation(ZUV_NAVIGATION_EXTERNAL, &external), nullptr);
    EXPECT_EQ(application->getNavigation(ZUV_NAVIGATION_DEFAULT), &internal);
    // The choice between internal and external comes from the "ext-browser" property of the first
    // "main" workspace view in the GUI context.
    ZuvWorkspaceView& main = ZuvGuiContext::getInstance()->getWorkspace().getViews()["main"][0];
    main.setProperty("ext-browser", "true");
    EXPECT_EQ(application->getNavigation(ZUV_NAVIGATION_DEFAULT), &external);
    // Only "true" or "TRUE" chooses the external browser.
    main.setProperty("ext-browser", "false");
    EXPECT_EQ(application->getNavigation(ZUV_NAVIGATION_DEFAULT), &internal);
    EXPECT_EQ(application->setNavigation(ZUV_NAVIGATION_INTERNAL, nullptr), &internal);

    // After clear, kind 5 yields nullptr instead of the HTML navigation, while the external one
    // stays until it is set to nullptr.
    application->clear();
    EXPECT_EQ(application->getNavigation(5), nullptr);
    EXPECT_EQ(application->getNavigation(ZUV_NAVIGATION_EXTERNAL), &external);
    application->setNavigation(ZUV_NAVIGATION_EXTERNAL, nullptr);
    EXPECT_EQ(application->getNavigation(ZUV_NAVIGATION_EXTERNAL), nullptr);
}

TEST_F(ApplicationObjectTest, InternetSessionFromTheFrontEnd) {
    CapturingSink sink;
    // Before a session is set, the getter reports an error through the message sink and throws an
    // int.
    EXPECT_THROW(application->getInternetSession(), int);
    EXPECT_EQ(sink.errors, std::vector<std::string>{"Internet session not initialized."});
    FakeSession session;
    EXPECT_EQ(application->setInternetSession(&session), nullptr);
    EXPECT_EQ(application->getInternetSession(), &session);
    EXPECT_EQ(application->setInternetSession(nullptr), &session);
}

TEST_F(ApplicationObjectTest, ClearForgetsDatabasesSelectionAndTree) {
    application->newDatabase();
    application->select(ZuvUIdentPair(ZuvUIdent(1, 3, ZUV_EVENT)));
    ASSERT_NE(application->getEventTree(), nullptr);
    // Pending is emptied here so that only what clear posts is checked below.
    application->clearPending();

    application->clear();
    EXPECT_EQ(application->getDatabaseGroup().getDatabaseCount(), 0);
    EXPECT_EQ(application->getCurrentDbid(), 0);
    EXPECT_FALSE(application->getSelectedObject().isValid());
    EXPECT_EQ(application->peekEventTree(), nullptr);
    // The current database went from 1 to 0, then the selection was reset.
    std::vector<int> ops;
    for (const ZuvNotification& notification : application->getPending()) {
        ops.push_back(notification.getOp());
    }
    EXPECT_EQ(ops, (std::vector<int>{ZUV_OP_STATE_CHANGED, ZUV_OP_STATE_CHANGED, ZUV_OP_SELECT}));
}

TEST_F(ApplicationObjectTest, EventTreeBuiltOnFirstUseAndRebuilt) {
    // Two events exist before the first getEventTree, which builds the tree and then returns the
    // same one. An event added later shows only after buildEventTree.
    FixtureDatabase fixture;
    fixture.addEvent(L"Battle", "1916");
    fixture.addEvent(L"Truce", "1918");
    EXPECT_EQ(application->peekEventTree(), nullptr);
    ZuvEventTree* tree = application->getEventTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(application->getEventTree(), tree);
    EXPECT_EQ(tree->countVisible(), 2);
    fixture.addEvent(L"Peace", "1919");
    application->buildEventTree();
    EXPECT_EQ(application->peekEventTree()->countVisible(), 3);
}

TEST_F(ApplicationObjectTest, DumpOfAFreshObject) {
    LogCapture capture;
    application->dump(vwout());
    // The dump frames its sections with 39 equals signs and 48 dashes. For a fresh object every
    // size is zero and the cache repository section is empty.
    const std::string rule(39, '='), dashes(48, '-');
    EXPECT_EQ(capture.text(), rule + "\nUR-DAL Timeline 1.1.5.4,active dbid=0\n" + dashes +
                                  "\nDatabase group: sz=0:\n" + dashes +
                                  "\nEvent map: sz=0\n\nCache repository:\n\n" + rule + "\n");
}

// What the application's own listener does with each posted change.
class ApplicationListenerTest : public ApplicationObjectTest {
  protected:
    // Posts one notification with ref set to true and dispatches it at once, so each call is a
    // batch of one edit.
    void dispatch(int op, const ZuvUIdent& id, const ZuvUIdent& pid) {
        application->postAndDispatch(ZuvNotification(op, id, pid, true), nullptr);
    }
};

TEST_F(ApplicationListenerTest, DeletingTheSelectedObjectClearsTheSelection) {
    FixtureDatabase fixture;
    const ZuvUIdent battle = fixture.addEvent(L"Battle", "1916");
    const ZuvUIdent truce = fixture.addEvent(L"Truce", "1918");
    application->select(ZuvUIdentPair(battle));
    application->clearPending();

    // Deleting another event removes it from the database yet leaves the selection on battle.
    dispatch(ZUV_OP_DELETE, truce, ZuvUIdent());
    EXPECT_EQ(fixture.database().getEvents().count(truce.getLid()), 0u);
    EXPECT_EQ(application->getSelectedObject(), battle);
    dispatch(ZUV_OP_DELETE, battle, ZuvUIdent());
    EXPECT_EQ(fixture.database().getEvents().count(battle.getLid()), 0u);
    EXPECT_FALSE(application->getSelectedObject().isValid());
}

TEST_F(ApplicationListenerTest, ReferencesAddedLinkedAndRemoved) {
    FixtureDatabase fixture;
    const ZuvUIdent war = fixture.addEvent(L"War", "[1914;1918]");
    const ZuvUIdent battle = fixture.addEvent(L"Battle", "1916");
    const ZuvUIdent jean = fixture.addPerson(L"Jean");
    ZuvDatabaseInstance& database = fixture.database();

    // ADD hooks battle under war: war holds one aggregation reference, and battle's parent becomes
    // war.
    dispatch(ZUV_OP_ADD, battle, war);
    ASSERT_EQ(database.getReferences(war).size(), 1u);
    EXPECT_TRUE(database.getReferences(war).front().isAggregation());
    EXPECT_EQ(fixture.object(battle).getPOId(), war);
    dispatch(ZUV_OP_REMOVE, battle, war);
    EXPECT_TRUE(database.getReferences(war).empty());

    // LINK makes a tie instead: a non-aggregation reference held by jean.
    dispatch(ZUV_OP_LINK, battle, jean);
    ASSERT_EQ(database.getReferences(jean).size(), 1u);
    EXPECT_FALSE(database.getReferences(jean).front().isAggregation());
    // The holder is named through its base kind, whatever kind the id carries.
    dispatch(ZUV_OP_UNLINK, battle, ZuvUIdent(jean.getDbid(), jean.getLid(), ZUV_PRSREF));
    EXPECT_TRUE(database.getReferences(jean).empty());

    // Without a valid parent nothing happens.
    dispatch(ZUV_OP_ADD, battle, ZuvUIdent());
    EXPECT_TRUE(database.getReferences(battle).empty());
}

// The relation object of a tie holds a wedding; undoing the tie removes the
// relation, and the wedding stays as a top-level event that the next tie,
// whose relation takes the freed lid, does not hold.
TEST_F(ApplicationListenerTest, ATieUndoneTakesAlongWhatItsRelationHeld) {
    FixtureDatabase fixture;
    const ZuvUIdent parent = fixture.addPerson(L"A");
    const ZuvUIdent child = fixture.addPerson(L"B");
    const ZuvUIdent other = fixture.addPerson(L"C");
    const ZuvUIdent wedding = fixture.addEvent(L"Wedding", "1850");
    ZuvDatabaseInstance& database = fixture.database();
    // Linking two persons makes a relation object, found through findRelationFor, and the wedding
    // is then hooked under that relation.
    dispatch(ZUV_OP_LINK, child, parent);
    const ZuvUIdent relation = database.findRelationFor(parent, child);
    ASSERT_TRUE(relation.isValid());
    dispatch(ZUV_OP_ADD, wedding, relation);
    ASSERT_EQ(fixture.object(wedding).getPOId(), relation);

    dispatch(ZUV_OP_UNLINK, child, parent);
    EXPECT_EQ(database.findObject(relation), nullptr);
    EXPECT_EQ(fixture.object(wedding).getPOId(), ZuvUIdent());
    EXPECT_TRUE(database.getReferences(relation).empty());
    ZuvReferenceList referrers;
    database.getReferrers(referrers, wedding);
    EXPECT_TRUE(referrers.empty());

    dispatch(ZUV_OP_LINK, other, parent);
    ASSERT_EQ(database.findRelationFor(parent, other), relation);
    EXPECT_TRUE(database.getReferences(relation).empty());
    EXPECT_EQ(fixture.object(wedding).getPOId(), ZuvUIdent());
}

// A family with a tie, whose relation a later edit may hook under.
struct TiedFamily {
    FixtureDatabase fixture;
    ZuvUIdent parent = fixture.addPerson(L"A");
    ZuvUIdent child = fixture.addPerson(L"B");
    ZuvUIdent other = fixture.addPerson(L"C");
    ZuvUIdent wedding = fixture.addEvent(L"Wedding", "1850");
    // link returns the tie's reference, whose relid names the relation object made for parent and
    // child.
    ZuvUIdent relation{fixture.dbid(), fixture.link(parent, child).getRelid(), ZUV_RELATION};
    // An invalid ident, used as the parent of edits that take none.
    ZuvUIdent none;
};

// An ADD or a LINK of a batch one of whose ends an earlier edit of the same
// batch removed is skipped, with a warning in the log and to the user: no
// reference names what is gone, and no relation is made for it.
TEST_F(ApplicationListenerTest, AnAddOrALinkToAnEndGoneEarlierInTheBatchIsSkipped) {
    struct Edit {
        int op;
        // Member pointers into TiedFamily, so each case picks its ids from a family built afresh
        // inside the loop.
        ZuvUIdent TiedFamily::*id;
        ZuvUIdent TiedFamily::*pid;
    };
    struct Case {
        const char* edits;
        Edit removal;
        Edit skipped;
    };
    const Case cases[] = {
        {"a deleted person tied",
         {ZUV_OP_DELETE, &TiedFamily::other, &TiedFamily::none},
         {ZUV_OP_LINK, &TiedFamily::other, &TiedFamily::parent}},
        {"a tie made from a deleted person",
         {ZUV_OP_DELETE, &TiedFamily::other, &TiedFamily::none},
         {ZUV_OP_LINK, &TiedFamily::parent, &TiedFamily::other}},
        {"a deleted event hooked",
         {ZUV_OP_DELETE, &TiedFamily::wedding, &TiedFamily::none},
         {ZUV_OP_ADD, &TiedFamily::wedding, &TiedFamily::parent}},
        {"a tie made from the relation of a tie undone",
         {ZUV_OP_UNLINK, &TiedFamily::child, &TiedFamily::parent},
         {ZUV_OP_LINK, &TiedFamily::other, &TiedFamily::relation}},
        {"a tie to the relation of a tie undone",
         {ZUV_OP_UNLINK, &TiedFamily::child, &TiedFamily::parent},
         {ZUV_OP_LINK, &TiedFamily::relation, &TiedFamily::other}},
        {"an event hooked under the relation of a tie undone",
         {ZUV_OP_UNLINK, &TiedFamily::child, &TiedFamily::parent},
         {ZUV_OP_ADD, &TiedFamily::wedding, &TiedFamily::relation}},
        {"an event hooked under the relation of a link removed",
         {ZUV_OP_REMOVE, &TiedFamily::child, &TiedFamily::parent},
         {ZUV_OP_ADD, &TiedFamily::wedding, &TiedFamily::relation}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edits);
        // A new family, log capture and sink for each case keep the cases from seeing one
        // another's data.
        TiedFamily family;
        LogCapture capture;
        CapturingSink sink;
        // Both edits are posted before a single dispatch so they form one batch, with the removal
        // ahead of the edit to be skipped.
        for (const Edit& edit : {c.removal, c.skipped}) {
            application->post(ZuvNotification(edit.op, family.*edit.id, family.*edit.pid, true));
        }
        application->dispatch(nullptr);
        EXPECT_EQ(urdal::test::modelInconsistencies(family.fixture.database()), "");
        // The skip is logged as a WARNING line that names the notification. It is told to the user
        // exactly once, and the removal itself raises no warning.
        EXPECT_NE(capture.text().find(": WARNING: [id="), std::string::npos) << capture.text();
        EXPECT_EQ(sink.warnings.size(), 1u);
    }
}

// Two databases whose persons share local ids: person 5 of home, and person
// 1 of far, which home has one of its own under.
struct TwoDatabases {
    TwoDatabases() {
        // Home gets seven persons in order, which homePerson relies on to map lid n to persons[n -
        // 1]. Both databases are then marked saved.
        for (int lid = 1; lid <= 7; ++lid) persons.push_back(home.addPerson(L"home"));
        home.database().setSaved();
        // Read from a file, which an unload leaves it to.
        far.database().setNew(false);
        far.database().setSaved();
    }
    ZuvUIdent homePerson(int lid) const { return persons.at(lid - 1); }
    ZuvUIdent farPerson() const { return ZuvUIdent(far.dbid(), 1, ZUV_PERSON); }
    // Lists each reference held by home's person as database name, id and "agg" or "tie", for
    // example "far:1 tie ".
    std::string heldBy(int lid) const {
        std::string text;
        for (const ZuvReference& reference : home.database().getReferences(homePerson(lid))) {
            text += reference.getDatabaseName() + ":" + std::to_string(reference.getId()) +
                    (reference.isAggregation() ? " agg " : " tie ");
        }
        return text;
    }

    FixtureDatabase home{"home"};
    FixtureDatabase far{"far"};
    std::vector<ZuvUIdent> persons;
    // Initialised with the other members before the constructor body runs, so far's person exists
    // before far is marked saved. farPerson relies on it having lid 1.
    ZuvUIdent farOne = far.addPerson(L"far");
};

// An edit naming an object of a database closed or unloaded before the edit
// goes out (the application's own unload dispatching at once), or of one
// never open, is skipped and the user told, and the batch goes on. The
// objects of an unloaded database are not in memory, and it has lost the
// unique name that a reference names them by: a tie made now would name
// home's own person of the same id. A tie into a database gone that an
// undoing names stays, as one into a database that is not open.
TEST_F(ApplicationListenerTest, AnEditNamingADatabaseGoneIsSkippedAndTheUserTold) {
    enum class Gone { kClosed, kUnloaded, kUnloadedByAClose, kNeverOpen };
    struct Way {
        Gone gone;
        const char* how;
        const char* why;
    };
    // Each way of losing the database pairs with the reason text its warning must contain.
    const Way ways[] = {
        {Gone::kClosed, "closed", " is not open"},
        {Gone::kUnloaded, "unloaded", " is unloaded"},
        {Gone::kUnloadedByAClose, "unloaded by a close", " is unloaded"},
        {Gone::kNeverOpen, "never open", " is not open"},
    };
    struct Edit {
        int op;
        // Whether the object is the gone database's, else the parent.
        bool ofIt;
    };
    // Every op is tried with the gone database's object as the edited one and, for all ops but
    // DELETE, also as the parent.
    const Edit edits[] = {
        {ZUV_OP_DELETE, true},  {ZUV_OP_ADD, true},    {ZUV_OP_ADD, false},
        {ZUV_OP_LINK, true},    {ZUV_OP_LINK, false},  {ZUV_OP_REMOVE, true},
        {ZUV_OP_REMOVE, false}, {ZUV_OP_UNLINK, true}, {ZUV_OP_UNLINK, false},
    };
    for (const Way& way : ways) {
        for (const Edit& edit : edits) {
            const std::string op = ZuvNotificationOpName(edit.op);
            SCOPED_TRACE(op + (edit.ofIt ? " of it, " : " from it, ") + way.how);
            TwoDatabases two;
            const ZuvUIdent home = two.homePerson(5);
            // Home's person 5 is tied to far's person 1 before any edit; the checks below expect
            // this tie to survive every skipped edit.
            two.home.link(home, two.farPerson());
            const ZuvUIdent battle = two.home.addEvent(L"Battle", "1916");
            // This test never opens database 42, so its person stands for a database never open.
            const ZuvUIdent gone =
                way.gone == Gone::kNeverOpen ? ZuvUIdent(42, 1, ZUV_PERSON) : two.farPerson();
            LogCapture capture;
            CapturingSink sink;
            // The edit naming the gone database is posted first and an unrelated delete second, so
            // the batch has to go on past the skip.
            application->post(edit.op == ZUV_OP_DELETE
                                  ? ZuvNotification(edit.op, gone, ZuvUIdent(), true)
                              : edit.ofIt ? ZuvNotification(edit.op, gone, home, true)
                                          : ZuvNotification(edit.op, home, gone, true));
            application->post(ZuvNotification(ZUV_OP_DELETE, battle, ZuvUIdent(), true));
            // Far is closed or reloaded after the edits are posted but before dispatch, so it is
            // gone only by the time the edits go out.
            if (way.gone == Gone::kClosed || way.gone == Gone::kUnloadedByAClose) {
                const bool unload = way.gone == Gone::kUnloadedByAClose;
                ASSERT_TRUE(application->closeDatabase(two.far.dbid(), true, unload));
            } else if (way.gone == Gone::kUnloaded) {
                ASSERT_TRUE(application->reloadDatabase(two.far.dbid(), true, nullptr));
            }
            EXPECT_NO_THROW(application->dispatch(nullptr));

            EXPECT_FALSE(application->isDispatching());
            EXPECT_EQ(two.home.database().getEvents().count(battle.getLid()), 0u);
            // Whatever the edit and the way, home's person 5 keeps its tie to far's person 1.
            EXPECT_EQ(two.heldBy(5), "far:1 tie ");
            if (way.gone != Gone::kClosed) {
                EXPECT_TRUE(two.far.database().getReferenceMap().empty());
            }
            const std::string why =
                std::string("the database of its ") + (edit.ofIt ? "object" : "parent") + way.why;
            ASSERT_EQ(sink.warnings.size(), 1u);
            EXPECT_NE(sink.warnings[0].find(why), std::string::npos) << sink.warnings[0];
            // The log line carries the op name, ref=true and the same reason as the warning.
            const std::string line = ",op=" + op + ",ref=true] skipped, as " + why;
            EXPECT_NE(capture.text().find(line), std::string::npos) << line;
            // The database is named as the user knew it when the edit was made.
            if (way.gone != Gone::kNeverOpen) {
                EXPECT_NE(sink.warnings[0].find("person:1 of \"far\""), std::string::npos)
                    << sink.warnings[0];
            } else if (edit.op == ZUV_OP_DELETE) {
                // With no database name to show, the warning calls it a database not open.
                EXPECT_EQ(sink.warnings[0],
                          "The change DELETE of person:1 of a database not open was not made, as "
                          "the database of its object is not open.");
            }
        }
    }
}

// REMOVE names far's person 1 from under home's person 5: home's own ties
// and hooks of its person 1 stay, and far's person loses the parent it had.
TEST_F(ApplicationListenerTest, ARemovalTakesOnlyTheReferencesToTheObjectOfTheDatabaseItNames) {
    TwoDatabases two;
    // Far's person 1 is hooked under home's persons 5 and 4, and the hook under 4, made last, is
    // expected to be its parent.
    two.home.aggregate(two.homePerson(5), two.farPerson());
    two.home.aggregate(two.homePerson(4), two.farPerson());
    // Home's own person 1, which shares lid 1 with far's person, gets a tie from person 6 and a
    // hook under person 7.
    const ZuvReference ownTie = two.home.link(two.homePerson(6), two.homePerson(1));
    two.home.aggregate(two.homePerson(7), two.homePerson(1));
    ASSERT_EQ(two.far.object(two.farPerson()).getPOId(), two.homePerson(4));

    // Removing far's person from under 5 also drops its hook under 4 and clears its parent, while
    // home's person 1 keeps its tie and hook.
    dispatch(ZUV_OP_REMOVE, two.farPerson(), two.homePerson(5));
    EXPECT_EQ(two.heldBy(5), "");
    EXPECT_EQ(two.heldBy(4), "");
    EXPECT_EQ(two.far.object(two.farPerson()).getPOId(), ZuvUIdent());
    EXPECT_EQ(two.heldBy(6), "home:1 tie ");
    EXPECT_NE(
        two.home.database().findObject(ZuvUIdent(two.home.dbid(), ownTie.getRelid(), ZUV_RELATION)),
        nullptr);
    EXPECT_EQ(two.heldBy(7), "home:1 agg ");
    EXPECT_EQ(two.home.object(two.homePerson(1)).getPOId(), two.homePerson(7));
    EXPECT_EQ(urdal::test::modelInconsistencies(two.home.database()), "");

    // Its own person is removed through its own name.
    dispatch(ZUV_OP_REMOVE, two.homePerson(1), two.homePerson(5));
    // Named through home's own ident, the removal now takes away both the tie and the hook of
    // home's person 1.
    EXPECT_EQ(two.heldBy(6), "");
    EXPECT_EQ(two.heldBy(7), "");
}

TEST_F(ApplicationListenerTest, AutoSizeReachesTheParents) {
    FixtureDatabase fixture;
    const ZuvUIdent war = fixture.addEvent(L"War");
    const ZuvUIdent campaign = fixture.addEvent(L"Campaign");
    const ZuvUIdent battle = fixture.addEvent(L"Battle", "1916");
    fixture.aggregate(war, campaign);
    fixture.aggregate(campaign, battle);
    // Only war and campaign size themselves, and only battle carries a date.
    fixture.object(war).setAutoSize(true, false);
    fixture.object(campaign).setAutoSize(true, false);

    // Autosizing campaign gives it battle's span and carries that span on to war, its parent.
    dispatch(ZUV_OP_AUTOSIZE, campaign, ZuvUIdent());
    EXPECT_EQ(fixture.object(campaign).getWhen(), fixture.object(battle).getWhen());
    EXPECT_EQ(fixture.object(war).getWhen(), fixture.object(battle).getWhen());
    // An object that does not exist is passed over.
    dispatch(ZUV_OP_AUTOSIZE, ZuvUIdent(fixture.dbid(), 99, ZUV_EVENT), ZuvUIdent());
}

TEST_F(ApplicationListenerTest, EachBatchIsLogged) {
    LogCapture capture;
    // Two notifications in one batch: the log frames them with BEGIN SEQUENCE(2) and END SEQUENCE
    // and numbers each one from 0.
    application->post(ZuvNotification(ZUV_OP_REDRAW_EVV, ZuvUIdent(), ZuvUIdent(), true));
    application->post(ZuvNotification(ZUV_OP_MODIFIED, ZuvUIdent(), ZuvUIdent(), false));
    application->dispatch(nullptr);
    const std::string text = capture.text();
    EXPECT_NE(text.find(": UPDATE BEGIN SEQUENCE(2)\n"), std::string::npos);
    EXPECT_NE(text.find(": 0 - UPDATE [id="), std::string::npos);
    EXPECT_NE(text.find(": 1 - UPDATE [id="), std::string::npos);
    EXPECT_NE(text.find(": UPDATE END SEQUENCE\n"), std::string::npos);
}

}  // namespace
