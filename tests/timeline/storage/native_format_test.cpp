/*
 * Checks that the native format's word tables map both ways: modifiers to words, reference kinds
 * to type names, and which database property names are read-only. Unknown or empty words read back
 * as the none value.
 */
#include "timeline/storage/native_format.h"

#include "timeline/model/reference.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NativeFormat, ModifierWordsReadBackAsWritten) {
    // Codes 1 to 11 are cast straight to the enum, so each code in that range must have a word
    // that reads back to the same code.
    for (int code = 1; code <= 11; ++code) {
        SCOPED_TRACE(code);
        const auto modifier = static_cast<ZuvTimeModifier>(code);
        EXPECT_EQ(ZuvUdx::modifierOfWord(ZuvUdx::modifierWord(modifier)), modifier);
    }
    EXPECT_EQ(ZuvUdx::modifierWord(ZuvTimeModifier::MOD_OPEN), u"not-ended");
    EXPECT_EQ(ZuvUdx::modifierWord(ZuvTimeModifier::MOD_BEGINNING), u"begin");
    // MOD_NONE writes as the empty word, and the empty word reads back as MOD_NONE.
    EXPECT_TRUE(ZuvUdx::modifierWord(ZuvTimeModifier::MOD_NONE).empty());
    for (const char16_t* word : {u"at", u"", u"Around", u"klingon"}) {
        EXPECT_EQ(ZuvUdx::modifierOfWord(word), ZuvTimeModifier::MOD_NONE);
    }
}

TEST(NativeFormat, ReferenceTypesReadBack) {
    // The loop takes the kinds from ZUV_REF_GIS to ZUV_REF_RELATION to be consecutive values.
    for (int kind = ZUV_REF_GIS; kind <= ZUV_REF_RELATION; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(ZuvUdx::referenceKindOfType(ZuvUdx::referenceTypeName(kind)), kind);
    }
    EXPECT_EQ(ZuvUdx::referenceTypeName(ZUV_REF_RELATION), u"relation");
    EXPECT_EQ(ZuvUdx::referenceKindOfType(u"Event"), ZUV_REF_NONE);
    EXPECT_TRUE(ZuvUdx::referenceTypeName(ZUV_REF_NONE).empty());
}

TEST(NativeFormat, ReadOnlyDatabaseProperties) {
    for (const char* name : {"creation date", "last modification date", "URL"}) {
        EXPECT_TRUE(ZuvUdx::isReadOnlyDatabaseProperty(name)) << name;
    }
    EXPECT_FALSE(ZuvUdx::isReadOnlyDatabaseProperty("author"));
    // "URL" is read-only but "url" is not, so names must match exactly, case included.
    EXPECT_FALSE(ZuvUdx::isReadOnlyDatabaseProperty("url"));
}

}  // namespace
