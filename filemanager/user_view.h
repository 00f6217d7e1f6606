#pragma once

#include "filemanager/view_folder.h"

#include <istream>
#include <ostream>
#include <string>

// A view whose folders, and entries, the user chose, kept in the text file
// "<views directory>/<view name>.vw": a kind line "# U", then one record a
// line, each folder ("F path criterion sorter") followed by its entries
// ("E path full-name"), folders depth first. Tokens that a word cannot hold
// are written in double quotes.
class KyxUserView : public KyxView {
  public:
    explicit KyxUserView(const std::string& viewName);
    ~KyxUserView() override = default;

    std::int32_t getKind() const override { return KyxViewKind::User; }
    // Writes the file; the view stays modified when that fails.
    bool save() override;

    // Fills the view from its file; the pool finds the entries it names.
    void readFromFile(KyxEntrySource* pool);
    // The same from a view file's text, kind line first.
    void read(std::istream& is, KyxEntrySource* pool);
    // The view file's text.
    void write(std::ostream& os);
    bool updateFile();
    bool createFile() const;
    KyxPath getFilePath() const;

    static void writeFolderRecord(std::ostream& os, const KyxPath& path);
    static void writeEntryRecord(std::ostream& os, const KyxPath& path);

  private:
    void readRecords(std::istream& is, KyxEntrySource* pool);
    void writeFolder(std::ostream& os, KyxViewFolder& folder, const KyxPath& parentPath);
};

// The file of the view of that name, "<name>.vw" in the views directory of the
// preferences, normalised.
KyxPath KyxViewFilePath(const std::string& viewName);
