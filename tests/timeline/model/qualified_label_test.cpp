/*
 * Checks that a label splits at its first " (" into a name and a qualifier only when the label
 * ends with ")", that the split overwrites both outputs and always reports success, and that
 * joining the parts rebuilds the label where the case says it does.
 */
#include "timeline/model/qualified_label.h"

#include <gtest/gtest.h>

namespace {

TEST(QualifiedLabelTest, SplitsAtTheFirstBlankParenthesisWhenTheLabelEndsWithOne) {
    struct Case {
        const wchar_t* label;
        const wchar_t* name;
        const wchar_t* qualifier;
        bool joinsBack;
    };
    const Case cases[] = {
        {L"Paris (France)", L"Paris", L"France", true},
        {L"Paris", L"Paris", L"", true},
        {L"Paris(France)", L"Paris(France)", L"", true},
        {L"A (b) (c)", L"A", L"b) (c", true},
        {L"Paris (France) x", L"Paris (France) x", L"", true},
        {L"A ()", L"A", L"", false},
        {L"", L"", L"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.label)));
        // Both outputs start as "stale" so each case shows the split overwrites them, including
        // the empty qualifier of a label with no parentheses.
        std::wstring qualifier = L"stale";
        std::wstring name = L"stale";
        EXPECT_TRUE(ZuvSplitQualifiedLabel(c.label, qualifier, name));
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(qualifier, c.qualifier);
        if (c.joinsBack) {
            EXPECT_EQ(ZuvJoinQualifiedLabel(qualifier, name), c.label);
        }
    }
}

}  // namespace
