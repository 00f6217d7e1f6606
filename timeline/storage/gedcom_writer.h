#pragma once

#include "base/safe_file.h"
#include "timeline/storage/gedcom_words.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Collects a GEDCOM 5.5 lineage-linked file in UTF-8 with LF line ends and
// writes it safely over the path when closed. Texts are escaped ("@" doubled)
// and split into CONT and CONC lines so that no line exceeds the length that
// GEDCOM allows.
class ZuvGedcomWriter {
  public:
    // Longest line, its line end not counted.
    static constexpr std::size_t kMaxLineLength = 254;

    // Writes the file at the path as it goes, in pieces, so that a large
    // export neither holds nor copies the whole text.
    explicit ZuvGedcomWriter(const std::string& path);
    // Keeps the whole text in memory (see getText).
    ZuvGedcomWriter() = default;
    ZuvGedcomWriter(const ZuvGedcomWriter&) = delete;
    ZuvGedcomWriter& operator=(const ZuvGedcomWriter&) = delete;

    // Ends the file with the submitter record and the trailer and writes it;
    // false, the previous file intact, when it could not be written.
    bool close();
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
    void writeAdoptions(int id);
    void writeFamilyLinks(int id);
    void writeFamilies();

    // Makes a family and answers its id: families are numbered from 1 in the
    // order they are made. A missing spouse has the id 0.
    int addFamily(int husband, int wife);
    // An event ("MARR", "ENGA") of the family made last, written after those
    // added before it.
    void addFamilyEvent(const std::wstring& tag, const std::wstring& date,
                        const std::wstring& time);
    // Room for so many families and children's links, so that adding them
    // copies nothing.
    void reserve(std::size_t familyCount, std::size_t childCount);
    // Lists the child in the family of the id, unless it is listed already;
    // nothing for an id that no family has.
    void addChild(int family, int child, const std::wstring& date, const std::wstring& time,
                  ZuvChildRelation pedigree, ZuvGedcomAdopter adopter);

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
    // Sorts the persons' ties to their families, when some were added since,
    // and forgets a child listed again in a family.
    void sortTies();

    // A text kept in `texts`, as it is written in the file.
    struct TextPiece {
        std::size_t at = 0;
        std::size_t size = 0;
    };
    struct Family {
        int husband;
        int wife;
        std::size_t firstEvent;  // its events follow up to the next family's first
    };
    struct FamilyEvent {
        TextPiece tag;
        TextPiece date;
        TextPiece time;
    };
    struct ChildLink {
        int child;
        int family;
        ZuvChildRelation pedigree;
        ZuvGedcomAdopter adopter;
        TextPiece date;
        TextPiece time;
    };

    // Appends the first `limit` characters of the text to `texts`.
    TextPiece keep(std::wstring_view text, std::size_t limit = std::wstring_view::npos);
    std::string_view textOf(TextPiece piece) const;
    void writeDateTime(TextPiece date, TextPiece time);
    // The links as the families list them: the children of each family in
    // the order they were added, the families in the order of their ids.
    std::vector<std::size_t> linksByFamily() const;

    std::unique_ptr<VwSafeFileWriter> file;
    std::string text;
    std::string escaped;  // the text being written, kept so that its room is reused
    bool namesSubmitter = false;
    std::wstring submitter;
    // The families and their children's links, flat and small, with their
    // dates in one text: an export keeps one or two of each for every person.
    std::string texts;
    std::vector<Family> families;  // by id less one: the ids are numbered from 1
    std::vector<FamilyEvent> familyEvents;
    std::vector<ChildLink> childLinks;  // as added, a child listed twice in a family once
    // The persons' ties to their families, looked up for every person written:
    // flat arrays sorted by person, where a hash table's nodes would lie all
    // over the heap.
    std::vector<std::pair<int, std::size_t>> childTies;  // child, place in childLinks
    std::vector<std::pair<int, int>> spouseTies;         // spouse, family
    bool tiesSorted = true;
    // Where the last person's ties start in each array.
    std::size_t childCursor = 0;
    std::size_t spouseCursor = 0;
};
