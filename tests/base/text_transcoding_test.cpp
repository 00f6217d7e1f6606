/*
 * Checks conversion between local narrow text, wide strings, UTF-8 and the XML library's UTF-16
 * strings, including how malformed input, over-long input and a missing transcoder are handled.
 * The fixture starts the XML library and makes the shared UTF-8 transcoder before each test and
 * releases it after, so the UTF-8 calls have it available.
 */
#include "base/text_transcoding.h"
#include "base/xml_environment.h"
#include "base/xml_string.h"

#include <gtest/gtest.h>

namespace {

class TranscodingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(VwXmlInitialize());
        VwXmlCreateUtf8Transcoder();
    }
    void TearDown() override { VwXmlReleaseUtf8Transcoder(); }
};

TEST_F(TranscodingTest, LocalAndWideRoundTripNonAsciiText) {
    // Covers ASCII, accented Latin, Greek, CJK and a four-byte emoji sequence.
    const std::string texts[] = {"",       "plain",  "Brumaire an XIV",       "Vendémiaire",
                                 "Ἀθῆναι", "日本語", "emoji \xF0\x9F\x98\x80"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(VwWideToLocal(VwLocalToWide(text)), text);
    }
    EXPECT_EQ(VwLocalToWide("\xC3\xA9t\xC3\xA9"), L"\u00e9t\u00e9");
    // The emoji arrives as a single wchar_t, so these expectations rely on a 32-bit wchar_t.
    EXPECT_EQ(VwLocalToWide("\xF0\x9F\x98\x80"), std::wstring(1, wchar_t(0x1F600)));
}

TEST_F(TranscodingTest, MalformedLocalTextBecomesReplacementCharacters) {
    // The literal is split because "\xFFb" would read as one hex escape.
    EXPECT_EQ(VwLocalToWide("a\xFF"
                            "b"),
              L"a\uFFFDb");
    // Both bytes of the overlong sequence together yield one replacement character.
    EXPECT_EQ(VwLocalToWide("\xC0\xAF"), L"\uFFFD");  // overlong "/"
}

TEST_F(TranscodingTest, Utf8ConversionsBothWays) {
    std::wstring wide = L"old";
    EXPECT_EQ(VwUtf8ToWide("Fr\xC3\xBChling \xE2\x82\xAC", wide), L"Fr\u00fchling \u20ac");
    std::string narrow = "old";
    EXPECT_EQ(VwWideToUtf8(L"Fr\u00fchling \u20ac \U0001F600", narrow),
              "Fr\xC3\xBChling \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(VwUtf8ToWide("", wide), L"");
}

TEST_F(TranscodingTest, MalformedUtf8LeavesOutputUnchanged) {
    std::wstring wide = L"kept";
    // A truncated sequence makes the conversion give up and return the output string as it was
    // passed in.
    EXPECT_EQ(VwUtf8ToWide("bad \xC3", wide), L"kept");
}

TEST_F(TranscodingTest, Utf8ToWideKeepsAtMost4096Characters) {
    std::string longText;
    // 5000 copies of é make 10000 bytes; only the first 4096 characters are kept.
    for (int i = 0; i < 5000; ++i) longText += "\xC3\xA9";
    std::wstring wide;
    VwUtf8ToWide(longText.c_str(), wide);
    EXPECT_EQ(wide, std::wstring(4096, L'\u00e9'));
}

TEST_F(TranscodingTest, WithoutTranscoderOutputsStayAsTheyWere) {
    VwXmlReleaseUtf8Transcoder();
    std::wstring wide = L"before";
    EXPECT_EQ(VwUtf8ToWide("after", wide), L"before");
    std::string narrow = "before";
    EXPECT_EQ(VwWideToUtf8(L"after", narrow), "before");
}

TEST_F(TranscodingTest, XmlStringHolders) {
    // A null source gives empty text, not a null pointer.
    EXPECT_STREQ(VwLocalString(nullptr).getText(), "");
    VwXmlChString xml("d\xC3\xA9j\xC3\xA0");
    EXPECT_EQ(std::u16string(xml.get()), u"d\u00e9j\u00e0");
    EXPECT_STREQ(VwLocalString(xml.get()).getText(), "d\xC3\xA9j\xC3\xA0");
}

// Repeated calls in either direction still report success.
TEST(XmlEnvironmentTest, InitializeAndTerminateAreIdempotentAndRestartable) {
    EXPECT_TRUE(VwXmlInitialize());
    EXPECT_TRUE(VwXmlInitialize());
    EXPECT_TRUE(VwXmlTerminate());
    EXPECT_TRUE(VwXmlTerminate());
    EXPECT_TRUE(VwXmlInitialize());
}

}  // namespace
