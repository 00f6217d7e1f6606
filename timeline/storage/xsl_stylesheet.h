#pragma once

#include <string>

class KyxUrl;
class ZuvUIdent;

// Writes the stylesheet through which the local web viewer shows one request
// on a native database file: the shared HTML stylesheet (or the request's
// own), labels in the current language, where the database and the object
// are, and the "udx-query" template that picks what to show. The last
// component of the request's path is the mode ("odump", "olink" or another
// name made of letters, digits, "_" and "-"); its parameters "cl" and "scl"
// name a class and a sub-class. False, with the failure reported, when the
// mode is not such a name, the database is not open or the file cannot be
// written.
bool ZuvWriteXslStylesheet(const ZuvUIdent& ident, const KyxUrl& request,
                           const std::string& outputFile);
