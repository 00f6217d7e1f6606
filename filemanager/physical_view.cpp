/*
 * Places each file entry into folder paths for the physical views, one placement function per
 * criterion (size, name, extension, modification date, location, owner, group, type, status), each
 * registered under its view name. A view calls its placement function with an entry and gets back
 * the paths of the folders that show it, usually one, several or none for type. Most criteria go
 * through placeOne, which replaces the list with a single path built from one folder name.
 */
#include "filemanager/physical_view.h"

#include "base/environ.h"
#include "filemanager/entry.h"

#include <cstdint>
#include <memory>

namespace {

// False when the view manager has no environment.
bool preferenceBool(const char* name) {
    const KyxEnviron* environ = KyxViewManager::instance().getEnviron();
    return environ != nullptr && environ->getPreferenceBool(name);
}

// Lower case of A to Z only.
std::string loweredName(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// An empty name gives the empty path rather than a folder with no name. Always true.
bool placeOne(const std::string& name, std::list<KyxPath>& paths) {
    paths.clear();
    paths.push_back(name.empty() ? KyxPath() : KyxFolderNamePath(name));
    return true;
}

// The first three bounds are inclusive and the rest exclusive. So 1024 is "0 to 1Ko" while 1048576
// is "1 to 10Mo".
const char* sizeClass(std::int32_t size) {
    if (size < 0) return "<in error>";
    if (size == 0) return "<null>";
    if (size <= 1024) return "0 to 1Ko";
    if (size <= 10240) return "1 to 10Ko";
    if (size <= 102400) return "10 to 100Ko";
    if (size < 1048576) return "100Ko to 1Mo";
    if (size < 10485760) return "1 to 10Mo";
    if (size < 104857600) return "10 to 100Mo";
    if (size < 1073741824) return "100Mo to 1Go";
    return "more than 1Go";
}

}  // namespace

bool KyxPlaceBySize(const KyxEntry& entry, std::list<KyxPath>& paths) {
    // The record keeps 32 bits; from 2 GiB on they read as negative.
    return placeOne(sizeClass(static_cast<std::int32_t>(entry.getSize())), paths);
}

bool KyxPlaceFlat(const KyxEntry&, std::list<KyxPath>& paths) { return placeOne("<flat>", paths); }

// For example, "Readme" goes to "r", or to "R" when the NameCase preference is set. A name with a
// leading dot goes to "<hidden>", and an empty name goes to the empty path.
bool KyxPlaceByName(const KyxEntry& entry, std::list<KyxPath>& paths) {
    const std::string name = entry.getName();
    if (name.empty()) return placeOne("", paths);
    if (name[0] == '.') return placeOne("<hidden>", paths);
    const std::string first(1, name[0]);
    return placeOne(preferenceBool("NameCase") ? first : loweredName(first), paths);
}

bool KyxPlaceByExtension(const KyxEntry& entry, std::list<KyxPath>& paths) {
    const std::string extension = entry.getExtension();
    return placeOne(preferenceBool("ExtCase") ? extension : loweredName(extension), paths);
}

// A date with a month from 1 to 12 gives year, then month name, then a two-digit day, for example
// 2021/<month name>/05. Any other month goes to "<in error>".
bool KyxPlaceByMDate(const KyxEntry& entry, std::list<KyxPath>& paths) {
    paths.clear();
    const KyxTime time = entry.getMTime();
    int day = 0;
    int month = 0;
    int year = 0;
    time.getDate(day, month, year);
    if (month < 1 || month > 12) return placeOne("<in error>", paths);
    KyxPath path = KyxFolderNamePath(std::to_string(year));
    path.append(time.getMonthName());
    std::string dayText = std::to_string(day);
    if (day <= 9) dayText.insert(0, 1, '0');
    path.append(dayText);
    paths.push_back(path);
    return true;
}

// The entry's own directory components, less each "." component. For example, "./src/./lib" gives
// src/lib.
bool KyxPlaceByLocation(const KyxEntry& entry, std::list<KyxPath>& paths) {
    paths.clear();
    KyxPath path;
    const KyxPath directory = entry.getDirectory();
    for (unsigned i = 0; i < directory.getComponentCount(); ++i)
        if (directory.getComponent(i) != ".") path.append(directory.getComponent(i));
    paths.push_back(path);
    return true;
}

bool KyxPlaceByOwner(const KyxEntry& entry, std::list<KyxPath>& paths) {
    return placeOne(entry.getProperty(KyxEntry::Owner), paths);
}

bool KyxPlaceByGroup(const KyxEntry& entry, std::list<KyxPath>& paths) {
    return placeOne(entry.getProperty(KyxEntry::Group), paths);
}

// Each type is split on dots into nested folders, skipping empty pieces. For example, "text.plain"
// gives text/plain and "a..b" gives a/b. A type with no piece adds no path, so an entry can land
// in no folder while still answering true.
bool KyxPlaceByType(const KyxEntry& entry, std::list<KyxPath>& paths) {
    paths.clear();
    std::list<std::string> types;
    entry.getTypes(types);
    for (const std::string& type : types) {
        KyxPath path;
        std::size_t start = 0;
        // The last piece ends where find gives npos, clamped to the size. Start then passes the
        // size and the loop ends.
        while (start <= type.size()) {
            const std::size_t dot = std::min(type.find('.', start), type.size());
            if (dot > start) path.append(type.substr(start, dot - start));
            start = dot + 1;
        }
        if (path.getComponentCount() != 0) paths.push_back(path);
    }
    return true;
}

bool KyxPlaceByStatus(const KyxEntry& entry, std::list<KyxPath>& paths) {
    return placeOne(entry.getStatusText(), paths);
}

// Only the first folder is used. The empty path is returned when there is no placement function,
// it fails, or it places nothing.
KyxPath KyxPhysicalView::getFolderForEntry(const KyxEntry& entry) {
    std::list<KyxPath> paths;
    if (placement_ == nullptr || !placement_(entry, paths) || paths.empty()) return KyxPath();
    return paths.front();
}

bool KyxPhysicalView::getFoldersForEntry(const KyxEntry& entry, std::list<KyxPath>& paths) {
    paths.clear();
    return placement_ != nullptr && placement_(entry, paths);
}

// Nothing is written; the view only stops counting as modified.
bool KyxPhysicalView::save() {
    markNotModified();
    return true;
}

void KyxRegisterPhysicalViews(KyxViewManager& manager) {
    manager.registerFactory("Size", new KyxPlacedViewFactory<KyxPlaceBySize>("<KyxSizeView>"));
    manager.registerFactory("Flat", new KyxPlacedViewFactory<KyxPlaceFlat>("<KyxFlatView>"));
    manager.registerFactory("Name", new KyxPlacedViewFactory<KyxPlaceByName>("<KyxNameView>"));
    manager.registerFactory("Ext",
                            new KyxPlacedViewFactory<KyxPlaceByExtension>("<KyxExtensionView>"));
    manager.registerFactory("MTime", new KyxPlacedViewFactory<KyxPlaceByMDate>("<KyxMDateView>"));
    manager.registerFactory("Location",
                            new KyxPlacedViewFactory<KyxPlaceByLocation>("<KyxPhysView>"));
    manager.registerFactory("Owner", new KyxPlacedViewFactory<KyxPlaceByOwner>("<KyxOwner>"));
    manager.registerFactory("Group", new KyxPlacedViewFactory<KyxPlaceByGroup>("<KyxGroup>"));
    manager.registerFactory("Type", new KyxPlacedViewFactory<KyxPlaceByType>("<KyxType>"));
    manager.registerFactory("Status", new KyxPlacedViewFactory<KyxPlaceByStatus>("<KyxStatus>"));
}
