/*
 * Checks how filter operators are looked up by name and how each one compares an attribute
 * pattern, always passed first to evaluate, with a filter pattern passed second. Text operators
 * cover exact, negated, wildcard and case-insensitive matching across several scripts. Date
 * operators order times, identifier operators compare object identifiers, and the last test shows
 * how pattern setters switch the kind without clearing the other stored values.
 */
#include "timeline/model/filter_operators.h"

#include "dates/time_value.h"
#include "timeline/model/filter_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The eleven names the first test expects byName to find and getName to return unchanged.
const char* const kNames[] = {"equals",    "not equals",  "like",       "like-ic",
                              "before",    "after",       "located",    "located-at",
                              "linked-to", "linked-from", "exif-equals"};

TEST(FilterOperatorTest, OperatorsAreFoundByTheirExactName) {
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ZuvFilterOperator::byName(name)->getName(), name);
    }
    // A different case, the empty name, a near miss and a trailing space all return the very same
    // operator as "equals", so lookup is exact and any unknown name falls back to "equals" rather
    // than null.
    for (const char* other : {"Before", "", "equal", "like "}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(ZuvFilterOperator::byName(other), ZuvFilterOperator::byName("equals"));
    }
}

TEST(FilterOperatorTest, TextOperators) {
    struct Case {
        const char* op;
        const char* attribute;
        const char* pattern;
        bool expected;
    };
    const Case cases[] = {
        {"equals", "Paris", "Paris", true},     {"equals", "paris", "Paris", false},
        {"not equals", "paris", "Paris", true}, {"not equals", "Paris", "Paris", false},
        {"like", "abc", "a*c", true},           {"like", "ac", "a*c", true},
        {"like", "abd", "a*c", false},          {"like", "Abc", "a*c", false},
        {"like", "abc", "a?c", true},           {"like", "anything", "", true},
        {"like-ic", "ABC", "a*C", true},        {"like-ic", "ÉTÉ", "été", true},
        {"like", "René", "Ren?", true},         {"like", "René", "Ren??", false},
        {"like", "René", "R*é", true},          {"like", "René", "RENÉ", false},
        {"like", "a€b", "a?b", true},           {"like", "日本", "??", true},
        {"like-ic", "RENÉ", "ren?", true},      {"like-ic", "Ελλάδα", "ΕΛΛ*", true},
        {"like-ic", "МОСКВА", "моск?а", true},  {"like-ic", "Łódź", "łÓdŹ", true},
        {"exif-equals", "x", "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.attribute + " " + c.pattern);
        // The attribute comes first and the pattern second, so "like" treats only the second
        // argument as the wildcard text.
        EXPECT_EQ(
            ZuvFilterOperator::byName(c.op)->evaluate(ZuvFilterPattern(std::string(c.attribute)),
                                                      ZuvFilterPattern(std::string(c.pattern))),
            c.expected);
    }
}

TEST(FilterOperatorTest, DateOperatorsNeedAValidAttributeDate) {
    const ZuvFilterPattern early(ZuvTime(1900, ZuvTimeModifier::MOD_NONE));
    const ZuvFilterPattern late(ZuvTime(1950, ZuvTimeModifier::MOD_NONE));
    // Braces are needed here, because with parentheses this line would declare a function.
    const ZuvFilterPattern invalid{ZuvTime()};
    const ZuvFilterOperator* before = ZuvFilterOperator::byName("before");
    const ZuvFilterOperator* after = ZuvFilterOperator::byName("after");
    EXPECT_TRUE(before->evaluate(early, late));
    EXPECT_FALSE(before->evaluate(late, early));
    EXPECT_TRUE(after->evaluate(late, early));
    EXPECT_FALSE(after->evaluate(early, late));
    // An invalid attribute date makes both operators false whatever the pattern, even an equally
    // invalid one.
    for (const ZuvFilterPattern* pattern : {&early, &late, &invalid}) {
        EXPECT_FALSE(before->evaluate(invalid, *pattern));
        EXPECT_FALSE(after->evaluate(invalid, *pattern));
    }
    // A century begins with its first year, whatever its stored number says.
    const ZuvFilterPattern century20(
        ZuvTime(20, 0, ZuvTimePrecision::DATE_CENTURY, ZuvTimeModifier::MOD_NONE, nullptr));
    // The year 1900 falls before the twentieth century begins and 1950 falls inside it, so the
    // stored 20 is not compared as a plain year.
    EXPECT_FALSE(before->evaluate(century20, early));
    EXPECT_TRUE(after->evaluate(century20, early));
    EXPECT_TRUE(before->evaluate(century20, late));
    EXPECT_FALSE(after->evaluate(century20, late));
}

// Each operator matches only an identical identifier: the same numbers with a different kind do
// not match, and two empty patterns match each other.
TEST(FilterOperatorTest, IdentifierOperatorsCompareIdentifiersWhateverTheKinds) {
    const ZuvFilterPattern none;
    const ZuvFilterPattern place(ZuvUIdent(1, 4, ZUV_LOCATION));
    const ZuvFilterPattern event(ZuvUIdent(1, 4, ZUV_EVENT));
    for (const char* name : {"located", "linked-to", "linked-from", "located-at"}) {
        SCOPED_TRACE(name);
        const ZuvFilterOperator* op = ZuvFilterOperator::byName(name);
        EXPECT_TRUE(op->evaluate(none, none));
        EXPECT_TRUE(op->evaluate(event, event));
        EXPECT_FALSE(op->evaluate(place, event));
        // A location that no open database holds reaches nothing else.
        EXPECT_FALSE(op->evaluate(event, place));
    }
    // Texts of patterns that hold dates compare as empty texts.
    EXPECT_TRUE(ZuvFilterOperator::byName("equals")->evaluate(
        ZuvFilterPattern(ZuvTime(1900, ZuvTimeModifier::MOD_NONE)), none));
}

// A fresh pattern has kind NONE. The text set earlier stays readable in both narrow and wide form
// after setObject, and the object stays readable after setDate.
TEST(FilterPatternTest, SettersChangeTheKindAndKeepTheOtherMembers) {
    ZuvFilterPattern pattern;
    EXPECT_EQ(pattern.getKind(), ZuvFilterPattern::NONE);
    pattern.setText(std::string("Été"));
    pattern.setObject(ZuvUIdent(2, 3, ZUV_PERSON));
    EXPECT_EQ(pattern.getKind(), ZuvFilterPattern::OBJECT);
    EXPECT_EQ(pattern.getWideText(), L"Été");
    EXPECT_EQ(pattern.getText(), "Été");
    pattern.setDate(ZuvTime(1900, ZuvTimeModifier::MOD_NONE));
    EXPECT_EQ(pattern.getKind(), ZuvFilterPattern::DATE);
    EXPECT_EQ(pattern.getObject(), ZuvUIdent(2, 3, ZUV_PERSON));
}

}  // namespace
