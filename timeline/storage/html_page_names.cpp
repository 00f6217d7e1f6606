/*
 * Builds and reads the file names of exported web pages from object identifiers. One prefix table
 * serves both naming and parsing. So a name written without a mode reads back as the same
 * identifier, except for relation pages, whose entry is not parsed. Paths put every page in "tmp"
 * under "web" in the application's home directory.
 */
#include "timeline/storage/html_page_names.h"

#include "timeline/model/application.h"
#include "timeline/model/identifiers.h"

#include <charconv>
#include <filesystem>
#include <string_view>

namespace {

struct PagePrefix {
    int kind;
    const char* prefix;
    bool parsed;  // relation pages are written but never asked for by name
};

// Every prefix is three characters long, which ZuvHtmlParsePageName relies on when it cuts the
// prefix off with substr(3).
constexpr PagePrefix kPrefixes[] = {
    {ZUV_DB, "db_", true},       {ZUV_EVENT, "ev_", true}, {ZUV_PERSON, "pr_", true},
    {ZUV_LOCATION, "lc_", true}, {ZUV_WORK, "wk_", true},  {ZUV_RELATION, "lk_", false},
};

// A whole run of decimal digits, or nothing.
bool readNumber(std::string_view text, int& number) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character it cannot take, so requiring end to reach the view's
    // end rejects trailing text such as "3x"; a value beyond int sets an error and fails too.
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string ZuvHtmlPageName(const ZuvUIdent& ident, const std::string& mode) {
    for (const PagePrefix& prefix : kPrefixes) {
        if (prefix.kind != ident.getKind()) continue;
        std::string name = prefix.prefix;
        name += "db" + std::to_string(ident.getDbid()) + "id" + std::to_string(ident.getLid());
        name += ".htm";
        // For an event with database id 3 and local id 45, mode "odump" gives "ev_db3id45.htm" and
        // mode "x" gives "x_ev_db3id45.htm".
        return mode == "odump" ? name : mode + "_" + name;
    }
    return {};
}

std::string ZuvHtmlWebFolder() {
    return (std::filesystem::path(ZuvApplication::getInstance(0)->getHomeDirectory()) / "web")
        .string();
}

std::string ZuvHtmlTmpFolder() {
    return (std::filesystem::path(ZuvHtmlWebFolder()) / "tmp").string();
}

std::string ZuvHtmlPagePath(const ZuvUIdent& ident, const std::string& mode) {
    return (std::filesystem::path(ZuvHtmlTmpFolder()) / ZuvHtmlPageName(ident, mode)).string();
}

// Page names come with requests from outside: every piece is checked before
// it is read.
ZuvUIdent ZuvHtmlParsePageName(const std::string& path) {
    // Only the last path component is read, so any folders in front of the page name are ignored.
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string_view view(name);
    for (const PagePrefix& prefix : kPrefixes) {
        if (!prefix.parsed || !view.starts_with(prefix.prefix)) continue;
        const std::string_view rest = view.substr(3);
        const std::size_t idAt = rest.find("id");
        if (!rest.starts_with("db") || idAt == std::string_view::npos || !rest.ends_with(".htm")) {
            return {};
        }
        int dbid = 0;
        int lid = 0;
        // For "ev_db3id45.htm", rest is "db3id45.htm" and idAt is 3. The database id is the one
        // character "3" from 2, and the local id is the 2 characters "45" from 5. The size check
        // keeps the second length from wrapping below zero.
        if (!readNumber(rest.substr(2, idAt - 2), dbid) || idAt + 2 > rest.size() - 4 ||
            !readNumber(rest.substr(idAt + 2, rest.size() - 4 - idAt - 2), lid)) {
            return {};
        }
        return ZuvUIdent(dbid, lid, prefix.kind);
    }
    return {};
}
