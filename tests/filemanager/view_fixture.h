/*
 * Shared setup for the view tests. TestPool hands the fixture's entries to the view manager by
 * their full name, and CountingObserver refuses entries after a set count. ViewFixture moves the
 * working directory into a temporary one that holds conf/views and resets the single, process-wide
 * view manager before and after each test. It also makes entries whose size and time are written
 * straight into their record bytes.
 */
#pragma once

#include "filemanager/entry.h"
#include "filemanager/entry_repository.h"
#include "filemanager/view_folder.h"
#include "filemanager/view_manager.h"

#include "support/log_capture.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

namespace urdal::test {

// The entries of the test, found by their full name.
class TestPool : public KyxEntrySource {
  public:
    // Linear search on the '/'-joined full name; returns nullptr when no entry matches, for
    // example "/nowhere/x" in a view file.
    KyxEntry* getEntry(const KyxPath& fullName) override {
        const std::string text = fullName.toString('/');
        for (KyxEntry* entry : entries)
            if (entry->getFullName() == text) return entry;
        return nullptr;
    }
    // Replaces whatever `out` held.
    void getEntries(std::list<KyxEntry*>& out) override {
        out.assign(entries.begin(), entries.end());
    }
    // Null unless a test sets `observer`.
    KyxScanObserver* getObserver() override { return observer; }

    std::vector<KyxEntry*> entries;
    KyxScanObserver* observer = nullptr;
};

// Stops after a given number of entries.
class CountingObserver : public KyxScanObserver {
  public:
    explicit CountingObserver(int allowed) : allowed_(allowed) {}
    // `seen` counts every call, including refused ones: with `allowed` 1 the first call gives seen
    // 1 and true, the second gives seen 2 and false.
    bool entryAdded(KyxViewFolder*, KyxEntry*) override { return ++seen <= allowed_; }
    bool isCancelled(bool&) override { return false; }
    int seen = 0;

  private:
    int allowed_;
};

// Runs in a temporary working directory holding "conf/views", with the view
// manager emptied before and after; entries are made in a repository, with
// their size and time set by hand.
class ViewFixture : public ::testing::Test {
  protected:
    // `previous_` is taken before the body changes directory, so the destructor can return there.
    // The relative path "./conf/views/..." then resolves inside the temporary directory.
    ViewFixture() : previous_(std::filesystem::current_path()) {
        std::filesystem::create_directories(dir.path() / "conf" / "views");
        std::filesystem::current_path(dir.path());
        manager().clear();
        manager().setEntrySource(&pool);
    }
    // The manager outlives the fixture, so its pointers to the pool and environment are cleared
    // before those members go. The working directory is restored before `dir`, and with it the
    // temporary directory, is destroyed.
    ~ViewFixture() override {
        manager().clear();
        manager().setEntrySource(nullptr);
        manager().setEnviron(nullptr);
        std::filesystem::current_path(previous_);
    }

    static KyxViewManager& manager() { return KyxViewManager::instance(); }

    // Serializes the entry, overwrites bytes 12 to 15 with the time and bytes 16 to 19 with the
    // size, then reloads the record. The entry is added to the pool so getEntry() can find it.
    KyxEntry* entry(const std::string& name, const std::string& directory = "/data",
                    std::uint32_t size = 1, std::int32_t mtime = 0) {
        KyxEntry* made = repository.createEntry(name, directory, false);
        unsigned char record[KyxEntry::kRecordSize];
        made->toRecord(record);
        putWord(record + 12, static_cast<std::uint32_t>(mtime));
        putWord(record + 16, size);
        made->fromRecord(record, &repository);
        pool.entries.push_back(made);
        return made;
    }

    void writeView(const std::string& tag, const std::string& content) {
        dir.write("conf/views/" + tag + ".vw", content);
    }

    // The names of the folders holding the entry, by view path: "Size:/0 to 1Ko".
    static std::string holders(KyxEntry* held) {
        std::string text;
        // Builds each holding folder's path by walking its parents up to the root. The root itself
        // gives "/", and an entry that no folder holds gives "".
        for (KyxViewFolder* folder : manager().getEntryFolders(held)) {
            std::string path;
            for (KyxViewFolder* f = folder; f != nullptr && !f->isRoot(); f = f->getParent())
                path = "/" + f->getName() + path;
            text += (text.empty() ? "" : ",") + (path.empty() ? "/" : path);
        }
        return text;
    }

    LogCapture log;
    TempDir dir;
    KyxEntryRepository repository{"view-test"};
    TestPool pool;

  private:
    // Little-endian: 0x01020304 is written as 04 03 02 01.
    static void putWord(unsigned char* bytes, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    }

    std::filesystem::path previous_;
};

}  // namespace urdal::test
