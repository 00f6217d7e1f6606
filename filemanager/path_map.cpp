/*
 * Holds a map from normalized directory paths to a recursive flag, loaded from and saved to a text
 * file of path and "Yes"/"No" pairs. Paths given by callers pass through the same normalization as
 * those read from the file, so lookups, additions and removals find the file's keys. reset
 * replaces the whole map from the file; changes stay in memory until save writes the whole map
 * again through VwWriteFileSafely.
 */
#include "filemanager/path_map.h"

#include "base/environ.h"
#include "base/output_stream.h"
#include "base/quoted_text.h"
#include "base/safe_file.h"
#include "base/trace_scope.h"
#include "base/word_reader.h"

#include <fstream>
#include <iostream>

namespace {

// A directory given by a caller, as the file's directories are read.
KyxPath parsedPath(const std::string& text) {
    // Built from the text with KyxPath's text constructor, unlike readPath, and then normalized so
    // it compares with the normalized keys read from the file.
    KyxPath path(text);
    path.normalize();
    return path;
}

// A directory of the file: a lone word is a name under the root, as the path
// reader takes it.
KyxPath readPath(std::istream& is) {
    std::string text;
    // One token of the file, the path; parse then takes it with the path's own separator.
    VwReadFileToken(is, text);
    KyxPath path;
    path.parse(text, path.getSeparator());
    path.normalize();
    return path;
}

}  // namespace

KyxPathMap::KyxPathMap(const std::string& mapName) : file_(getFileName(mapName)) { reset(); }

std::string KyxPathMap::getFileName(const std::string& mapName) {
    return mapName.empty() ? std::string() : KyxToNativeSeparators("./conf/" + mapName + ".fpm");
}

std::string KyxPathMap::getMapName(const std::string& fileName) {
    const size_t separator = fileName.rfind(KyxEnviron::getPathSeparator());
    const size_t start = separator == std::string::npos ? 0 : separator + 1;
    const size_t extension = fileName.find(".fpm", start);
    return fileName.substr(start,
                           extension == std::string::npos ? std::string::npos : extension - start);
}

void KyxPathMap::reset() {
    VwTraceScope trace("KyxPathMap::reset", __FILE__, __LINE__, VwLevelApp0);
    VwFileLine(vwout(), __FILE__, __LINE__) << "ths->m_file=\"" << file_ << "\" " << vwendl;
    paths_.clear();
    // A map without file stays empty.
    if (file_.empty()) return;
    std::ifstream file(file_);
    if (!file) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Cannot open file: " << file_ << vwendl;
        return;
    }
    for (int line = 0; file; ++line) {
        const KyxPath path = readPath(file);
        std::string flag;
        VwReadWord(file, flag);
        // An empty path, as the read past the last pair gives, is skipped without a message; its
        // flag word has already been consumed, so the following pair stays aligned.
        if (path.getComponentCount() == 0) continue;
        // Only the exact words "Yes" and "No" are taken, so "yes" skips the pair, with a message
        // both on the error trace and on standard output.
        if (flag != "Yes" && flag != "No") {
            VwFileLine(vwerr(), __FILE__, __LINE__)
                << "Problem in file at line: " << line << ". Skip the line. path=" << path
                << ",rec=" << flag << vwendl;
            std::cout << "ERROR: "
                      << "in file: " << file_ << " at line " << line << ". Skip the line."
                      << std::endl;
            continue;
        }
        VwFileLine(vwout(), __FILE__, __LINE__) << "Read path: " << path << vwendl;
        // A path listed twice keeps the flag of its last line.
        paths_[path] = flag == "Yes";
    }
}

void KyxPathMap::save() const {
    if (file_.empty()) return;
    std::string content;
    // The map is ordered, so the file is written one line per directory in KyxPath order, each
    // path quoted for the file and followed by its flag.
    for (const auto& [path, recursive] : paths_) {
        content += VwQuoteForFile(path.toString()) + (recursive ? " Yes\n" : " No\n");
    }
    VwWriteFileSafely(file_, content);
}

bool KyxPathMap::isRecursive(const std::string& path) const {
    VwTraceScope trace("KyxPathMap::isRecursive", __FILE__, __LINE__, VwLevelInternal0);
    const auto found = paths_.find(parsedPath(path));
    // A path that is not in the map counts as not recursive.
    return found != paths_.end() && found->second;
}

bool KyxPathMap::holds(const std::string& path) const {
    return paths_.count(parsedPath(path)) != 0;
}

void KyxPathMap::add(const std::string& path, bool recursive) {
    paths_[parsedPath(path)] = recursive;
}

void KyxPathMap::remove(const std::string& path) { paths_.erase(parsedPath(path)); }

bool KyxPathMap::getPaths(Paths& paths) const {
    if (!hasFile()) return false;
    paths = paths_;
    return true;
}

void KyxPathMap::dump(std::ostream& os) const {
    os << "------------------ path map ------------------------" << std::endl;
    os << "file: \"" << file_ << "\"" << std::endl;
    for (const auto& [path, recursive] : paths_) {
        os << "path: \"" << path << "\", rec: " << (recursive ? "true" : "false") << std::endl;
    }
    os << "----------------------------------------------------" << std::endl;
}
