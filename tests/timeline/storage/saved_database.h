/*
 * Test helper for storage tests: a native UDX database holding one event, with its file in a
 * temporary folder of its own. The constructor gives the database its path and format, and
 * `rename` swaps the event's name so that each save has different content. `saveTwice` records the
 * file and its `.bck` backup after two saves and then leaves the database modified. A test can
 * then try a save that must fail and call `expectUntouched` to check that neither file changed.
 */
#pragma once

#include "native_read_support.h"

#include "timeline/model/event.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace urdal::test {

// A native database with one event, its file in a folder of its own.
struct SavedDatabase {
    // The `format` property is set by hand so that `save`, which passes an empty format, can write
    // in the database's own format.
    SavedDatabase() {
        database().setPath(path());
        database().setFormat("UDX");
        database().getProperties().set(
            "format", ZuvPropertyValue(VwValue("UDX (1.3)"), true, false, false), true);
        rename(L"first");
    }

    ZuvDatabaseInstance& database() const { return fixture.database(); }
    std::string path() const { return (folder.path() / "db.udx").string(); }
    std::string content(const char* suffix = "") const {
        return folder.read(std::string("db.udx") + suffix);
    }
    bool exists(const char* suffix) const { return std::filesystem::exists(path() + suffix); }
    // Every call builds event 1 under the fixture's database id, so each call replaces the
    // previous one and the database's content changes only by the name.
    void rename(const std::wstring& name) {
        ZuvEvent event;
        event.setName(0, name);
        event.setOId(ZuvUIdent(fixture.dbid(), 1, ZUV_EVENT));
        database().addEvent(event);
    }
    // The empty format and empty path make this a save in the database's own format to its own
    // path.
    bool save() const { return ZuvRepository::getInstance()->write(database(), "", false, ""); }
    // The file and its backup as two earlier saves left them.
    void saveTwice() {
        ASSERT_TRUE(save());
        rename(L"second");
        ASSERT_TRUE(save());
        ASSERT_TRUE(exists(".bck"));
        oldFile = content();
        oldBackup = content(".bck");
        // The third name leaves the database modified with content newer than either file, so a
        // later save has something to write.
        rename(L"third");
    }
    void expectUntouched() const {
        EXPECT_EQ(content(), oldFile);
        EXPECT_EQ(content(".bck"), oldBackup);
        // The database must still be marked modified, because a refused save must not clear that
        // mark.
        EXPECT_TRUE(database().isModified());
    }

    // `folder` is declared before `fixture`, so it is built first and removed last, after the
    // database.
    TempDir folder;
    FixtureDatabase fixture{"saved"};
    CapturingSink sink;
    std::string oldFile;
    std::string oldBackup;
};

inline bool autosave(SavedDatabase& saved) {
    return ZuvRepository::getInstance()->saveToNewFile(saved.database());
}

inline bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace urdal::test
