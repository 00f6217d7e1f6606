#pragma once

#include "base/safe_file.h"
#include "timeline/storage/gedcom_family_store.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Collects a GEDCOM 5.5 lineage-linked file in UTF-8 with LF line ends and
// writes it safely over its file when closed. Texts are escaped ("@" doubled)
// and split into CONT and CONC lines so that no line exceeds the length that
// GEDCOM allows.
class ZuvGedcomWriter {
  public:
    // Longest line, its line end not counted.
    static constexpr std::size_t kMaxLineLength = 254;

    // Writes the target's file as it goes, in pieces, so that a large export
    // neither holds nor copies the whole text.
    explicit ZuvGedcomWriter(VwWriteTarget target);
    // Keeps the whole text in memory (see getText).
    ZuvGedcomWriter() = default;
    ZuvGedcomWriter(const ZuvGedcomWriter&) = delete;
    ZuvGedcomWriter& operator=(const ZuvGedcomWriter&) = delete;

    // Ends the file with the submitter record and the trailer and writes it;
    // false, the previous file intact, when it could not be written.
    bool close();
    // The file that close() renamed into place: see VwSafeFileWriter.
    VwPlacedFile takePlacedFile() { return file ? file->takePlacedFile() : VwPlacedFile(); }
    // The text of a writer kept in memory; of a file, what is not written yet.
    const std::string& getText() const { return text; }

    void writeHeader(const std::wstring& date, const std::wstring& time, const std::string& source,
                     const std::wstring& author);
    void writeIndividual(int id, const std::wstring& name, const std::string& sex);
    void writeOccupation(const std::wstring& occupation);
    void writeDateTime(const std::wstring& date, const std::wstring& time);
    // The lines of a place as writeEvent takes them: made once for a place
    // that many events share, they are then copied as they are.
    static std::string placeLines(const std::wstring& place);
    void writeEvent(const std::string& tag, const std::wstring& date, const std::wstring& time,
                    std::string_view placeLines);
    void writeTitle(const std::wstring& name, const std::wstring& date, const std::wstring& time);
    // An ADOP block for each adopted child link only: other programs take
    // the block for an adoption, whatever PEDI word follows.
    void writeAdoptions(int id);
    void writeFamilyLinks(int id);
    void writeFamilies();

    // The families and their children's links, kept until they are written:
    // see ZuvGedcomFamilyStore.
    int addFamily(int husband, int wife) { return store.addFamily(husband, wife); }
    void addFamilyEvent(const std::wstring& tag, const std::wstring& date,
                        const std::wstring& time) {
        store.addFamilyEvent(tag, date, time);
    }
    void reserve(std::size_t familyCount, std::size_t childCount) {
        store.reserve(familyCount, childCount);
    }
    void addChild(int family, int child, const std::wstring& date, const std::wstring& time,
                  ZuvChildRelation pedigree, ZuvGedcomAdopter adopter) {
        store.addChild(family, child, date, time, pedigree, adopter);
    }

  private:
    // A line of fixed words, numbers and date texts, written as it is.
    void writeLine(std::string_view head, std::string_view tail = {});
    void writeLine(std::string_view head, const std::wstring& tail);
    // The head, a pointer such as "@I12@" and the tail.
    void writePointer(std::string_view head, char kind, int id, std::string_view tail = {});
    // A line whose value is a text of the data.
    void writeText(int level, std::string_view tag, const std::wstring& value);
    // The line's head ("1 NAME") and the value, cut into lines that the
    // head of a CONC line ("2 CONC") continues.
    void writePieces(std::string_view head, std::string_view conc, std::string_view value);

    // Hands what is gathered to the file once it is large enough.
    void writeOutWhenFull();
    void writePlace(const std::wstring& place);
    void writeDateTime(ZuvGedcomFamilyStore::Text date, ZuvGedcomFamilyStore::Text time);

    std::unique_ptr<VwSafeFileWriter> file;
    std::string text;
    std::string escaped;  // the text being written, kept so that its room is reused
    bool namesSubmitter = false;
    std::wstring submitter;
    ZuvGedcomFamilyStore store;
};
