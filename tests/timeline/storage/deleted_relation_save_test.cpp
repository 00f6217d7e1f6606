#include "native_read_support.h"
#include "timeline/support/model_consistency.h"

#include "timeline/storage/native_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace urdal::test {
namespace {

// A relation deleted, with or without the wedding it held, leaves nothing
// that names it to a save: read back, the model holds together and only the
// other tie between the two persons is there.
TEST(DeletedRelationSaveTest, NoTieNamesADeletedRelationAfterASaveAndARead) {
    for (const bool holdsWedding : {false, true}) {
        SCOPED_TRACE(holdsWedding ? "holding a wedding" : "holding nothing");
        TempDir folder;
        int kept = 0;
        {
            FixtureDatabase built("built");
            const ZuvUIdent husband = built.addPerson(L"A");
            const ZuvUIdent wife = built.addPerson(L"B");
            const ZuvUIdent wedding = built.addEvent(L"wedding", "1850");
            const ZuvUIdent relation(built.dbid(), built.link(husband, wife).getRelid(),
                                     ZUV_RELATION);
            kept = built.link(husband, wife).getRelid();
            if (holdsWedding) built.aggregate(relation, wedding);
            built.database().deleteObject(relation, true);
            ASSERT_TRUE(
                ZuvWriteDatabase(built.database(), false, (folder.path() / "saved.udx").string()));
        }
        NativeRead read;
        ASSERT_TRUE(read.read(folder.read("saved.udx")));
        EXPECT_EQ(modelInconsistencies(read.database()), "");
        std::vector<int> relids;
        for (const auto& [holder, list] : read.database().getReferenceMap()) {
            for (const ZuvReference& reference : list.items()) {
                if (reference.hasRelid()) relids.push_back(reference.getRelid());
            }
        }
        EXPECT_EQ(relids, std::vector<int>{kept});
    }
}

}  // namespace
}  // namespace urdal::test
