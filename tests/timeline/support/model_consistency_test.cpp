/*
 * Plants one fault at a time in a fresh SampleDatabase and checks that modelInconsistencies names
 * it. Each case first asserts that the untouched sample reports nothing. It then applies its plant
 * function and looks for the expected text in the report, printing the whole report on failure.
 * The expected texts are fragments of the checker's lines, so a case still passes when its fault
 * also causes other lines.
 */
#include "timeline/support/model_consistency.h"

#include "timeline/support/fixture_database.h"

#include <gtest/gtest.h>

#include <functional>

namespace urdal::test {
namespace {

// Each fault planted in a sound sample, by hand where the model's own
// operations no longer make it, is named.
TEST(ModelConsistencyTest, EachPlantedFaultIsNamed) {
    struct Case {
        const char* named;
        std::function<void(SampleDatabase&)> plant;
    };
    const Case cases[] = {
        {"references filed under a gone holder person 99",
         [](SampleDatabase& sample) {
             ZuvReference reference(sample.truce, ZUV_AGG);
             // Person 99 is not in the sample, so the holder pass reports the list filed under it.
             sample.fixture.database().addReference(ZuvLocalIdent(99, ZUV_PERSON), reference,
                                                    false);
         }},
        {"which is gone or does not aggregate it",
         [](SampleDatabase& sample) {
             // Setting the parent id directly bypasses the references, leaving event 99, which
             // does not exist, as the parent.
             sample.fixture.object(sample.truce)
                 .setPOId(ZuvUIdent(sample.fixture.dbid(), 99, ZUV_EVENT));
         }},
        {"which is gone or does not aggregate it",
         [](SampleDatabase& sample) {
             // The truce exists, so only a missing aggregation from it to the battle can produce
             // this message.
             sample.fixture.object(sample.battle).setPOId(sample.truce);
         }},
        {"a reference to a gone target: holder event 1, target sample event 99",
         [](SampleDatabase& sample) {
             ZuvReference reference(ZuvUIdent(sample.fixture.dbid(), 99, ZUV_EVENT), ZUV_LINK);
             // The expected text shows that the war is event 1 and that the target's database
             // prints as sample.
             sample.fixture.database().addReference(sample.war.getLocalIdent(), reference, false);
         }},
        {"has no parent, though",
         [](SampleDatabase& sample) { sample.fixture.object(sample.truce).setPOId(ZuvUIdent()); }},
        {"a tie names relation 1, which is gone",
         [](SampleDatabase& sample) {
             // Removing relation 1 from its folder leaves the ties that carry relid 1 naming a
             // gone relation.
             sample.fixture.database().getFolder(ZUV_TYPE_RELATION).remove(1);
         }},
        {"relation 1 ties itself",
         [](SampleDatabase& sample) {
             ZuvReference reference(sample.jean, ZUV_LINK);
             // The holder is relation object 1 itself, carrying relid 1, which makes the tie
             // circular.
             reference.setRelid(1);
             sample.fixture.database().addReference(ZuvLocalIdent(1, ZUV_RELATION), reference,
                                                    false);
         }},
        {"relation 2 without its tie",
         [](SampleDatabase& sample) {
             // The new relation takes id 2 in this sample, as the expected text shows; no
             // reference carries that id.
             sample.fixture.database().createObject(
                 ZuvUIdent(sample.fixture.dbid(), 0, ZUV_RELATION));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // A new sample per case keeps each planted fault from leaking into the next case.
        SampleDatabase sample;
        ASSERT_EQ(modelInconsistencies(sample.fixture.database()), "");
        c.plant(sample);
        EXPECT_NE(modelInconsistencies(sample.fixture.database()).find(c.named), std::string::npos)
            << modelInconsistencies(sample.fixture.database());
    }
}

}  // namespace
}  // namespace urdal::test
