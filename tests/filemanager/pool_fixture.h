#pragma once

#include "base/mutex.h"
#include "base/path.h"
#include "filemanager/entry.h"
#include "filemanager/entry_repository.h"
#include "filemanager/physical_dirs.h"
#include "filemanager/physical_view.h"
#include "filemanager/updater.h"
#include "filemanager/view_manager.h"

#include "support/eventually.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace urdal::test {

// Sets a file's modification time to that many seconds after the epoch (a
// time stamp's value counts in units of about seven minutes).
inline void setModificationTime(const std::filesystem::path& path, time_t seconds,
                                long nanoseconds = 0) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A pool in a temporary working directory, its entries shown in the physical
// views of the view manager; everything emptied afterwards.
class PoolFixture : public ::testing::Test {
  protected:
    PoolFixture() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir.path());
        std::filesystem::create_directories("conf/views");
        manager().clear();
        KyxRegisterPhysicalViews(manager());
        manager().setEntrySource(&pool);
    }
    ~PoolFixture() override {
        pool.stopUpdateLoop();
        pool.clear();
        manager().clear();
        manager().setEntrySource(nullptr);
        KyxEntryRepository::removeAll();
        std::filesystem::current_path(previous_);
    }

    static KyxViewManager& manager() { return KyxViewManager::instance(); }

    // A directory of the test, by its absolute path text.
    std::string makeDirectory(const std::string& name) {
        std::filesystem::create_directories(dir.path() / name);
        return (dir.path() / name).string();
    }
    std::filesystem::path makeFile(const std::string& name, const std::string& content = "x") {
        return dir.write(name, content);
    }

    // The names in a folder of a view, read as the front end does, under the core lock.
    std::set<std::string> viewNames(const std::string& tag, const std::string& folder) {
        KyxScopedLock lock(KyxCoreLock);
        std::set<std::string> names;
        KyxView* view = manager().get(tag, true);
        KyxViewFolder* held = view ? view->getFolder(KyxFolderNamePath(folder)) : nullptr;
        if (!held) return names;
        std::list<KyxEntry*> entries;
        held->getEntries(entries);
        for (const KyxEntry* entry : entries) names.insert(entry->getName());
        return names;
    }
    std::set<std::string> flatNames() { return viewNames("Flat", "<flat>"); }

    std::set<std::string> entryNames() {
        KyxScopedLock lock(KyxCoreLock);
        std::list<KyxEntry*> entries;
        pool.getEntries(entries);
        std::set<std::string> names;
        for (const KyxEntry* entry : entries) names.insert(entry->getName());
        return names;
    }

    TempDir dir;
    KyxPhysicalDirs pool;

  private:
    std::filesystem::path previous_;
};

}  // namespace urdal::test
