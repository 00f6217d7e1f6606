#include "timeline/storage/gedcom_export.h"

#include "base/text_transcoding.h"
#include "timeline/model/object.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A range holds plain dates: a qualifier of either bound inside it would
// make a date that no reader takes, and the range would be lost on import.
TEST(GedcomRangeTest, QualifiersOfTheBoundsStayOutOfTheRange) {
    for (const ZuvTimeModifier modifier :
         {ZuvTimeModifier::MOD_NONE, ZuvTimeModifier::MOD_AROUND, ZuvTimeModifier::MOD_BEFORE,
          ZuvTimeModifier::MOD_AFTER, ZuvTimeModifier::MOD_FROM, ZuvTimeModifier::MOD_TO}) {
        SCOPED_TRACE(static_cast<int>(modifier));
        const struct {
            ZuvTime start;
            ZuvTime end;
            const char* text;
        } kCases[] = {
            {ZuvTime(1950, modifier), ZuvTime(1951, modifier), "BET 1950 AND 1951"},
            {ZuvTime(), ZuvTime(1951, modifier), "TO 1951"},
        };
        for (const auto& c : kCases) {
            ZuvObject object;
            object.setWhen(EventTime(ZuvTimeRange(c.start, c.end)));
            std::wstring date;
            std::wstring time;
            ZuvGedcomEventDate(object, date, time);
            EXPECT_EQ(VwWideToLocal(date), c.text);
        }
    }
}

}  // namespace
