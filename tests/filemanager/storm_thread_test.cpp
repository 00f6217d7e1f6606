#include "filemanager/facade.h"

#include "base/mutex.h"
#include "filemanager/filter_view.h"
#include "filemanager/physical_view.h"

#include "descriptor_limits.h"
#include "facade_fixture.h"
#include "mirror_check.h"
#include "support/eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace urdal::test {
namespace {

namespace fs = std::filesystem;

// The storms' size, which a longer run sets in the environment: the seeds
// URDAL_STORM_FIRST_SEED on, URDAL_STORM_SEEDS of them, URDAL_STORM_ACTIONS
// actions each (a tenth again while the core is down), and bursts of
// URDAL_STORM_BURST files in a new folder; and the user's limits they run
// at: an open-file limit of URDAL_STORM_OPEN_LIMIT with 25 descriptors held
// beside the test's own, as a front end holds its own, and names of
// URDAL_STORM_NAME_LENGTH bytes (0: no limit, short names).
int setting(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::atoi(text) : fallback;
}

// Names a user may give, that a word, a line or an option could not hold.
const char* const kOddNames[] = {"a b.txt",   "ü.txt",     "-dash", "#hash", ".hidden", "q\"uote",
                                 "tab\tname", "new\nline", "x.TXT", "noext", "a.b.c"};

// One thing the storm did, with the paths it touched.
struct StormAction {
    std::string text;
    std::vector<std::string> paths;
};

// The tree below a root as a storm makes it: its model of the folders and
// files keeps each random action valid. Folders and files are named by
// their path below the root, the root itself by "".
class Storm {
  public:
    // The folder below the root that is never moved or removed, which a
    // link of the path map may lead to.
    static constexpr const char* kKept = "kept";

    // Links may lead to the folder "outside" beside the root, which holds a
    // file and a sub-folder that the core must never show.
    Storm(const fs::path& root, std::uint32_t seed, std::size_t nameLength)
        : root_(root), random_(seed), nameLength_(nameLength) {
        folders_.push_back("");
        fs::create_directory(root_ / kKept);
        folders_.push_back(kKept);
        const fs::path outside = root_.parent_path() / "outside";
        fs::create_directories(outside / "sub");
        std::ofstream(outside / "o.txt") << "o";
        std::ofstream(outside / "sub/s.txt") << "s";
    }

    void act() {
        const int roll = below(100);
        if (roll < 18 || files_.empty()) return createFile();
        if (roll < 28) return appendToFile();
        if (roll < 33) return truncateFile();
        if (roll < 40) return removeFile();
        if (roll < 46) return renameFile();
        if (roll < 52) return moveFile();
        if (roll < 58) return makeFileAgain();
        if (roll < 66) return moveTime();
        if (roll < 73) return makeFolder();
        if (roll < 76) return moveFolder();
        if (roll < 80) return movedAway_.empty() ? moveFolder() : moveFolderBack();
        if (roll < 84) return removeFolder();
        if (roll < 89) return makeFolderAgain();
        if (roll < 93) return swapFolders();
        if (roll < 96) return burst(20);
        return linkAction();
    }

    // Changes in place, of the content or the time of files, which the
    // folders' times do not show: only a watch of each folder tells them.
    void changeInPlace(int count) {
        for (int i = 0; i < count && !files_.empty(); ++i) chance(50) ? appendToFile() : moveTime();
    }

    // Many files in a new folder at once.
    void burst(int count) {
        const std::string folder = newFolderIn(pick(folders_));
        if (folder.empty()) return;
        fs::create_directory(path(folder));
        folders_.push_back(folder);
        for (int i = 0; i < count; ++i) {
            const std::string file = folder + "/b" + std::to_string(i);
            write(file, std::ios::trunc, 1 + i % 3);
            files_.push_back(file);
        }
        note("burst of " + std::to_string(count) + " files in", {folder});
    }

    bool chance(int percent) { return below(100) < percent; }
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

    std::size_t actionCount() const { return actions_.size(); }

    // The actions that touched a path some line names, one a line.
    std::string actionsTouching(const std::vector<std::string>& lines) const {
        std::string text;
        for (std::size_t i = 0; i < actions_.size(); ++i) {
            bool touched = false;
            for (const std::string& line : lines)
                for (const std::string& touchedPath : actions_[i].paths)
                    touched = touched || line.find(touchedPath) != std::string::npos;
            if (touched) text += "  #" + std::to_string(i) + " " + actions_[i].text + "\n";
        }
        return text;
    }

  private:
    static constexpr std::size_t kDeepest = 4;

    std::string pick(const std::vector<std::string>& names) {
        return names[static_cast<std::size_t>(below(static_cast<int>(names.size())))];
    }
    fs::path path(const std::string& name) const { return name.empty() ? root_ : root_ / name; }
    // The root and the kept folder stay where they are.
    static bool isFixed(const std::string& folder) { return folder.empty() || folder == kKept; }
    static std::string join(const std::string& folder, const std::string& name) {
        return folder.empty() ? name : folder + "/" + name;
    }
    static bool isIn(const std::string& name, const std::string& folder) {
        return name == folder || name.compare(0, folder.size() + 1, folder + "/") == 0;
    }
    bool exists(const std::string& name) const {
        return fs::symlink_status(path(name)).type() != fs::file_type::not_found;
    }

    std::string newName() {
        if (chance(15)) {
            const std::string odd = kOddNames[below(static_cast<int>(std::size(kOddNames)))];
            return std::to_string(serial_++) + odd;
        }
        return lengthened("f" + std::to_string(serial_++), chance(70) ? ".txt" : ".dat");
    }
    // The stem and extension with filling between them up to the storm's
    // name length.
    std::string lengthened(const std::string& stem, const std::string& extension = "") const {
        const std::size_t length = stem.size() + extension.size();
        return stem + std::string(nameLength_ > length ? nameLength_ - length : 0, 'n') + extension;
    }
    // A name for a new folder in that one; empty when it would be too deep.
    std::string newFolderIn(const std::string& folder) {
        if (std::count(folder.begin(), folder.end(), '/') + 1 >= static_cast<long>(kDeepest))
            return "";
        return join(folder, lengthened("d" + std::to_string(serial_++)));
    }
    std::string otherFolder(const std::string& notBelow) {
        for (int tries = 0; tries < 10; ++tries) {
            const std::string folder = pick(folders_);
            if (!isIn(folder, notBelow)) return folder;
        }
        return "";
    }

    void note(const std::string& text, std::vector<std::string> names) {
        StormAction action{text, {}};
        for (const std::string& name : names) {
            action.text += " " + name;
            action.paths.push_back(path(name).string());
        }
        actions_.push_back(std::move(action));
    }
    void write(const std::string& file, std::ios::openmode mode, int bytes) {
        std::ofstream(path(file), std::ios::binary | mode) << std::string(bytes, 'w');
    }
    void forgetFile(const std::string& file) { std::erase(files_, file); }
    void forgetBelow(const std::string& folder) {
        std::erase_if(files_, [&](const std::string& name) { return isIn(name, folder); });
        std::erase_if(folders_, [&](const std::string& name) { return isIn(name, folder); });
    }
    void renameBelow(const std::string& from, const std::string& to) {
        for (auto* names : {&files_, &folders_})
            for (std::string& name : *names)
                if (isIn(name, from)) name = to + name.substr(from.size());
    }

    void createFile() {
        const std::string file = join(pick(folders_), newName());
        write(file, std::ios::trunc, below(3000));
        files_.push_back(file);
        note("create", {file});
    }
    void appendToFile() {
        const std::string file = pick(files_);
        write(file, std::ios::app, 1 + below(5000));
        note("append to", {file});
    }
    void truncateFile() {
        const std::string file = pick(files_);
        fs::resize_file(path(file), static_cast<std::uintmax_t>(below(10)));
        note("truncate", {file});
    }
    void removeFile() {
        const std::string file = pick(files_);
        fs::remove(path(file));
        forgetFile(file);
        note("remove", {file});
    }
    // Within its folder, now and then over another file.
    void renameFile() {
        const std::string file = pick(files_);
        const std::string folder = fs::path(file).parent_path().string();
        std::string target = join(folder, newName());
        for (const std::string& other : files_)
            if (other != file && fs::path(other).parent_path() == folder && chance(30))
                target = other;
        renameFile(file, target, "rename");
    }
    void moveFile() {
        const std::string file = pick(files_);
        const std::string target = join(pick(folders_), fs::path(file).filename().string());
        if (target == file || fs::is_directory(path(target))) return;
        renameFile(file, target, "move");
    }
    // Over the target when it is a file.
    void renameFile(const std::string& file, const std::string& target, const char* what) {
        fs::rename(path(file), path(target));
        forgetFile(file);
        forgetFile(target);
        files_.push_back(target);
        note(what, {file, target});
    }
    // Deleted and made again at once: another file of the same name.
    void makeFileAgain() {
        const std::string file = pick(files_);
        fs::remove(path(file));
        write(file, std::ios::trunc, below(3000));
        note("remove and make again", {file});
    }
    // A link to a folder, which the core must not follow, where a folder was
    // or under a new name. A link leads to the root, to the folder outside
    // it or to a folder beside it: what becomes of the one it leads to shows
    // in the link's own folder, so that a link left leading nowhere, which
    // is a file, is seen.
    void linkAction() {
        const int roll = below(3);
        if (roll == 0) return replaceFolderByLink();
        if (roll == 1) return renameFolderLinkingToIt();
        const std::string folder = pick(folders_);
        const std::string link = newFolderIn(folder);
        if (link.empty()) return;
        fs::create_directory_symlink(linkTarget(folder), path(link));
        note("link to a folder", {link});
    }
    fs::path linkTarget(const std::string& folder) {
        const int roll = below(4);
        if (roll == 0) return root_;
        if (roll == 1) return root_.parent_path() / "outside";
        for (const std::string& other : folders_)
            if (!other.empty() && fs::path(other).parent_path() == folder && chance(50))
                return fs::path(other).filename();
        return root_;
    }
    void replaceFolderByLink() {
        const std::string folder = pick(folders_);
        if (isFixed(folder)) return;
        fs::remove_all(path(folder));
        forgetBelow(folder);
        fs::create_directory_symlink(linkTarget(fs::path(folder).parent_path().string()),
                                     path(folder));
        note("replace by a link the folder", {folder});
    }
    // Within its folder, a link to it taking its old name.
    void renameFolderLinkingToIt() {
        const std::string folder = pick(folders_);
        if (isFixed(folder)) return;
        const std::string parent = fs::path(folder).parent_path().string();
        const std::string target = join(parent, "r" + std::to_string(serial_++));
        fs::rename(path(folder), path(target));
        renameBelow(folder, target);
        fs::create_directory_symlink(fs::path(target).filename(), path(folder));
        note("rename, a link taking its name, the folder", {folder, target});
    }
    void moveTime() {
        const std::string file = pick(files_);
        // Into the past or the future, now and then to a time another file has.
        const time_t seconds = chance(50) ? 946684800 + below(1000) : 4102444800 + below(1000);
        const timespec times[2] = {{seconds, 0}, {seconds, below(2) * 500}};
        utimensat(AT_FDCWD, path(file).c_str(), times, 0);
        note("move the time of", {file});
    }
    void makeFolder() {
        const std::string folder = newFolderIn(pick(folders_));
        if (folder.empty()) return;
        fs::create_directory(path(folder));
        folders_.push_back(folder);
        note("make folder", {folder});
        if (chance(50)) createFile();
    }
    void removeFolder() {
        if (folders_.size() < 2) return makeFolder();
        const std::string folder = pick(folders_);
        if (isFixed(folder)) return;
        fs::remove_all(path(folder));
        forgetBelow(folder);
        note("remove folder", {folder});
    }
    // With all that is in it, to another folder.
    void moveFolder() {
        if (folders_.size() < 2) return makeFolder();
        const std::string folder = pick(folders_);
        if (isFixed(folder)) return;
        const std::string into = otherFolder(folder);
        const std::string target = newFolderIn(into);
        if (target.empty() || !folderDepthFits(folder, target)) return;
        fs::rename(path(folder), path(target));
        renameBelow(folder, target);
        movedAway_.push_back({target, folder});
        note("move folder", {folder, target});
    }
    void moveFolderBack() {
        const auto [now, before] = movedAway_.back();
        movedAway_.pop_back();
        const std::string parent = fs::path(before).parent_path().string();
        // Folders of the model only: a link may have taken the name of either.
        const auto held = [&](const std::string& folder) {
            return std::find(folders_.begin(), folders_.end(), folder) != folders_.end();
        };
        if (!held(now) || exists(before) || !held(parent) || isIn(before, now)) return;
        fs::rename(path(now), path(before));
        renameBelow(now, before);
        note("move folder back", {now, before});
    }
    // Removed and made again at once, with a file of a name it held.
    void makeFolderAgain() {
        const std::string folder = pick(folders_);
        if (isFixed(folder)) return;
        std::string kept;
        for (const std::string& file : files_)
            if (fs::path(file).parent_path() == folder) kept = file;
        fs::remove_all(path(folder));
        forgetBelow(folder);
        fs::create_directory(path(folder));
        folders_.push_back(folder);
        if (kept.empty()) kept = join(folder, newName());
        write(kept, std::ios::trunc, below(100));
        files_.push_back(kept);
        note("remove and make again folder", {folder, kept});
    }
    // Two folders of one parent change names through a third.
    void swapFolders() {
        const std::string first = pick(folders_);
        if (isFixed(first)) return;
        const std::string parent = fs::path(first).parent_path().string();
        std::string second;
        for (const std::string& folder : folders_)
            if (folder != first && !isFixed(folder) && fs::path(folder).parent_path() == parent)
                second = folder;
        if (second.empty()) return;
        const std::string third = join(parent, "swap" + std::to_string(serial_++));
        fs::rename(path(first), path(third));
        fs::rename(path(second), path(first));
        fs::rename(path(third), path(second));
        renameBelow(first, third);
        renameBelow(second, first);
        renameBelow(third, second);
        note("swap folders", {first, second});
    }
    bool folderDepthFits(const std::string& folder, const std::string& target) const {
        std::size_t deepest = 0;
        for (const std::string& name : folders_)
            if (isIn(name, folder))
                deepest = std::max<std::size_t>(
                    deepest,
                    static_cast<std::size_t>(std::count(name.begin(), name.end(), '/')) -
                        static_cast<std::size_t>(std::count(folder.begin(), folder.end(), '/')));
        return static_cast<std::size_t>(std::count(target.begin(), target.end(), '/')) + deepest +
                   1 <=
               kDeepest;
    }

    fs::path root_;
    std::mt19937 random_;
    std::size_t nameLength_;
    std::vector<std::string> folders_;
    std::vector<std::string> files_;
    // Folders moved, where they are and where they were.
    std::vector<std::pair<std::string, std::string>> movedAway_;
    std::vector<StormAction> actions_;
    int serial_ = 0;
};

// The core as a front end starts it: polling and notification running, then
// after a restart notification alone; a recursive view, a physical view and
// a filter view open. The path map names the storm's folder and two links
// beside it, one to it and one to its kept folder: each folder is reached
// under two paths, those below the kept one under three.
class StormThreadTest : public FacadeFixture {
  protected:
    StormThreadTest()
        : root_((dir.path() / "data").string()),
          roots_{root_, (dir.path() / "alias").string(), (dir.path() / "inner").string()} {
        dir.write("conf/views/Kinds.vw", kKindsView);
        fs::create_directory_symlink(root_, roots_[1]);
        fs::create_directory_symlink(fs::path(root_) / Storm::kKept, roots_[2]);
    }

    // Without polling, as the core stands after its start, one update takes
    // in what changed while it was down.
    void startCore(bool polling) {
        Kyx::init();
        if (polling) Kyx::getEnviron().setPreference("DynamicUpdate", "true");
        Kyx::getPhysicalDirs().subscribeFileSystemChangeNotification(nullptr);
        if (!polling) Kyx::update("");
        KyxScopedLock lock(KyxCoreLock);
        for (const CheckedView& view : views_) Kyx::getViewManager().get(view.tag, true);
    }

    // Waits until the core shows the disk; false after printing what differs.
    bool settles(const Storm& storm, std::uint32_t seed) {
        std::vector<std::string> differences;
        const bool settled = eventually(
            [&] {
                differences = mirrorDifferences(Kyx::getPhysicalDirs(), roots_, views_);
                return differences.empty();
            },
            std::chrono::seconds(60), std::chrono::milliseconds(100));
        if (!settled) {
            ADD_FAILURE() << "storm seed " << seed << " differs:\n"
                          << joined(differences) << "after the actions:\n"
                          << storm.actionsTouching(differences);
        }
        return settled;
    }

    // The actions of the storm once it settled every time; 0 when it did not.
    int runStorm(std::uint32_t seed, int actions, int burst, std::size_t nameLength) {
        Kyx::shutdown();
        fs::remove_all(root_);
        for (const char* file : {"m.txt", "m.data"}) fs::remove(dir.path() / file);
        fs::create_directories(root_);
        std::string pathMap;
        for (const std::string& root : roots_) pathMap += "\"" + root + "\" Yes\n";
        usePathMap(pathMap, "DynamicUpdatePollingPeriod 1\n");
        Storm storm(root_, seed, nameLength);
        for (int i = 0; i < 10; ++i) storm.act();
        startCore(true);
        if (!storms(storm, seed, actions, burst)) return 0;

        Kyx::shutdown();
        for (int i = 0; i < actions / 10 + 1; ++i) storm.act();
        startCore(true);
        if (!settles(storm, seed)) return 0;

        // Notifications alone keep the core up to date after a restart.
        Kyx::shutdown();
        for (int i = 0; i < actions / 10 + 1; ++i) storm.act();
        startCore(false);
        if (!settles(storm, seed) || !storms(storm, seed, actions / 2, burst / 2)) return 0;
        return storm.actionCount();
    }

    // Random actions, now and then while a front end holds the core lock,
    // and a burst behind it; true once the core has settled after them and
    // after changes in place.
    bool storms(Storm& storm, std::uint32_t seed, int actions, int burst) {
        std::optional<KyxScopedLock> held;
        int heldFor = 0;
        for (int i = 0; i < actions; ++i) {
            if (!held && storm.chance(5)) {
                held.emplace(KyxCoreLock);
                heldFor = 1 + storm.below(6);
            }
            storm.act();
            if (held && --heldFor == 0) held.reset();
        }
        held.reset();
        if (burst > 0) {
            // Held over the burst, the lock keeps the pool from watching the
            // new folder before it is full: its files come in by one scan,
            // with no event of their own.
            KyxScopedLock lock(KyxCoreLock);
            storm.burst(burst);
        }
        EXPECT_FALSE(walkDisk({root_}).empty());
        if (!settles(storm, seed)) return false;
        storm.changeInPlace(actions / 5);
        return settles(storm, seed);
    }

    // The seeds from the first on, each under the limits given.
    void runStorms(int first, int seeds, int openLimit, int nameLength) {
        const int actions = setting("URDAL_STORM_ACTIONS", 150);
        const int burst = setting("URDAL_STORM_BURST", 200);
        std::optional<FewDescriptors> few;
        if (openLimit > 0) {
            // The sanitizers' type checks open descriptors of their own the
            // first time they meet a type: a small storm first lets them
            // meet the core's types while descriptors are left.
            runStorm(static_cast<std::uint32_t>(first), 10, 10,
                     static_cast<std::size_t>(nameLength));
            Kyx::shutdown();
            few.emplace(openLimit, openLimit - openDescriptorCount() - 25);
        }
        for (int seed = first; seed < first + seeds && !HasFailure(); ++seed) {
            SCOPED_TRACE("storm seed " + std::to_string(seed));
            if (const int done = runStorm(static_cast<std::uint32_t>(seed), actions, burst,
                                          static_cast<std::size_t>(nameLength)))
                std::cout << "storm seed " << seed << ": " << done << " actions, no difference\n";
        }
        // The core lets its descriptors go before the limit is lifted.
        Kyx::shutdown();
    }

    std::string root_;
    std::vector<std::string> roots_;

  private:
    static constexpr const char* kKindsView =
        "# F\n"
        "F / <undef> <ext>\n"
        "F /Small \"$Size < 100\" <none>\n"
        "F /Texts \"$Ext = txt\" <none>\n"
        "F /Texts/Large \"$Size >= 2000\" <none>\n";

    std::vector<CheckedView> views_ = {checkedPhysicalView<KyxPlaceByLocation>("Location"),
                                       checkedPhysicalView<KyxPlaceBySize>("Size"),
                                       {"Kinds", [](KyxEntrySource* pool) {
                                            auto view = std::make_unique<KyxFilterView>("fresh");
                                            std::istringstream text(kKindsView);
                                            view->read(text, pool);
                                            view->update(pool);
                                            return view;
                                        }}};
};

TEST_F(StormThreadTest, SeededStormsSettleAsAFreshWalkOfTheDisk) {
    runStorms(setting("URDAL_STORM_FIRST_SEED", 1), setting("URDAL_STORM_SEEDS", 3),
              setting("URDAL_STORM_OPEN_LIMIT", 0), setting("URDAL_STORM_NAME_LENGTH", 0));
}

// With an open-file limit of 64, and names of 200 bytes.
TEST_F(StormThreadTest, AStormSettlesAtAUsersLimits) {
    runStorms(setting("URDAL_STORM_FIRST_SEED", 1), 1, 64, 200);
}

}  // namespace
}  // namespace urdal::test
