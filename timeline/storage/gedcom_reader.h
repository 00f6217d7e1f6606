#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "timeline/storage/gedcom_ids.h"
#include "timeline/storage/gedcom_lines.h"

class VwOpenedFile;

// The texts of one GEDCOM record or event, by key, and where its date stands.
struct ZuvGedcomProperties : std::map<int, std::wstring> {
    // The number of the line of its DATE in the file, so that a date left out
    // can be shown to the user; 0 without a DATE that gives a text.
    std::int64_t dateLine = 0;
};

namespace ZuvGedcomKey {
constexpr int kName = 1;       // NAME, TITL text; in the header the file's path
constexpr int kSource = 2;     // header SOUR
constexpr int kDate = 5;       // the date, or the start of a range
constexpr int kEndDate = 6;    // the end of a range; "death" for a title without one
constexpr int kTime = 7;       // TIME of a date
constexpr int kQualifier = 8;  // "ABT", "CAL", "EST", "BEF", "AFT", "FROM" or "TO"
constexpr int kCalendar = 9;   // "julian", "french", "hebrew", "roman", "unknown"
constexpr int kSex = 10;
constexpr int kNote = 11;
constexpr int kPlace = 12;
constexpr int kGedcom = 13;   // header GEDC
constexpr int kCharset = 14;  // header CHAR
constexpr int kDest = 15;     // header DEST
// The calendar of the end of a range, as key 9 is that of its start.
constexpr int kEndCalendar = 16;
}  // namespace ZuvGedcomKey

// Receives the events and texts of one individual.
class ZuvGedcomIndividualSink {
  public:
    virtual void event(const std::string& tag, const ZuvGedcomProperties& props) = 0;
    virtual void end(const ZuvGedcomProperties& props) = 0;
    virtual void property(const std::string& name, const std::wstring& value) = 0;

  protected:
    ~ZuvGedcomIndividualSink() = default;
};

// Receives a GEDCOM file record by record, in file order, except that a family
// that names an individual not read yet comes after every individual of the
// file, so that it still finds its members. A family's children come at the
// end of its record, each with the spouses that the record names wherever
// its lines stand. Identifiers are the file's texts, '@' signs included.
class ZuvGedcomHandler {
  public:
    // The path of the file read, as messages name it; told before begin().
    virtual void file(const std::string& /*path*/) {}
    virtual void begin() = 0;
    virtual void end() = 0;
    virtual void submitter(const std::string& id, const ZuvGedcomProperties& props) = 0;
    // The sink for the individual, owned by the handler; null skips it.
    virtual ZuvGedcomIndividualSink* newIndividual(const std::string& id) = 0;
    virtual void header(const ZuvGedcomProperties& props) = 0;
    virtual void familyEvent(const std::string& husband, const std::string& wife,
                             const std::string& tag, const ZuvGedcomProperties& props) = 0;
    virtual void child(const std::string& family, const std::string& husband,
                       const std::string& wife, const std::string& child,
                       const ZuvGedcomProperties& props) = 0;
    virtual void adoption(const std::string& individual, const std::string& family,
                          const std::string& adopter, const ZuvGedcomProperties& props) = 0;
    // The PEDI word of an individual's FAMC link to a family.
    virtual void pedigree(const std::string& /*individual*/, const std::string& /*family*/,
                          const std::string& /*word*/) {}
    virtual bool isCancelled() = 0;

  protected:
    ~ZuvGedcomHandler() = default;
};

// The state of one read of a GEDCOM text.
class ZuvGedcomReader {
  public:
    // The path is only reported to the handler (header key 1).
    ZuvGedcomReader(ZuvGedcomHandler& handler, std::istream& input, std::string path);
    ~ZuvGedcomReader();
    ZuvGedcomReader(const ZuvGedcomReader&) = delete;
    ZuvGedcomReader& operator=(const ZuvGedcomReader&) = delete;

    // True when the whole text was read; false when the handler cancelled.
    // A text whose last record is not the trailer (0 TRLR), as a file cut
    // short or still being written, is read with a warning that names it
    // and its last line.
    bool read();
    // Whether the text read held a record: a line of level 0 whose tag is a
    // GEDCOM tag. A text without one, such as an empty file or binary junk, is
    // no GEDCOM file, while a file cut short still holds its first records.
    bool heldRecord() const { return recordFound; }

    // The next line of the level; false at a line of a lower level (left
    // pending for the caller) or at the end. Deeper lines are skipped.
    bool nextLineAtLevel(int level);

  private:
    bool nextLine();
    // Keeps the record of the current line in `record`, showing each line to
    // `look`; the line after it is left pending.
    template <typename Look>
    void holdRecord(ZuvGedcomHeldLines& record, Look look);
    // Reads the held record with the member that reads its kind.
    void readHeld(ZuvGedcomHeldLines& record, void (ZuvGedcomReader::*readRecord)());
    // The header is held until its CHAR is known: the character set rules
    // every text of the file, the header's own included.
    void readHeader();
    void readHeldHeader();
    void readSubmitter();
    void readIndividual();
    // A family that names an individual not read yet waits until every
    // individual has been read; the others are read at once.
    void readFamilyRecord();
    bool readHeldBackFamilies();
    void readFamily();
    void readAdoption(const std::string& individual);
    void readChildFamily(const std::string& individual);
    void readEventDetails();
    // The value of the line and its continuation lines, into `value`.
    void readContinuedValue(std::wstring& value);
    void readDate(ZuvGedcomProperties& props);
    void reportMissingTrailer(std::int64_t lastLine);
    // The text in the character set of the file, as its header names it.
    void decode(std::string_view text, std::wstring& wide) const;

    // The text under the key, made empty when the key is new. Emptied maps
    // give their entries back for reuse, so that a read makes no new entry
    // or text buffer per record once the first records have been read.
    std::wstring& property(ZuvGedcomProperties& props, int key);
    void clearProperties(ZuvGedcomProperties& props);

    ZuvGedcomHandler& handler;
    ZuvGedcomIndividualSink* sink = nullptr;
    std::unique_ptr<ZuvGedcomLineReader> lines;
    // The held lines being read again in place of the file's, or null.
    ZuvGedcomHeldLines* replaying = nullptr;
    std::string path;
    bool recordFound = false;
    bool trailerLast = false;  // whether the last record read is the trailer
    ZuvGedcomLine line;
    std::string id;
    ZuvGedcomProperties level1;
    ZuvGedcomProperties level2;
    bool readNewLine = true;
    ZuvGedcomCharset charset = ZuvGedcomCharset::kUtf8OrLatin1;
    ZuvGedcomIds individuals;
    ZuvGedcomHeldLines headerRecord;
    ZuvGedcomHeldLines familyRecord;
    ZuvGedcomHeldLines heldBack;
    std::vector<ZuvGedcomProperties::node_type> spareEntries;
    std::string joined;    // a value and its continuation lines, as read
    std::wstring decoded;  // a text decoded before it has its place
    // A family's events read before both its spouses, with their tags.
    std::vector<std::pair<std::string, ZuvGedcomProperties>> eventsBeforeSpouses;
    // A family's children, held to the end of its record: programs write
    // its CHIL lines before, between or after its HUSB and WIFE.
    std::vector<std::string> children;
};

// Reads the file into the handler; false when the handler is null or
// cancelled, and false after an error that names the file and the cause when
// it is not a regular file, cannot be read, holds no GEDCOM record or changed
// while it was read (then the handler has had part of each version: the
// caller drops what it made). A file renamed over the path during the read is
// not read: the file opened is read whole.
bool ZuvReadGedcomFile(const std::string& path, ZuvGedcomHandler* handler);
// The same read of a file that the caller opened, and may know by its
// descriptor (VwOpenedFile::identity).
bool ZuvReadGedcomFile(VwOpenedFile& file, ZuvGedcomHandler* handler);

// The date pattern for a GEDCOM date text by its number of words: "YYYY",
// "SM YYYY" or "DD SM YYYY".
const std::string& ZuvGedcomDateFormat(const std::wstring& date);
