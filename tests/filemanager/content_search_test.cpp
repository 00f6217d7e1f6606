/*
 * Checks KyxFileHasLineWith, which answers whether some single line of a file holds a text. The
 * cases place the text around the read size's boundaries, in lines longer than one read, and
 * across line breaks. They also cover case folding, empty text or file, and zero bytes. A second
 * test checks that non-regular or missing paths answer false.
 */
#include "filemanager/content_search.h"

#include "support/run_program.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace urdal::test {
namespace {

constexpr size_t kRead = 64 * 1024;  // the search's read size

TEST(ContentSearchTest, FindsTextsOnAnyLineOfRegularFiles) {
    TempDir dir;
    const std::string longLine = std::string(3 * kRead + 17, 'a');
    struct Case {
        const char* name;
        std::string content;
        std::string text;
        bool lowerCase;
        bool found;
    };
    // Worked offsets: with kRead - 3 bytes before it, "needle" is split three and three across the
    // first two reads; with kRead - 6 it ends exactly at the first read's end. An empty text
    // matches the one line of "\n" but not an empty file, which has no line.
    const Case cases[] = {
        {"second-line", "first\nsecond line\n", "nd li", false, true},
        {"absent", "first\nsecond\n", "third", false, false},
        {"straddles-first-read", std::string(kRead - 3, 'x') + "needle\n", "needle", false, true},
        {"straddles-second-read", std::string(2 * kRead - 1, 'x') + "needle", "needle", false,
         true},
        {"ends-on-read", std::string(kRead - 6, 'x') + "needle", "needle", false, true},
        {"end-of-long-line", longLine + "needle", "needle", false, true},
        {"long-line-without", longLine + "\n" + longLine, "needle", false, false},
        {"longer-than-a-read", "<" + longLine + ">", "<" + longLine + ">", false, true},
        {"not-across-lines", "abc\ndef\n", "c\nd", false, false},
        {"case-kept", "Hello\n", "hello", false, false},
        {"case-lowered", "xHeLLo\n", "hello", true, true},
        {"empty-text", "\n", "", false, true},
        {"empty-file", "", "", false, false},
        {"zero-bytes", std::string("a\0b", 3), std::string("\0b", 2), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write(c.name, c.content).string();
        EXPECT_EQ(KyxFileHasLineWith(path, c.text, c.lowerCase), c.found);
    }
}

// Only regular files are read: a pipe without writer would block the reading
// thread, and a device may never end.
TEST(ContentSearchTest, OtherFilesAreNeverRead) {
    TempDir dir;
    const std::string fifo = (dir.path() / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(KyxFileHasLineWith(fifo, "x", false));
    // A directory, an endless device and a missing path all give false, even for the empty text,
    // which any line read from /dev/zero would hold.
    EXPECT_FALSE(KyxFileHasLineWith(dir.path().string(), "x", false));
    EXPECT_FALSE(KyxFileHasLineWith("/dev/zero", "", false));
    EXPECT_FALSE(KyxFileHasLineWith((dir.path() / "missing").string(), "", false));
}

}  // namespace
}  // namespace urdal::test
