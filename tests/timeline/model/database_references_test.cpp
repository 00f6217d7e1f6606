/*
 * Tests how a ZuvDatabaseInstance keeps references between its objects. A tie (link) makes a
 * ZUV_RELATION object whose lid is the reference's relid, while an aggregation sets the target's
 * parent id (POId). Each reference is mirrored in a reverse map that getReferrers reads.
 * dissociate, removeReferencesTo and deleteObject undo these, answering false and leaving the
 * change count alone when nothing matched. While a ZuvRemovalRecordReader exists, they also list
 * what they removed and untied. References can point into other fixture databases by name, and
 * those are checked through ZuvGetDatabaseGroup. The file also covers collecting, sorting and
 * reachability of references.
 */
#include "timeline/model/database_instance.h"

#include "support/capturing_sink.h"
#include "timeline/support/fixture_database.h"
#include "timeline/support/model_consistency.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using urdal::test::FixtureDatabase;
using urdal::test::HoursOfOneDay;

TEST(DatabaseReferencesTest, ALinkMakesARelationObjectThatItsRemovalDeletes) {
    FixtureDatabase fixture;
    const ZuvUIdent person = fixture.addPerson(L"Jean");
    const ZuvUIdent event = fixture.addEvent(L"Battle", "1916");
    const ZuvReference link = fixture.link(person, event);
    // In a fresh fixture the first relation gets relid 1, which is also the lid of the
    // ZUV_RELATION object looked up next.
    EXPECT_EQ(link.getRelid(), 1);
    const ZuvObject* relation =
        fixture.database().findObject(ZuvUIdent(fixture.dbid(), 1, ZUV_RELATION));
    ASSERT_NE(relation, nullptr);
    // The relation copies the target event's name and time, and its link points back at the
    // event's lid.
    EXPECT_EQ(relation->getName(0), L"Battle");
    EXPECT_EQ(relation->getWhen(), EventTime("1916"));
    EXPECT_EQ(relation->getLink().getId(), event.getLid());
    EXPECT_EQ(fixture.database().getReferences(person).at(0).getRelid(), 1);
    ZuvReferenceList mirrors;
    // The mirror stored under the event records the holder's kind, here a person, and the same
    // relid.
    fixture.database().getReferrers(mirrors, event);
    ASSERT_EQ(mirrors.size(), 1u);
    EXPECT_EQ(mirrors[0].getRelid(), 1);
    EXPECT_EQ(mirrors[0].getKind(), ZUV_REF_PERSON);
    EXPECT_EQ(fixture.database().getHolderOfRelation(1), person.getLocalIdent());
    EXPECT_EQ(fixture.database().findRelationFor(person, event),
              ZuvUIdent(fixture.dbid(), 1, ZUV_RELATION));
    // The owner of a relation is the object holding the tie that made it.
    EXPECT_EQ(fixture.database().findOwner(ZuvUIdent(fixture.dbid(), 1, ZUV_RELATION)),
              &fixture.object(person));

    // Removing every reference to the event also deletes the relation object its tie made.
    EXPECT_TRUE(fixture.database().removeReferencesTo(event.getLocalIdent()));
    EXPECT_EQ(fixture.database().findObject(ZuvUIdent(fixture.dbid(), 1, ZUV_RELATION)), nullptr);
    EXPECT_TRUE(fixture.database().getReferences(person).empty());
    // A second removal finds nothing left and answers false.
    EXPECT_FALSE(fixture.database().removeReferencesTo(event.getLocalIdent()));
}

TEST(DatabaseReferencesTest, AggregationSetsTheParentAndDissociateTakesItBack) {
    FixtureDatabase fixture;
    const ZuvUIdent grand = fixture.addEvent(L"grand");
    const ZuvUIdent one = fixture.addEvent(L"one");
    const ZuvUIdent two = fixture.addEvent(L"two");
    fixture.aggregate(grand, one);
    const ZuvReference reference = fixture.aggregate(one, two);
    EXPECT_EQ(fixture.object(two).getPOId(), one);
    EXPECT_EQ(fixture.database().findOwner(two), &fixture.object(one));

    // Dissociating one from two clears only two's parent; one keeps its own parent, grand.
    EXPECT_TRUE(fixture.database().dissociate(one.getLocalIdent(), reference));
    EXPECT_EQ(fixture.object(two).getPOId(), ZuvUIdent());
    EXPECT_EQ(fixture.object(one).getPOId(), grand);
    EXPECT_TRUE(fixture.database().getReferences(one).empty());
    // The reference is already gone, so nothing matches.
    EXPECT_FALSE(fixture.database().dissociate(one.getLocalIdent(), reference));
}

// A holder that both aggregates and ties one event: dissociating either
// takes that one, and the other stays with what it makes (the parent, the
// tie's relation), whichever the holder made first.
TEST(DatabaseReferencesTest, DissociateTakesTheReferenceOfItsConnectionKind) {
    // Four runs: tie made before or after the aggregation, and either kind taken. The outcome must
    // depend on the kind alone, not on order.
    for (const bool tieFirst : {false, true}) {
        for (const int taken : {ZUV_LINK, ZUV_AGG}) {
            SCOPED_TRACE(std::string(tieFirst ? "tie first, " : "aggregation first, ") +
                         (taken == ZUV_LINK ? "tie taken" : "aggregation taken"));
            FixtureDatabase fixture;
            const ZuvUIdent holder = fixture.addEvent(L"holder");
            const ZuvUIdent event = fixture.addEvent(L"event");
            if (!tieFirst) fixture.aggregate(holder, event);
            const int relid = fixture.link(holder, event).getRelid();
            if (tieFirst) fixture.aggregate(holder, event);

            // The reference names the event with the connection kind to take, so dissociate has to
            // pick by kind between two references to the same target.
            ASSERT_TRUE(fixture.database().dissociate(holder.getLocalIdent(),
                                                      ZuvReference(event, taken)));
            const ZuvReferenceSpan left = fixture.database().getReferences(holder);
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(left[0].getCKind(), taken == ZUV_LINK ? ZUV_AGG : ZUV_LINK);
            // The event keeps its parent only when the tie, not the aggregation, was taken.
            EXPECT_EQ(fixture.object(event).getPOId().isValid(), taken == ZUV_LINK);
            const ZuvUIdent relation(fixture.dbid(), relid, ZUV_RELATION);
            // The relation made by the tie survives only when the aggregation was taken instead.
            EXPECT_EQ(fixture.database().findObjectQuietly(relation) != nullptr, taken == ZUV_AGG);
            // An empty string means the consistency check found nothing wrong.
            EXPECT_EQ(urdal::test::modelInconsistencies(fixture.database()), "");
        }
    }
}

// A removal that finds nothing to take answers false and leaves the
// database as saved: closing it must not ask to save what did not change.
TEST(DatabaseReferencesTest, ARemovalThatFindsNothingLeavesTheDatabaseUnmodified) {
    // The holder ties one person and aggregates one event.
    struct Held {
        // The body runs after every member initializer, so all objects exist before the tie and
        // the aggregation are made.
        Held() {
            fixture.link(holder, tied);
            fixture.aggregate(holder, child);
        }
        // Members initialize in declaration order, so both fixtures must come before the objects
        // that their add calls create.
        FixtureDatabase fixture{"home"};
        FixtureDatabase other{"other"};
        ZuvUIdent holder = fixture.addPerson(L"holder");
        ZuvUIdent tied = fixture.addPerson(L"tied");
        ZuvUIdent child = fixture.addEvent(L"child");
        ZuvUIdent loose = fixture.addPerson(L"loose");
        // Made in the second fixture, so its ident names another database.
        ZuvUIdent elsewhere = other.addPerson(L"elsewhere");
    };
    struct Case {
        const char* removal;
        std::function<bool(Held&)> remove;
    };
    // The unlinking of the reference of the connection kind from one of the
    // objects held to another.
    const auto unlinking = [](ZuvUIdent Held::*from, ZuvUIdent Held::*to, int kind) {
        return [=](Held& held) {
            return held.fixture.database().dissociate((held.*from).getLocalIdent(),
                                                      ZuvReference(held.*to, kind));
        };
    };
    // Every case targets something the holder does not hold under that kind, or a holder with no
    // references at all.
    const Case cases[] = {
        {"an unlinking of a tie the holder does not hold, beside one it holds",
         unlinking(&Held::holder, &Held::loose, ZUV_LINK)},
        {"an unlinking of a tie to what the holder aggregates",
         unlinking(&Held::holder, &Held::child, ZUV_LINK)},
        {"an unlinking of an aggregation of what the holder ties",
         unlinking(&Held::holder, &Held::tied, ZUV_AGG)},
        {"an unlinking by a holder that holds nothing",
         unlinking(&Held::loose, &Held::tied, ZUV_LINK)},
        {"a removal of the references to an object nobody holds",
         [](Held& held) {
             return held.fixture.database().removeReferencesTo(held.loose.getLocalIdent());
         }},
        {"a removal of the references to an object of another database nobody holds",
         [](Held& held) { return held.fixture.database().removeReferencesTo(held.elsewhere); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removal);
        Held held;
        ZuvDatabaseInstance& database = held.fixture.database();
        // Marking the database saved first lets the checks below catch any change the failed
        // removal might record.
        database.setSaved();
        const long changes = database.getChangeCount();

        EXPECT_FALSE(c.remove(held));
        EXPECT_FALSE(database.isModified());
        EXPECT_EQ(database.getChangeCount(), changes);
        // The holder still has both its tie and its aggregation.
        ASSERT_EQ(database.getReferences(held.holder).size(), 2u);
        EXPECT_EQ(urdal::test::modelInconsistencies(database), "");
    }
}

TEST(DatabaseReferencesTest, ARefusedReferenceChangesNothing) {
    urdal::test::CapturingSink sink;
    FixtureDatabase fixture;
    const ZuvUIdent event = fixture.addEvent(L"target");
    fixture.database().setSaved();
    ZuvReference reference(event, ZUV_LINK);
    // A holder of kind ZUV_DB is refused: addReference throws an int and reports one error to the
    // capturing sink.
    EXPECT_THROW(fixture.database().addReference(ZuvLocalIdent(1, ZUV_DB), reference, false), int);
    // No relid was assigned, so no relation was made before the refusal.
    EXPECT_FALSE(reference.hasRelid());
    EXPECT_TRUE(fixture.database().getReferenceMap().empty());
    EXPECT_TRUE(fixture.database().getReverseReferenceMap().empty());
    EXPECT_TRUE(fixture.database().getFolder(ZUV_TYPE_RELATION).getObjects().empty());
    EXPECT_FALSE(fixture.database().isModified());
    EXPECT_EQ(sink.errors.size(), 1u);
}

TEST(DatabaseReferencesTest, UndoingAReferenceToAnotherDatabaseLeavesLocalObjectsAlone) {
    FixtureDatabase local("local");
    FixtureDatabase remote("remote");
    const ZuvUIdent holder = local.addEvent(L"holder");
    const ZuvUIdent child = local.addEvent(L"child");
    local.aggregate(holder, child);
    // The remote event has the same kind and lid as the local child.
    const ZuvUIdent remoteEvent = remote.addEvent(L"r1");
    remote.addEvent(L"r2");
    ASSERT_EQ(remoteEvent.getLid(), 1);
    const ZuvUIdent sameLid = remote.addEvent(L"r3");
    ASSERT_EQ(sameLid.getLocalIdent(), ZuvUIdent(remote.dbid(), 3, ZUV_EVENT).getLocalIdent());
    const ZuvUIdent other = local.addEvent(L"other");
    ASSERT_EQ(other.getLocalIdent(), sameLid.getLocalIdent());
    const ZuvReference toRemote = local.aggregate(holder, sameLid);
    // Aggregating into the other database sets the remote object's parent to the local holder.
    EXPECT_EQ(remote.object(sameLid).getPOId(), holder);
    // other gets child as its parent directly, so the next check shows that dissociating the
    // remote twin did not touch it.
    local.object(other).setPOId(child);

    EXPECT_TRUE(local.database().dissociate(holder.getLocalIdent(), toRemote));
    EXPECT_EQ(local.object(other).getPOId(), child);
    EXPECT_EQ(remote.object(sameLid).getPOId(), ZuvUIdent());

    // Removing the local object's references leaves the one to the remote twin.
    local.aggregate(holder, sameLid);
    local.aggregate(child, other);
    // Takes child's reference to other. Holder keeps its first aggregation of child at index 0 and
    // the one to the remote twin at index 1.
    EXPECT_TRUE(local.database().removeReferencesTo(other.getLocalIdent()));
    ASSERT_EQ(local.database().getReferences(holder).size(), 2u);
    EXPECT_EQ(local.database().getReferences(holder).at(1).getDatabaseName(), "remote");
    EXPECT_TRUE(local.database().getReferences(child).empty());
    ZuvReferenceList mirrors;
    // getReferrers replaces the list's contents, so the same list can be reused for the second
    // query.
    local.database().getReferrers(mirrors, other);
    EXPECT_TRUE(mirrors.empty());
    local.database().getReferrers(mirrors, sameLid);
    EXPECT_EQ(mirrors.size(), 1u);
}

// A holder deleted last frees its lid, which the next object of its kind
// takes: that object must start without the holder's children and ties.
TEST(DatabaseReferencesTest, ADeletedHolderLeavesNothingToTheObjectThatTakesItsId) {
    for (const int kind : {ZUV_EVENT, ZUV_PERSON}) {
        SCOPED_TRACE(ZuvObjectKindName(kind));
        FixtureDatabase fixture;
        ZuvDatabaseInstance& database = fixture.database();
        // Child and tied come before the holder, so the holder is the last object of its kind
        // whichever kind it is.
        const ZuvUIdent child = fixture.addEvent(L"birth");
        const ZuvUIdent tied = fixture.addPerson(L"spouse");
        const auto addHolder = [&] {
            return kind == ZUV_EVENT ? fixture.addEvent(L"holder") : fixture.addPerson(L"holder");
        };
        const ZuvUIdent holder = addHolder();
        fixture.aggregate(holder, child);
        fixture.link(holder, tied);
        ASSERT_EQ(fixture.object(child).getPOId(), holder);

        database.deleteObject(holder, true);
        EXPECT_EQ(fixture.object(child).getPOId(), ZuvUIdent());
        // The tie's relation was deleted along with the holder.
        EXPECT_TRUE(database.getFolder(ZUV_TYPE_RELATION).getObjects().empty());
        for (const ZuvUIdent& target : {child, tied}) {
            ZuvReferenceList referrers;
            database.getReferrers(referrers, target);
            EXPECT_TRUE(referrers.empty()) << target;
        }
        // The freed lid is reused, so the new holder has the old one's ident and must start with
        // no references, no children and no mirrors.
        ASSERT_EQ(addHolder(), holder);
        EXPECT_TRUE(database.getReferences(holder).empty());
        EXPECT_EQ(fixture.object(child).getPOId(), ZuvUIdent());
        EXPECT_TRUE(database.getReferenceMap().empty());
        EXPECT_TRUE(database.getReverseReferenceMap().empty());
    }
}

// A tie made from the relation of a tie, which holds a wedding, and a tie to
// that first relation: undoing the first tie takes every relation that goes
// along, however deep, with the references to them, and the removal record
// lists them and what they left.
TEST(DatabaseReferencesTest, AnUndoneTieTakesTheRelationsThatGoAlongAndRecordsThem) {
    FixtureDatabase fixture;
    ZuvDatabaseInstance& database = fixture.database();
    const ZuvUIdent parent = fixture.addPerson(L"A");
    const ZuvUIdent child = fixture.addPerson(L"B");
    const ZuvUIdent spouse = fixture.addPerson(L"C");
    const ZuvUIdent other = fixture.addPerson(L"X");
    const ZuvUIdent wedding = fixture.addEvent(L"wedding", "1850");
    const ZuvReference tie = fixture.link(parent, child);
    // The first tie's relation is itself tied to the spouse, making a second relation, and that
    // second relation aggregates the wedding.
    const ZuvUIdent first(fixture.dbid(), tie.getRelid(), ZUV_RELATION);
    const ZuvUIdent second(fixture.dbid(), fixture.link(first, spouse).getRelid(), ZUV_RELATION);
    fixture.aggregate(second, wedding);
    // A third relation ties other to the first relation.
    const ZuvUIdent third(fixture.dbid(), fixture.link(other, first).getRelid(), ZUV_RELATION);
    // The removal record is only kept while a reader exists, so one must be alive before the
    // dissociation.
    const ZuvRemovalRecordReader reading;

    // Undoing parent's tie deletes the first relation. The second goes because the first held it,
    // and the third because it tied to the first. The wedding loses its parent.
    ASSERT_TRUE(database.dissociate(parent.getLocalIdent(), tie));
    EXPECT_TRUE(database.getFolder(ZUV_TYPE_RELATION).getObjects().empty());
    EXPECT_TRUE(database.getReferences(other).empty());
    EXPECT_FALSE(fixture.object(wedding).getPOId().isValid());
    EXPECT_EQ(urdal::test::modelInconsistencies(database), "");
    const ZuvRemovalRecord& record = database.getRemovalRecord();
    EXPECT_EQ(std::set<ZuvUIdent>(record.removed.begin(), record.removed.end()),
              (std::set<ZuvUIdent>{first, second, third}));
    const std::set<ZuvUIdent> untied(record.untied.begin(), record.untied.end());
    // Every object on either end of a removed reference is listed as untied.
    for (const ZuvUIdent& left : {parent, child, spouse, other, wedding}) {
        EXPECT_EQ(untied.count(left), 1u) << left;
    }
}

// A relation deleted with the references to it goes as UNLINK takes it: its
// tie goes along, so that no tie names it afterwards, whether or not it held
// an event. A second tie between the same two persons stays.
TEST(DatabaseReferencesTest, ADeletedRelationTakesItsTieAlong) {
    for (const bool holdsWedding : {false, true}) {
        SCOPED_TRACE(holdsWedding ? "holding a wedding" : "holding nothing");
        FixtureDatabase fixture;
        const ZuvRemovalRecordReader reading;
        ZuvDatabaseInstance& database = fixture.database();
        const ZuvUIdent husband = fixture.addPerson(L"A");
        const ZuvUIdent wife = fixture.addPerson(L"B");
        const ZuvUIdent wedding = fixture.addEvent(L"wedding", "1850");
        // Two ties between the same couple give two relations; only the second is deleted.
        const int kept = fixture.link(husband, wife).getRelid();
        const ZuvUIdent relation(fixture.dbid(), fixture.link(husband, wife).getRelid(),
                                 ZUV_RELATION);
        if (holdsWedding) fixture.aggregate(relation, wedding);
        // Clears what the setup's ties put in the record, so it holds only this deletion.
        database.clearRemovalRecord();

        database.deleteObject(relation, true);
        EXPECT_EQ(database.findObject(relation), nullptr);
        const ZuvReferenceSpan left = database.getReferences(husband);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].getRelid(), kept);
        ZuvReferenceList mirrors;
        database.getReferrers(mirrors, wife);
        ASSERT_EQ(mirrors.size(), 1u);
        EXPECT_EQ(mirrors[0].getRelid(), kept);
        // The wedding has no parent in both runs: either it was never aggregated or its holder is
        // gone.
        EXPECT_FALSE(fixture.object(wedding).getPOId().isValid());
        EXPECT_EQ(urdal::test::modelInconsistencies(database), "");
        const ZuvRemovalRecord& record = database.getRemovalRecord();
        EXPECT_EQ(record.removed, std::vector<ZuvUIdent>{relation});
        const std::set<ZuvUIdent> untied(record.untied.begin(), record.untied.end());
        EXPECT_EQ(untied.count(husband) + untied.count(wife), 2u);
        // The wedding is listed as untied only when the deleted relation had aggregated it.
        EXPECT_EQ(untied.count(wedding), holdsWedding ? 1u : 0u);
    }
}

// Removals made while no reader of the record is registered leave nothing
// in it, however many there are; while one is, it holds what they took
// until the last reader leaves or the database is cleared, in a database
// opened since as well.
TEST(DatabaseReferencesTest, TheRemovalRecordIsKeptOnlyWhileSomethingReadsIt) {
    FixtureDatabase fixture;
    const ZuvUIdent holder = fixture.addPerson(L"holder");
    // Each round adds an event, aggregates it under the holder, then deletes it. That is one
    // removed object and two untied ones, the holder and the event.
    const auto makeHookAndDelete = [](FixtureDatabase& in, const ZuvUIdent& under, int count) {
        for (int i = 0; i < count; ++i) {
            const ZuvUIdent event = in.addEvent(L"event");
            in.aggregate(under, event);
            in.database().deleteObject(event, true);
        }
    };
    // Twenty thousand removals with no reader leave the record empty instead of growing.
    makeHookAndDelete(fixture, holder, 20000);
    EXPECT_TRUE(fixture.database().getRemovalRecord().empty());
    {
        const ZuvRemovalRecordReader reading;
        FixtureDatabase opened("opened");
        const ZuvUIdent openedHolder = opened.addPerson(L"holder");
        {
            // The inner reader leaves at the end of this block, but the outer one still holds, so
            // the record is kept.
            const ZuvRemovalRecordReader another;
            makeHookAndDelete(fixture, holder, 3);
            makeHookAndDelete(opened, openedHolder, 1);
        }
        EXPECT_EQ(fixture.database().getRemovalRecord().removed.size(), 3u);
        // Three rounds at two untied objects each give six.
        EXPECT_EQ(fixture.database().getRemovalRecord().untied.size(), 6u);
        EXPECT_EQ(opened.database().getRemovalRecord().removed.size(), 1u);
        // Clearing the database empties its record even while a reader remains.
        opened.database().clear();
        EXPECT_TRUE(opened.database().getRemovalRecord().empty());
    }
    // The last reader has gone, so the record was dropped.
    EXPECT_TRUE(fixture.database().getRemovalRecord().empty());
}

TEST(DatabaseReferencesTest, ReferrersAreFiledUnderTheTargetsDatabase) {
    FixtureDatabase local("local");
    FixtureDatabase remote("remote");
    const ZuvUIdent holder = local.addEvent(L"holder");
    remote.addEvent(L"r1");
    const ZuvUIdent remoteTarget = remote.addEvent(L"r2");
    local.aggregate(holder, remoteTarget);
    // Made after the reference, with the remote target's kind and lid.
    const ZuvUIdent twin = local.addEvent(L"twin");
    ASSERT_EQ(twin.getLocalIdent(), remoteTarget.getLocalIdent());
    // The aggregation targeted the remote object, so the local twin has no parent.
    EXPECT_EQ(local.object(twin).getPOId(), ZuvUIdent());

    // Cross-checks the database's own referrer lookup against the group-wide collection, which
    // must find the same number.
    auto referrers = [&](const ZuvUIdent& target) {
        ZuvReferenceList mirrors;
        local.database().getReferrers(mirrors, target);
        ZuvSourcedReferenceList everyone;
        ZuvGetDatabaseGroup().collectReferencesTo(everyone, target, true);
        EXPECT_EQ(everyone.size(), mirrors.size());
        return mirrors.size();
    };
    EXPECT_EQ(referrers(twin), 0u);
    EXPECT_EQ(referrers(remoteTarget), 1u);

    // Renamed, the remote database keeps its referrers.
    remote.database().setUri("moved");
    EXPECT_TRUE(ZuvGetDatabaseGroup().renameDatabase("remote", "moved"));
    EXPECT_EQ(referrers(remoteTarget), 1u);
    EXPECT_EQ(referrers(twin), 0u);
}

TEST(DatabaseReferencesTest, CollectReferencesByKind) {
    urdal::test::SampleDatabase sample;
    ZuvDatabaseInstance& database = sample.fixture.database();
    struct Case {
        const char* name;
        int kind;
        bool exclude;
        size_t count;
    };
    // Kind 0 means every kind, and then exclude has no effect. With a kind, exclude keeps only
    // references not of that kind.
    const Case cases[] = {
        {"all", 0, false, 2},
        {"all, exclude ignored", 0, true, 2},
        {"events", ZUV_REF_EVENT, false, 2},
        {"not events", ZUV_REF_EVENT, true, 0},
        {"locations", ZUV_REF_LOC, false, 0},
        {"not locations", ZUV_REF_LOC, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZuvSourcedReferenceList found =
            database.collectReferences(sample.war.getLocalIdent(), c.kind, c.exclude, false);
        EXPECT_EQ(found.size(), c.count);
        for (const ZuvSourcedReference& reference : found) {
            // Every reference collected from war has war's object as its source.
            EXPECT_EQ(reference.getSource(), &sample.fixture.object(sample.war));
        }
    }
    // A lid with no object makes collectReferences throw an int.
    EXPECT_THROW(database.collectReferences(ZuvLocalIdent(99, ZUV_EVENT), 0, false, false), int);

    // Recursion follows aggregations into the targets' own references.
    const ZuvSourcedReferenceList deep =
        database.collectReferences(sample.memoir.getLocalIdent(), 0, false, true);
    ASSERT_EQ(deep.size(), 2u);
    EXPECT_EQ(deep[1].getSource(), &sample.fixture.object(sample.jean));
}

TEST(DatabaseReferencesTest, ReferrersByKind) {
    urdal::test::SampleDatabase sample;
    ZuvDatabaseInstance& database = sample.fixture.database();
    // The list starts with a stray entry so the next call can show it is replaced.
    ZuvReferenceList plain{ZuvReference("x", ZUV_REF_GIS, 1, ZUV_LINK)};
    database.getReferrers(plain, sample.battle, 0, false);
    EXPECT_EQ(plain.size(), 2u);  // replaced, not appended
    database.getReferrers(plain, sample.battle, ZUV_REF_PERSON, false);
    EXPECT_EQ(plain.size(), 3u);
    ZuvSourcedReferenceList sourced;
    database.getReferrers(sourced, sample.battle, ZUV_REF_EVENT, true);
    ASSERT_EQ(sourced.size(), 1u);
    // The referrer found this way carries no source object, only the referring event's lid.
    EXPECT_EQ(sourced[0].getSource(), nullptr);
    EXPECT_EQ(sourced[0].getId(), sample.war.getLid());
    ZuvSourcedReferenceList everyone;
    ZuvGetDatabaseGroup().collectReferencesTo(everyone, sample.battle, true);
    EXPECT_EQ(everyone.size(), 2u);
}

TEST(DatabaseReferencesTest, FindChildByNameAndRename) {
    urdal::test::SampleDatabase sample;
    ZuvDatabaseInstance& database = sample.fixture.database();
    EXPECT_EQ(database.findChildByName(sample.war, L"Truce"), sample.truce);
    // No child of war has that name, so an empty ident comes back.
    EXPECT_EQ(database.findChildByName(sample.war, L"Peace"), ZuvUIdent());
    // Renaming rewrites the database name stored in references and in relation links.
    EXPECT_TRUE(database.renameDatabase("sample", "renamed"));
    EXPECT_EQ(database.getReferences(sample.war).at(0).getDatabaseName(), "renamed");
    EXPECT_EQ(database.findObject(ZuvUIdent(sample.fixture.dbid(), 1, ZUV_RELATION))
                  ->getLink()
                  .getDatabaseName(),
              "renamed");
}

TEST(DatabaseReferencesTest, SortReferencesOfPersonsByTheTargetsStart) {
    FixtureDatabase fixture;
    const ZuvUIdent person = fixture.addPerson(L"p");
    const ZuvUIdent late = fixture.addEvent(L"late", "1950");
    // No object exists at lid 99, yet a reference to it can still be added and sorted.
    const ZuvUIdent missing(fixture.dbid(), 99, ZUV_EVENT);
    const ZuvUIdent early = fixture.addEvent(L"early", "1900");
    const ZuvUIdent tie = fixture.addEvent(L"tie", "1950");
    for (const ZuvUIdent& target : {late, missing, early, tie}) fixture.aggregate(person, target);
    auto order = [&] {
        std::vector<int> lids;
        for (const ZuvReference& reference : fixture.database().getReferences(person)) {
            lids.push_back(reference.getId());
        }
        return lids;
    };
    // Sorting by ZUV_REF_EVENT on the database leaves the order in which the references were
    // added.
    fixture.database().sortReferences(person.getLocalIdent(), ZUV_REF_EVENT);
    EXPECT_EQ(order(), (std::vector<int>{late.getLid(), 99, early.getLid(), tie.getLid()}));
    fixture.object(person).sortReferences(ZUV_REF_PERSON);
    // By target start: early (1900), then late (1950), then the missing target, then tie (1950),
    // which was added after late.
    EXPECT_EQ(order(), (std::vector<int>{early.getLid(), late.getLid(), 99, tie.getLid()}));
}

TEST(DatabaseReferencesTest, SortReferencesPlacesTimesOfTwoCalendarsOnOneTimeLine) {
    FixtureDatabase fixture;
    const ZuvUIdent person = fixture.addPerson(L"p");
    const HoursOfOneDay hours(fixture);
    // Added in reverse order, so the sort has to reorder times kept in two calendars onto one
    // line.
    for (const ZuvUIdent& target : {hours.afternoon, hours.noon, hours.morning}) {
        fixture.aggregate(person, target);
    }
    fixture.object(person).sortReferences(ZUV_REF_PERSON);
    std::vector<ZuvUIdent> order;
    for (const ZuvReference& reference : fixture.database().getReferences(person)) {
        order.push_back(reference.getUIdent(true));
    }
    EXPECT_EQ(order, (std::vector<ZuvUIdent>{hours.morning, hours.noon, hours.afternoon}));
}

TEST(DatabaseReferencesTest, ReachabilityAcrossDatabases) {
    FixtureDatabase first("first");
    FixtureDatabase second("second");
    const ZuvUIdent a = first.addEvent(L"a");
    const ZuvUIdent b = second.addEvent(L"b");
    const ZuvUIdent c = second.addEvent(L"c");
    first.aggregate(a, b);
    second.aggregate(b, c);
    // Answers 1 for a target reached through a direct reference.
    EXPECT_EQ(first.database().isReachable(a, b, false), 1);
    // Without recursion, c is not reached through b's own reference in the second database.
    EXPECT_EQ(first.database().isReachable(a, c, false), 0);
    EXPECT_EQ(first.database().isReachable(a, c, true), 1);
    // No reference names this ZUV_EVREF ident, so the answer is 0 even with recursion.
    EXPECT_EQ(first.database().isReachable(a, ZuvUIdent(second.dbid(), 2, ZUV_EVREF), true), 0);

    // A reference into no open database answers 2 before the later ones are seen.
    const ZuvUIdent d = first.addEvent(L"d");
    // The reference names a database no fixture opens, and it is added before d's aggregation of
    // a.
    ZuvReference closed("closed", ZUV_REF_EVENT, 1, ZUV_AGG);
    first.database().addReference(d.getLocalIdent(), closed, false);
    first.aggregate(d, a);
    // Reachability meets the reference to the closed database first and answers 2 without going on
    // to a.
    EXPECT_EQ(first.database().isReachable(d, a, false), 2);
}

}  // namespace
