/*
 * Exercises the GEDCOM repository through the GedcomFile fixture: reading by extension, saving
 * back to the source file or to an explicit path, confirmation before overwriting a file from
 * another program, export, and the refusal of files that hold no record. CapturingSink gathers the
 * errors, warnings and questions raised, and its constructor argument is the answer given to any
 * question. One test writes a read file as native UDX and reads it beside the database it came
 * from, to see how the clashing unique name is handled.
 */
#include "base/string_utils.h"
#include "gedcom_file.h"
#include "timeline/storage/gedcom_export.h"
#include "timeline/views/gui_context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace urdal::test {
namespace {

// The same file as another program wrote it.
std::string replaceAllSource(const std::string& text) {
    // Changing the source line makes the file look written by another program, which is what makes
    // a save ask for confirmation.
    return VwReplaceAll(text, "1 SOUR URDAL", "1 SOUR OTHER");
}

TEST(RepositoryGedcomTest, FilesEndingInGedAreImported) {
    // The extension is matched whatever its case.
    for (const char* name : {"family.ged", "FAMILY.GED", "x.GeD"}) {
        SCOPED_TRACE(name);
        GedcomFile file;
        CapturingSink sink;
        ASSERT_TRUE(file.read(kCouple, name));
        EXPECT_EQ(file.db.counts(), (GedcomCounts{2, 1, 0, 1, 2}));
        EXPECT_EQ(file.db.database().getFormat(), "GEDCOM (5.5)");
        EXPECT_FALSE(file.db.database().isModified());
        EXPECT_FALSE(file.db.database().isUnloaded());
        EXPECT_EQ(file.progress.finishes, 1);
        EXPECT_EQ(file.progress.steps, 3);
        EXPECT_EQ(sink.errors, std::vector<std::string>{});
    }
}

// Three generations in two families, saved under their file's name.
const std::string kRoyal =
    "0 HEAD\n1 SOUR URDAL\n1 FILE royal.ged\n"
    "0 @I1@ INDI\n1 NAME King /One/\n1 SEX M\n"
    "0 @I2@ INDI\n1 NAME Queen /One/\n1 SEX F\n"
    "0 @I3@ INDI\n1 NAME Prince /One/\n1 SEX M\n"
    "0 @I4@ INDI\n1 NAME Princess /Two/\n1 SEX F\n"
    "0 @I5@ INDI\n1 NAME Heir /One/\n1 SEX M\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 1700\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 CHIL @I5@\n1 MARR\n2 DATE 1730\n"
    "0 TRLR\n";

// The pattern needs the newline right after FAM, so "0 @F1@ FAM\n" counts and a "1 FAMS @F1@" line
// does not; kRoyal gives 2. Searching again from at + 1 counts each record once.
size_t familyCount(const std::string& gedcom) {
    size_t count = 0;
    for (size_t at = gedcom.find(" FAM\n"); at != std::string::npos;
         at = gedcom.find(" FAM\n", at + 1)) {
        ++count;
    }
    return count;
}

// A native file keeps the unique name of the database it was saved from:
// read beside that database, as a program reads several files, it takes a
// name of its own, and the user is told, so that its ties stay its own and
// its export has its families. A copy that a program gives the other's name
// all the same exports no family, and the user is told how many ties were
// left out.
TEST(RepositoryGedcomTest, TwoFilesOfOneUniqueNameReadSideBySideKeepTheirFamilies) {
    GedcomFile original;
    CapturingSink sink;
    ASSERT_TRUE(original.read(kRoyal, "royal.ged"));
    ASSERT_EQ(familyCount(kRoyal), 2u);
    const std::string native = (original.db.folder.path() / "royal.udx").string();
    // The native copy lands in the same folder while the original stays open, so the read that
    // follows meets the original's name already in use.
    ASSERT_TRUE(original.write("UDX", native));
    GedcomFile copy;
    ASSERT_TRUE(copy.readPath(native));
    const std::string name = original.db.database().getUri();
    ASSERT_FALSE(name.empty());
    // The second database of one unique name takes that name with "/1" appended, keeps its
    // unmodified state, and raises one warning.
    EXPECT_EQ(copy.db.database().getUri(), name + "/1");
    EXPECT_FALSE(copy.db.database().isModified());
    ASSERT_EQ(sink.warnings.size(), 1u);
    EXPECT_NE(sink.warnings[0].find("Change unique name as " + name + "/1."), std::string::npos)
        << sink.warnings[0];

    const std::filesystem::path exported = copy.db.folder.path() / "copy.ged";
    ASSERT_TRUE(ZuvExportGedcom(copy.db.database(), exported.string()));
    EXPECT_EQ(familyCount(copy.db.folder.read("copy.ged")), 2u);
    // An export whose ties are all local adds no warning.
    EXPECT_EQ(sink.warnings.size(), 1u);

    // Giving the copy the original's name back makes its export write no family, and a second
    // warning gives the number of relation objects as the ties left out.
    ZuvDatabaseInstance& clash = copy.db.database();
    clash.renameDatabase(name + "/1", name);
    clash.setUri(name);
    ASSERT_TRUE(ZuvExportGedcom(clash, exported.string()));
    EXPECT_EQ(familyCount(copy.db.folder.read("copy.ged")), 0u);
    const size_t ties = clash.getFolder(ZUV_TYPE_RELATION).getObjects().size();
    ASSERT_EQ(sink.warnings.size(), 2u);
    EXPECT_EQ(sink.warnings[1], "The GEDCOM export leaves out " + std::to_string(ties) +
                                    " family ties to persons of other databases: a family of "
                                    "the file holds only persons of the database exported.");
}

TEST(RepositoryGedcomTest, TheMainViewSaysWhetherSurnamesKeepTheirSlashes) {
    // The main view is erased on every pass so that one case's setting does not carry into the
    // next, and again after the loop so that later tests see no setting.
    ZuvWorkspace::ViewMap& views = ZuvGuiContext::getInstance()->getWorkspace().getViews();
    const struct {
        const char* setting;
        const wchar_t* name;
    } kCases[] = {{nullptr, L"John /Smith/"},
                  {"TRUE", L"John /Smith/"},
                  {"false", L"John Smith"},
                  {"no", L"John Smith"}};
    for (const auto& c : kCases) {
        // A null setting stands for a workspace with no main view at all.
        SCOPED_TRACE(c.setting ? c.setting : "none");
        views.erase("main");
        if (c.setting) views["main"][0].setProperty("gedcom.snames", c.setting);
        GedcomFile file;
        ASSERT_TRUE(file.read(kCouple));
        // The person must be found under this exact name, with the slashes kept when there is no
        // setting or with "TRUE", and dropped with "false" or "no".
        EXPECT_NO_THROW(file.db.person(c.name));
    }
    views.erase("main");
}

TEST(RepositoryGedcomTest, AFileThatIsNotThereLeavesTheDatabaseEmptyAndUnloaded) {
    GedcomFile file;
    CapturingSink sink;
    // The path names a file that is never created, so the read fails, the database stays unloaded,
    // and exactly one error is reported.
    file.db.database().setPath((file.db.folder.path() / "missing.ged").string());
    EXPECT_FALSE(ZuvRepository::getInstance()->read(file.db.database(), &file.progress));
    EXPECT_TRUE(file.db.database().isUnloaded());
    EXPECT_EQ(sink.errors.size(), 1U);
}

TEST(RepositoryGedcomTest, SavingWritesTheFileItWasReadFromAndReadsBackTheSame) {
    GedcomFile file;
    ASSERT_TRUE(file.read(kCouple));
    const std::vector<std::string> before = file.db.describe();
    file.db.person(L"John /Smith/")
        .getProperties()
        .add("occupation", ZuvPropertyValue(VwValue("Miller"), false, true, false));
    file.db.database().setModified();
    // The sink would answer no to any question, and the empty sink checked below shows that none
    // was asked.
    CapturingSink sink(false);
    // The file's source was this program: no question.
    ASSERT_TRUE(file.write(""));
    EXPECT_EQ(sink.questions, std::vector<std::string>{});
    EXPECT_FALSE(file.db.database().isModified());
    EXPECT_NE(file.db.folder.read("family.ged").find("1 OCCU Miller\n"), std::string::npos);
    // The save leaves no .bck backup beside the file.
    EXPECT_FALSE(std::filesystem::exists(file.path() + ".bck"));

    GedcomFile again;
    ASSERT_TRUE(again.read(file.db.folder.read("family.ged")));
    EXPECT_EQ(again.db.describe().size(), before.size());
    EXPECT_EQ(urdal::test::propertyOf(again.db.person(L"John /Smith/"), "occupation"), "Miller");
}

TEST(RepositoryGedcomTest, ADatabaseFromElsewhereIsExportedOnlyOnceConfirmed) {
    // With no for an answer, the file stays as it was and the database stays modified; with yes,
    // the file is rewritten and the modified flag clears.
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        GedcomFile file;
        ASSERT_TRUE(file.read(replaceAllSource(kCouple)));
        const std::string original = file.db.folder.read("family.ged");
        CapturingSink sink(answer);
        EXPECT_EQ(file.write("GEDCOM"), answer);
        ASSERT_EQ(sink.questions.size(), 1U);
        EXPECT_EQ(sink.questions[0],
                  file.db.database().getUri() +
                      " database was made by a different source than URDAL.\nYou may lose "
                      "information by saving it. Do you confirm the operation?");
        EXPECT_EQ(file.db.folder.read("family.ged") == original, !answer);
        EXPECT_EQ(file.db.database().isModified(), !answer);
    }
}

TEST(RepositoryGedcomTest, AnExplicitPathIsWrittenAndTheDatabaseKeepsItsFileAndState) {
    GedcomFile file;
    ASSERT_TRUE(file.read(kCouple));
    file.db.database().setModified();
    const std::string original = file.db.folder.read("family.ged");
    const std::string copy = (file.db.folder.path() / "copy.ged").string();
    CapturingSink sink;
    // Writing to another path leaves the source file untouched and the database still modified.
    ASSERT_TRUE(file.write("GEDCOM", copy));
    EXPECT_EQ(file.db.folder.read("family.ged"), original);
    EXPECT_NE(file.db.folder.read("copy.ged").find("0 @I1@ INDI\n"), std::string::npos);
    EXPECT_TRUE(file.db.database().isModified());
}

TEST(RepositoryGedcomTest, ControlCharactersOfTheFileDoNotKeepTheDatabaseFromBeingSaved) {
    GedcomFile file;
    // The control bytes \x01 and \x1B are placed in a place name.
    ASSERT_TRUE(file.read(VwReplaceAll(kCouple, "Town", "To\x01wn\x1B")));
    CapturingSink sink;
    ASSERT_TRUE(file.write("UDX", (file.db.folder.path() / "copy.udx").string()));
    EXPECT_TRUE(sink.errors.empty());
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character, which stands in the native
    // file for each control byte.
    EXPECT_NE(file.db.folder.read("copy.udx").find("To\xEF\xBF\xBDwn\xEF\xBF\xBD"),
              std::string::npos);
}

TEST(RepositoryGedcomTest, AnExportThatCannotBeWrittenFails) {
    GedcomFile file;
    ASSERT_TRUE(file.read(kCouple));
    CapturingSink sink;
    // A folder in the way of the file.
    std::filesystem::remove(file.path());
    std::filesystem::create_directories(file.path() + "/inside");
    EXPECT_FALSE(file.write(""));
    EXPECT_TRUE(file.db.database().isModified());
    EXPECT_FALSE(sink.errors.empty());
}

// Bytes of no text at all, the same on every run.
std::string binaryJunk(std::size_t size) {
    // A fixed seed gives the same bytes on every run.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string junk(size, '\0');
    for (char& c : junk) c = static_cast<char>(byte(random));
    return junk;
}

// A file without a record is no GEDCOM file, even with the extension: it is
// refused rather than opened as an empty database that a save would then
// write over the file.
TEST(RepositoryGedcomTest, WhatHoldsNoGedcomRecordIsRefusedWithItsCause) {
    constexpr char kNoRecord[] = "it holds no GEDCOM record";
    struct Case {
        const char* name;
        std::string content;
        const char* cause;
    };
    const Case kCases[] = {
        {"empty", "", kNoRecord},
        {"one byte", "0", kNoRecord},
        {"binary junk", binaryJunk(64 * 1024), kNoRecord},
        {"text with levels but no record", "Dear cousin,\n1 NAME John\n2 DATE 1900\n", kNoRecord},
        {"folder", "", "not a regular file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        GedcomFile file;
        CapturingSink sink(true);
        const std::filesystem::path path = file.db.folder.path() / "x.ged";
        // In the folder case a directory is created at the path, and no file is written there.
        if (c.cause == std::string("not a regular file")) {
            std::filesystem::create_directory(path);
        } else {
            file.db.folder.write("x.ged", c.content);
        }
        EXPECT_FALSE(file.readPath(path.string()));
        EXPECT_EQ(sink.errors, std::vector<std::string>{"Cannot read GEDCOM file " + path.string() +
                                                        ": " + c.cause});
        EXPECT_TRUE(file.db.database().isUnloaded());
        EXPECT_EQ(file.db.counts(), GedcomCounts{});
        EXPECT_EQ(file.progress.finishes, 1);
        // After a refused read, no format can be written, no question is asked, the content is
        // left as it was, and no backup appears.
        for (const char* format : {"", "GEDCOM", "UDX"}) {
            EXPECT_FALSE(file.write(format));
        }
        EXPECT_TRUE(sink.questions.empty());
        if (!std::filesystem::is_directory(path)) {
            EXPECT_EQ(file.db.folder.read("x.ged"), c.content);
        }
        EXPECT_FALSE(std::filesystem::exists(path.string() + ".bck"));
    }
}

TEST(RepositoryGedcomTest, AFileCutShortReadsTheRecordsItHolds) {
    GedcomFile file;
    CapturingSink sink;
    // The text ends five characters into the second person's record line, "0 @I2", with no
    // trailer, yet the first person is read and no error is reported.
    ASSERT_TRUE(file.read(kCouple.substr(0, kCouple.find("0 @I2@") + 5)));
    EXPECT_EQ(file.db.counts().persons, 1);
    EXPECT_TRUE(sink.errors.empty());
}

}  // namespace
}  // namespace urdal::test
