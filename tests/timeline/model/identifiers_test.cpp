/*
 * Checks how a ZuvUIdent is read from "dbid:kind-name:lid" text, printed with toString and
 * operator<<, judged valid, ordered, and refused as an event LUID with a database id. It also
 * checks the kind table behind those forms: names, base kinds and name lookup. A text round trip
 * depends on that table, so a kind with no name reads back as the null identifier.
 */
#include "timeline/model/identifiers.h"

#include "support/capturing_sink.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Streams the value through its operator<<, giving the exact text a log line would show.
template <typename T>
std::string logForm(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

TEST(IdentifiersTest, TextFormsReadBackOrGiveTheNullIdentifier) {
    struct Case {
        const char* text;
        int dbid, kind, lid;
    };
    // Leading spaces before a number are accepted. A non-numeric db id or lid reads as 0 but keeps
    // the kind. A missing field, an unknown, empty or wrongly cased kind name, or the name "none"
    // gives the null identifier.
    const Case cases[] = {
        {"3:person:12", 3, ZUV_PERSON, 12},
        {"2:event:15", 2, ZUV_EVENT, 15},
        {"1:mobject:4", 1, ZUV_PICTURE, 4},
        {"7:gt:-2", 7, ZUV_GIS, -2},
        {" 4:relation: 9", 4, ZUV_RELATION, 9},
        {"x:event:y", 0, ZUV_EVENT, 0},
        {"3:person", 0, ZUV_NONE, 0},
        {"3", 0, ZUV_NONE, 0},
        {"", 0, ZUV_NONE, 0},
        {"3:none:12", 0, ZUV_NONE, 0},
        {"3:Event:12", 0, ZUV_NONE, 0},
        {"3::9", 0, ZUV_NONE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ZuvUIdent ident{std::string(c.text)};
        EXPECT_EQ(ident.getDbid(), c.dbid);
        EXPECT_EQ(ident.getKind(), c.kind);
        EXPECT_EQ(ident.getLid(), c.lid);
    }
    // The text above keeps its kind but is still invalid, because validity rests only on the ids.
    EXPECT_FALSE(ZuvUIdent(std::string("x:event:y")).isValid());
}

TEST(IdentifiersTest, PrintedTextReadsBackForNamedKinds) {
    // Tries each kind number from 0 to 30. An unnamed kind, or ZUV_NONE, prints as text that reads
    // back as the null identifier.
    for (int kind = 0; kind <= 30; ++kind) {
        SCOPED_TRACE(kind);
        // ZUV_EVENT_LUID is skipped because building it with a nonzero database id throws (see the
        // last test).
        if (kind == ZUV_EVENT_LUID) continue;
        const ZuvUIdent ident(2, 15, kind);
        const ZuvUIdent again(ident.toString());
        if (ZuvObjectKindName(kind).empty() || kind == ZUV_NONE) {
            EXPECT_EQ(again, ZuvUIdent());
        } else {
            EXPECT_EQ(again, ident);
        }
    }
    EXPECT_EQ(ZuvUIdent(2, 15, ZUV_EVENT).toString(), "2:event:15");
    // Reference kinds such as ZUV_LOCREF have an empty name, so the middle field is empty, and the
    // parser refuses that text.
    EXPECT_EQ(ZuvUIdent(3, 9, ZUV_LOCREF).toString(), "3::9");
}

TEST(IdentifiersTest, LogForms) {
    EXPECT_EQ(logForm(ZuvUIdent(2, 15, ZUV_EVENT)), "[dbid=2,lid=[15,kind=EVENT]]");
    EXPECT_EQ(logForm(ZuvUIdent()), "[dbid=0,lid=[0,kind=NONE]]");
    // An unnamed kind prints as its number. A named one prints upper-cased, with a hyphen kept as
    // in ANY-NONE.
    EXPECT_EQ(logForm(ZuvUIdent(1, 4, 19)), "[dbid=1,lid=[4,kind=19]]");
    EXPECT_EQ(logForm(ZuvUIdent(1, 4, ZUV_ANY_NONE)), "[dbid=1,lid=[4,kind=ANY-NONE]]");
    EXPECT_EQ(logForm(ZuvLocalIdent(8, ZUV_PICFOLDER)), "[8,kind=PICFOLDER]");
}

TEST(IdentifiersTest, ValidityIgnoresTheKind) {
    EXPECT_TRUE(ZuvUIdent(5, 3, ZUV_NONE).isValid());
    EXPECT_FALSE(ZuvUIdent(5, 0, ZUV_EVENT).isValid());
    EXPECT_FALSE(ZuvUIdent(0, 3, ZUV_EVENT).isValid());
    EXPECT_TRUE(ZuvLocalIdent(3, ZUV_NONE).isValid());
    // clear resets both the lid and the kind, so the result equals a default-built local
    // identifier.
    ZuvLocalIdent local(3, ZUV_EVENT);
    local.clear();
    EXPECT_EQ(local, ZuvLocalIdent());
}

TEST(IdentifiersTest, OrderedByDatabaseThenKindThenLocalIdAsSignedNumbers) {
    EXPECT_LT(ZuvUIdent(1, 1, ZUV_PERSON), ZuvUIdent(2, 1, ZUV_EVENT));
    // The kind is compared before the lid, so an event sorts ahead of a person even with a larger
    // lid. Ids compare as signed, so -1 precedes 1, and a dbid of -1 precedes 0.
    EXPECT_LT(ZuvUIdent(2, 9, ZUV_EVENT), ZuvUIdent(2, 1, ZUV_PERSON));
    EXPECT_LT(ZuvUIdent(2, -1, ZUV_EVENT), ZuvUIdent(2, 1, ZUV_EVENT));
    EXPECT_LT(ZuvUIdent(-1, 1, ZUV_EVENT), ZuvUIdent(0, 1, ZUV_EVENT));
    EXPECT_FALSE(ZuvUIdent(2, 1, ZUV_EVENT) < ZuvUIdent(2, 1, ZUV_EVENT));
    EXPECT_NE(ZuvUIdent(2, 1, ZUV_EVENT), ZuvUIdent(2, 1, ZUV_EVREF));
}

TEST(IdentifiersTest, KindTable) {
    struct Case {
        int kind;
        const char* name;
        int base;
        bool reference;
    };
    // Reference and folder kinds take the kind they point at as their base. Numbers with no table
    // entry (18, 99) are their own base and have no name.
    const Case cases[] = {
        {ZUV_NONE, "none", ZUV_NONE, false},
        {ZUV_DB, "database", ZUV_DB, false},
        {ZUV_EVENT_LUID, "", ZUV_EVENT, false},
        {ZUV_GIS, "gt", ZUV_GIS, false},
        {ZUV_PICTURE, "mobject", ZUV_PICTURE, false},
        {ZUV_PRSREF, "", ZUV_PERSON, true},
        {ZUV_PICREF, "", ZUV_PICTURE, true},
        {ZUV_LOCREF, "", ZUV_LOCATION, true},
        {ZUV_PRSFOLDER, "", ZUV_PERSON, false},
        {18, "", 18, false},
        {99, "", 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(ZuvObjectKindName(c.kind), c.name);
        EXPECT_EQ(ZuvObjectBaseKind(c.kind), c.base);
        // An LUID ident can't be built with a database id, so that row builds ZUV_EVREF instead
        // and skips the ident checks.
        const ZuvUIdent ident(1, 1, c.kind == ZUV_EVENT_LUID ? ZUV_EVREF : c.kind);
        if (c.kind != ZUV_EVENT_LUID) {
            EXPECT_EQ(ident.isReference(), c.reference);
            EXPECT_EQ(ident.isBaseKind(), c.kind == c.base);
        }
    }
    // The lookup is exact and case-sensitive, and "none" yields 0 just as an unknown name does.
    EXPECT_EQ(ZuvObjectKindFromName("any-none"), ZUV_ANY_NONE);
    EXPECT_EQ(ZuvObjectKindFromName("none"), 0);
    EXPECT_EQ(ZuvObjectKindFromName("Person"), 0);
    // ZuvObjectTypeName takes a type number rather than a kind, and gives empty text for 0, 9 and
    // -1.
    EXPECT_EQ(ZuvObjectTypeName(2), "event");
    EXPECT_EQ(ZuvObjectTypeName(5), "mobject");
    EXPECT_EQ(ZuvObjectTypeName(8), "gt");
    EXPECT_EQ(ZuvObjectTypeName(0), "");
    EXPECT_EQ(ZuvObjectTypeName(9), "");
    EXPECT_EQ(ZuvObjectTypeName(-1), "");
}

TEST(IdentifiersTest, LuidWithADatabaseIdIsRefused) {
    // The sink collects the error logged just before the int is thrown, so its text can be
    // checked.
    urdal::test::CapturingSink sink;
    EXPECT_THROW(ZuvUIdent(1, 7, ZUV_EVENT_LUID), int);
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0], "ZuvUIdent LUID must have a null dbid.");
}

}  // namespace
