// Open views against views laid out afresh, after batches of random edits
// made as a front end makes them. The suite runs a few seeds; more run with
// URDAL_VIEW_SEEDS=<first>:<count> (bench/follow_view_random.sh).
#include "tests/timeline/model/fixture_database.h"
#include "tests/timeline/views/overview_cache_support.h"
#include "tests/timeline/views/random_view_edits.h"
#include "timeline/model/application.h"
#include "timeline/model/filter_operators.h"
#include "timeline/model/filters.h"
#include "timeline/views/overview_cache_follower.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace urdal::test {
namespace {

constexpr int kBatches = 40;
constexpr int kEditsPerBatch = 6;

struct ViewSetting {
    int criterion;
    const char* freeFilter;
};

// Every sort order, and free filters on dates and on conditions. The
// conditions are "A", names holding an "a", and "R", objects holding an "r"
// or holding something that does, whose date is then that of what matched.
const ViewSetting kViews[] = {
    {ZUV_SORT_NONE, ""},       {ZUV_SORT_DATE, ""},      {ZUV_SORT_DATE, "r"},
    {ZUV_SORT_CONDITION, ""},  {ZUV_SORT_COND_DATE, ""}, {ZUV_SORT_COND_DATE, "e"},
    {ZUV_SORT_CONDITION, "i"},
};

VwRefPtr<ZuvFilter> nameFilter(const std::wstring& text, bool descend) {
    const ZuvFilterOperator* like = ZuvFilterOperator::byName("like-ic");
    const ZuvFilterPattern pattern(L"*" + text + L"*");
    if (descend) return VwRefPtr<ZuvFilter>(new ZuvChildsFilter("event.name", like, pattern));
    return VwRefPtr<ZuvFilter>(new ZuvStrictFilter("event.name", like, pattern));
}

class ViewFollowsEditsTest : public OverviewCacheFixture {
  protected:
    void SetUp() override {
        OverviewCacheFixture::SetUp();
        application().clearPending();
        application().addListener(&follower, true);
    }
    void TearDown() override {
        application().removeListener(&follower);
        application().clearPending();
        OverviewCacheFixture::TearDown();
    }
    static ZuvApplication& application() { return *ZuvApplication::getInstance(0); }
    static ZuvOVCache& cache(int number) {
        return ZuvOVCacheRepository::getInstance()->create(ZuvViewKey("evv", number));
    }

    static void openViews() {
        workspace().addFilter("A", nameFilter(L"a", false));
        workspace().addFilter("R", nameFilter(L"r", true));
        for (int number = 1; number <= static_cast<int>(std::size(kViews)); ++number) {
            for (const char* condition : {"A", "R"}) {
                record("evv", number)
                    .getProfile()
                    .addSkin(ZuvSkin(ZuvSkinKey(condition, 0), ZuvColor(1, 2, 3)));
            }
            cache(number).setSortCriterion(kViews[number - 1].criterion);
            cache(number).setFreeFilter(kViews[number - 1].freeFilter);
            cache(number).remap(ZuvGetDatabaseGroup());
        }
    }

    // The first view that differs from a fresh one, 0 when none does.
    static int firstDrifted() {
        for (int number = 1; number <= static_cast<int>(std::size(kViews)); ++number) {
            ZuvOVCache fresh(ZuvViewKey("evv", number));
            fresh.remap(ZuvGetDatabaseGroup());
            const std::vector<std::string> expected = viewShape(fresh);
            const std::vector<std::string> open = viewShape(cache(number));
            if (expected.size() < 2) ADD_FAILURE() << "a fresh view wrote nothing";
            if (open != expected) {
                std::string text;
                for (const std::string& line : open) text += "  " + line + "\n";
                text += " fresh:\n";
                for (const std::string& line : expected) text += "  " + line + "\n";
                ADD_FAILURE() << "open view:\n" << text;
                return number;
            }
        }
        return 0;
    }

    // False, with what led to it, when a view drifts from its model.
    bool runSeed(unsigned seed) {
        workspace().clear();
        ZuvOVCacheRepository::releaseInstance();
        FixtureDatabase fixture("random");
        RandomViewEdits edits(fixture, seed);
        for (int batch = 0; batch < 4; ++batch) edits.runBatch(kEditsPerBatch);
        openViews();
        bool same = true;
        for (int batch = 0; batch < kBatches && same; ++batch) {
            edits.runBatch(kEditsPerBatch);
            const int drifted = firstDrifted();
            if (drifted != 0) {
                std::string log;
                for (const std::string& line : edits.getLog()) log += "  " + line + "\n";
                ADD_FAILURE() << "seed " << seed << ", batch " << batch << ": view " << drifted
                              << " drifted after\n"
                              << log;
                same = false;
            }
        }
        ZuvOVCacheRepository::releaseInstance();
        return same;
    }

    ZuvOVCacheFollower follower;
};

TEST_F(ViewFollowsEditsTest, OpenViewsEqualFreshViewsAfterRandomEdits) {
    unsigned first = 1;
    unsigned count = 4;
    if (const char* seeds = std::getenv("URDAL_VIEW_SEEDS")) {
        std::sscanf(seeds, "%u:%u", &first, &count);
    }
    int drifted = 0;
    for (unsigned seed = first; seed < first + count && drifted < 3; ++seed) {
        if (!runSeed(seed)) ++drifted;
    }
    std::printf("seeds %u to %u, %d drifted\n", first, first + count - 1, drifted);
}

}  // namespace
}  // namespace urdal::test
