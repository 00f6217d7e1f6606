/*
 * Tests for a GIS database instance: a top-level container plus manifolds keyed by number, an id
 * and a modified flag. Most tests cover `merge` and copy assignment. These must produce objects
 * independent of the source and renumber colliding ids and manifold keys. References inside chains
 * and manifolds must be redirected to the new copies. `reachable` gathers every object an
 * instance's containers reach, so tests can check that no object is shared after the source is
 * destroyed; the source's set is taken before destruction and only addresses are compared.
 */
#include "gis/db_instance.h"

#include "base/output_stream.h"
#include "gis/chain.h"
#include "gis/line_string.h"
#include "gis/node_label.h"
#include "gis/text.h"
#include "support/capturing_sink.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <set>
#include <sstream>

namespace {

// The point (id,id) is on layer 0. The caller owns the label until it is added to something.
GISNodeLabel* nodeLabel(int id) {
    auto* label = new GISNodeLabel(GISPoint(id, id), 0);
    label->setId(id);
    return label;
}

// Two points, (id,0) and (0,id), so the first point reveals the id.
GISLineString* lineString(int id) {
    auto* line = new GISLineString;
    line->setId(id);
    line->addPoint(GISPoint(id, 0));
    line->addPoint(GISPoint(0, id));
    return line;
}

// Pairs each entry's id with its kind in container order; kinds appear numerically in the expected
// lists (4 string, 6 node label, 2 chain).
std::vector<GISObjectKey> keysOf(const GISContainer& container) {
    std::vector<GISObjectKey> keys;
    for (const GISContainerEntry& entry : container.getEntries()) {
        keys.emplace_back(entry.getId(), entry.getKind());
    }
    return keys;
}

// Keys in the map's iteration order.
std::vector<int> manifoldKeys(const GISDbInstance& instance) {
    std::vector<int> keys;
    for (const auto& [key, manifold] : instance.getManifolds()) keys.push_back(key);
    return keys;
}

// Every object that the instance's containers reach, owned or referenced.
void reach(const GISContainer& container, std::set<const GISObject*>& objects) {
    for (const GISContainerEntry& entry : container.getEntries()) {
        // An object already seen is skipped along with its children, so a string shared by a chain
        // and a manifold is visited once.
        if (!objects.insert(entry.getObject()).second) continue;
        if (const auto* inner = dynamic_cast<const GISContainer*>(entry.getObject())) {
            reach(*inner, objects);
        }
    }
}

// Covers the top container and every manifold, which can own objects the top container never
// reaches.
std::set<const GISObject*> reachable(const GISDbInstance& instance) {
    std::set<const GISObject*> objects;
    reach(instance.getContainer(), objects);
    for (const auto& [key, manifold] : instance.getManifolds()) reach(manifold, objects);
    return objects;
}

// A new instance has id 1 and is unmodified. Printing writes the kind legend, the header, the
// container and an empty manifold section.
TEST(GISDbInstanceTest, NewInstancePrintsEmpty) {
    const GISDbInstance instance;
    EXPECT_EQ(instance.getId(), 1);
    EXPECT_FALSE(instance.isModified());
    std::ostringstream container;
    container << instance.getContainer();
    std::ostringstream out;
    out << instance;
    EXPECT_EQ(out.str(),
              "0: NONE, 1: TEXT, 2: CHAIN(RU), 3: RING, 4: STRING(LS), 5: NODE(NE), "
              "6: NODE LABEL(NL), 7: MANIFOLD(MF)\n[GIS Database (1)]\n-- Container:\n" +
                  container.str() + "\n-- Manifolds:\n");
    EXPECT_NE(container.str().find(" layer=-1, #0]"), std::string::npos);
}

TEST(GISDbInstanceTest, PrintsManifoldsByKey) {
    GISDbInstance instance;
    instance.getOrCreateManifold(4).setLabel(L"x");
    std::ostringstream manifold;
    manifold << instance.getManifold(4);
    std::ostringstream out;
    out << instance;
    EXPECT_NE(out.str().find("-- Manifolds:\nMF4: " + manifold.str() + "\n"), std::string::npos);
}

// Dumping to an inactive stream writes nothing.
TEST(GISDbInstanceTest, DumpWritesOnlyOnAnActiveStream) {
    VwOstream stream;
    std::ostringstream target;
    stream.setStream(&target);
    const GISDbInstance instance;
    instance.dump(stream);
    EXPECT_EQ(target.str(), "");
    stream.activate();
    instance.dump(stream);
    EXPECT_NE(target.str().find("[GIS Database (1)]"), std::string::npos);
}

// newManifold returns 1 on an empty map and one past the highest key otherwise: with keys 2 and 7
// it returns 8. A new manifold has id 0 and layer -1, and creating manifolds leaves the modified
// flag unset.
TEST(GISDbInstanceTest, ManifoldKeys) {
    GISDbInstance instance;
    EXPECT_EQ(instance.newManifold(), 1);
    instance.getManifolds().clear();
    instance.getOrCreateManifold(2);
    instance.getOrCreateManifold(7);
    EXPECT_EQ(instance.newManifold(), 8);
    EXPECT_EQ(instance.getManifold(8).getId(), 0);
    EXPECT_EQ(instance.getManifold(8).getLayer(), -1);
    EXPECT_FALSE(instance.isModified());
}

// A missing key is reported to the error sink before an int is thrown.
TEST(GISDbInstanceTest, MissingManifoldIsReportedAndThrown) {
    urdal::test::CapturingSink sink;
    GISDbInstance instance;
    EXPECT_THROW(instance.getManifold(3), int);
    EXPECT_EQ(sink.errors,
              std::vector<std::string>{"GISDbInstance: No manifold for given identifier."});
}

// clear empties the container and manifolds but keeps the id and the modified flag.
TEST(GISDbInstanceTest, ClearKeepsIdAndFlag) {
    GISDbInstance instance;
    instance.setId(5);
    instance.addObject(nodeLabel(1));
    instance.newManifold();
    instance.setModified();
    instance.clear();
    EXPECT_EQ(instance.getContainer().getCount(), 0);
    EXPECT_TRUE(instance.getManifolds().empty());
    EXPECT_EQ(instance.getId(), 5);
    EXPECT_TRUE(instance.isModified());
}

// The copy constructor shares the source's objects as references, so the copy must not outlive the
// source.
TEST(GISDbInstanceTest, CopyRefersToTheSourceObjects) {
    GISDbInstance source;
    GISLineString* line = lineString(5);
    source.addObject(line);
    source.getOrCreateManifold(1).addObject(line, false);
    source.setModified();

    const GISDbInstance copy(source);
    EXPECT_TRUE(copy.isModified());
    EXPECT_EQ(copy.getContainer().getEntries().front().getObject(), line);
    EXPECT_FALSE(copy.getContainer().getEntries().front().isOwned());
}

TEST(GISDbInstanceTest, AssignedInstanceOutlivesItsSource) {
    auto source = std::make_unique<GISDbInstance>();
    GISLineString* line = lineString(5);
    source->addObject(line);
    auto* chain = new GISChain;
    chain->setId(2);
    chain->addObject(line, false);
    source->addObject(chain);
    GISManifold& manifold = source->getOrCreateManifold(3);
    manifold.addObject(line, false);
    manifold.addObject(chain, false);
    manifold.addObject(nodeLabel(7), true);
    source->setId(4);
    source->setModified();

    GISDbInstance assigned;
    assigned.addObject(lineString(9));
    assigned = *source;
    const std::set<const GISObject*> sourceObjects = reachable(*source);
    source.reset();

    EXPECT_TRUE(assigned.isModified());
    EXPECT_EQ(assigned.getId(), 4);
    EXPECT_EQ(keysOf(assigned.getContainer()),
              (std::vector<GISObjectKey>{{5, GIS_STRING}, {2, GIS_CHAIN}}));
    for (const GISObject* object : reachable(assigned)) EXPECT_EQ(sourceObjects.count(object), 0u);
    const GISObject* copiedLine = assigned.getContainer().findObject(5, GIS_STRING);
    const GISObject* copiedChain = assigned.getContainer().findObject(2, GIS_CHAIN);
    const GISManifold& copiedManifold = assigned.getManifold(3);
    EXPECT_EQ(copiedManifold.getEntries().front().getObject(), copiedLine);
    EXPECT_EQ(std::next(copiedManifold.getEntries().begin())->getObject(), copiedChain);
    // Printing walks every entry: with the source gone, a stale one would be read.
    std::ostringstream printed;
    printed << assigned;
    EXPECT_NE(printed.str().find("MF3: "), std::string::npos);
}

// Ids are renumbered per kind, and only on a collision. Case 1: their label 1 collides with mine
// and becomes 2, while their string 1 is free because mine is 3. Case 2: their label 3 is kept and
// raises the highest label id to 3, so their colliding label 1 becomes 4. Their objects follow
// mine in their own order.
TEST(GISDbInstanceTest, MergeRenumbersCollidingIds) {
    struct Case {
        const char* name;
        std::vector<GISObject* (*)()> mine;
        std::vector<GISObject* (*)()> theirs;
        std::vector<GISObjectKey> merged;
    };
    const Case kCases[] = {
        {"colliding node label, free line string",
         {[]() -> GISObject* { return nodeLabel(1); },
          []() -> GISObject* { return lineString(3); }},
         {[]() -> GISObject* { return nodeLabel(1); },
          []() -> GISObject* { return lineString(1); }},
         {{1, 6}, {3, 4}, {2, 6}, {1, 4}}},
        {"kept id raises the highest",
         {[]() -> GISObject* { return nodeLabel(1); }, []() -> GISObject* { return nodeLabel(2); }},
         {[]() -> GISObject* { return nodeLabel(3); }, []() -> GISObject* { return nodeLabel(1); }},
         {{1, 6}, {2, 6}, {3, 6}, {4, 6}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        GISDbInstance mine, theirs;
        for (auto make : c.mine) mine.addObject(make());
        for (auto make : c.theirs) theirs.addObject(make());
        EXPECT_TRUE(mine.merge(theirs));
        EXPECT_TRUE(mine.isModified());
        EXPECT_EQ(keysOf(mine.getContainer()), c.merged);
    }
}

// Their manifold keys 1 and 2 are renumbered only on a collision. With {1,2} they become 3 and 4.
// With {2,3}, 1 stays free and 2 moves past the highest key, to 4. Each merged manifold's id is
// set to its new key, and mine stay as they were.
TEST(GISDbInstanceTest, MergeFindsFreeManifoldKeys) {
    struct Case {
        std::vector<int> mine;
        std::vector<int> merged;
    };
    const Case kCases[] = {
        {{1, 2}, {1, 2, 3, 4}},
        {{2, 3}, {1, 2, 3, 4}},
    };
    for (const Case& c : kCases) {
        GISDbInstance mine, theirs;
        for (int key : c.mine) mine.getOrCreateManifold(key).setLabel(L"mine");
        theirs.getOrCreateManifold(1).setLabel(L"one");
        theirs.getOrCreateManifold(2).setLabel(L"two");
        mine.merge(theirs);
        EXPECT_EQ(manifoldKeys(mine), c.merged);
        int mineCount = 0;
        for (const auto& [key, manifold] : mine.getManifolds()) {
            if (manifold.getLabel() == L"mine") {
                ++mineCount;
            } else {
                EXPECT_EQ(manifold.getId(), key);
            }
        }
        EXPECT_EQ(mineCount, 2);
    }
}

// Their string 5 collides with mine and, since mine's highest string id is 8, becomes 9. Their
// chain and manifold must then point at that copy, and the manifold's owned text is copied too.
TEST(GISDbInstanceTest, MergedManifoldsAndChainsReferToTheCopies) {
    GISDbInstance mine;
    mine.addObject(lineString(5));
    mine.addObject(lineString(8));

    auto theirs = std::make_unique<GISDbInstance>();
    GISLineString* five = lineString(5);
    theirs->addObject(five);
    auto* chain = new GISChain;
    chain->setId(2);
    chain->addObject(five, false);
    theirs->addObject(chain);
    GISManifold& manifold = theirs->getOrCreateManifold(1);
    manifold.setLabel(L"river");
    manifold.addObject(five, false);
    manifold.addObject(chain, false);
    manifold.addObject(new GISText(GISPoint(1, 2), L"owned text"), true);

    mine.merge(*theirs);
    const std::set<const GISObject*> theirObjects = reachable(*theirs);
    theirs.reset();

    const GISObject* copiedFive = mine.getContainer().findObject(9, GIS_STRING);
    ASSERT_NE(copiedFive, nullptr);
    const auto& copiedChain =
        dynamic_cast<const GISChain&>(*mine.getContainer().findObject(2, GIS_CHAIN));
    EXPECT_EQ(copiedChain.getEntries().front().getObject(), copiedFive);
    const GISManifold& merged = mine.getManifold(1);
    EXPECT_EQ(merged.getLabel(), L"river");
    auto entry = merged.getEntries().begin();
    EXPECT_EQ((entry++)->getObject(), copiedFive);
    EXPECT_EQ((entry++)->getObject(), &copiedChain);
    EXPECT_EQ(dynamic_cast<const GISText&>(*entry->getObject()).getText(), L"owned text");
    for (const GISObject* object : reachable(mine)) EXPECT_EQ(theirObjects.count(object), 0u);
}

// The string is owned only by the chain, and the label only by the first manifold, yet both are
// copied. The second manifold's references are redirected to those copies: the chain's first point
// (4,0) and ids 6 and 4 show it.
TEST(GISDbInstanceTest, MergeCopiesWhatTheOtherOnlyReachesThroughItsContainers) {
    auto theirs = std::make_unique<GISDbInstance>();
    auto* chain = new GISChain;
    GISLineString* ownedByChain = lineString(4);
    chain->addObject(ownedByChain, true);
    theirs->addObject(chain);
    GISManifold& first = theirs->getOrCreateManifold(1);
    GISNodeLabel* ownedByManifold = nodeLabel(6);
    first.addObject(ownedByManifold, true);
    GISManifold& second = theirs->getOrCreateManifold(2);
    second.addObject(ownedByManifold, false);
    second.addObject(ownedByChain, false);

    GISDbInstance mine;
    mine.merge(*theirs);
    const std::set<const GISObject*> theirObjects = reachable(*theirs);
    theirs.reset();

    for (const GISObject* object : reachable(mine)) EXPECT_EQ(theirObjects.count(object), 0u);
    const auto& copiedChain =
        dynamic_cast<const GISChain&>(*mine.getContainer().getEntries().front().getObject());
    EXPECT_EQ(copiedChain.getFirstPoint(), GISPoint(4, 0));
    const GISManifold& copiedSecond = mine.getManifold(2);
    EXPECT_EQ(copiedSecond.getEntries().front().getObject()->getId(), 6);
    EXPECT_EQ(copiedSecond.getEntries().back().getObject()->getId(), 4);
}

// Only the merge run while output is activated writes the report. It gives the highest id per
// kind, kind 4 (string) at 2 and kind 6 (label) at 4, and traces the merge on standard output.
// Both stream buffers are restored before any assertion runs.
TEST(GISDbInstanceTest, MergeReportsTheHighestIdsWhileTheErrorStreamIsActive) {
    GISDbInstance mine;
    mine.addObject(nodeLabel(4));
    mine.addObject(lineString(2));
    std::ostringstream report;
    std::streambuf* standardError = std::cerr.rdbuf(report.rdbuf());
    mine.merge(GISDbInstance());
    VwIoActivate(true);
    std::ostringstream trace;
    std::streambuf* standardOutput = std::cout.rdbuf(trace.rdbuf());
    mine.merge(GISDbInstance());
    VwIoActivate(false);
    std::cout.rdbuf(standardOutput);
    std::cerr.rdbuf(standardError);
    std::ostringstream legend;
    GISPrintKindLegend(legend);
    EXPECT_EQ(report.str(), legend.str() + "\nUsed ids:\nLast used ids:\n4 => 2\n6 => 4\n");
    EXPECT_NE(trace.str().find("> \"GISDbInstance::merge\"() ["), std::string::npos);
}

// The instance is copied once, not again over the entries it gains. String 3 becomes 4, chain 0
// becomes 1 and manifold key 1 becomes 2. The copied chain and manifold refer to those copies.
TEST(GISDbInstanceTest, MergingAnInstanceIntoItselfCopiesItOnce) {
    GISDbInstance instance;
    GISLineString* line = lineString(3);
    instance.addObject(line);
    auto* chain = new GISChain;
    chain->addObject(line, false);
    instance.addObject(chain);
    instance.getOrCreateManifold(1).addObject(chain, false);
    instance.merge(instance);
    EXPECT_EQ(keysOf(instance.getContainer()),
              (std::vector<GISObjectKey>{{3, 4}, {0, 2}, {4, 4}, {1, 2}}));
    EXPECT_EQ(manifoldKeys(instance), (std::vector<int>{1, 2}));
    const GISObject* copiedChain = instance.getContainer().findObject(1, GIS_CHAIN);
    EXPECT_EQ(instance.getManifold(2).getEntries().front().getObject(), copiedChain);
    EXPECT_EQ(dynamic_cast<const GISChain&>(*copiedChain).getEntries().front().getObject(),
              instance.getContainer().findObject(4, GIS_STRING));
}

// Merging an empty instance changes nothing printable but still marks the target modified.
TEST(GISDbInstanceTest, MergingAnEmptyInstanceOnlyMarksModified) {
    GISDbInstance mine;
    mine.addObject(nodeLabel(1));
    mine.newManifold();
    std::ostringstream before;
    before << mine;
    mine.merge(GISDbInstance());
    std::ostringstream after;
    after << mine;
    EXPECT_EQ(after.str(), before.str());
    EXPECT_TRUE(mine.isModified());
}

}  // namespace
