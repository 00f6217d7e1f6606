#pragma once

#include "saved_database.h"

#include "base/safe_file.h"
#include "base/safe_file_batch.h"
#include "timeline/storage/gedcom_export.h"
#include "timeline/storage/native_writer.h"

#include <string>

namespace urdal::test {

// A writer of a file that the libraries have, run onto a path: the database's
// own saves take it for the database's path, as a save-as does.
struct FileWriter {
    const char* name;
    const char* extension;  // of the path that it writes
    const char* suffix;     // of the name beside the path where it leaves its file
    bool (*run)(SavedDatabase& saved, const std::string& path);
};

inline const FileWriter kFileWriters[] = {
    {"the own save, to the path that a save-as gave", ".udx", "",
     [](SavedDatabase& saved, const std::string& path) {
         saved.database().setPath(path);
         return saved.save();
     }},
    {"the autosave", ".udx", ".new",
     [](SavedDatabase& saved, const std::string& path) {
         saved.database().setPath(path);
         saved.database().setNew(false);
         saved.database().setModified();
         return ZuvRepository::getInstance()->saveToNewFile(saved.database());
     }},
    {"the repository's write to a path", ".udx", "",
     [](SavedDatabase& saved, const std::string& path) {
         return ZuvRepository::getInstance()->write(saved.database(), "UDX", false, path);
     }},
    {"the native writer", ".udx", "",
     [](SavedDatabase& saved, const std::string& path) {
         return ZuvWriteDatabase(saved.database(), false, path);
     }},
    {"the GEDCOM export", ".ged", "",
     [](SavedDatabase& saved, const std::string& path) {
         return ZuvExportGedcom(saved.database(), path);
     }},
    {"a workspace, a view or the preferences", ".xml", "",
     [](SavedDatabase&, const std::string& path) {
         return VwWriteFileSafely(path, "<workspace/>");
     }},
    {"the pages of a web site", ".htm", "",
     [](SavedDatabase&, const std::string& path) {
         VwSafeFileBatch batch;
         return batch.write(path, "<html/>") && batch.commit();
     }},
};

}  // namespace urdal::test
