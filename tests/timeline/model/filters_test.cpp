/*
 * Runs the basic filters made by ZuvCreateBasicFilter and the filter groups against a sample
 * database. "strict" tests only the given object, "childs" searches its aggregated children, and
 * "relation" and "relation-from" follow links in either direction. match returns the object that
 * satisfied the filter, or nullptr. ZuvGetFilterAttribute turns an object's property into the
 * pattern that operators compare, and further tests cover the EXIF attributes and how the creation
 * function settles algorithm names.
 */
#include "timeline/model/filters.h"

#include "dates/event_time.h"
#include "dates/time_printer.h"
#include "timeline/model/filter_operators.h"
#include "timeline/model/media_object.h"
#include "timeline/model/object.h"
#include "timeline/model/property_manager.h"
#include "timeline/support/fixture_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using urdal::test::SampleDatabase;

// Resolves the operator by name, so an unknown name becomes "equals", and takes ownership of the
// raw pointer that ZuvCreateBasicFilter returns.
std::unique_ptr<ZuvBasicFilter> filter(const char* algorithm, const char* property, const char* op,
                                       const ZuvFilterPattern& pattern) {
    return std::unique_ptr<ZuvBasicFilter>(
        ZuvCreateBasicFilter(algorithm, property, ZuvFilterOperator::byName(op), pattern));
}

ZuvFilterPattern text(const char* value) { return ZuvFilterPattern(std::string(value)); }

class FiltersTest : public ::testing::Test {
  protected:
    // Points into the fixture, so the pointer is valid only while this test's sample lives.
    ZuvObject* object(const ZuvUIdent& ident) { return &sample.fixture.object(ident); }

    // gtest builds a new fixture for each test, so the aggregations added by the cycle test do not
    // leak into the others.
    SampleDatabase sample;
};

TEST_F(FiltersTest, StrictTestsTheObjectAndChildsAlsoItsAggregatedChildren) {
    const auto strict = filter("strict", "event.name", "equals", text("Battle"));
    const auto childs = filter("childs", "event.name", "equals", text("Battle"));
    EXPECT_EQ(strict->match(object(sample.battle), false), object(sample.battle));
    EXPECT_EQ(strict->match(object(sample.war), false), nullptr);
    EXPECT_EQ(childs->match(object(sample.war), false), object(sample.battle));
    // With true, "childs" tests only the war itself, whose name is not "Battle".
    EXPECT_EQ(childs->match(object(sample.war), true), nullptr);
    EXPECT_EQ(childs->match(nullptr, false), nullptr);

    // Both children are events: the first in reference order answers.
    const auto events = filter("childs", "event.kind", "equals", text("event.kind::event"));
    // With false, the search goes to the children and returns the battle even though the war
    // itself is also an event. With true, only the war is tested.
    EXPECT_EQ(events->match(object(sample.war), false), object(sample.battle));
    EXPECT_EQ(events->match(object(sample.war), true), object(sample.war));
}

TEST_F(FiltersTest, AttributesOfObjects) {
    ZuvObject* battle = object(sample.battle);
    // Property values are returned as paths: "class" gives "class::monument", while "sub-class"
    // nests under its class as "class::monument::castle".
    battle->getProperties().set("class", ZuvPropertyValue("monument", false, true, false), true);
    battle->getProperties().set("sub-class", ZuvPropertyValue("castle", false, true, false), true);
    battle->setWhen(EventTime("[1900;1910]"));
    struct Case {
        const char* name;
        const wchar_t* text;
    };
    const Case cases[] = {{"event.name", L"Battle"},
                          {"event.kind", L"event.kind::event"},
                          {"class", L"class::monument"},
                          {"sub-class", L"class::monument::castle"},
                          {"colour", L""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZuvFilterPattern attribute;
        ZuvGetFilterAttribute(battle, c.name, attribute);
        EXPECT_EQ(attribute.getKind(), ZuvFilterPattern::TEXT);
        EXPECT_EQ(attribute.getWideText(), c.text);
    }
    ZuvFilterPattern first;
    ZuvFilterPattern last;
    // The range [1900;1910] yields its first second, at the start of 1900, and its last second, at
    // the end of 1910.
    ZuvGetFilterAttribute(battle, "event.date.first", first);
    ZuvGetFilterAttribute(battle, "event.date.last", last);
    EXPECT_EQ(first.getKind(), ZuvFilterPattern::DATE);
    EXPECT_EQ(first.getDate(), ZuvTime("1900-01-01 00:00:00", "YYYY-MM-DD HH24:MI:SS",
                                       ZuvTimeModifier::MOD_NONE, nullptr));
    EXPECT_EQ(last.getDate(), ZuvTime("1910-12-31 23:59:59", "YYYY-MM-DD HH24:MI:SS",
                                      ZuvTimeModifier::MOD_NONE, nullptr));

    const auto castle = filter("strict", "sub-class", "like", text("class::*::castle"));
    EXPECT_EQ(castle->match(battle, false), battle);
    // getText splits a three-part class path into the "cl" and "scl" pairs, the wildcard included.
    // A two-part path gives the empty text, and the property name plays no part.
    EXPECT_EQ(castle->getText(), "cl=*&scl=castle");
    EXPECT_EQ(filter("strict", "x", "like", text("class::castle"))->getText(), "");
    EXPECT_EQ(filter("strict", "x", "like", text("class::monument::castle"))->getText(),
              "cl=monument&scl=castle");

    ZuvFilterPattern untouched(std::string("kept"));
    // A null object leaves the pattern as it was.
    ZuvGetFilterAttribute(nullptr, "event.name", untouched);
    EXPECT_EQ(untouched.getText(), "kept");
}

TEST_F(FiltersTest, RelationFiltersFollowLinksEitherWay) {
    // The property is ignored and the operator is "not equals", yet a link to the battle still
    // matches, so the result follows from the link and the pattern's identifier alone.
    const auto linksToBattle =
        filter("relation", "ignored", "not equals", ZuvFilterPattern(sample.battle));
    EXPECT_EQ(linksToBattle->match(object(sample.jean), true), object(sample.jean));
    EXPECT_EQ(linksToBattle->match(object(sample.truce), true), nullptr);
    // Memoir aggregates Jean, who links to the battle.
    EXPECT_EQ(linksToBattle->match(object(sample.memoir), false), object(sample.jean));

    const auto linkedFromJean =
        filter("relation-from", "ignored", "not equals", ZuvFilterPattern(sample.jean));
    EXPECT_EQ(linkedFromJean->match(object(sample.battle), true), object(sample.battle));
    EXPECT_EQ(linkedFromJean->match(object(sample.war), false), object(sample.battle));
    EXPECT_EQ(linkedFromJean->match(object(sample.truce), false), nullptr);
}

TEST_F(FiltersTest, Groups) {
    ZuvFilterGroup orGroup(false, false);
    // An empty group matches nothing.
    EXPECT_EQ(orGroup.match(object(sample.war), false), nullptr);

    ZuvFilterGroup andGroup(true, true);
    andGroup.addFilter(
        VwRefPtr<ZuvFilter>(filter("childs", "event.name", "equals", text("Battle")).release()));
    andGroup.addFilter(VwRefPtr<ZuvFilter>(
        filter("strict", "event.kind", "equals", text("event.kind::event")).release()));
    // The battle, a child of the war, satisfies both filters, so the group returns it. The truce
    // fails the "Battle" name test.
    EXPECT_EQ(andGroup.match(object(sample.war), false), object(sample.battle));
    EXPECT_EQ(andGroup.match(object(sample.truce), false), nullptr);

    orGroup.addFilter(
        VwRefPtr<ZuvFilter>(filter("strict", "event.name", "equals", text("Truce")).release()));
    EXPECT_EQ(orGroup.match(object(sample.war), false), object(sample.truce));
    // Once the group is strict, it no longer searches the war's children, and the war itself is
    // not named "Truce".
    orGroup.setStrict(true);
    EXPECT_EQ(orGroup.match(object(sample.war), false), nullptr);
}

// Files may hold cycles of aggregations: every walk tries each object once.
TEST_F(FiltersTest, CyclesOfAggregationsEnd) {
    const ZuvUIdent first = sample.fixture.addEvent(L"First");
    const ZuvUIdent second = sample.fixture.addEvent(L"Second");
    const ZuvUIdent third = sample.fixture.addEvent(L"Third");
    // The aggregations build the loops first→second→first and truce→first→second→third→truce, and
    // the truce is already reached from the war.
    sample.fixture.aggregate(first, second);
    sample.fixture.aggregate(second, first);
    sample.fixture.aggregate(sample.truce, first);
    sample.fixture.aggregate(second, third);
    sample.fixture.aggregate(third, sample.truce);

    const auto nothing = filter("childs", "event.name", "equals", text("Nobody"));
    const auto third_ = filter("childs", "event.name", "equals", text("Third"));
    ZuvFilterGroup group(false, false);
    group.addFilter(
        VwRefPtr<ZuvFilter>(filter("strict", "event.name", "equals", text("Nobody")).release()));
    for (const ZuvUIdent& start : {first, second, third, sample.war}) {
        EXPECT_EQ(nothing->match(object(start), false), nullptr);
        EXPECT_EQ(group.match(object(start), false), nullptr);
        for (const char* algorithm : {"relation", "relation-from"}) {
            // An empty identifier pattern is never satisfied by any link, so each walk must end
            // without a match.
            EXPECT_EQ(filter(algorithm, "", "equals", ZuvFilterPattern(ZuvUIdent()))
                          ->match(object(start), false),
                      nullptr);
        }
    }
    // The name "Third" is reached from the war through the path truce, first, second, third.
    EXPECT_EQ(third_->match(object(sample.war), false), object(third));
}

// EXIF tags are read from the picture's own file; a file without metadata
// gives the empty text, and an object that is no picture has no such tag.
TEST_F(FiltersTest, ExifAttributesComeFromThePictureFile) {
    // The class goes into the shared property manager, so it is removed at the end. EXPECT
    // failures do not stop the test, so the removal still runs.
    ZuvPropertyClassMap& classes = ZuvPropertyManager::instance()->getClasses();
    classes.add("Model", ZuvPropertyClass(99, 2, true, false, false, "exif", ZUV_PROPERTY_EXIF));
    // The folder does not exist, so the picture has no metadata to read.
    MObject picture(1, 0, "/nonexistent-folder/picture.jpg");
    ZuvFilterPattern attribute;
    ZuvGetFilterAttribute(&picture, "Model", attribute);
    EXPECT_EQ(attribute.getKind(), ZuvFilterPattern::TEXT);
    EXPECT_EQ(attribute.getText(), "");
    ZuvFilterPattern untouched;
    ZuvGetFilterAttribute(object(sample.battle), "Model", untouched);
    EXPECT_EQ(untouched.getKind(), ZuvFilterPattern::NONE);
    classes.remove("Model");
}

// Unknown or differently cased algorithm names become "childs". After creation, setAlgorithm and
// setOperation leave the values unchanged, while setProperty takes effect and the pattern is kept.
TEST(FilterCreationTest, AlgorithmsByExactNameAndFixedOperators) {
    struct Case {
        const char* requested;
        const char* made;
    };
    const Case cases[] = {{"childs", "childs"},     {"strict", "strict"},
                          {"relation", "relation"}, {"relation-from", "relation-from"},
                          {"Childs", "childs"},     {"unknown", "childs"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        const auto made = filter(c.requested, "event.name", "like", text("a*"));
        EXPECT_EQ(made->getAlgorithm(), c.made);
        made->setAlgorithm("strict");
        made->setOperation("equals");
        EXPECT_EQ(made->getAlgorithm(), c.made);
        EXPECT_EQ(made->getOperation(), "like");
        made->setProperty("event.kind");
        EXPECT_EQ(made->getProperty(), "event.kind");
        EXPECT_EQ(made->getPattern().getText(), "a*");
    }
}

}  // namespace
