/*
 * Checks that one input escaped three ways gets the escapes of each syntax: angle brackets and
 * ampersands are escaped in all three, quotes only in attributes and script strings, backslashes
 * and control characters only in script strings, and empty input stays empty.
 */
#include "base/markup_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EscapeCase {
    std::string text;
    std::string markupText;
    std::string markupAttribute;
    std::string scriptString;
};

TEST(MarkupEscapeTest, EachSyntaxGetsItsOwnEscapes) {
    // Each row holds one input and its three expected escapings; the tab row shows that a script
    // string writes a tab as a numeric escape, while newline and carriage return get short letter
    // escapes.
    const EscapeCase cases[] = {
        {"plain Montr\xc3\xa9"
         "al",
         "plain Montr\xc3\xa9"
         "al",
         "plain Montr\xc3\xa9"
         "al",
         "plain Montr\xc3\xa9"
         "al"},
        {"<script>&", "&lt;script&gt;&amp;", "&lt;script&gt;&amp;", "\\u003Cscript\\u003E\\u0026"},
        {"say \"hi\" it's", "say \"hi\" it's", "say &quot;hi&quot; it&#39;s",
         "say \\\"hi\\\" it\\'s"},
        {"a\\b\nc\r\td", "a\\b\nc\r\td", "a\\b\nc\r\td", "a\\\\b\\nc\\r\\u0009d"},
        {"</script><!--", "&lt;/script&gt;&lt;!--", "&lt;/script&gt;&lt;!--",
         "\\u003C/script\\u003E\\u003C!--"},
        {"", "", "", ""},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VwEscapeMarkupText(c.text), c.markupText);
        EXPECT_EQ(VwEscapeMarkupAttribute(c.text), c.markupAttribute);
        EXPECT_EQ(VwEscapeScriptString(c.text), c.scriptString);
    }
}

}  // namespace
