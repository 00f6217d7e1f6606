// Parents, links and references read from a file may loop; every walk over
// them ends.
#include "timeline/model/visited_set.h"
#include "timeline/support/fixture_database.h"

#include <gtest/gtest.h>

namespace {

using urdal::test::FixtureDatabase;

// A database whose first `size` events each aggregate the next and the last
// the first, so that parents, links and references all loop.
class CycleTest : public testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        for (int i = 0; i < GetParam(); ++i) {
            // Event i is dated 1900 + i and named "e" followed by i.
            events.push_back(fixture.addEvent(L"e" + std::to_wstring(i), std::to_string(1900 + i)));
        }
        for (int i = 0; i < GetParam(); ++i) {
            // The modulo makes the last event point back to the first, which closes the loop.
            const ZuvUIdent& next = events[(i + 1) % GetParam()];
            fixture.aggregate(events[i], next);
            // Each link goes to the next event in this same database, so following links loops as
            // well.
            fixture.object(events[i]).setLink(fixture.uri(), next.getLid());
            fixture.object(events[i]).setAutoSize(true, false);
        }
    }

    FixtureDatabase fixture;
    std::vector<ZuvUIdent> events;
};

TEST_P(CycleTest, ParentChainsEnd) {
    ZuvObject& first = fixture.object(events[0]);
    // Walking up from e0 passes e(n-1) and so on down to e1, and the next step would reach e0
    // again. For both sizes, 2 and 3, the root is therefore e1.
    ZuvObject* root = first.getRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getOId(), events[1]);
    // Nothing is checked after these calls: reaching the end at all shows that both auto-size
    // passes stopped on the looping chain.
    first.autoSize(true, false);
    fixture.database().autoSize();
}

TEST_P(CycleTest, LinkChainsEndWithTheNameOfTheObjectThatLoopsBack) {
    // The links go e0 to e1 to e2 and back to e0. With three events the walk stops at e2, whose
    // link leads back to the start, and its name "e2" is the answer.
    EXPECT_EQ(fixture.object(events[0]).getName(0), L"e" + std::to_wstring(GetParam() - 1));
}

TEST_P(CycleTest, ReferenceWalksVisitEachObjectOnce) {
    const ZuvSourcedReferenceList all =
        fixture.database().collectReferences(events[0].getLocalIdent(), 0, false, true);
    // Collecting from e0 goes round the loop once and yields each of the GetParam() events a
    // single time.
    EXPECT_EQ(all.size(), static_cast<size_t>(GetParam()));
    const ZuvUIdent outside(fixture.dbid(), 99, ZUV_EVENT);
    // Lid 99 is not part of the loop, so it cannot be reached (0), while the last event can (1).
    EXPECT_EQ(fixture.database().isReachable(events[0], outside, true), 0);
    EXPECT_EQ(fixture.database().isReachable(events[0], events.back(), true), 1);
}

INSTANTIATE_TEST_SUITE_P(TwoAndThreeObjects, CycleTest, testing::Values(2, 3));

TEST(VisitedSetTest, AnswersTrueOnlyOnTheFirstVisit) {
    ZuvVisitedSet visited;
    EXPECT_TRUE(visited.visit(ZuvUIdent(1, 2, ZUV_EVENT)));
    // The kind is part of the identity: the same dbid and lid under ZUV_PERSON is a separate first
    // visit.
    EXPECT_TRUE(visited.visit(ZuvUIdent(1, 2, ZUV_PERSON)));
    EXPECT_FALSE(visited.visit(ZuvUIdent(1, 2, ZUV_EVENT)));
    EXPECT_TRUE(visited.contains(ZuvUIdent(1, 2, ZUV_PERSON)));
    EXPECT_FALSE(visited.contains(ZuvUIdent(2, 2, ZUV_PERSON)));
}

}  // namespace
