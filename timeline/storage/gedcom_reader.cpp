/*
 * Reads a GEDCOM stream record by record with a one-line lookahead: `nextLine` gives back a line
 * left pending (`readNewLine` false), or else pulls the next line from the file or, while
 * `replaying` is set, from held lines. Each level-0 record goes to a reader for individuals,
 * families, the submitter or the header. These readers gather values into the `level1` and
 * `level2` property maps and pass them to the handler or to the individual's sink. The header and
 * the family records are held in memory first. For the header, this lets its CHAR line choose the
 * character set before any of its values are decoded. A family that names an individual not read
 * yet is held back and replayed after all other records. The nodes of the property maps are
 * recycled, and at the end a missing trailer is reported.
 */
#include "timeline/storage/gedcom_reader.h"

#include "base/message_sink.h"
#include "base/opened_file.h"
#include "base/text_transcoding.h"
#include "timeline/storage/gedcom_words.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t kLongestTag = 31;

// GEDCOM tags are letters, digits and underscores: a level-0 line of junk that
// happens to start with "0" is no record.
bool isTag(std::string_view tag) {
    const auto tagCharacter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_';
    };
    return !tag.empty() && tag.size() <= kLongestTag &&
           std::all_of(tag.begin(), tag.end(), tagCharacter);
}

// Returns false so that a caller can return it as its own result.
bool refuseFile(const std::string& path, const std::string& cause) {
    VwGetMessageSink()->error("Cannot read GEDCOM file " + path + ": " + cause, 0);
    return false;
}

}  // namespace

ZuvGedcomReader::ZuvGedcomReader(ZuvGedcomHandler& handler, std::istream& input, std::string path)
    : handler(handler),
      lines(std::make_unique<ZuvGedcomLineReader>(input)),
      path(std::move(path)) {}

ZuvGedcomReader::~ZuvGedcomReader() = default;

std::wstring& ZuvGedcomReader::property(ZuvGedcomProperties& props, int key) {
    // The bound both finds an existing key and serves as the hint for an insert at that place.
    const auto found = props.lower_bound(key);
    if (found != props.end() && found->first == key) return found->second;
    if (spareEntries.empty()) return props.try_emplace(found, key)->second;
    // A node kept from an earlier clear is reused with its new key, and its text is emptied but
    // keeps its room.
    ZuvGedcomProperties::node_type entry = std::move(spareEntries.back());
    spareEntries.pop_back();
    entry.key() = key;
    entry.mapped().clear();
    return props.insert(found, std::move(entry))->second;
}

// The nodes are extracted for `property` to reuse, not freed; `dateLine` is reset, since it marks
// the date of the properties cleared.
void ZuvGedcomReader::clearProperties(ZuvGedcomProperties& props) {
    props.dateLine = 0;
    while (!props.empty()) spareEntries.push_back(props.extract(props.begin()));
}

bool ZuvGedcomReader::nextLine() {
    // The current line was looked at by a reader that it does not belong to; it is given once more
    // to the reader above instead of a new one.
    if (!readNewLine) {
        readNewLine = true;
        return true;
    }
    return replaying ? replaying->next(line) : lines->next(line);
}

// Lines deeper than `level` are skipped, with any substructure not handled. A shallower line is
// left pending and ends the loop, so the enclosing reader sees it. In an event's details, for
// example, "1 SEX" ends them and is read next by the individual's loop.
bool ZuvGedcomReader::nextLineAtLevel(int level) {
    while (nextLine()) {
        if (line.level < level) {
            readNewLine = false;
            return false;
        }
        if (line.level == level) return true;
    }
    return false;
}

bool ZuvGedcomReader::read() {
    if (!readRecords()) return false;
    finish();
    return true;
}

bool ZuvGedcomReader::readRecords() {
    handler.file(path);
    handler.begin();
    while (nextLineAtLevel(0)) {
        if (handler.isCancelled()) return false;
        // Any level-0 line with a well-formed tag counts as a record, so a file of junk is refused
        // later.
        recordFound = recordFound || isTag(line.tag);
        // Stays true only while TRLR is the last level-0 record read.
        trailerLast = false;
        id = line.id;
        if (line.tag == "INDI") {
            readIndividual();
        } else if (line.tag == "FAM") {
            readFamilyRecord();
        } else if (line.tag == "SUBM") {
            readSubmitter();
        } else if (line.tag == "HEAD") {
            readHeader();
        } else {
            trailerLast = line.tag == "TRLR";
        }
    }
    // The file's last line, before the families held back are read again.
    lastLine = line.number;
    return readHeldBackFamilies();
}

void ZuvGedcomReader::finish() {
    if (recordFound && !trailerLast) reportMissingTrailer();
    handler.end();
}

void ZuvGedcomReader::reportMissingTrailer() {
    // The line's text, when no empty line or line without a level has taken
    // its place since; enough of it to know it, cut short as it may be.
    std::string shown;
    // The two are equal only when no empty line or line without a level was read after the last
    // line with a level.
    if (lines->lineCount() == lastLine) {
        constexpr std::size_t kShownCharacters = 80;
        decode(lines->lastLine(), decoded);
        // A text of, say, 100 characters shows its first 80 followed by "...".
        if (decoded.size() > kShownCharacters) {
            decoded.replace(kShownCharacters, decoded.npos, L"...");
        }
        shown = ", \"" + VwWideToLocal(decoded) + "\"";
    }
    VwGetMessageSink()->warning("The GEDCOM file " + path + " ends at line " +
                                    std::to_string(lastLine) + shown +
                                    ", without its trailer record (0 TRLR): it may be cut short "
                                    "or still being written, and what it lacks is not read.",
                                0);
}

template <typename Look>
void ZuvGedcomReader::holdRecord(ZuvGedcomHeldLines& record, Look look) {
    record.clear();
    bool more = true;
    // The level-0 line that starts the record is held first, then each deeper line. The first
    // level-0 line after them is left pending; at the end of the input nothing is.
    do {
        record.add(line);
        look(line);
        more = nextLine();
    } while (more && line.level > 0);
    if (more) readNewLine = false;
}

void ZuvGedcomReader::readHeld(ZuvGedcomHeldLines& record, void (ZuvGedcomReader::*readRecord)()) {
    // The line that ended the record stays pending in the file's reader.
    const ZuvGedcomLine pending = line;
    const bool pendingIsNew = readNewLine;
    replaying = &record;
    // The first `nextLine` of the replay gives the held level-0 line.
    readNewLine = true;
    if (nextLineAtLevel(0)) {
        id = line.id;
        (this->*readRecord)();
    }
    replaying = nullptr;
    line = pending;
    readNewLine = pendingIsNew;
}

void ZuvGedcomReader::readHeader() {
    ZuvGedcomCharset named = ZuvGedcomCharset::kUtf8OrLatin1;
    holdRecord(headerRecord, [&](const ZuvGedcomLine& held) {
        // Only a level-1 CHAR line names the character set; the header's other lines are read in
        // the replay.
        if (held.level == 1 && held.tag == "CHAR") named = ZuvGedcomCharsetNamed(held.value);
    });
    // A file whose bytes show it to be Unicode tells better than a header
    // that the program which converted or edited it left as it was. Only an
    // ANSEL header asks: in any other file, UTF-8 is read as UTF-8 already.
    const bool ansel = named == ZuvGedcomCharset::kAnsel && !lines->readsAsUtf8();
    // The set is chosen before the replay, so that every header value is decoded with it.
    charset = ansel ? ZuvGedcomCharset::kAnsel : ZuvGedcomCharset::kUtf8OrLatin1;
    readHeld(headerRecord, &ZuvGedcomReader::readHeldHeader);
}

void ZuvGedcomReader::readHeldHeader() {
    clearProperties(level1);
    clearProperties(level2);
    while (nextLineAtLevel(1)) {
        if (line.tag == "SOUR") {
            decode(line.value, property(level1, ZuvGedcomKey::kSource));
        } else if (line.tag == "DEST") {
            decode(line.value, property(level1, ZuvGedcomKey::kDest));
        } else if (line.tag == "GEDC") {
            decode(line.value, property(level1, ZuvGedcomKey::kGedcom));
        } else if (line.tag == "CHAR") {
            decode(line.value, property(level1, ZuvGedcomKey::kCharset));
        } else if (line.tag == "DATE") {
            readDate(level1);
        }
    }
    // The path of the file, not a line of it, becomes the header's name.
    ZuvGedcomDecode(path, property(level1, ZuvGedcomKey::kName));
    handler.header(level1);
}

void ZuvGedcomReader::readSubmitter() {
    clearProperties(level1);
    while (nextLineAtLevel(1)) {
        if (line.tag == "NAME") {
            readContinuedValue(property(level1, ZuvGedcomKey::kName));
        } else if (line.tag == "SEX") {
            decode(line.value, property(level1, ZuvGedcomKey::kSex));
        } else if (line.tag == "NOTE") {
            decode(line.value, property(level1, ZuvGedcomKey::kNote));
        }
    }
    handler.submitter(id, level1);
}

void ZuvGedcomReader::readIndividual() {
    clearProperties(level1);
    // Listed before the record is read, so that a later family naming this individual is read at
    // once.
    individuals.add(id);
    // With no sink, the lines are still read through, but nothing is passed on.
    sink = handler.newIndividual(id);
    while (nextLineAtLevel(1)) {
        const std::string_view tag = line.tag;
        if (tag == "NOTE") {
            readContinuedValue(property(level1, ZuvGedcomKey::kNote));
        } else if (tag == "NAME") {
            // Names come in the order of preference: a later one only
            // stands in for a first one left empty.
            std::wstring& name = property(level1, ZuvGedcomKey::kName);
            if (name.empty()) readContinuedValue(name);
        } else if (tag == "SEX") {
            decode(line.value, property(level1, ZuvGedcomKey::kSex));
        } else if (tag == ZuvGedcomTag::kTitle) {
            clearProperties(level2);
            readContinuedValue(property(level2, ZuvGedcomKey::kName));
            readEventDetails();
            // A title lasts until its holder's death, unless its date names
            // its end: the end of a range, or the date TO which it lasted.
            std::wstring& end = property(level2, ZuvGedcomKey::kEndDate);
            // A title whose date is "TO 1910" gives no end date, and it keeps none. A title whose
            // date is "FROM 1900" gets `kUntilDeath` as its end.
            const bool toItsDate = ZuvGedcomModifierOf(level2.text(ZuvGedcomKey::kQualifier)) ==
                                   ZuvTimeModifier::MOD_TO;
            if (end.empty() && !toItsDate) end = ZuvGedcomKey::kUntilDeath;
            if (sink) sink->event(ZuvGedcomTag::kTitle, level2);
        } else if (tag == "OCCU") {
            // Read into the scratch text, since an occupation is passed straight to the sink.
            readContinuedValue(decoded);
            if (sink) sink->property("occupation", decoded);
        } else if (tag == "ADOP") {
            readAdoption(id);
        } else if (tag == "FAMC") {
            readChildFamily(id);
        } else if (tag == ZuvGedcomTag::kBirth || tag == ZuvGedcomTag::kDeath) {
            // Copied, because `line.tag` views a line that `readEventDetails` replaces.
            const std::string eventTag(tag);
            clearProperties(level2);
            readEventDetails();
            if (sink) sink->event(eventTag, level2);
        }
    }
    // Sent after every level-1 line, so the name, note and sex are whole whatever their order.
    if (sink) sink->end(level1);
}

void ZuvGedcomReader::readEventDetails() {
    // Other level-2 tags are skipped with their substructures.
    while (nextLineAtLevel(2)) {
        if (line.tag == "DATE") {
            readDate(level2);
        } else if (line.tag == "NOTE") {
            readContinuedValue(property(level2, ZuvGedcomKey::kNote));
        } else if (line.tag == "PLAC") {
            readContinuedValue(property(level2, ZuvGedcomKey::kPlace));
        }
    }
}

void ZuvGedcomReader::readContinuedValue(std::wstring& value) {
    // Joined as bytes first, so that a character split by CONC stays whole.
    joined = line.value;
    // Continuation lines are one level below the line that they continue. For example, "1 NOTE
    // abc", "2 CONC de" and "2 CONT fg" give "abcde\nfg".
    const int level = line.level + 1;
    while (nextLineAtLevel(level)) {
        if (line.tag == "CONC") {
            joined += line.value;
        } else if (line.tag == "CONT") {
            joined += '\n';
            joined += line.value;
        } else {
            // Another tag at that level is left pending; the caller's own loop then skips it as
            // deeper than its level.
            readNewLine = false;
            break;
        }
    }
    decode(joined, value);
}

void ZuvGedcomReader::readChildFamily(const std::string& individual) {
    const std::string family(ZuvGedcomTrim(line.value));
    while (nextLineAtLevel(2)) {
        // Each PEDI under the FAMC line is passed with the family that the line names, trimmed.
        if (line.tag == "PEDI") {
            handler.pedigree(individual, family, std::string(ZuvGedcomTrim(line.value)));
        }
    }
}

void ZuvGedcomReader::readAdoption(const std::string& individual) {
    clearProperties(level2);
    while (nextLineAtLevel(2)) {
        if (line.tag == "DATE") {
            readDate(level2);
        } else if (line.tag == "FAMC") {
            const std::string family(ZuvGedcomTrim(line.value));
            // The end of the input inside an adoption ends it.
            if (!nextLine()) return;
            // The ADOP must be the very next line after FAMC. It goes to the handler with the date
            // read so far, so only a DATE before the FAMC line comes with it; any other next line
            // is left pending.
            if (line.level == 3 && line.tag == "ADOP") {
                handler.adoption(individual, family, std::string(ZuvGedcomTrim(line.value)),
                                 level2);
            } else {
                readNewLine = false;
            }
        }
    }
}

void ZuvGedcomReader::readFamilyRecord() {
    bool known = true;
    holdRecord(familyRecord, [&](const ZuvGedcomLine& held) {
        if (held.level == 1 && (held.tag == "HUSB" || held.tag == "WIFE" || held.tag == "CHIL")) {
            // The family is known only when every HUSB, WIFE and CHIL names an individual listed
            // already, `find` giving 0 for one that is not.
            known = known && individuals.find(ZuvGedcomTrim(held.value)) != 0;
        }
    });
    if (known) {
        readHeld(familyRecord, &ZuvGedcomReader::readFamily);
    } else {
        // Read again by `readHeldBackFamilies` after the last record, when every individual has
        // been listed.
        heldBack.append(familyRecord);
    }
}

bool ZuvGedcomReader::readHeldBackFamilies() {
    heldBack.rewind();
    replaying = &heldBack;
    // The first `nextLine` gives the first held line, not the file's pending one.
    readNewLine = true;
    while (nextLineAtLevel(0)) {
        if (handler.isCancelled()) return false;
        id = line.id;
        readFamily();
    }
    return true;
}

void ZuvGedcomReader::readFamily() {
    clearProperties(level2);
    std::string husband;
    std::string wife;
    eventsBeforeSpouses.clear();
    children.clear();
    while (nextLineAtLevel(1)) {
        const std::string_view tag = line.tag;
        if (tag == "HUSB") {
            husband = ZuvGedcomTrim(line.value);
        } else if (tag == "WIFE") {
            wife = ZuvGedcomTrim(line.value);
        } else if (tag == "CHIL") {
            children.emplace_back(ZuvGedcomTrim(line.value));
        } else if (tag == ZuvGedcomTag::kMarriage || tag == ZuvGedcomTag::kEngagement) {
            std::string eventTag(tag);
            clearProperties(level2);
            readEventDetails();
            // An event met before both spouses waits for them. If one spouse never appears, the
            // family's events are not passed on.
            if (husband.empty() || wife.empty()) {
                eventsBeforeSpouses.emplace_back(std::move(eventTag), level2);
            } else {
                handler.familyEvent(husband, wife, eventTag, level2);
            }
        }
        // Sent on the first line after which both spouses are known, in the order read.
        if (!eventsBeforeSpouses.empty() && !husband.empty() && !wife.empty()) {
            for (const auto& [eventTag, props] : eventsBeforeSpouses) {
                handler.familyEvent(husband, wife, eventTag, props);
            }
            eventsBeforeSpouses.clear();
        }
    }
    // Children are passed after the whole record, so both spouses are known whatever the order of
    // the lines.
    for (const std::string& child : children) handler.child(id, husband, wife, child);
}

void ZuvGedcomReader::readDate(ZuvGedcomProperties& props) {
    // TIME lines are one level below their DATE.
    const int timeLevel = line.level + 1;
    const std::string_view value = ZuvGedcomTrim(line.value);
    // Only a date with text gets a line, which marks where a date left out stands.
    if (!value.empty()) props.dateLine = line.number;
    const bool dated = dateText.read(value);
    // The qualifier is kept even when the date itself cannot be read.
    if (!dateText.qualifier.empty())
        decode(dateText.qualifier, property(props, ZuvGedcomKey::kQualifier));
    if (!dated) return;
    if (dateText.calendar) property(props, ZuvGedcomKey::kCalendar) = dateText.calendar;
    if (dateText.endCalendar) property(props, ZuvGedcomKey::kEndCalendar) = dateText.endCalendar;
    decode(dateText.start, property(props, ZuvGedcomKey::kDate));
    // Decoded before the next line replaces the text that it views.
    decode(dateText.end, decoded);
    while (nextLineAtLevel(timeLevel)) {
        if (line.tag == "TIME") decode(line.value, property(props, ZuvGedcomKey::kTime));
    }
    // The swap moves the decoded end date into place without a copy, leaving the scratch text with
    // the old contents.
    if (dateText.range) property(props, ZuvGedcomKey::kEndDate).swap(decoded);
}

bool ZuvReadGedcomFile(const std::string& path, ZuvGedcomHandler* handler) {
    VwOpenedFile file(path);
    return ZuvReadGedcomFile(file, handler);
}

bool ZuvReadGedcomFile(VwOpenedFile& file, ZuvGedcomHandler* handler) {
    if (!handler) return false;
    // Every byte is read through one descriptor, the whole-file look of a
    // file labelled ANSEL as well: a file renamed over the path meanwhile is
    // not read, and one written to is refused, rather than giving a mix of
    // two versions.
    const std::string& path = file.path();
    if (!file.isOpen()) return refuseFile(path, file.failure());
    if (!file.isRegular()) return refuseFile(path, "not a regular file");
    VwOpenedFileBuffer bytes(file);
    std::istream input(&bytes);
    ZuvGedcomReader reader(*handler, input, path);
    // Reads only the records: `finish` waits until the file has shown that it was read whole.
    if (!reader.readRecords()) return false;
    // A read that stopped at a failure or a change ends where it stopped: a
    // trailer that it lacks there, or a date cut in two, is not the file's.
    if (file.failure() == kVwFileChangedWhileRead) return refuseFile(path, file.failure());
    if (!file.failure().empty()) {
        return refuseFile(path, "the read failed before the end of the file");
    }
    if (!reader.heldRecord()) return refuseFile(path, "it holds no GEDCOM record");
    reader.finish();
    return true;
}

void ZuvGedcomReader::decode(std::string_view text, std::wstring& wide) const {
    // Uses the set chosen by the header read so far.
    ZuvGedcomDecode(text, wide, charset);
}
