#pragma once

#include "base/mutex.h"
#include "filemanager/entry.h"
#include "filemanager/file_time.h"
#include "filemanager/physical_dirs.h"
#include "filemanager/physical_view.h"
#include "filemanager/updater.h"
#include "filemanager/view_folder.h"
#include "filemanager/view_manager.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace urdal::test {

// A file as an entry should show it.
struct MirroredFile {
    std::uint32_t size = 0;
    KyxTime time{0};
    friend bool operator==(const MirroredFile&, const MirroredFile&) = default;
};
using MirroredFiles = std::map<std::string, MirroredFile>;

inline std::string describe(const MirroredFile& file) {
    std::ostringstream text;
    text << "size " << file.size << ", time " << file.time.toString();
    return text.str();
}

// Every file below the roots, read afresh: sub-folders are walked, links are
// not followed. A link is a file unless it leads to a folder; one that leads
// nowhere shows neither size nor time.
inline MirroredFiles walkDisk(const std::vector<std::string>& roots) {
    MirroredFiles files;
    for (const std::string& root : roots) {
        for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
            if (item.is_directory()) continue;
            struct stat status;
            if (stat(item.path().c_str(), &status) != 0) {
                if (item.is_symlink()) files[item.path().string()] = {};
                continue;
            }
            files[item.path().string()] = {static_cast<std::uint32_t>(status.st_size),
                                           KyxTime::fromTimespec(status.st_mtim)};
        }
    }
    return files;
}

// Every folder at and below the roots, links not followed.
inline std::set<std::string> walkFolders(const std::vector<std::string>& roots) {
    std::set<std::string> folders;
    for (const std::string& root : roots) {
        folders.insert(root);
        for (const auto& item : std::filesystem::recursive_directory_iterator(root))
            if (item.is_directory() && !item.is_symlink()) folders.insert(item.path().string());
    }
    return folders;
}

// The path of every directory of the pool, read from its stream text, one a
// line as "<path> nb=<count> (...)": folder names hold no line break here.
inline std::set<std::string> poolFolders(KyxPhysicalDirs& pool) {
    std::ostringstream text;
    pool.print(text);
    std::istringstream lines(text.str());
    std::set<std::string> folders;
    for (std::string line; std::getline(lines, line);)
        folders.insert(line.substr(0, line.rfind(" nb=")));
    return folders;
}

// A view as the followed one should be, built from the pool's entries alone.
struct CheckedView {
    std::string tag;
    std::function<std::unique_ptr<KyxView>(KyxEntrySource* pool)> fresh;
};

template <KyxPlacement Placement>
CheckedView checkedPhysicalView(const std::string& tag) {
    return {tag, [](KyxEntrySource* pool) {
                return std::make_unique<KyxPlacedView<Placement>>("fresh", pool, true);
            }};
}

// "folder path <tab> full name" of every entry the view holds, sorted; an
// entry held twice in one folder is there twice.
inline std::multiset<std::string> viewContent(KyxViewFolder& view) {
    std::multiset<std::string> content;
    std::list<KyxViewFolder*> folders{&view};
    view.getFolders(folders, true, false);
    for (KyxViewFolder* folder : folders) {
        std::string path;
        for (const KyxViewFolder* f = folder; f && !f->isRoot(); f = f->getParent())
            path = "/" + f->getName() + path;
        std::list<KyxEntry*> entries;
        folder->getEntries(entries);
        for (const KyxEntry* entry : entries) content.insert(path + "\t" + entry->getFullName());
    }
    return content;
}

// One line for each difference between the pool's entries below the roots
// and the files there (a file missing, extra, doubled, or of another size or
// time), and between the pool's directories there and the folders; once the
// pool agrees with the disk, between each followed view and a fresh one;
// none when they agree. Takes the core lock, as a front end reads.
inline std::vector<std::string> mirrorDifferences(KyxPhysicalDirs& pool,
                                                  const std::vector<std::string>& roots,
                                                  const std::vector<CheckedView>& views) {
    std::vector<std::string> differences;
    const MirroredFiles disk = walkDisk(roots);
    const std::set<std::string> diskFolders = walkFolders(roots);
    KyxScopedLock lock(KyxCoreLock);
    std::list<KyxEntry*> entries;
    pool.getEntries(entries);
    const auto below = [&](const std::string& path) {
        for (const std::string& root : roots)
            if (path.compare(0, root.size() + 1, root + "/") == 0) return true;
        return false;
    };
    const std::set<std::string> pooled = poolFolders(pool);
    for (const std::string& folder : pooled)
        if ((below(folder) || std::count(roots.begin(), roots.end(), folder) != 0) &&
            diskFolders.count(folder) == 0)
            differences.push_back("folder not on disk: " + folder);
    for (const std::string& folder : diskFolders)
        if (pooled.count(folder) == 0)
            differences.push_back("folder missing from the pool: " + folder);
    MirroredFiles shown;
    for (const KyxEntry* entry : entries) {
        const std::string path = entry->getFullName();
        if (!below(path)) continue;
        if (!shown.emplace(path, MirroredFile{entry->getSize(), entry->getMTime()}).second)
            differences.push_back("doubled in the pool: " + path);
    }
    for (const auto& [path, file] : disk) {
        const auto held = shown.find(path);
        if (held == shown.end()) {
            differences.push_back("missing from the pool: " + path);
        } else if (!(held->second == file)) {
            differences.push_back("differs: " + path + ": the pool has " + describe(held->second) +
                                  ", the disk " + describe(file) + " (times to the nanosecond)");
        }
    }
    for (const auto& [path, file] : shown)
        if (disk.count(path) == 0) differences.push_back("not on disk: " + path);
    // The views follow the pool: while the pool still differs, fresh views of
    // every entry, which a large pool under a sanitizer takes tens of seconds
    // to build, would only keep the core lock from the threads catching up.
    if (!differences.empty()) return differences;

    for (const CheckedView& checked : views) {
        KyxView* followed = KyxViewManager::instance().get(checked.tag, true);
        if (!followed) {
            differences.push_back("no view " + checked.tag);
            continue;
        }
        const std::multiset<std::string> actual = viewContent(*followed);
        const std::multiset<std::string> expected = viewContent(*checked.fresh(&pool));
        for (const std::string& held : actual)
            if (actual.count(held) != expected.count(held))
                differences.push_back("view " + checked.tag + " holds " + held + " " +
                                      std::to_string(actual.count(held)) + " times, fresh " +
                                      std::to_string(expected.count(held)));
        for (const std::string& held : expected)
            if (actual.count(held) == 0)
                differences.push_back("view " + checked.tag + " lacks " + held);
    }
    return differences;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace urdal::test
