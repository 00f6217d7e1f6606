/*
 * Tests of named properties at three levels: a single name and value, one file's set of them, and
 * a registry that maps file names to sets and saves and loads them in a ".prp" file. A registry's
 * getProperties finds or makes a set, and the set's set, add and remove change it, while list
 * gives them back in name order. Save writes one "# file" section a file with "name value" lines
 * below it, and load reads such a file back into sets that may already hold values. LogCapture and
 * CapturingSink catch the messages each step gives, so the tests can check what was reported.
 */
#include "filemanager/entry_property.h"

#include "support/capturing_sink.h"
#include "support/log_capture.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using urdal::test::CapturingSink;
using urdal::test::LogCapture;
using urdal::test::TempDir;

// Every file's properties as "file{name=value;...}".
std::string contents(KyxEntryProperty& registry, std::initializer_list<std::string> files) {
    // A file with no set adds nothing to the text, not an empty "file{}", so two registries
    // compare equal only if they hold sets for the same files.
    std::ostringstream text;
    for (const std::string& file : files) {
        const KyxFileProperties* properties = registry.getProperties(file, false);
        if (!properties) continue;
        std::list<KyxProperty> list;
        properties->list(list);
        text << file << "{";
        // Each property prints as "name=value", as the list test below shows with
        // "category=notes;".
        for (const KyxProperty& property : list) text << property << ";";
        text << "}";
    }
    return text.str();
}

// The cases bound the name: 30 characters pass and 31 fail, a dot, a blank, a slash, a '<' or no
// name at all fail, and "#" alone passes.
TEST(KyxPropertyTest, OnlyAValidNameKeepsNameAndValue) {
    struct Case {
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {"status", true},
        {std::string(30, 'n'), true},
        {std::string(31, 'n'), false},
        {"my.tag", false},
        {"a b", false},
        {"", false},
        {"a/b", false},
        {"a<b", false},
        {"#", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KyxProperty property(c.name, "v");
        EXPECT_EQ(property.isValid(), c.valid);
        // An invalid property keeps neither name nor value, so it is empty and looks like a
        // default one.
        EXPECT_EQ(property.isEmpty(), !c.valid);
        EXPECT_EQ(property.getName(), c.valid ? c.name : "");
        EXPECT_EQ(property.getValue(), c.valid ? "v" : "");

        // Even an invalid name gives the set something that get finds under that name; only its
        // value is empty.
        KyxFileProperties set;
        set.set(c.name, "v");
        ASSERT_NE(set.get(c.name), nullptr);
        EXPECT_EQ(set.get(c.name)->getValue(), c.valid ? "v" : "");
    }
}

// Of two adds with the same name the first stays and the second is logged, while set replaces the
// value.
TEST(KyxFilePropertiesTest, AddKeepsTheFirstAndListsInNameOrder) {
    KyxFileProperties set;
    set.add(KyxProperty("status", "draft"));
    LogCapture log;
    set.add(KyxProperty("status", "final"));
    EXPECT_NE(log.text().find("The given property already exist: [status=final]"),
              std::string::npos);
    EXPECT_EQ(set.get("status")->getValue(), "draft");
    set.set("category", "notes");
    set.set("status", "final");
    EXPECT_EQ(set.get("missing"), nullptr);

    // List clears what the list held before, so "stale" is gone from the text.
    std::list<KyxProperty> list = {KyxProperty("stale", "x")};
    set.list(list);
    std::ostringstream text;
    for (const KyxProperty& property : list) text << property << ";";
    EXPECT_EQ(text.str(), "category=notes;status=final;");
    // Removing a name the set does not hold changes nothing; one property is left after "category"
    // goes.
    set.remove("category");
    set.remove("missing");
    set.list(list);
    EXPECT_EQ(list.size(), 1u);
}

// With false getProperties only looks a file up; with true it makes the set once and gives the
// same pointer after. An empty file name makes nothing and is logged.
TEST(KyxEntryPropertyTest, RegistryMakesSetsOnlyWhenAsked) {
    KyxEntryProperty registry;
    EXPECT_EQ(registry.getProperties("a.txt", false), nullptr);
    KyxFileProperties* made = registry.getProperties("a.txt", true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(registry.getProperties("a.txt", false), made);
    LogCapture log;
    EXPECT_EQ(registry.getProperties("", true), nullptr);
    EXPECT_NE(log.text().find("The given file name is empty."), std::string::npos);
    registry.remove("a.txt");
    EXPECT_EQ(registry.getProperties("a.txt", false), nullptr);
}

// Save adds ".prp" to the name it is given. Sections come in file name order, "a.txt" before
// "readme.txt", and lines in property name order, "category" before "status".
TEST(KyxEntryPropertyTest, SavesOneSectionAFileInNameOrder) {
    TempDir dir;
    const std::string name = (dir.path() / "props").string();
    KyxEntryProperty registry;
    KyxFileProperties* readme = registry.getProperties("readme.txt", true);
    readme->set("status", "draft");
    readme->set("category", "notes");
    registry.getProperties("a.txt", true)->set("x", "1");
    registry.save(name);
    EXPECT_EQ(dir.read("props.prp"), "# a.txt\nx 1\n# readme.txt\ncategory notes\nstatus draft\n");
}

// The values hold blanks, quotes, backslashes, a line break, a tab and a trailing blank, and both
// a property and a file are named "#", the sign that starts a section; all must come back as they
// were.
TEST(KyxEntryPropertyTest, AwkwardValuesAndFileNamesRoundTrip) {
    TempDir dir;
    const std::string name = (dir.path() / "props").string();
    KyxEntryProperty registry;
    KyxFileProperties* file = registry.getProperties("my file \"1\".txt", true);
    const std::pair<std::string, std::string> values[] = {
        {"blanks", "two words and more"},
        {"empty", ""},
        {"quotes", "say \"hi\""},
        {"quote", "\""},
        {"hash", "#"},
        {"backslash", "a\\b\\"},
        {"lines", "one\ntwo"},
        {"tab", "\ttabbed "},
        {"#", "mark"},
    };
    for (const auto& [property, value] : values) file->set(property, value);
    registry.getProperties("#", true)->set("after", "x");
    registry.save(name);

    KyxEntryProperty loaded;
    LogCapture log;
    loaded.load(name);
    EXPECT_EQ(contents(loaded, {"my file \"1\".txt", "#"}),
              contents(registry, {"my file \"1\".txt", "#"}));
    // No "Skip line" message means load understood every line that save wrote.
    EXPECT_EQ(log.text().find("Skip line"), std::string::npos) << log.text();
}

// A file written by hand: the two pairs before the first section are skipped and logged, the CR of
// a CR LF line end is dropped, and a quoted value loses its quotes. Loading merges into the
// existing set: "kept" stays and "status" takes the file's value. A second load gives the same
// text.
TEST(KyxEntryPropertyTest, ReadsPlainFilesAndSkipsPairsBeforeASection) {
    TempDir dir;
    dir.write("old.prp",
              "status orphan\nx y\n# a.txt\nstatus draft\ncategory notes\r\n# b.txt\n"
              "status \"in review\"\n");
    const std::string name = (dir.path() / "old").string();
    KyxEntryProperty registry;
    registry.getProperties("a.txt", true)->set("kept", "yes");
    registry.getProperties("a.txt", true)->set("status", "old");
    LogCapture log;
    registry.load(name);
    EXPECT_NE(log.text().find("pfile_name=\"" + name + "\" "), std::string::npos);
    EXPECT_NE(log.text().find("Skip line: status orphan"), std::string::npos);
    EXPECT_NE(log.text().find("Skip line: x y"), std::string::npos);
    const std::string expected =
        "a.txt{category=notes;kept=yes;status=draft;}b.txt{status=in review;}";
    EXPECT_EQ(contents(registry, {"a.txt", "b.txt"}), expected);
    registry.load(name);
    EXPECT_EQ(contents(registry, {"a.txt", "b.txt"}), expected);

    // A missing file reads nothing and says nothing.
    log.clear();
    registry.load((dir.path() / "missing").string());
    EXPECT_EQ(log.text().find("Cannot open"), std::string::npos);
    EXPECT_EQ(contents(registry, {"a.txt", "b.txt"}), expected);
}

// The folder "missing" is never made, so the file cannot be opened; the failure reaches both the
// error sink and the log.
TEST(KyxEntryPropertyTest, ASaveThatFailsIsReported) {
    TempDir dir;
    const std::string name = (dir.path() / "missing" / "props").string();
    KyxEntryProperty registry;
    registry.getProperties("a.txt", true)->set("x", "1");
    LogCapture log;
    CapturingSink sink;
    registry.save(name);
    EXPECT_FALSE(sink.errors.empty());
    EXPECT_NE(log.text().find("Cannot open file: " + name + ".prp"), std::string::npos);
}

}  // namespace
