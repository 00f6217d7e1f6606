#include "native_read_support.h"

#include "timeline/model/database_group.h"
#include "timeline/model/event.h"
#include "timeline/storage/gedcom_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace urdal::test {
namespace {

namespace fs = std::filesystem;

std::set<std::string> entryNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The database's file d/family.udx, and links to it from e/ of each kind a
// user makes: relative, a chain, absolute.
struct LinkedFile {
    LinkedFile() {
        folder.write("d/family.udx", original);
        fs::create_directory(links());
        fs::create_symlink("../d/family.udx", links() / "family.udx");
        fs::create_symlink("family.udx", links() / "chain.udx");
        fs::create_symlink(folder.path() / "d" / "family.udx", links() / "absolute.udx");
        fs::create_symlink("../d/family.ged", links() / "family.ged");
        fs::create_symlink("loop.udx", links() / "loop.udx");
    }

    fs::path links() const { return folder.path() / "e"; }
    // The links are still links, and nothing else is beside them.
    void expectLinksAlone() const {
        EXPECT_EQ(entryNames(links()),
                  (std::set<std::string>{"absolute.udx", "chain.udx", "family.ged", "family.udx",
                                         "loop.udx"}));
        for (const auto& entry : fs::directory_iterator(links()))
            EXPECT_TRUE(entry.is_symlink()) << entry.path();
    }

    const std::string original = udx(group("event", "<object id=\"1\"><dating/></object>"));
    TempDir folder;
};

void addEvent(ZuvDatabaseInstance& database, const std::wstring& name) {
    ZuvEvent event;
    event.setName(0, name);
    event.setOId(ZuvUIdent(database.getDbid(), 2, ZUV_EVENT));
    database.addEvent(event);
    database.setModified();
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A database opened through a link, by any kind of link, is saved as an
// editor saves: into the file that the link names, with its backup and the
// autosave's file beside it there; the link stays a link with nothing new
// beside it, and the file saved holds the database once it is unloaded.
TEST(LinkedDatabaseSaveTest, ASaveThroughALinkWritesTheFileThatTheLinkNames) {
    for (const char* link : {"family.udx", "chain.udx", "absolute.udx"}) {
        SCOPED_TRACE(link);
        const LinkedFile file;
        NativeRead r;
        r.database().setPath((file.links() / link).string());
        ASSERT_TRUE(ZuvRepository::getInstance()->read(r.database(), &r.progress));
        r.database().setNew(false);
        addEvent(r.database(), L"autosaved");
        ASSERT_TRUE(ZuvRepository::getInstance()->saveToNewFile(r.database()));
        EXPECT_TRUE(contains(file.folder.read("d/family.udx.new"), "autosaved"));
        file.expectLinksAlone();

        addEvent(r.database(), L"saved");
        ASSERT_TRUE(ZuvRepository::getInstance()->write(r.database(), "", false, ""));
        EXPECT_TRUE(r.sink.errors.empty()) << r.sink.errors.front();
        EXPECT_TRUE(contains(file.folder.read("d/family.udx"), "saved"));
        EXPECT_EQ(file.folder.read("d/family.udx.bck"), file.original);
        EXPECT_EQ(entryNames(file.folder.path() / "d"),
                  (std::set<std::string>{"family.udx", "family.udx.bck"}));
        file.expectLinksAlone();

        ZuvGetDatabaseGroup().removeDatabase(r.dbid(), true);
        ASSERT_TRUE(r.database().isUnloaded());
        const std::string saved = file.folder.read("d/family.udx");
        EXPECT_FALSE(ZuvRepository::getInstance()->write(
            r.database(), "UDX", false, (file.folder.path() / "d" / "family.udx").string()));
        EXPECT_EQ(file.folder.read("d/family.udx"), saved);
    }
}

// The new file's name beside the database's file is the own save's and the
// autosave's: a link found there is replaced, whatever it names (a file, a
// folder, nothing), and what it names is left alone.
TEST(LinkedDatabaseSaveTest, ALinkUnderTheNewFilesNameIsReplacedNotFollowed) {
    struct Case {
        const char* save;
        bool autosave;
        const char* saved;
        std::set<std::string> files;
    };
    const Case kCases[] = {
        {"own save", false, "d/family.udx", {"family.udx", "family.udx.bck"}},
        {"autosave", true, "d/family.udx.new", {"family.udx", "family.udx.new"}},
    };
    struct Target {
        const char* name;
        // Makes what the link names, in the folder; answers what it holds.
        std::string (*make)(const fs::path& folder);
    };
    const Target kTargets[] = {
        {"a file",
         [](const fs::path& folder) {
             std::ofstream(folder / "bystander") << "someone's";
             return std::string("someone's");
         }},
        {"a folder",
         [](const fs::path& folder) {
             fs::create_directory(folder / "bystander");
             std::ofstream(folder / "bystander" / "inside") << "theirs";
             return std::string("folder");
         }},
        {"nothing", [](const fs::path&) { return std::string(); }},
    };
    // What the link's target holds now, as `make` answered it.
    const auto holds = [](const fs::path& target) {
        if (fs::is_directory(target)) return std::string("folder");
        std::ifstream file(target);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    for (const Target& target : kTargets) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.save) + ", a link to " + target.name);
            const LinkedFile file;
            const std::string held = target.make(file.folder.path());
            const fs::path bystander = file.folder.path() / "bystander";
            const fs::path own = file.folder.path() / "d" / "family.udx";
            const fs::path fresh = own.string() + ".new";
            fs::create_symlink(bystander, fresh);
            NativeRead r;
            r.database().setPath(own.string());
            ASSERT_TRUE(ZuvRepository::getInstance()->read(r.database(), &r.progress));
            r.database().setNew(false);
            addEvent(r.database(), L"saved");
            EXPECT_TRUE(c.autosave
                            ? ZuvRepository::getInstance()->saveToNewFile(r.database())
                            : ZuvRepository::getInstance()->write(r.database(), "", false, ""));
            EXPECT_EQ(r.sink.errors, std::vector<std::string>{});
            EXPECT_EQ(holds(bystander), held);
            EXPECT_EQ(fs::exists(bystander / "inside"), fs::is_directory(bystander));
            EXPECT_FALSE(fs::is_symlink(fresh));
            EXPECT_TRUE(contains(file.folder.read(c.saved), "saved"));
            // Whatever the link named, the file that takes its place is data.
            const fs::perms executable =
                fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
            EXPECT_EQ(fs::status(file.folder.path() / c.saved).permissions() & executable,
                      fs::perms::none);
            EXPECT_EQ(entryNames(own.parent_path()), c.files);
        }
    }
}

// An export to a link that names no file yet makes that file; a save to a
// link whose chain never ends is refused, with the link named, and nothing is
// written.
TEST(LinkedDatabaseSaveTest, AnExportThroughALinkMakesTheFileAndALoopIsRefused) {
    const LinkedFile file;
    NativeRead r;
    ASSERT_TRUE(r.read(file.original));
    addEvent(r.database(), L"exported");
    ASSERT_TRUE(ZuvExportGedcom(r.database(), (file.links() / "family.ged").string()));
    EXPECT_TRUE(contains(file.folder.read("d/family.ged"), "0 TRLR"));
    file.expectLinksAlone();

    r.database().setPath((file.links() / "loop.udx").string());
    EXPECT_FALSE(ZuvRepository::getInstance()->write(r.database(), "", false, ""));
    ASSERT_EQ(r.sink.errors.size(), 1u);
    EXPECT_TRUE(contains(r.sink.errors[0], "e/loop.udx\" (link): ")) << r.sink.errors[0];
    EXPECT_TRUE(r.database().isModified());
    file.expectLinksAlone();
    EXPECT_EQ(entryNames(file.folder.path() / "d"),
              (std::set<std::string>{"family.ged", "family.udx"}));
}

}  // namespace
}  // namespace urdal::test
