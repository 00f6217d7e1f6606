#pragma once

#include "base/safe_file.h"
#include "timeline/storage/gedcom_import.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ZuvDatabaseInstance;
class ZuvObject;
class ZuvTime;

// A family as the export collects it from marriages, engagements and child
// relations. A missing spouse has the id 0.
struct ZuvGedcomFamily {
    std::wstring tag;  // "MARR", "ENGA" or empty
    std::wstring date;
    std::wstring time;
    int husband = 0;
    int wife = 0;
};

// "child", "adopted", "foster", "sealing"; "child" for any other code.
const char* ZuvGedcomPedigreeName(int code);
// "HUSB", "WIFE", "BOTH"; "BOTH" for any other code.
const char* ZuvGedcomAdopterName(int code);
// The code of a pedigree word; 0 for any other word.
int ZuvGedcomPedigreeCode(const std::string& word);

// The GEDCOM texts of a date: calendar escape, qualifier and date, and the
// time for a date that has an hour. A date without precision gives two empty
// texts.
void ZuvGedcomDate(const ZuvTime& date, std::wstring& dateText, std::wstring& timeText);
// The same for the object's event time; an interval gives "BET ... AND ...".
void ZuvGedcomEventDate(const ZuvObject& object, std::wstring& dateText, std::wstring& timeText);
// The object's location and those that hold it, the smallest first, each
// followed by a comma; empty for a null object or one without a location.
void ZuvGedcomPlace(ZuvDatabaseInstance& database, const ZuvObject* object, std::wstring& place);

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
    int addFamily(int husband, int wife, const std::wstring& tag, const std::wstring& date,
                  const std::wstring& time);
    // Lists the child in the family of the id, unless it is listed already.
    void addChild(int family, int child, const std::wstring& date, const std::wstring& time,
                  int pedigree, int adopter);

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
    // Sorts the persons' ties to their families, when some were added since.
    void sortTies();

    std::unique_ptr<VwSafeFileWriter> file;
    std::string text;
    std::string escaped;  // the text being written, kept so that its room is reused
    bool namesSubmitter = false;
    std::wstring submitter;
    // The families and their children by family id less one: the ids are
    // numbered from 1 as families are made.
    std::vector<ZuvGedcomFamily> families;
    std::vector<std::vector<int>> familyChildren;
    // The persons' ties to their families, looked up for every person written:
    // flat arrays sorted by person, each a few hundred kilobytes for a hundred
    // thousand persons, where a hash table's nodes would lie all over the heap.
    std::vector<ZuvGedcomChildLink> childLinks;          // as added
    std::vector<std::pair<int, std::size_t>> childTies;  // child, place in childLinks
    std::vector<std::pair<int, int>> spouseTies;         // spouse, family
    bool tiesSorted = true;
};

// Writes the persons of the database with their births, deaths, titles and
// occupations, and the families of their marriages, engagements and child
// relations, into the writer.
void ZuvWriteGedcom(ZuvDatabaseInstance& database, ZuvGedcomWriter& writer);
// The same as a file at the path; false when it could not be written.
bool ZuvExportGedcom(ZuvDatabaseInstance& database, const std::string& path);
