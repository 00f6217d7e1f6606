/*
 * Tests for KyxPath, which splits text into components, marking a relative path with a leading "."
 * component and keeping a drive name such as "C:" as the first component. The tests build paths
 * from text and check them through the support helper components(), which joins components with
 * '|'. They cover parsing and writing back, extensions and stems, normalizing, sub-paths and
 * parents, and resolving against a base. They also check relative paths and base changes, the +
 * and < operators, and stream input and output. The makeUnique test runs against real files in a
 * temporary folder.
 */
#include "base/path.h"

#include "support/log_capture.h"
#include "support/path_components.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using urdal::test::components;

// Appends each name as it stands, without parsing, so a test can build component lists that
// parsing would not produce, such as repeated "." or ".." after a name.
KyxPath pathOf(std::initializer_list<const char*> names) {
    KyxPath path;
    for (const char* name : names) path.append(name);
    return path;
}

TEST(PathTest, ParsesAndWritesBack) {
    // separator 0 lets the constructor choose the separator; components is the expected list
    // joined with '|', and written is the expected toString().
    struct Case {
        const char* text;
        char separator;
        const char* components;
        const char* written;
        bool absolute;
    };
    // Cases worth tracing: lowercase "c:" is not a drive, so "c:/x" stays relative. "a" read with
    // an explicit '/' gives an absolute "/a", while ".." read the same way stays relative. "///"
    // yields no components, writes "/" and is neither absolute nor empty.
    const Case cases[] = {
        {"C:/dir/f.txt", 0, "C:|dir|f.txt", "C:/dir/f.txt", true},
        {"/dir/f", 0, "dir|f", "/dir/f", true},
        {"dir/f", 0, ".|dir|f", "./dir/f", false},
        {"../f", 0, "..|f", "../f", false},
        {"f", 0, ".|f", "./f", false},
        {"c:/x", 0, ".|c:|x", "./c:/x", false},
        {"C:", 0, "C:", "C:", true},
        {".", 0, ".", ".", false},
        {"..", 0, ".|..", "./..", false},
        {"a", '/', "a", "/a", true},
        {"..", '/', "..", "..", false},
        {"a//b/", 0, ".|a|b", "./a/b", false},
        {"a\\b", '\\', ".|a|b", ".\\a\\b", false},
        {"///", 0, "", "/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const KyxPath path(c.text, c.separator);
        EXPECT_EQ(components(path), c.components);
        EXPECT_EQ(path.toString(), c.written);
        EXPECT_EQ(path.isAbsolute(), c.absolute);
        // isEmpty() is checked apart from the component count, because "///" has no components yet
        // is not empty.
        EXPECT_FALSE(path.isEmpty());
    }
}

TEST(PathTest, EmptyPathAndSeparators) {
    const KyxPath empty("", 0);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.toString(), "");
    // A path built from empty text still reports '/' as its separator.
    EXPECT_EQ(empty.getSeparator(), '/');
    EXPECT_FALSE(empty.isAbsolute());
    EXPECT_EQ(empty.getLastComponent(), "");

    const KyxPath drive("C:/x", 0);
    // With the second argument true, a drive path gets a leading '/' and a relative "./a" does
    // not; passing '\\' as the separator rewrites every separator.
    EXPECT_EQ(drive.toString('/', true), "/C:/x");
    EXPECT_EQ(drive.toString('\\'), "C:\\x");
    EXPECT_EQ(KyxPath("./a", 0).toString('/', true), "./a");
    // An index past the last component gives an empty string.
    EXPECT_EQ(KyxPath("dir/f", 0).getComponent(7), "");
}

TEST(PathTest, DrivesAndHelpers) {
    // A drive name is exactly one uppercase letter followed by a colon; null input is accepted and
    // is not a drive.
    EXPECT_TRUE(KyxIsDriveName("Z:"));
    EXPECT_FALSE(KyxIsDriveName("z:"));
    EXPECT_FALSE(KyxIsDriveName("C:x"));
    EXPECT_FALSE(KyxIsDriveName("C"));
    EXPECT_FALSE(KyxIsDriveName(nullptr));
    EXPECT_EQ(KyxToNativeSeparators("conf\\views/x"), "conf/views/x");
    EXPECT_TRUE(KyxIsRelativePath("./a"));
    EXPECT_FALSE(KyxIsRelativePath("/a"));
    EXPECT_FALSE(KyxIsRelativePath(""));
    // A single name counts as bare whether it was parsed as relative (".|f") or read with an
    // explicit separator ("f").
    EXPECT_TRUE(KyxPath("f", 0).isBareName());
    EXPECT_TRUE(KyxPath("f", '/').isBareName());
    EXPECT_FALSE(KyxPath("a/f", 0).isBareName());
}

TEST(PathTest, ExtensionsAndStems) {
    struct Case {
        const char* text;
        const char* extension;
        const char* stem;
    };
    // The extension is the text after the last dot, and anything from '?' onward is ignored when
    // finding it. "pic.jpg?size=2.5" gives "jpg", and "page?x=1.2" gives no extension.
    const Case cases[] = {
        {"/d/report.txt", "txt", "report"}, {"/d/a.b.c", "c", "a.b"},
        {"/d/README", "", "README"},        {"/d/pic.jpg?size=2.5", "jpg", "pic"},
        {"/d/page?x=1.2", "", "page"},      {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const KyxPath path(c.text, 0);
        EXPECT_EQ(path.getExtension(), c.extension);
        EXPECT_EQ(path.getStem(), c.stem);
    }
    KyxPath path("/d/a.b?x.y", 0);
    // Unlike getExtension, this replaces the text after the last dot of the whole name: "a.b?x.y"
    // becomes "a.b?x.png". A name with no dot is left unchanged.
    path.replaceExtension("png");
    EXPECT_EQ(path.getLastComponent(), "a.b?x.png");
    KyxPath plain("/d/README", 0);
    plain.replaceExtension("txt");
    EXPECT_EQ(plain.getLastComponent(), "README");
}

TEST(PathTest, AppendClearNormalize) {
    KyxPath path;
    // Appending an empty name adds no component.
    path.append("");
    EXPECT_TRUE(path.isEmpty());
    path = pathOf({".", ".", "a", ".", "b", ".."});
    path.normalize();
    // normalize drops every "." after the leading one but keeps "..": ".|.|a|.|b|.." becomes
    // ".|a|b|..".
    EXPECT_EQ(components(path), ".|a|b|..");
    path.clear();
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(path.getComponentCount(), 0u);
}

TEST(PathTest, SubPathsAndParents) {
    const KyxPath path("/a/b/c/d", 0);
    // Both indices are inclusive and -1 means the last component. For a|b|c|d, (1,-1) gives b|c|d
    // and (0,1) gives a|b. An end past the last component is clamped, and a start at the count
    // gives an empty path.
    EXPECT_EQ(components(path.getSubPath(1, -1)), "b|c|d");
    EXPECT_EQ(components(path.getSubPath(0, 1)), "a|b");
    EXPECT_EQ(components(path.getSubPath(3, 10)), "d");
    EXPECT_TRUE(path.getSubPath(4, 10).isEmpty());
    EXPECT_EQ(components(path.getParent()), "a|b|c");
    // A path with one component keeps it as its own parent.
    EXPECT_EQ(components(KyxPath("/a", 0).getParent()), "a");

    urdal::test::LogCapture log;
    // A start after the end, or a negative start, is logged as "Bad param" with both positions,
    // and an empty path is returned.
    EXPECT_TRUE(path.getSubPath(2, 1).isEmpty());
    EXPECT_NE(log.text().find("] Bad param: pos0=2,pos1=1\n"), std::string::npos);
    log.clear();
    EXPECT_TRUE(path.getSubPath(-1, 0).isEmpty());
    EXPECT_NE(log.text().find("] Bad param: pos0=-1,pos1=0\n"), std::string::npos);
}

TEST(PathTest, ResolvesAgainstBase) {
    struct Case {
        std::initializer_list<const char*> path;
        const char* resolved;
    };
    // Against base a|b|c, a leading "." stands for the base. Each following ".." drops one base
    // component, so four ".." against three components leave only "x". A ".." after a name cancels
    // that name: .|x|..|y gives a|b|c|y.
    const Case cases[] = {
        {{".", "..", "x"}, "a|b|x"},          {{".", ".", "..", "x"}, "a|b|x"},
        {{"..", "..", "..", "..", "x"}, "x"}, {{".", "x", "..", "y"}, "a|b|c|y"},
        {{".", "x", "y"}, "a|b|c|x|y"},
    };
    for (const Case& c : cases) {
        KyxPath path = pathOf(c.path);
        SCOPED_TRACE(path.toString());
        EXPECT_EQ(components(path.resolve(KyxPath("/a/b/c", 0))), c.resolved);
    }
    KyxPath twoBase = pathOf({".", "..", "x"});
    // Resolving against an absolute base gives an absolute path, written with its leading '/'.
    EXPECT_EQ(twoBase.resolve(KyxPath("/a/b", 0)).toString(), "/a/x");

    KyxPath absolute("/x", 0);
    // makeAbsolute returns false and leaves a path that is already absolute unchanged; otherwise
    // it prefixes the base and returns true.
    EXPECT_FALSE(absolute.makeAbsolute(KyxPath("/a", 0)));
    EXPECT_EQ(absolute.toString(), "/x");
    KyxPath relative("x", 0);
    EXPECT_TRUE(relative.makeAbsolute(KyxPath("/a", 0)));
    EXPECT_EQ(relative.toString(), "/a/x");

    KyxPath dotted("./x", 0);
    EXPECT_TRUE(dotted.resolveDotted(KyxPath("/a", 0)));
    EXPECT_EQ(dotted.toString(), "/a/x");
    KyxPath parentRelative("../x", 0);
    // resolveDotted handles a leading "./" only; "../x" is refused.
    EXPECT_FALSE(parentRelative.resolveDotted(KyxPath("/a", 0)));
}

TEST(PathTest, RelativePathsAndBaseChanges) {
    KyxPath out("/keep", 0);
    // The called path is the base. The call succeeds only when the argument lies at or below it,
    // writing "./a/b" or "." into out.
    EXPECT_TRUE(KyxPath("/x/y", 0).relativePathOf(KyxPath("/x/y/a/b", 0), out));
    EXPECT_EQ(out.toString(), "./a/b");
    EXPECT_TRUE(KyxPath("/x/y", 0).relativePathOf(KyxPath("/x/y", 0), out));
    EXPECT_EQ(out.toString(), ".");
    // out is reset because the call above overwrote it; the two failing calls must leave "/keep"
    // untouched.
    out = KyxPath("/keep", 0);
    EXPECT_FALSE(KyxPath("/x/y", 0).relativePathOf(KyxPath("/x", 0), out));
    EXPECT_FALSE(KyxPath("/x/y", 0).relativePathOf(KyxPath("/x/z/a", 0), out));
    EXPECT_EQ(out.toString(), "/keep");

    struct Case {
        const char* path;
        const char* oldBase;
        const char* newBase;
        const char* result;
    };
    // A relative path under the new base is rewritten relative to it: "./b/c" moves from /x to
    // /x/b and becomes "./c". One not under the new base becomes absolute under the old base
    // ("/x/a"). Absolute paths and changes from a relative old base leave the path as it was.
    const Case cases[] = {
        {"./a", "/x", "/x", "./a"},   {"./a", "/x", "/y", "/x/a"},   {"./b/c", "/x", "/x/b", "./c"},
        {"/abs", "/x", "/y", "/abs"}, {"./a", "./rel", "/y", "./a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.oldBase + " -> " + c.newBase);
        KyxPath path(c.path, 0);
        path.changeBase(KyxPath(c.oldBase, 0), KyxPath(c.newBase, 0));
        EXPECT_EQ(path.toString(), c.result);
    }
}

TEST(PathTest, SumsAndOrder) {
    // Leading and inner "." components of the right operand are dropped: .|a plus .|b|.|c gives
    // .|a|b|c.
    EXPECT_EQ(components(pathOf({".", "a"}) + pathOf({".", "b", ".", "c"})), ".|a|b|c");
    EXPECT_TRUE((KyxPath() + KyxPath()).isEmpty());
    EXPECT_FALSE((KyxPath() + pathOf({"."})).isEmpty());
    KyxPath backslashed("a\\b", '\\');
    // The sum keeps the left operand's separator, and the right operand's components follow even
    // when that operand is absolute.
    EXPECT_EQ((backslashed + KyxPath("/c", 0)).toString(), ".\\a\\b\\c");

    // Ordering compares components one by one, and a proper prefix sorts first. The comparison is
    // case sensitive, so "B" sorts before "a".
    EXPECT_TRUE(KyxPath("/a", 0) < KyxPath("/a/b", 0));
    EXPECT_TRUE(KyxPath("/a/b", 0) < KyxPath("/b", 0));
    EXPECT_FALSE(KyxPath("/b", 0) < KyxPath("/b", 0));
    EXPECT_TRUE(KyxPath("/B", 0) < KyxPath("/a", 0));
}

TEST(PathTest, StreamsReadTokensAndWriteText) {
    // The stream operator reads one whitespace-separated token, and quotes let the token contain
    // spaces. The inner "." components of each token are dropped.
    std::istringstream in("  \"./my docs/./a.txt\" x/./y");
    KyxPath first;
    KyxPath second;
    in >> first >> second;
    EXPECT_EQ(components(first), ".|my docs|a.txt");
    EXPECT_EQ(components(second), ".|x|y");
    std::ostringstream out;
    out << first;
    EXPECT_EQ(out.str(), "./my docs/a.txt");

    urdal::test::LogCapture log;
    // vwout() accepts a path as well and writes its text form.
    vwout() << KyxPath("/a/b", 0);
    EXPECT_EQ(log.text(), "/a/b");
}

TEST(PathTest, MakeUniqueFindsAFreeName) {
    urdal::test::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    KyxPath free(folder + "nothing.txt", 0);
    // A name that is free is kept, and the call succeeds.
    EXPECT_TRUE(free.makeUnique());
    EXPECT_EQ(free.getLastComponent(), "nothing.txt");

    dir.write("report.txt", "");
    dir.write("report (1).txt", "");
    KyxPath report(folder + "report.txt", 0);
    EXPECT_TRUE(report.makeUnique());
    // Among "report (n).txt" names, the first n not taken is used before the extension; with
    // report.txt and report (1).txt present, n is 2.
    EXPECT_EQ(report.getLastComponent(), "report (2).txt");

    dir.write("a.b.c", "");
    KyxPath dotted(folder + "a.b.c", 0);
    dotted.makeUnique();
    // The number goes before the last extension only: "a.b.c" becomes "a.b (1).c".
    EXPECT_EQ(dotted.getLastComponent(), "a.b (1).c");

    dir.write("README", "");
    KyxPath bare(folder + "README", 0);
    bare.makeUnique();
    EXPECT_EQ(bare.getLastComponent(), "README (1).");

    KyxPath none;
    // An empty path cannot be made unique.
    EXPECT_FALSE(none.makeUnique());
}

}  // namespace
