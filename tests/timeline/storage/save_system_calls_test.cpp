#include "saved_database.h"

#include "support/system_calls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace urdal::test {
namespace {

namespace fs = std::filesystem;

std::string listed(const std::vector<long>& calls) {
    std::string list;
    for (const long call : calls) list += std::to_string(call) + " ";
    return list;
}

// The own save and the autosave of a database that an earlier save left on
// disk look at its path once, whose folders each cost a call where a save
// asks about them again for every question: the save's calls stay within
// their figure however deep the file lies.
TEST(SaveSystemCallsTest, TheOwnSaveAndTheAutosaveStayWithinTheirCallsAtAnyDepth) {
    struct Case {
        const char* save;
        std::size_t most;
        bool (*run)(SavedDatabase& saved);
    };
    const Case kCases[] = {
        {"the own save", 61, [](SavedDatabase& saved) { return saved.save(); }},
        {"the autosave", 50,
         [](SavedDatabase& saved) {
             saved.database().setNew(false);
             saved.database().setModified();
             return autosave(saved);
         }},
    };
    for (const Case& c : kCases) {
        for (const char* below : {"a", "a/b/c/d/e/f"}) {
            SCOPED_TRACE(std::string(c.save) + " of a file in " + below);
            SavedDatabase saved;
            const fs::path folder = saved.folder.path() / below;
            fs::create_directories(folder);
            saved.database().setPath((folder / "db.udx").string());
            ASSERT_TRUE(saved.save());
            saved.rename(L"second");
            const TracedCalls traced = traceSystemCalls([&saved, &c] { return c.run(saved); });
            if (!traced.traced) GTEST_SKIP() << "the system lets no process trace another";
            EXPECT_TRUE(traced.answered);
            EXPECT_LE(traced.calls.size(), c.most) << listed(traced.calls);
            EXPECT_GT(traced.calls.size(), 10u) << listed(traced.calls);
        }
    }
}

}  // namespace
}  // namespace urdal::test
