#include "native_read_support.h"

#include "timeline/storage/gedcom_export.h"
#include "timeline/storage/native_writer.h"
#include "timeline/views/gui_context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace urdal::test {
namespace {

namespace fs = std::filesystem;

// Confirms every save that asks first, as a user who wants the save would.
class ConsentingSink : public CapturingSink {
  public:
    bool ask(const std::wstring&, int, const char*, int) override { return true; }
    bool ask(const std::wstring&, int) override { return true; }
    bool ask(const std::string&, int) override { return true; }
};

// Saves the database to the path ("" for a save to its own path).
using Save = std::function<bool(ZuvDatabaseInstance& database, const std::string& path)>;

bool saveWorkspace(ZuvWorkspace& workspace, const std::string& path) {
    const std::string previous = workspace.getPath();
    workspace.setPath(path);
    const bool saved = workspace.save();
    workspace.setPath(previous);
    return saved;
}

struct SaveCase {
    const char* name;
    Save save;
};

const SaveCase kSavesToAPath[] = {
    {"repository, own format",
     [](ZuvDatabaseInstance& db, const std::string& path) {
         return ZuvRepository::getInstance()->write(db, "", false, path);
     }},
    {"repository, native",
     [](ZuvDatabaseInstance& db, const std::string& path) {
         return ZuvRepository::getInstance()->write(db, "UDX", false, path);
     }},
    {"repository, GEDCOM",
     [](ZuvDatabaseInstance& db, const std::string& path) {
         return ZuvRepository::getInstance()->write(db, "GEDCOM", false, path);
     }},
    {"native writer", [](ZuvDatabaseInstance& db,
                         const std::string& path) { return ZuvWriteDatabase(db, false, path); }},
    {"GEDCOM export",
     [](ZuvDatabaseInstance& db, const std::string& path) { return ZuvExportGedcom(db, path); }},
    {"its workspace",
     [](ZuvDatabaseInstance& db, const std::string& path) {
         return saveWorkspace(db.getWorkspace(), path);
     }},
    {"the program's workspace",
     [](ZuvDatabaseInstance&, const std::string& path) {
         return saveWorkspace(ZuvGuiContext::getInstance()->getWorkspace(), path);
     }},
};

const SaveCase kSavesToItsOwnPath[] = {
    {"repository, own format", kSavesToAPath[0].save},
    {"repository, native", kSavesToAPath[1].save},
    {"repository, GEDCOM", kSavesToAPath[2].save},
    {"native writer", kSavesToAPath[3].save},
};

// Files that fail to read, each leaving the database unloaded.
struct FailedFile {
    const char* name;
    const char* fileName;
    std::string content;
};

const FailedFile kFailedFiles[] = {
    {"native file with a GIS part that fails", "db.udx",
     udx(group("event", "<object id=\"1\"><dating/></object>") +
         "<gis id=\"1\"><nl id=\"3\" la=\"north\" lo=\"2\"/></gis>")},
    {"GEDCOM file of junk", "db.ged", "this is not\na GEDCOM file\n"},
};

// The save is refused with one message that names the database and its file,
// and the folder is as it was: the file, and the link to it.
void expectRefused(const NativeRead& r, const FailedFile& file, const std::function<bool()>& save) {
    ConsentingSink sink;
    EXPECT_FALSE(save());
    ASSERT_EQ(sink.errors.size(), 1u);
    const std::string& message = sink.errors[0];
    EXPECT_TRUE(
        message.starts_with("The database \"" + std::string(file.fileName) + "\" is not loaded: "))
        << message;
    EXPECT_NE(message.find(r.database().getPath() + ", the file it was read from"),
              std::string::npos)
        << message;
    EXPECT_EQ(r.folder.read(file.fileName), file.content);
    EXPECT_EQ(std::distance(fs::directory_iterator(r.folder.path()), {}), 2);
}

// A database whose file failed to read, saved over that file by any way the
// API has, the file named in any way: every save is refused, and the file
// keeps its content.
TEST(UnloadedDatabaseSaveTest, NoSaveWritesOverTheFileThatFailedToRead) {
    for (const FailedFile& file : kFailedFiles) {
        NativeRead r;
        ASSERT_FALSE(r.read(file.content, file.fileName)) << file.name;
        ASSERT_TRUE(r.database().isUnloaded());
        ZuvDatabaseInstance& database = r.database();
        fs::create_symlink(database.getPath(), r.folder.path() / "link");
        const std::string names[] = {database.getPath(),
                                     (r.folder.path() / "." / file.fileName).string(),
                                     (r.folder.path() / "link").string()};
        for (const SaveCase& save : kSavesToAPath) {
            for (const std::string& name : names) {
                SCOPED_TRACE(std::string(file.name) + ", " + save.name + " to " + name);
                expectRefused(r, file, [&] { return save.save(database, name); });
            }
        }
        for (const SaveCase& save : kSavesToItsOwnPath) {
            SCOPED_TRACE(std::string(file.name) + ", " + save.name + " to its own path");
            expectRefused(r, file, [&] { return save.save(database, ""); });
        }
    }
}

// The refusal keeps only the file that the database was read from: another
// file is written, and a loaded database writes over its own file.
TEST(UnloadedDatabaseSaveTest, OtherFilesAndLoadedDatabasesAreSaved) {
    NativeRead r;
    ASSERT_FALSE(r.read(kFailedFiles[0].content, "db.udx"));
    // The failed read left no format, which a save in its own format needs.
    r.database().getProperties().set(
        "format", ZuvPropertyValue(VwValue("UDX (1.3)"), true, false, false), true);
    NativeRead loaded;
    ASSERT_TRUE(loaded.read(udx(group("event", "<object id=\"1\"><dating/></object>"))));
    ConsentingSink sink;
    for (const SaveCase& save : kSavesToAPath) {
        SCOPED_TRACE(save.name);
        EXPECT_TRUE(save.save(r.database(), (r.folder.path() / "other").string()));
    }
    EXPECT_TRUE(ZuvRepository::getInstance()->write(loaded.database(), "UDX", false, ""));
    EXPECT_TRUE(sink.errors.empty()) << sink.errors.front();
}

}  // namespace
}  // namespace urdal::test
