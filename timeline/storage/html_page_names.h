#pragma once

#include <string>

class ZuvUIdent;

// Pages of the web export are named after the identifiers of their objects,
// so that pages link to each other by name inside one folder: a kind prefix
// ("db_", "ev_", "pr_", "lc_", "wk_", "lk_"), "db", the database id, "id",
// the local id and ".htm". A mode other than "odump" goes in front, followed
// by "_" (the export passes an empty mode). Kinds without a page have an
// empty name.
std::string ZuvHtmlPageName(const ZuvUIdent& ident, const std::string& mode);
// The page in the export's folder.
std::string ZuvHtmlPagePath(const ZuvUIdent& ident, const std::string& mode);
// "web" in the application's home directory, and "tmp" inside it.
std::string ZuvHtmlWebFolder();
std::string ZuvHtmlTmpFolder();
// The identifier of a bare page name ("ev_db3id45.htm") in the last component
// of a path; the null identifier for any other name, "lk_" pages and names
// with a mode included.
ZuvUIdent ZuvHtmlParsePageName(const std::string& path);
