#pragma once

#include "base/environ.h"
#include "base/mutex.h"
#include "filemanager/facade.h"
#include "filemanager/physical_dirs.h"
#include "filemanager/updater.h"
#include "filemanager/view_manager.h"

#include "pool_fixture.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace urdal::test {

// The core started in a temporary working directory holding "conf" and
// "trace"; shut down, its traces closed, afterwards.
class FacadeFixture : public ::testing::Test {
  protected:
    FacadeFixture() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir.path());
        std::filesystem::create_directories("conf/views");
        std::filesystem::create_directories("trace");
    }
    ~FacadeFixture() override {
        Kyx::shutdown();
        Kyx::closeTraces();
        std::filesystem::current_path(previous_);
    }

    // A directory of the test, by its absolute path text.
    std::string makeDirectory(const std::string& name) {
        std::filesystem::create_directories(dir.path() / name);
        return (dir.path() / name).string();
    }
    // The path map "m" on those directories, made the current one.
    void usePathMap(const std::string& content, const std::string& preferences = "") {
        dir.write("conf/m.fpm", content);
        dir.write("conf/pref.ini", "CurrentPathMap m\n" + preferences);
    }

    // The names in a folder of a view, read under the core lock.
    static std::set<std::string> viewNames(const std::string& tag, const std::string& folder) {
        KyxScopedLock lock(KyxCoreLock);
        std::set<std::string> names;
        KyxView* view = Kyx::getViewManager().get(tag, true);
        KyxViewFolder* held = view ? view->getFolder(KyxFolderNamePath(folder)) : nullptr;
        if (!held) return names;
        std::list<KyxEntry*> entries;
        held->getEntries(entries);
        for (const KyxEntry* entry : entries) names.insert(entry->getName());
        return names;
    }
    static std::set<std::string> flatNames() { return viewNames("Flat", "<flat>"); }

    std::string trace() const { return dir.read("trace/kyx.dbg"); }

    TempDir dir;

  private:
    std::filesystem::path previous_;
};

}  // namespace urdal::test
