/*
 * Builds GEDCOM text in a growing string. When made with a write target, it hands that string to a
 * VwSafeFileWriter in pieces of at least 1 << 20 bytes; close() writes the rest and commits. Free
 * text goes through writeText, which doubles "@", encodes it as UTF-8, splits it at line breaks
 * into CONT lines, and splits it in writePieces into CONC lines within kMaxLineLength. Words,
 * numbers and dates go through writeLine unescaped. Families are gathered in the store and written
 * by writeFamilies, and close() comes last with the submitter record and the trailer.
 */
#include "timeline/storage/gedcom_writer.h"

#include "base/text_transcoding.h"
#include "timeline/storage/gedcom_lines.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <utility>

namespace {

// Encodes each wide character as UTF-8 without doubling "@". This suits the date and time texts
// that writeLine writes as they are.
void appendLocal(std::string& text, const std::wstring& wide) {
    for (wchar_t c : wide) ZuvGedcomAppendUtf8(text, c);
}

// The end of the line that starts the text: its first CR or LF, or its end.
std::size_t lineEnd(std::string_view text) {
    // Gives text.size() when the text holds no CR or LF.
    const auto lineBreak = [](char c) { return c == '\r' || c == '\n'; };
    return static_cast<std::size_t>(std::find_if(text.begin(), text.end(), lineBreak) -
                                    text.begin());
}

// Where a piece of a long value may end: at most `limit` bytes, never inside
// a UTF-8 sequence, and preferably not beside a blank, which some readers
// drop at the ends of CONC lines.
std::size_t cutPosition(std::string_view text, std::size_t limit) {
    // A text within the limit is never cut. Otherwise the cut steps back off UTF-8 continuation
    // bytes (those matching 10xxxxxx), then searches down to half the cut for a point with no
    // blank on either side. For "abcdefghij klm" with limit 10, index 10 is a blank, so the piece
    // ends at 9: "abcdefghi" and "j klm".
    if (text.size() <= limit) return text.size();
    const auto inside = [&](std::size_t at) {
        return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    std::size_t cut = limit;
    while (cut > 1 && inside(cut)) --cut;
    for (std::size_t at = cut; at > cut / 2; --at) {
        if (!inside(at) && !ZuvIsGedcomBlank(text[at]) && !ZuvIsGedcomBlank(text[at - 1]))
            return at;
    }
    return cut;
}

}  // namespace

ZuvGedcomWriter::ZuvGedcomWriter(VwWriteTarget target)
    : file(std::make_unique<VwSafeFileWriter>(std::move(target))) {}

// The submitter record appears only when writeHeader got an author. A memory writer keeps the
// whole text, trailer included, for getText. A file writer's text is cleared whether or not the
// write succeeded.
bool ZuvGedcomWriter::close() {
    if (namesSubmitter) {
        writeLine("0 @X1@ SUBM");
        writeText(1, "NAME", submitter);
    }
    writeLine("0 TRLR");
    if (!file) return true;
    const bool written = file->write(text) && file->commit();
    text.clear();
    return written;
}

// A memory writer has no file and so keeps everything.
void ZuvGedcomWriter::writeOutWhenFull() {
    constexpr std::size_t kPieceSize = 1 << 20;
    if (!file || text.size() < kPieceSize) return;
    file->write(text);
    text.clear();
}

void ZuvGedcomWriter::writeLine(std::string_view head, std::string_view tail) {
    text += head;
    text += tail;
    text += '\n';
    writeOutWhenFull();
}

void ZuvGedcomWriter::writeLine(std::string_view head, const std::wstring& tail) {
    text += head;
    appendLocal(text, tail);
    text += '\n';
    writeOutWhenFull();
}

void ZuvGedcomWriter::writePointer(std::string_view head, char kind, int id,
                                   std::string_view tail) {
    // Sixteen characters hold any int in decimal. Kind 'I' and id 12 give "@I12@".
    char number[16];
    char* end = std::to_chars(number, number + sizeof number, id).ptr;
    text += head;
    text += '@';
    text += kind;
    text.append(number, static_cast<std::size_t>(end - number));
    text += '@';
    writeLine(tail);
}

// "a@b" becomes "a@@b". A CR LF pair is one line break; a lone CR or a lone LF is one break each.
void ZuvGedcomWriter::writeText(int level, std::string_view tag, const std::wstring& value) {
    escaped.clear();
    for (wchar_t c : value) {
        if (c == L'@') escaped += '@';
        ZuvGedcomAppendUtf8(escaped, c);
    }
    std::string_view rest = escaped;
    // Every CONT and CONC line stands one level below the value's own line,
    // also a CONC that continues a CONT line.
    const std::string head = std::to_string(level) + " " + std::string(tag);
    const std::string next = std::to_string(level + 1);
    const std::string cont = next + " CONT";
    const std::string conc = next + " CONC";
    // Only the first line uses the value's own head; each line after a break becomes a CONT.
    std::string_view lineHead = head;
    for (;;) {
        const std::size_t end = lineEnd(rest);
        writePieces(lineHead, conc, rest.substr(0, end));
        if (end == rest.size()) return;
        // "x\r\ny" under NAME gives "1 NAME x" and then "2 CONT y". Two breaks in a row give a
        // bare "2 CONT" line.
        const std::size_t ending = rest.substr(end).starts_with("\r\n") ? 2 : 1;
        rest.remove_prefix(end + ending);
        lineHead = cont;
    }
}

// Each piece may take kMaxLineLength less the head and one space. Under "1 NAME" that is 254 − 6 −
// 1 = 247 bytes. An empty value writes the head alone.
void ZuvGedcomWriter::writePieces(std::string_view head, std::string_view conc,
                                  std::string_view value) {
    for (;;) {
        text += head;
        if (value.empty()) {
            text += '\n';
            return;
        }
        text += ' ';
        const std::size_t cut = cutPosition(value, kMaxLineLength - head.size() - 1);
        writeLine(value.substr(0, cut));
        value.remove_prefix(cut);
        if (value.empty()) return;
        head = conc;
    }
}

// DATE is written only with a date, and TIME only when there is a date too. The author is only
// kept here; close() writes the SUBM record that "@X1@" points at.
void ZuvGedcomWriter::writeHeader(const std::wstring& date, const std::wstring& time,
                                  const std::string& source, const std::wstring& author) {
    writeLine("0 HEAD");
    writeText(1, "SOUR", VwLocalToWide(source));
    writeLine("2 VERS 1.3");
    writeLine("2 NAME UR-DAL Timeline 1.1.5.4");
    writeLine("2 CORP Sorbek Software");
    writeLine("1 DEST ANY");
    if (!date.empty()) {
        writeLine("1 DATE ", date);
        if (!time.empty()) writeLine("2 TIME ", time);
    }
    // The header only points at the submitter: its name is the record's.
    if (!author.empty()) {
        namesSubmitter = true;
        submitter = author;
        writeLine("1 SUBM @X1@");
    }
    writeLine("1 GEDC");
    writeLine("2 VERS 5.5");
    writeLine("2 FORM LINEAGE-LINKED");
    writeLine("1 CHAR UTF-8");
}

void ZuvGedcomWriter::writeIndividual(int id, const std::wstring& name, const std::string& sex) {
    writePointer("0 ", 'I', id, " INDI");
    writeText(1, "NAME", name);
    writeLine("1 SEX ", sex);
}

void ZuvGedcomWriter::writeOccupation(const std::wstring& occupation) {
    writeText(1, "OCCU", occupation);
}

void ZuvGedcomWriter::writeDateTime(const std::wstring& date, const std::wstring& time) {
    // Made here of words, numbers and calendar escapes: written as they are.
    if (date.empty()) return;
    writeLine("2 DATE ", date);
    if (!time.empty()) writeLine("3 TIME ", time);
}

// These are text handles into the store, and a size of zero means the value is absent.
void ZuvGedcomWriter::writeDateTime(ZuvGedcomFamilyStore::Text date,
                                    ZuvGedcomFamilyStore::Text time) {
    if (date.size == 0) return;
    writeLine("2 DATE ", store.text(date));
    if (time.size != 0) writeLine("3 TIME ", store.text(time));
}

void ZuvGedcomWriter::writePlace(const std::wstring& place) {
    if (!place.empty()) writeText(2, "PLAC", place);
}

// A writer with no file keeps its text, so the place lines come back whole as a string.
std::string ZuvGedcomWriter::placeLines(const std::wstring& place) {
    ZuvGedcomWriter lines;
    lines.writePlace(place);
    return std::move(lines.text);
}

void ZuvGedcomWriter::writeEvent(const std::string& tag, const std::wstring& date,
                                 const std::wstring& time, std::string_view placeLines) {
    // An event without a date is written with "Y" after its tag ("1 BIRT Y"), which states that it
    // occurred.
    writeLine("1 ", date.empty() ? tag + " Y" : tag);
    writeDateTime(date, time);
    // The place lines are copied as given; they bypass writeLine, so the size check follows here.
    text += placeLines;
    writeOutWhenFull();
}

void ZuvGedcomWriter::writeTitle(const std::wstring& name, const std::wstring& date,
                                 const std::wstring& time) {
    writeText(1, ZuvGedcomTag::kTitle, name);
    writeDateTime(date, time);
}

void ZuvGedcomWriter::writeAdoptions(int id) {
    for (const auto& [child, place] : store.childTiesOf(id)) {
        const ZuvGedcomFamilyStore::ChildLink& link = store.childLink(place);
        // Links of every other pedigree get no ADOP block.
        if (link.pedigree != ZuvChildRelation::kAdopted) continue;
        writeLine("1 ADOP");
        writeDateTime(link.date, link.time);
        writePointer("2 FAMC ", 'F', link.family);
        writeLine("3 ADOP ", ZuvGedcomAdopterName(link.adopter));
    }
}

void ZuvGedcomWriter::writeFamilyLinks(int id) {
    for (const auto& [child, place] : store.childTiesOf(id)) {
        const ZuvGedcomFamilyStore::ChildLink& link = store.childLink(place);
        writePointer("1 FAMC ", 'F', link.family);
        writeLine("2 PEDI ", ZuvGedcomPedigreeName(link.pedigree));
    }
    for (const auto& [spouse, family] : store.spouseTiesOf(id)) {
        writePointer("1 FAMS ", 'F', family);
    }
}

void ZuvGedcomWriter::writeFamilies() {
    // The one iterator moves forward across all families. For each family id, from 1 to
    // familyCount, it writes the run of links at its front whose family is that id. A family's
    // children are therefore written only when linksByFamily puts them together, in family order.
    const std::vector<std::size_t> links = store.linksByFamily();
    auto link = links.begin();
    for (int id = 1; static_cast<std::size_t>(id) <= store.familyCount(); ++id) {
        const ZuvGedcomFamilyStore::Family& family = store.family(id);
        writePointer("0 ", 'F', id, " FAM");
        if (family.husband != 0) writePointer("1 HUSB ", 'I', family.husband);
        if (family.wife != 0) writePointer("1 WIFE ", 'I', family.wife);
        for (const ZuvGedcomFamilyStore::Event& event : store.eventsOf(id)) {
            writeLine("1 ", store.text(event.tag));
            writeDateTime(event.date, event.time);
        }
        for (; link != links.end() && store.childLink(*link).family == id; ++link) {
            writePointer("1 CHIL ", 'I', store.childLink(*link).child);
        }
    }
}
