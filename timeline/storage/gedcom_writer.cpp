#include "timeline/storage/gedcom_writer.h"

#include "base/text_transcoding.h"
#include "timeline/storage/gedcom_lines.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <span>

namespace {

// Appends the character as UTF-8; most characters of a file are ASCII. One
// that the reader would give as U+FFFD is written so, so that a file read
// back and written again is the same file.
void appendLocal(std::string& text, wchar_t c) {
    if (c >= 0x20 && c < 0x80) {
        text += static_cast<char>(c);
    } else {
        VwAppendLocalChar(ZuvGedcomIsTextCharacter(c) ? static_cast<char32_t>(c) : U'\uFFFD', text);
    }
}

void appendLocal(std::string& text, const std::wstring& wide) {
    for (wchar_t c : wide) appendLocal(text, c);
}

// The end of the line that starts the text: its first CR or LF, or its end.
std::size_t lineEnd(std::string_view text) {
    const auto lineBreak = [](char c) { return c == '\r' || c == '\n'; };
    return static_cast<std::size_t>(std::find_if(text.begin(), text.end(), lineBreak) -
                                    text.begin());
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Where a piece of a long value may end: at most `limit` bytes, never inside
// a UTF-8 sequence, and preferably not beside a blank, which some readers
// drop at the ends of CONC lines.
std::size_t cutPosition(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    const auto inside = [&](std::size_t at) {
        return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    std::size_t cut = limit;
    while (cut > 1 && inside(cut)) --cut;
    for (std::size_t at = cut; at > cut / 2; --at) {
        if (!inside(at) && !isBlank(text[at]) && !isBlank(text[at - 1])) return at;
    }
    return cut;
}

// The person's ties among ties sorted by person. The persons are mostly
// written in the order of their ids, so the search starts where the last one
// found its person and leaps forward from there: a search over the whole
// array would miss the caches at every step for each person of a large file.
template <class Second>
std::span<const std::pair<int, Second>> tiesOf(const std::vector<std::pair<int, Second>>& ties,
                                               std::size_t& cursor, int person) {
    const auto below = [&](std::size_t at) { return ties[at].first < person; };
    if (cursor > ties.size() || (cursor > 0 && !below(cursor - 1))) cursor = 0;
    std::size_t low = cursor;  // every tie before it is below the person
    std::size_t step = 1;
    while (low + step <= ties.size() && below(low + step - 1)) {
        low += step;
        step *= 2;
    }
    const auto order = [](const std::pair<int, Second>& tie, int id) { return tie.first < id; };
    const auto high = ties.begin() + static_cast<std::ptrdiff_t>(std::min(low + step, ties.size()));
    cursor = static_cast<std::size_t>(
        std::lower_bound(ties.begin() + static_cast<std::ptrdiff_t>(low), high, person, order) -
        ties.begin());
    std::size_t end = cursor;
    while (end < ties.size() && ties[end].first == person) ++end;
    return std::span(ties).subspan(cursor, end - cursor);
}

}  // namespace

ZuvGedcomWriter::ZuvGedcomWriter(const std::string& path)
    : file(std::make_unique<VwSafeFileWriter>(path)) {}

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
    char number[16];
    char* end = std::to_chars(number, number + sizeof number, id).ptr;
    text += head;
    text += '@';
    text += kind;
    text.append(number, static_cast<std::size_t>(end - number));
    text += '@';
    writeLine(tail);
}

void ZuvGedcomWriter::writeText(int level, std::string_view tag, const std::wstring& value) {
    escaped.clear();
    for (wchar_t c : value) {
        if (c == L'@') escaped += '@';
        appendLocal(escaped, c);
    }
    std::string_view rest = escaped;
    // Every CONT and CONC line stands one level below the value's own line,
    // also a CONC that continues a CONT line.
    const std::string head = std::to_string(level) + " " + std::string(tag);
    const std::string next = std::to_string(level + 1);
    const std::string cont = next + " CONT";
    const std::string conc = next + " CONC";
    std::string_view lineHead = head;
    for (;;) {
        const std::size_t end = lineEnd(rest);
        writePieces(lineHead, conc, rest.substr(0, end));
        if (end == rest.size()) return;
        const std::size_t ending = rest.substr(end).starts_with("\r\n") ? 2 : 1;
        rest.remove_prefix(end + ending);
        lineHead = cont;
    }
}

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
    if (!author.empty()) {
        namesSubmitter = true;
        submitter = author;
        writeLine("1 SUBM @X1@");
        writeText(2, "NAME", author);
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

void ZuvGedcomWriter::writeDateTime(TextPiece date, TextPiece time) {
    if (date.size == 0) return;
    writeLine("2 DATE ", textOf(date));
    if (time.size != 0) writeLine("3 TIME ", textOf(time));
}

ZuvGedcomWriter::TextPiece ZuvGedcomWriter::keep(std::wstring_view text, std::size_t limit) {
    const std::size_t at = texts.size();
    for (wchar_t c : text.substr(0, limit)) appendLocal(texts, c);
    return {at, texts.size() - at};
}

std::string_view ZuvGedcomWriter::textOf(TextPiece piece) const {
    return std::string_view(texts).substr(piece.at, piece.size);
}

void ZuvGedcomWriter::writePlace(const std::wstring& place) {
    if (!place.empty()) writeText(2, "PLAC", place);
}

std::string ZuvGedcomWriter::placeLines(const std::wstring& place) {
    ZuvGedcomWriter lines;
    lines.writePlace(place);
    return std::move(lines.text);
}

void ZuvGedcomWriter::writeEvent(const std::string& tag, const std::wstring& date,
                                 const std::wstring& time, std::string_view placeLines) {
    writeLine("1 ", date.empty() ? tag + " Y" : tag);
    writeDateTime(date, time);
    text += placeLines;
    writeOutWhenFull();
}

void ZuvGedcomWriter::writeTitle(const std::wstring& name, const std::wstring& date,
                                 const std::wstring& time) {
    writeText(1, "TITL", name);
    writeDateTime(date, time);
}

void ZuvGedcomWriter::sortTies() {
    if (tiesSorted) return;
    std::sort(childTies.begin(), childTies.end());
    std::sort(spouseTies.begin(), spouseTies.end());
    // A child has few ties: the first in each family stays.
    auto kept = childTies.begin();
    for (auto run = childTies.begin(); run != childTies.end();) {
        const auto runKept = kept;
        auto tie = run;
        for (; tie != childTies.end() && tie->first == run->first; ++tie) {
            const int family = childLinks[tie->second].family;
            const auto inFamily = [&](const std::pair<int, std::size_t>& earlier) {
                return childLinks[earlier.second].family == family;
            };
            if (std::none_of(runKept, kept, inFamily)) *kept++ = *tie;
        }
        run = tie;
    }
    childTies.erase(kept, childTies.end());
    tiesSorted = true;
}

void ZuvGedcomWriter::writeAdoptions(int id) {
    sortTies();
    for (const auto& tie : tiesOf(childTies, childCursor, id)) {
        const ChildLink& link = childLinks[tie.second];
        if (link.pedigree == ZuvChildRelation::kChild) continue;
        writeLine("1 ADOP");
        writeDateTime(link.date, link.time);
        writePointer("2 FAMC ", 'F', link.family);
        writeLine("3 ADOP ", ZuvGedcomAdopterName(link.adopter));
    }
}

void ZuvGedcomWriter::writeFamilyLinks(int id) {
    sortTies();
    for (const auto& tie : tiesOf(childTies, childCursor, id)) {
        const ChildLink& link = childLinks[tie.second];
        writePointer("1 FAMC ", 'F', link.family);
        writeLine("2 PEDI ", ZuvGedcomPedigreeName(link.pedigree));
    }
    for (const auto& tie : tiesOf(spouseTies, spouseCursor, id)) {
        writePointer("1 FAMS ", 'F', tie.second);
    }
}

std::vector<std::size_t> ZuvGedcomWriter::linksByFamily() const {
    std::vector<bool> listed(childLinks.size(), false);
    for (const auto& tie : childTies) listed[tie.second] = true;
    // Counted by family, then placed in the order they were added.
    std::vector<std::size_t> firsts(families.size() + 1, 0);
    for (std::size_t link = 0; link < childLinks.size(); ++link) {
        if (listed[link]) ++firsts[childLinks[link].family];
    }
    std::partial_sum(firsts.begin(), firsts.end(), firsts.begin());
    std::vector<std::size_t> links(firsts.back());
    for (std::size_t link = 0; link < childLinks.size(); ++link) {
        if (listed[link]) links[firsts[childLinks[link].family - 1]++] = link;
    }
    return links;
}

void ZuvGedcomWriter::writeFamilies() {
    sortTies();
    const std::vector<std::size_t> links = linksByFamily();
    auto link = links.begin();
    for (std::size_t index = 0; index < families.size(); ++index) {
        const Family& family = families[index];
        const int id = static_cast<int>(index + 1);
        writePointer("0 ", 'F', id, " FAM");
        if (family.husband != 0) writePointer("1 HUSB ", 'I', family.husband);
        if (family.wife != 0) writePointer("1 WIFE ", 'I', family.wife);
        const std::size_t lastEvent =
            index + 1 < families.size() ? families[index + 1].firstEvent : familyEvents.size();
        for (std::size_t event = family.firstEvent; event < lastEvent; ++event) {
            writeLine("1 ", textOf(familyEvents[event].tag));
            writeDateTime(familyEvents[event].date, familyEvents[event].time);
        }
        for (; link != links.end() && childLinks[*link].family == id; ++link) {
            writePointer("1 CHIL ", 'I', childLinks[*link].child);
        }
    }
}

void ZuvGedcomWriter::reserve(std::size_t familyCount, std::size_t childCount) {
    families.reserve(familyCount);
    familyEvents.reserve(familyCount);
    spouseTies.reserve(2 * familyCount);
    childLinks.reserve(childCount);
    childTies.reserve(childCount);
}

int ZuvGedcomWriter::addFamily(int husband, int wife) {
    families.push_back({husband, wife, familyEvents.size()});
    const int id = static_cast<int>(families.size());
    if (husband != 0) spouseTies.emplace_back(husband, id);
    if (wife != 0 && wife != husband) spouseTies.emplace_back(wife, id);
    tiesSorted = false;
    return id;
}

void ZuvGedcomWriter::addFamilyEvent(const std::wstring& tag, const std::wstring& date,
                                     const std::wstring& time) {
    familyEvents.push_back({keep(tag), keep(date), keep(time)});
}

void ZuvGedcomWriter::addChild(int family, int child, const std::wstring& date,
                               const std::wstring& time, ZuvChildRelation pedigree,
                               ZuvGedcomAdopter adopter) {
    // As a child's link has always kept them.
    constexpr std::size_t kLongestDate = 63;
    if (family < 1 || static_cast<std::size_t>(family) > families.size()) return;
    childTies.emplace_back(child, childLinks.size());
    childLinks.push_back(
        {child, family, pedigree, adopter, keep(date, kLongestDate), keep(time, kLongestDate)});
    tiesSorted = false;
}
