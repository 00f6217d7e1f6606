/*
 * Tests for the GIS object types: kinds, layers and labels, line string geometry, and above all
 * containers and the entries they hold. An entry either owns its object or only refers to it, and
 * the tests track that flag through copying, assignment, cloning, reference resolution and
 * printing. `CountedLabel` counts destructions so the tests can see which objects a container
 * deletes. `objectLine` and `printed` rebuild the text that printing should produce.
 */
#include "gis/container.h"

#include "gis/line_string.h"
#include "gis/manifold.h"
#include "gis/node_label.h"
#include "gis/text.h"
#include "recording_visitor.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

// Counts its own destructions, so that the tests see what a container deletes.
class CountedLabel : public GISNodeLabel {
  public:
    // The counter must outlive every copy and clone, since each destructor writes through the
    // pointer.
    CountedLabel(int id, int* deaths) : deaths_(deaths) { setId(id); }
    CountedLabel(const CountedLabel&) = default;
    ~CountedLabel() override { ++*deaths_; }
    // Clones go through the copy constructor, so they share the counter, and container
    // assignment's clones are counted too.
    GISObject* clone() const override { return new CountedLabel(*this); }

  private:
    int* deaths_;
};

// Includes the object's address, so two objects with the same id still print differently.
std::string objectLine(const GISObject& object) {
    std::ostringstream line;
    line << "[GIS Object (" << object.getId() << ") ths=" << static_cast<const void*>(&object)
         << ", kind=" << object.getKind() << "]";
    return line.str();
}

template <typename Printable>
std::string printed(const Printable& printable) {
    std::ostringstream out;
    out << printable;
    return out.str();
}

// Text is kind 1 on layer 0 with no label. A node label takes its layer from the constructor (3).
// A manifold starts on layer -1 with the label it was built with. The legend numbers match these
// kinds.
TEST(GISObjectTest, KindsLayersAndLabels) {
    GISNodeLabel label(GISPoint(1, 2), 3);
    label.setLabel(L"Paris");
    GISManifold manifold(L"region");
    const GISText text(GISPoint(0, 0), L"words");
    struct Case {
        const GISObject* object;
        int kind;
        int layer;
        std::wstring label;
    };
    const Case kCases[] = {
        {&text, 1, 0, L""},
        {&label, 6, 3, L"Paris"},
        {&manifold, 7, -1, L"region"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.object->getKind(), c.kind);
        EXPECT_EQ(c.object->getLayer(), c.layer);
        EXPECT_EQ(c.object->getLabel(), c.label);
    }
    // Text ignores setLabel and setLayer, keeping an empty label and layer 0.
    GISText mutableText = text;
    mutableText.setLabel(L"ignored");
    mutableText.setLayer(4);
    EXPECT_EQ(mutableText.getLabel(), L"");
    EXPECT_EQ(mutableText.getLayer(), 0);

    std::ostringstream legend;
    GISPrintKindLegend(legend);
    EXPECT_EQ(legend.str(),
              "0: NONE, 1: TEXT, 2: CHAIN(RU), 3: RING, 4: STRING(LS), 5: NODE(NE), "
              "6: NODE LABEL(NL), 7: MANIFOLD(MF)");
}

// With no points the ends default to the origin. With one point the line is a point with a valid
// point box, but accept draws nothing.
TEST(GISLineStringTest, SegmentsBoundsAndEnds) {
    GISLineString line;
    EXPECT_EQ(line.getFirstPoint(), GISPoint(0, 0));
    EXPECT_EQ(line.getLastSegment().getFirst(), GISPoint(0, 0));
    line.addPoint(GISPoint(1, 1));
    EXPECT_TRUE(line.isPoint());
    EXPECT_EQ(line.getChord().getSecond(), GISPoint(0, 0));
    GISBoundingBox box;
    line.getBounds(box);
    EXPECT_TRUE(box.isValid() && box.isPoint());
    RecordingVisitor single;
    line.accept(&single, 0, 0);
    EXPECT_TRUE(single.calls.empty());

    // The last segment runs backwards, from the last point (4,5) to the one before it (4,1). The
    // chord ends at the last point. Accept draws one segment per consecutive pair.
    line.addPoint(GISPoint(4, 1));
    line.addPoint(GISPoint(4, 5));
    EXPECT_FALSE(line.isPoint());
    EXPECT_EQ(line.getFirstSegment().getSecond(), GISPoint(4, 1));
    EXPECT_EQ(line.getLastSegment().getFirst(), GISPoint(4, 5));
    EXPECT_EQ(line.getLastSegment().getSecond(), GISPoint(4, 1));
    EXPECT_EQ(line.getChord().getSecond(), GISPoint(4, 5));
    line.getBounds(box);
    EXPECT_EQ(box.getMin(), GISPoint(1, 1));
    EXPECT_EQ(box.getMax(), GISPoint(4, 5));

    RecordingVisitor visitor;
    line.accept(&visitor, 7, 0);
    EXPECT_EQ(visitor.calls,
              (std::vector<std::string>{"segment ((1,1)(4,1))", "segment ((4,1)(4,5))"}));

    // With false the three points are appended to the seeded one (4 in all). With true they
    // replace the list (3).
    GISPointList points{GISPoint(9, 9)};
    line.getPoints(points, false);
    EXPECT_EQ(points.size(), 4u);
    line.getPoints(points, true);
    EXPECT_EQ(points.size(), 3u);

    // Assignment copies the points but leaves the target's id at 8.
    GISLineString target;
    target.setId(8);
    target = line;
    EXPECT_EQ(target.getId(), 8);
    EXPECT_EQ(target.getPointList(), line.getPointList());
}

// getBounds resets the given box, so an empty container leaves it invalid even though it started
// with corners.
TEST(GISContainerTest, EmptyContainer) {
    GISContainer container;
    GISBoundingBox box(GISPoint(1, 1), GISPoint(2, 2));
    container.getBounds(box);
    EXPECT_FALSE(box.isValid());
    EXPECT_FALSE(container.isPoint());
    EXPECT_EQ(container.getLayer(), -1);
    EXPECT_EQ(printed(container), "[GIS Container: " + objectLine(container) + " layer=-1, #0]");
}

// An owned entry prints as "=>" on a new, two-space-indented line. A referenced entry prints as
// "->", and an empty one as "->null". A manifold's label does not appear in its printed form, and
// "kind=" appears only once.
TEST(GISContainerTest, PrintsEntriesIndented) {
    GISContainer container;
    auto* label = new GISNodeLabel;
    label->setId(5);
    container.addObject(label, true);
    EXPECT_EQ(printed(container), "[GIS Container: " + objectLine(container) +
                                      " layer=-1, #1\n  =>  " + objectLine(*label) + "]");
    GISContainerEntry reference(label, false);
    EXPECT_EQ(printed(reference), "->" + objectLine(*label));
    EXPECT_EQ(printed(GISContainerEntry()), "->null");

    GISManifold manifold(L"hidden");
    EXPECT_EQ(printed(manifold).find("hidden"), std::string::npos);
    EXPECT_EQ(printed(manifold).rfind("kind=7"), printed(manifold).find("kind="));
}

// Trace of deaths: destroying the copy deletes nothing (0) because its entries only refer.
// Assignment first deletes the target's own label 3 (1), then clones both source entries as owned.
// Those clones die with `assigned` (3). The source deletes first and second last (5).
TEST(GISContainerTest, CopyRefersAndAssignmentClones) {
    int deaths = 0;
    auto* first = new CountedLabel(1, &deaths);
    auto* second = new CountedLabel(2, &deaths);
    {
        GISContainer source;
        source.addObject(first, true);
        source.addObject(second, true);
        {
            const GISContainer copy(source);
            ASSERT_EQ(copy.getCount(), 2);
            EXPECT_FALSE(copy.getEntries().front().isOwned());
            EXPECT_EQ(copy.getEntries().front().getObject(), first);
        }
        EXPECT_EQ(deaths, 0);
        {
            GISContainer assigned;
            assigned.addObject(new CountedLabel(3, &deaths), true);
            assigned = source;
            EXPECT_EQ(deaths, 1);
            ASSERT_EQ(assigned.getCount(), 2);
            EXPECT_TRUE(assigned.getEntries().front().isOwned());
            EXPECT_NE(assigned.getEntries().front().getObject(), first);
            EXPECT_EQ(assigned.getEntries().back().getId(), 2);
        }
        EXPECT_EQ(deaths, 3);
        EXPECT_EQ(first->getId(), 1);
    }
    EXPECT_EQ(deaths, 5);
}

// Both the id and the kind must match.
TEST(GISContainerTest, FindObjectMatchesIdAndKind) {
    GISContainer container;
    auto* label = new GISNodeLabel;
    label->setId(5);
    container.addObject(label, true);
    EXPECT_EQ(container.findObject(5, GIS_STRING), nullptr);
    EXPECT_EQ(container.findObject(5, GIS_NODE_LABEL), label);
}

// Resolution walks entries in order and stops at id 2, which is missing from the map, returning
// false. Entry 3 keeps its old object even though the map has a replacement, and entries stay
// non-owned.
TEST(GISContainerTest, ResolveStopsAtTheFirstMissingReference) {
    GISNodeLabel oldFirst, oldThird, newFirst, newThird;
    GISLineString oldSecond;
    oldFirst.setId(1);
    oldSecond.setId(2);
    oldThird.setId(3);
    GISContainer container;
    container.addObject(&oldFirst, false);
    container.addObject(&oldSecond, false);
    container.addObject(&oldThird, false);
    GISObjectMap map{{{1, GIS_NODE_LABEL}, &newFirst}, {{3, GIS_NODE_LABEL}, &newThird}};
    EXPECT_FALSE(container.resolveReferences(map));
    auto entry = container.getEntries().begin();
    EXPECT_EQ((entry++)->getObject(), &newFirst);
    EXPECT_EQ((entry++)->getObject(), &oldSecond);
    EXPECT_EQ(entry->getObject(), &oldThird);
    EXPECT_FALSE(entry->isOwned());
}

// The label is on layer 2, so it is drawn when layer 2 is asked for and skipped for layer 1. Once
// the container's own layer is 3, asking for layer 2 draws nothing even though the label is on 2.
TEST(GISContainerTest, AcceptHonoursTheLayer) {
    GISContainer container;
    auto* label = new GISNodeLabel(GISPoint(1, 2), 2);
    label->setLabel(L"Lyon");
    container.addObject(label, true);

    RecordingVisitor allLayers;
    container.accept(&allLayers, 2, 9);
    EXPECT_EQ(allLayers.texts, std::vector<std::wstring>{L"text 0 1,2 Lyon"});
    RecordingVisitor otherLayer;
    container.accept(&otherLayer, 1, 0);
    EXPECT_TRUE(otherLayer.texts.empty());

    container.setLayer(3);
    RecordingVisitor wrongContainerLayer;
    container.accept(&wrongContainerLayer, 2, 0);
    EXPECT_TRUE(wrongContainerLayer.texts.empty());
}

// One node label makes the container a point. Adding text at (-3,5) makes the box span both
// objects' coordinates.
TEST(GISContainerTest, BoundsAndPoint) {
    GISContainer container;
    container.addObject(new GISNodeLabel(GISPoint(1, 2), 0), true);
    EXPECT_TRUE(container.isPoint());
    container.addObject(new GISText(GISPoint(-3, 5), L"t"), true);
    EXPECT_FALSE(container.isPoint());
    GISBoundingBox box;
    container.getBounds(box);
    EXPECT_EQ(box.getMin(), GISPoint(-3, 2));
    EXPECT_EQ(box.getMax(), GISPoint(1, 5));
}

// Only the first release reports that ownership was held. An empty entry gives null from
// peekObject, but getObject throws an int.
TEST(GISContainerEntryTest, OwnershipAndMissingObject) {
    GISNodeLabel label;
    GISContainerEntry entry(&label, true);
    EXPECT_TRUE(entry.releaseOwnership());
    EXPECT_FALSE(entry.releaseOwnership());
    EXPECT_EQ(entry.getKind(), GIS_NODE_LABEL);
    const GISContainerEntry empty;
    EXPECT_EQ(empty.peekObject(), nullptr);
    EXPECT_THROW(empty.getObject(), int);
}

// Copying keeps the label but only refers to the entries. Assignment copies the label and layer
// and clones the entries as owned. A clone keeps kind and label.
TEST(GISManifoldTest, CopyAndAssignment) {
    GISManifold source(L"area");
    source.setLayer(2);
    source.addObject(new GISNodeLabel(GISPoint(1, 1), 2), true);
    const GISManifold copy(source);
    EXPECT_EQ(copy.getLabel(), L"area");
    EXPECT_FALSE(copy.getEntries().front().isOwned());

    GISManifold assigned;
    assigned = source;
    EXPECT_EQ(assigned.getLabel(), L"area");
    EXPECT_EQ(assigned.getLayer(), 2);
    EXPECT_TRUE(assigned.getEntries().front().isOwned());

    std::unique_ptr<GISObject> clone(source.clone());
    EXPECT_EQ(clone->getKind(), GIS_MANIFOLD);
    EXPECT_EQ(clone->getLabel(), L"area");
}

}  // namespace
