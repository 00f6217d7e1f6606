/*
 * Reads and writes a user view's file. readFromFile opens the file named after the view and passes
 * it to read, which drops the kind line and hands the records to readRecords. That rebuilds
 * folders under their parents and puts entries found through the pool into them. write emits the
 * kind line and then walks the folder tree depth first through writeFolder. save writes through
 * updateFile and clears the modified mark only on success.
 */
#include "filemanager/user_view.h"

#include "base/environ.h"
#include "base/output_stream.h"
#include "base/quoted_text.h"
#include "base/safe_file.h"
#include "filemanager/entry.h"

#include <fstream>
#include <sstream>

namespace {

constexpr char kSeparator = '/';

void logBadRecord(const std::string& kind, const KyxPath& path, int record) {
    VwFileLine(vwerr(), __FILE__, __LINE__)
        << "Invalid entry kind: " << kind << " for entry: " << path.toString(kSeparator, true)
        << " at line " << record << "." << vwendl;
}

// The text of a folder path in the file: the root is the lone separator.
std::string pathText(const KyxPath& path) {
    // The root has no components, so it is written as a lone separator.
    return path.getComponentCount() == 0 ? std::string(1, kSeparator)
                                         : path.toString(kSeparator, true);
}

}  // namespace

KyxUserView::KyxUserView(const std::string& viewName) : KyxView(viewName) {
    if (viewName.empty()) vwerr() << "KyxUserView: Given view name is empty." << vwendl;
}

KyxPath KyxUserView::getFilePath() const { return KyxViewFilePath(getViewName()); }

void KyxUserView::readFromFile(KyxEntrySource* pool) {
    std::ifstream file(getFilePath().toString());
    if (!file) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "Cannot open file: " << getFilePath().toString() << vwendl;
        // A file that cannot be opened leaves the view empty and marked modified.
        markModified();
        return;
    }
    read(file, pool);
}

void KyxUserView::read(std::istream& is, KyxEntrySource* pool) {
    std::string hash;
    std::string letter;
    is >> hash >> letter;
    readRecords(is, pool);
}

void KyxUserView::write(std::ostream& os) {
    os << "# " << KyxViewKind(getKind()) << '\n';
    writeFolder(os, *this, KyxPath());
}

void KyxUserView::readRecords(std::istream& is, KyxEntrySource* pool) {
    int record = 0;
    std::string kind;
    std::string pathToken;
    while (is >> kind) {
        VwReadFileToken(is, pathToken);
        // Counts records, not text lines; the two agree only while each record sits on a line of
        // its own.
        ++record;
        const KyxPath path(pathToken, kSeparator);
        const unsigned count = path.getComponentCount();
        if (kind == "F") {
            std::string criterion;
            std::string sorter;
            VwReadFileToken(is, criterion);
            VwReadFileToken(is, sorter);
            // The root's record sets the view's own criterion and sorter, then marks the view
            // unmodified.
            if (count == 0) {
                setCriterion(criterion);
                setSorter(sorter);
                markNotModified();
                continue;
            }
            // The parent is looked up, never created, so a folder record that comes before its
            // parent's record is logged and dropped.
            KyxViewFolder* parent =
                count == 1 ? this : getFolder(path.getSubPath(0, int(count) - 2));
            if (parent == nullptr) {
                logBadRecord(kind, path, record);
                continue;
            }
            KyxViewFolder* folder = createFolder(path.getLastComponent());
            // An empty last component gives no folder, and the record is skipped.
            if (folder == nullptr) continue;
            folder->setCriterion(criterion);
            folder->setSorter(sorter);
            // Only a successful addFolder hands the folder to its parent, so a folder with a name
            // already in use is deleted here.
            if (!parent->addFolder(folder)) delete folder;
        } else if (kind == "E") {
            std::string entryToken;
            VwReadFileToken(is, entryToken);
            // The folder must already exist, so an entry record must follow its folder's record.
            KyxViewFolder* folder = count == 0 ? this : getFolder(path);
            if (folder == nullptr) {
                logBadRecord(kind, path, record);
                continue;
            }
            // Without a pool no entry can be found, and every E record is reported as bad.
            KyxEntry* entry =
                pool == nullptr ? nullptr : pool->getEntry(KyxPath(entryToken, kSeparator));
            if (entry != nullptr) {
                // No observer is passed, so loading notifies none.
                folder->addEntry(entry, nullptr);
            } else {
                VwFileLine(vwerr(), __FILE__, __LINE__)
                    << "Bad entry: " << pathText(path) << vwendl;
            }
        } else {
            logBadRecord(kind, path, record);
        }
    }
}

void KyxUserView::writeFolder(std::ostream& os, KyxViewFolder& folder, const KyxPath& parentPath) {
    KyxPath path = parentPath;
    if (!folder.isRoot()) path.append(folder.getName());
    // Quoted once and shared by the folder's F record and all of its E records.
    const std::string text = VwTokenForFile(pathText(path));
    os << "F " << text << ' ' << VwTokenForFile(folder.getCriterion()) << ' '
       << VwTokenForFile(folder.getSorter()) << '\n';
    // Entries are written only for the User kind, so a kind that overrides getKind writes folders
    // alone.
    if (getKind() == KyxViewKind::User) {
        std::list<KyxEntry*> entries;
        folder.getEntries(entries);
        for (const KyxEntry* entry : entries)
            os << "E " << text << ' ' << VwTokenForFile(entry->getFullName()) << '\n';
    }
    std::list<KyxViewFolder*> folders;
    // Direct subfolders only, with the list cleared; each recursion adds one name to the path,
    // which gives depth-first order.
    folder.getFolders(folders, false, true);
    for (KyxViewFolder* sub : folders) writeFolder(os, *sub, path);
}

bool KyxUserView::updateFile() {
    std::ostringstream content;
    write(content);
    // The whole text is built in memory first, then handed over in a single call.
    if (VwWriteFileSafely(getFilePath().toString(), content.str())) return true;
    VwFileLine(vwerr(), __FILE__, __LINE__)
        << "Cannot open file: " << getFilePath().toString() << vwendl;
    return false;
}

bool KyxUserView::createFile() const {
    // Truncates any existing file, leaving it empty, and tells whether it could be opened.
    std::ofstream file(getFilePath().toString(), std::ios::trunc);
    return static_cast<bool>(file);
}

bool KyxUserView::save() {
    // Cleared only once written, so an unsaved view is still listed as modified.
    if (!updateFile()) return false;
    markNotModified();
    return true;
}

void KyxUserView::writeFolderRecord(std::ostream& os, const KyxPath& path) {
    // The path goes through KyxPath's stream operator without quoting, unlike the records that
    // writeFolder makes.
    os << "F " << path << '\n';
}

void KyxUserView::writeEntryRecord(std::ostream& os, const KyxPath& path) {
    os << "E " << path << '\n';
}

KyxPath KyxViewFilePath(const std::string& viewName) {
    KyxPath path = KyxEnviron::getViewsDirectory();
    path.append(viewName + ".vw");
    path.normalize();
    return path;
}
