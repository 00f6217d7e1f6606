#include "filemanager/type_manager.h"

#include "filemanager/entry_repository.h"
#include "filemanager/filter_parser.h"

#include "support/log_capture.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

namespace urdal::test {
namespace {

class TypeManagerTest : public ::testing::Test {
  protected:
    // Reads the types from a file of that content.
    void read(const std::string& content) { types.reset(dir.write("type.ini", content).string()); }

    const KyxEntry& entry(const std::string& name) { return *repository.createEntry(name); }

    // The top-level type and the most specific types, "image|image.jpeg,photo".
    std::string typesOf(const std::string& name) {
        std::list<std::string> list{"stale"};
        types.getTypes(entry(name), list);
        std::string text = types.getType(entry(name)) + "|";
        for (const std::string& type : list) text += (text.back() == '|' ? "" : ",") + type;
        return text;
    }

    TempDir dir;
    KyxEntryRepository repository{"type-test"};
    KyxTypeManager types;
};

TEST_F(TypeManagerTest, EntriesGetTheirMostSpecificTypes) {
    struct Case {
        const char* file;
        const char* name;
        const char* types;
    };
    const char* const kImage = "image \"$Ext = jpg or $Ext = png\"\nimage.jpeg \"$Ext = jpg\"\n";
    const char* const kReversed = "image.jpeg \"$Ext = jpg\"\nimage \"$Ext = jpg or $Ext = png\"\n";
    const char* const kTwoLevels = "a $Name=x.b.c\na.b \"$Name like *.b.*\"\na.b.c $Ext=c\n";
    const Case cases[] = {
        {kImage, "p.jpg", "image|image.jpeg"},
        {kImage, "p.png", "image|image"},
        {kImage, "p.txt", "<no-type>|"},
        // A later top-level line replaces the node with its subtypes.
        {kReversed, "p.jpg", "image|image"},
        // A subtype whose top-level type has no line is never given.
        {"image.jpeg \"$Ext = jpg\"\n", "p.jpg", "<no-type>|"},
        {"... true\n", "p.jpg", "<no-type>|"},
        // The later of two lines of the same name holds.
        {"doc $Ext=txt\ndoc $Ext=md\n", "a.md", "doc|doc"},
        {"doc $Ext=txt\ndoc $Ext=md\n", "a.txt", "<no-type>|"},
        // Top-level types in name order, whatever the file's order.
        {"zip $Ext=gz\narchive \"$Name like *.tar.*\"\n", "a.tar.gz", "archive|archive,zip"},
        // a.b.c is a subtype of a, beside a.b.
        {kTwoLevels, "x.b.c", "a|a.b,a.b.c"},
        // A criterion that cannot be read is FALSE; an empty one is TRUE.
        {"bad \"$Ext ~ x\"\n", "a.x", "<no-type>|"},
        {"all \"\"\n", "a.x", "all|all"},
        {"all \"$Ext = x\n", "a.y", "all|all"},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + c.name);
        read(c.file);
        EXPECT_EQ(typesOf(c.name), c.types);
    }
}

TEST_F(TypeManagerTest, EachTypeReadIsAnnounced) {
    LogCapture log;
    ::testing::internal::CaptureStdout();
    read("image.jpeg \"$Ext = jpg\"\nC:.x y\n");
    const std::string out = ::testing::internal::GetCapturedStdout();
    const char* const lines[] = {"New type: .image.jpeg filter=\"$Ext = jpg\"\n",
                                 "New type: C:.x filter=\"y\"\n"};
    for (const char* line : lines) {
        EXPECT_NE(out.find(line), std::string::npos) << out;
        EXPECT_NE(log.text().find(line), std::string::npos);
    }
    EXPECT_NE(log.text().find("ths->m_file=\"\", file=\"" + (dir.path() / "type.ini").string()),
              std::string::npos);
}

TEST_F(TypeManagerTest, FileErrorsLeaveTheTypesAsTheyAre) {
    LogCapture log;
    types.reset("");
    EXPECT_NE(log.text().find("The file name is empty."), std::string::npos);

    read("doc $Ext=txt\n");
    dir.write("type.ini", "doc $Ext=md\n");
    types.reset("");
    EXPECT_EQ(typesOf("a.md"), "doc|doc");

    const std::string missing = (dir.path() / "missing.ini").string();
    types.reset(missing);
    EXPECT_NE(log.text().find("Cannot open file: " + missing), std::string::npos);
    EXPECT_TRUE(types.getTopLevelTypes().empty());
    EXPECT_EQ(types.getFileName(), missing);
}

// A criterion comparing $Type would ask for the entry's types again without
// end: it is refused when read, and the other types still work.
TEST_F(TypeManagerTest, TypeCriteriaCannotCompareTypes) {
    LogCapture log;
    read(
        "doc $Ext=txt\n"
        "self \"$Type = doc\"\n"
        "deep \"$Ext = x or not $Name = a and $Type like *\"\n"
        "again.sub \"$Type != a\"\n");
    EXPECT_EQ(typesOf("a.txt"), "doc|doc");
    EXPECT_EQ(typesOf("a.x"), "<no-type>|");
    for (const char* name : {"self", "deep", "again.sub"}) {
        EXPECT_NE(
            log.text().find("cannot compare $Type; the type is never given: " + std::string(name)),
            std::string::npos)
            << name;
    }
    EXPECT_TRUE(KyxFilterparse("$Type = doc")->evaluate(entry("b.txt")));
    EXPECT_FALSE(KyxFilterparse("$Type != doc")->evaluate(entry("b.txt")));
}

TEST_F(TypeManagerTest, EntriesAskTheLivingManager) {
    LogCapture log;
    read("doc $Ext=txt\n");
    const KyxEntry& text = entry("a.txt");
    EXPECT_EQ(text.getType(), "doc");
    EXPECT_EQ(text.getProperty(KyxEntry::Type), "doc");
    std::list<std::string> list;
    text.getTypes(list);
    EXPECT_EQ(list, std::list<std::string>{"doc"});
    {
        KyxTypeManager other(dir.write("other.ini", "note $Ext=txt\n").string());
        EXPECT_EQ(text.getType(), "note");
    }
    EXPECT_EQ(text.getType(), "<no-type>");
}

}  // namespace
}  // namespace urdal::test
