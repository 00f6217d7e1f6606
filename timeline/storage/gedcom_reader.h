#pragma once

#include "timeline/storage/gedcom_date_text.h"
#include "timeline/storage/gedcom_handler.h"
#include "timeline/storage/gedcom_ids.h"
#include "timeline/storage/gedcom_lines.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class VwOpenedFile;

// The state of one read of a GEDCOM text.
class ZuvGedcomReader {
  public:
    // The path is only reported to the handler (header key 1).
    ZuvGedcomReader(ZuvGedcomHandler& handler, std::istream& input, std::string path);
    ~ZuvGedcomReader();
    ZuvGedcomReader(const ZuvGedcomReader&) = delete;
    ZuvGedcomReader& operator=(const ZuvGedcomReader&) = delete;

    // Hands every record of the text to the handler; false when the handler
    // cancelled. What the read found of the text as a whole comes from
    // finish() alone: a read that its input failed tells only its failure.
    bool readRecords();
    // Tells what the read found of the text, read whole: a text whose last
    // record is not the trailer (0 TRLR), as a file cut short or still being
    // written, gets a warning that names it and its last line. Then ends the
    // handler's read.
    void finish();
    // Both, for a text whose input does not fail; false when the handler
    // cancelled.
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
    void reportMissingTrailer();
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
    bool trailerLast = false;   // whether the last record read is the trailer
    std::int64_t lastLine = 0;  // the number of the text's last line with a level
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
    ZuvGedcomDateText dateText;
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
// caller drops what it made, and neither the handler's end nor a warning of
// what the read found comes). A file renamed over the path during the read is
// not read: the file opened is read whole.
bool ZuvReadGedcomFile(const std::string& path, ZuvGedcomHandler* handler);
// The same read of a file that the caller opened, and may know by its
// descriptor (VwOpenedFile::identity).
bool ZuvReadGedcomFile(VwOpenedFile& file, ZuvGedcomHandler* handler);
