/*
 * Builds a file of 3000 events, 300 persons and 3000 relations as text, reads it through the
 * repository, and checks the counts, the progress steps and a few sampled objects. Every value the
 * generator writes comes from the object's id, so the test can work out what any event should hold
 * without keeping a table.
 */
#include "native_read_support.h"

#include <gtest/gtest.h>

#include <string>

namespace urdal::test {
namespace {

constexpr int kEvents = 3000;
constexpr int kPersons = 300;

// Events in chains of ten under a parent event, each with a date, a
// description and a link to a person, the link's relation stored as the
// writer stores it; persons with properties.
std::string largeFile() {
    std::string events;
    for (int id = 1; id <= kEvents; ++id) {
        const std::string n = std::to_string(id);
        // For id 1234 this writes year 1000 + 234 = 1234, month "0" + (1 + 1234 % 9) = 02 and day
        // "1" + 4 = 14. Months stay within 01 to 09 and days within 10 to 19.
        events += "<object id=\"" + n + "\" pid=\"null\"><name lg=\"en\" val=\"Event " + n +
                  "\"/><dating><date-time format=\"ADYYYY-MM-DD\">" +
                  std::to_string(1000 + id % 1000) + "-0" + std::to_string(1 + id % 9) + "-1" +
                  std::to_string(id % 10) + "</date-time></dating><desc lg=\"en\">Text " + n +
                  "</desc><reference type=\"person\" id=\"" + std::to_string(1 + id % kPersons) +
                  "\" oid=\"" + n + "\"/>";
        // Each event whose id ends in 1 aggregates the nine after it, so 1231 holds 1232 to 1240.
        // The bound on kEvents keeps the last chain inside the file when the count is not a
        // multiple of ten.
        if (id % 10 == 1) {
            for (int child = id + 1; child < id + 10 && child <= kEvents; ++child) {
                events += "<reference type=\"event\" c-kind=\"agg\" id=\"" + std::to_string(child) +
                          "\"/>";
            }
        }
        events += "</object>";
    }
    std::string relations;
    // Relation n carries the same person as event n, and event n's person reference names that
    // relation through its oid.
    for (int id = 1; id <= kEvents; ++id) {
        relations += "<object id=\"" + std::to_string(id) +
                     "\"><dating/><reference type=\"person\" id=\"" +
                     std::to_string(1 + id % kPersons) + "\"/></object>";
    }
    std::string persons;
    for (int id = 1; id <= kPersons; ++id) {
        const std::string n = std::to_string(id);
        persons += "<object id=\"" + n + "\"><name lg=\"en\" val=\"Person " + n +
                   "\"/><dating/><property-set><property name=\"gender\" value=\"" +
                   (id % 2 ? "male" : "female") + "\"/></property-set></object>";
    }
    return udx("<property-set/>" + group("event", events) + group("person", persons) +
               group("relation", relations));
}

TEST(NativeReaderLarge, GeneratedFileReadsWhole) {
    NativeRead r;
    ASSERT_TRUE(r.read(largeFile()));
    EXPECT_TRUE(r.sink.errors.empty());
    ZuvDatabaseInstance& database = r.database();
    EXPECT_EQ(database.getEvents().size(), static_cast<size_t>(kEvents));
    EXPECT_EQ(database.getFolder(ZUV_TYPE_PERSON).getObjects().size(),
              static_cast<size_t>(kPersons));
    // 3000 events, 3000 relations and 300 persons give 9000 + 600 = 9600 steps, which is more than
    // one per object. The format test notes that objects kept until their end tag are counted at
    // both tags.
    EXPECT_EQ(r.progress.steps, 3 * kEvents + 2 * kPersons);
    const int english = ZuvGetLanguageId("en", false);
    for (int id : {1, 1234, kEvents}) {
        SCOPED_TRACE(id);
        const ZuvObject& event = *r.object(id, ZUV_EVENT);
        EXPECT_EQ(event.getNames().getText(english, true), L"Event " + std::to_wstring(id));
        EXPECT_EQ(event.getComment(english, true), L"Text " + std::to_wstring(id));
        EXPECT_EQ(event.getWhen().getTime().getYear(), 1000 + id % 1000);
        EXPECT_EQ(event.getWhen().getTime().getDay(), 10 + id % 10);
    }
    // Event 1235 lies in the chain headed by 1231.
    EXPECT_EQ(r.object(1235, ZUV_EVENT)->getPOId(), ZuvUIdent(r.dbid(), 1231, ZUV_EVENT));
    const ZuvReferenceSpan links = database.getReferences(ZuvLocalIdent(1234, ZUV_EVENT));
    ASSERT_EQ(links.size(), 1u);
    // Event 1234 heads no chain, so its only reference is the person link, tied to relation 1234
    // by its oid.
    EXPECT_EQ(links[0].getRelid(), 1234);
    ZuvPropertyValue gender;
    EXPECT_TRUE(r.object(7, ZUV_PERSON)->getProperties().get("gender", gender));
    EXPECT_EQ(gender.getValue().asString(), "male");
}

}  // namespace
}  // namespace urdal::test
