#include "timeline/storage/gedcom_reader.h"

#include "base/message_sink.h"
#include "base/opened_file.h"
#include "base/text_transcoding.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <utility>

namespace {

using namespace std::string_view_literals;

struct CalendarEscape {
    std::string_view name;
    const wchar_t* calendar;  // null for the Gregorian calendar
    // Whether the calendar's years were once counted from 25 March, so that
    // its dates may bear a dual year ("16 JAN 1725/26").
    bool dualYears;
};

constexpr CalendarEscape kCalendarEscapes[] = {
    {"GREGORIAN@", nullptr, true}, {"JULIAN@", L"julian", true}, {"FRENCH R@", L"french", false},
    {"HEBREW@", L"hebrew", false}, {"ROMAN@", L"roman", false},  {"UNKNOWN@", L"unknown", false},
};

constexpr std::string_view kMonthWords[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

constexpr std::string_view kQualifiers[] = {"ABT", "CAL", "EST", "BEF", "AFT"};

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

bool refuseFile(const std::string& path, const std::string& cause) {
    VwGetMessageSink()->error("Cannot read GEDCOM file " + path + ": " + cause, 0);
    return false;
}

// True when the text starts with the word, followed by its end, a blank or
// (for abbreviations such as "ABT.") a full stop; the rest follows the blanks.
bool takeWord(std::string_view& text, std::string_view word, bool allowStop = false) {
    if (!text.starts_with(word)) return false;
    std::string_view rest = text.substr(word.size());
    if (allowStop && rest.starts_with('.')) rest.remove_prefix(1);
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') return false;
    text = ZuvGedcomTrim(rest);
    return true;
}

// Splits "start SEPARATOR end" at the separator word; false without it.
bool splitRange(std::string_view text, std::string_view separator, std::string_view& start,
                std::string_view& end) {
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, at + 1)) {
        std::string_view rest = text.substr(at + 1);
        if (takeWord(rest, separator.substr(1))) {
            start = ZuvGedcomTrim(text.substr(0, at));
            end = rest;
            return true;
        }
    }
    return false;
}

// Takes a calendar escape ("@#DJULIAN@") from the start of the text; null
// when there is none.
const CalendarEscape* takeCalendarEscape(std::string_view& text) {
    if (!text.starts_with("@#D")) return nullptr;
    for (const CalendarEscape& escape : kCalendarEscapes) {
        if (!text.substr(3).starts_with(escape.name)) continue;
        text = ZuvGedcomTrim(text.substr(3 + escape.name.size()));
        return &escape;
    }
    return nullptr;
}

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool sameLetters(std::string_view text, std::string_view upper) {
    return text.size() == upper.size() &&
           std::equal(text.begin(), text.end(), upper.begin(), [](char a, char b) {
               return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
           });
}

bool takesDualYears(const CalendarEscape* escape) { return escape == nullptr || escape->dualYears; }

std::wstring_view textOf(const ZuvGedcomProperties& props, int key) {
    const auto found = props.find(key);
    return found == props.end() ? std::wstring_view() : std::wstring_view(found->second);
}

int numberOf(std::string_view digits) {
    int number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}

// Whether a day and month ("16 JAN ", "MAR ") lie on or after 25 March. A
// month that starts before it, March too, does not: a dual year can only be
// meant for its days before the 25th. Nor does a month word not known, as
// the dual year itself says that the date lies before 25 March.
bool fromLadyDay(std::string_view dayAndMonth) {
    constexpr int kMarch = 3;
    constexpr int kLadyDay = 25;
    const std::string_view words = ZuvGedcomTrim(dayAndMonth);
    const std::size_t blank = words.find_last_of(" \t");
    const bool hasDay = blank != std::string_view::npos;
    const std::string_view monthWord = hasDay ? words.substr(blank + 1) : words;
    const auto found =
        std::find_if(std::begin(kMonthWords), std::end(kMonthWords),
                     [monthWord](std::string_view word) { return sameLetters(monthWord, word); });
    const int month =
        found == std::end(kMonthWords) ? 0 : 1 + static_cast<int>(found - std::begin(kMonthWords));
    if (month != kMarch) return month > kMarch;
    const std::string_view day = hasDay ? ZuvGedcomTrim(words.substr(0, blank)) : "";
    return isDigits(day) && day.size() <= 2 && numberOf(day) >= kLadyDay;
}

// The earliest and the latest date that a date with a dual year
// ("16 JAN 1725/26", "1699/1700") names. Dual years were written where the
// year was counted from 25 March, for a day before it: a day or a month
// before 25 March lies in the later year as years are counted now, a later
// one in the first, and a year alone spans parts of both. False when the
// date ends otherwise, or its second year is not the year after the first.
bool readDualYear(std::string_view date, std::string& earliest, std::string& latest) {
    constexpr std::size_t kLongestYear = 6;
    const std::size_t slash = date.rfind('/');
    if (slash == std::string_view::npos) return false;
    const std::size_t blank = date.find_last_of(" \t", slash);
    const std::size_t start = blank == std::string_view::npos ? 0 : blank + 1;
    const std::string_view first = date.substr(start, slash - start);
    const std::string_view second = date.substr(slash + 1);
    if (!isDigits(first) || !isDigits(second) || first.size() > kLongestYear) return false;
    const std::string later = std::to_string(numberOf(first) + 1);
    if (second.size() > later.size() || !std::string_view(later).ends_with(second)) return false;
    const std::string_view dayAndMonth = date.substr(0, start);
    earliest = dayAndMonth;
    if (dayAndMonth.empty() || fromLadyDay(dayAndMonth)) {
        earliest += first;
    } else {
        earliest += later;
    }
    latest = dayAndMonth.empty() ? later : earliest;
    return true;
}

}  // namespace

ZuvGedcomReader::ZuvGedcomReader(ZuvGedcomHandler& handler, std::istream& input, std::string path)
    : handler(handler),
      lines(std::make_unique<ZuvGedcomLineReader>(input)),
      path(std::move(path)) {}

ZuvGedcomReader::~ZuvGedcomReader() = default;

std::wstring& ZuvGedcomReader::property(ZuvGedcomProperties& props, int key) {
    const auto found = props.lower_bound(key);
    if (found != props.end() && found->first == key) return found->second;
    if (spareEntries.empty()) return props.try_emplace(found, key)->second;
    ZuvGedcomProperties::node_type entry = std::move(spareEntries.back());
    spareEntries.pop_back();
    entry.key() = key;
    entry.mapped().clear();
    return props.insert(found, std::move(entry))->second;
}

void ZuvGedcomReader::clearProperties(ZuvGedcomProperties& props) {
    props.dateLine = 0;
    while (!props.empty()) spareEntries.push_back(props.extract(props.begin()));
}

bool ZuvGedcomReader::nextLine() {
    if (!readNewLine) {
        readNewLine = true;
        return true;
    }
    return replaying ? replaying->next(line) : lines->next(line);
}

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
    handler.file(path);
    handler.begin();
    while (nextLineAtLevel(0)) {
        if (handler.isCancelled()) return false;
        recordFound = recordFound || isTag(line.tag);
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
    const std::int64_t lastLine = line.number;
    if (!readHeldBackFamilies()) return false;
    if (recordFound && !trailerLast) reportMissingTrailer(lastLine);
    handler.end();
    return true;
}

void ZuvGedcomReader::reportMissingTrailer(std::int64_t lastLine) {
    // The line's text, when no empty line or line without a level has taken
    // its place since; enough of it to know it, cut short as it may be.
    std::string shown;
    if (lines->lineCount() == lastLine) {
        constexpr std::size_t kShownCharacters = 80;
        decode(lines->lastLine(), decoded);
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
        if (held.level == 1 && held.tag == "CHAR") named = ZuvGedcomCharsetNamed(held.value);
    });
    // A file whose bytes show it to be Unicode tells better than a header
    // that the program which converted or edited it left as it was. Only an
    // ANSEL header asks: in any other file, UTF-8 is read as UTF-8 already.
    const bool ansel = named == ZuvGedcomCharset::kAnsel && !lines->readsAsUtf8();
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
    individuals.add(id);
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
        } else if (tag == "TITL") {
            clearProperties(level2);
            readContinuedValue(property(level2, ZuvGedcomKey::kName));
            readEventDetails();
            std::wstring& end = property(level2, ZuvGedcomKey::kEndDate);
            if (end.empty()) end = L"death";
            if (sink) sink->event("TITL", level2);
        } else if (tag == "OCCU") {
            readContinuedValue(decoded);
            if (sink) sink->property("occupation", decoded);
        } else if (tag == "ADOP") {
            readAdoption(id);
        } else if (tag == "FAMC") {
            readChildFamily(id);
        } else if (tag == "BIRT" || tag == "DEAT") {
            const std::string eventTag(tag);
            clearProperties(level2);
            readEventDetails();
            if (sink) sink->event(eventTag, level2);
        }
    }
    if (sink) sink->end(level1);
}

void ZuvGedcomReader::readEventDetails() {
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
    const int level = line.level + 1;
    while (nextLineAtLevel(level)) {
        if (line.tag == "CONC") {
            joined += line.value;
        } else if (line.tag == "CONT") {
            joined += '\n';
            joined += line.value;
        } else {
            readNewLine = false;
            break;
        }
    }
    decode(joined, value);
}

void ZuvGedcomReader::readChildFamily(const std::string& individual) {
    const std::string family(ZuvGedcomTrim(line.value));
    while (nextLineAtLevel(2)) {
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
            if (!nextLine()) return;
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
            known = known && individuals.find(ZuvGedcomTrim(held.value)) != 0;
        }
    });
    if (known) {
        readHeld(familyRecord, &ZuvGedcomReader::readFamily);
    } else {
        heldBack.append(familyRecord);
    }
}

bool ZuvGedcomReader::readHeldBackFamilies() {
    heldBack.rewind();
    replaying = &heldBack;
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
        } else if (tag == "MARR" || tag == "ENGA") {
            std::string eventTag(tag);
            clearProperties(level2);
            readEventDetails();
            if (husband.empty() || wife.empty()) {
                eventsBeforeSpouses.emplace_back(std::move(eventTag), level2);
            } else {
                handler.familyEvent(husband, wife, eventTag, level2);
            }
        }
        if (!eventsBeforeSpouses.empty() && !husband.empty() && !wife.empty()) {
            for (const auto& [eventTag, props] : eventsBeforeSpouses) {
                handler.familyEvent(husband, wife, eventTag, props);
            }
            eventsBeforeSpouses.clear();
        }
    }
    for (const std::string& child : children) handler.child(id, husband, wife, child, level2);
}

void ZuvGedcomReader::readDate(ZuvGedcomProperties& props) {
    const int timeLevel = line.level + 1;
    std::string_view text = ZuvGedcomTrim(line.value);
    if (!text.empty()) props.dateLine = line.number;
    const CalendarEscape* escape = takeCalendarEscape(text);
    for (std::string_view qualifier : kQualifiers) {
        if (takeWord(text, qualifier, true)) {
            decode(qualifier, property(props, ZuvGedcomKey::kQualifier));
            break;
        }
    }
    std::string_view start = text;
    std::string_view end;
    bool range = false;
    if (takeWord(text, "BET")) {
        if (!splitRange(text, " AND", start, end)) return;
        range = true;
    } else if (takeWord(text, "FROM")) {
        range = splitRange(text, " TO", start, end);
        if (!range) {
            property(props, ZuvGedcomKey::kQualifier) = L"FROM";
            start = text;
        }
    } else if (takeWord(text, "TO")) {
        property(props, ZuvGedcomKey::kQualifier) = L"TO";
        start = text;
    }
    // Each date of a range or a period may name its own calendar, and one
    // that names none is in the default calendar; an escape before the range
    // words names the calendar of both.
    const CalendarEscape* startEscape = takeCalendarEscape(start);
    const CalendarEscape* endEscape = takeCalendarEscape(end);
    if (!escape) {
        escape = startEscape;
    } else if (!endEscape) {
        endEscape = escape;
    }
    // Each date takes from a dual year the reading that keeps all it may
    // mean: a start the earliest, an end the latest, and a year alone that
    // stands by itself both, as a range.
    std::string earliest;
    std::string latest;
    std::string startBuffer;
    std::string endBuffer;
    if (range && takesDualYears(endEscape) && readDualYear(end, earliest, latest)) {
        endBuffer.swap(latest);
        end = endBuffer;
    }
    if (takesDualYears(escape) && readDualYear(start, earliest, latest)) {
        const std::wstring_view qualifier = textOf(props, ZuvGedcomKey::kQualifier);
        const bool fromStart = range || qualifier == L"AFT" || qualifier == L"FROM";
        const bool toEnd = qualifier == L"BEF" || qualifier == L"TO";
        if (!fromStart && !toEnd && earliest != latest) {
            range = true;
            endEscape = escape;
            endBuffer.swap(latest);
            end = endBuffer;
        }
        startBuffer.swap(toEnd ? latest : earliest);
        start = startBuffer;
    }
    if (escape && escape->calendar) property(props, ZuvGedcomKey::kCalendar) = escape->calendar;
    if (range && endEscape && endEscape->calendar) {
        property(props, ZuvGedcomKey::kEndCalendar) = endEscape->calendar;
    }
    decode(start, property(props, ZuvGedcomKey::kDate));
    // Decoded before the next line replaces the text that it views.
    decode(end, decoded);
    while (nextLineAtLevel(timeLevel)) {
        if (line.tag == "TIME") decode(line.value, property(props, ZuvGedcomKey::kTime));
    }
    if (range) property(props, ZuvGedcomKey::kEndDate).swap(decoded);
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
    if (!reader.read()) return false;
    if (file.failure() == kVwFileChangedWhileRead) return refuseFile(path, file.failure());
    if (!file.failure().empty()) {
        return refuseFile(path, "the read failed before the end of the file");
    }
    if (!reader.heldRecord()) return refuseFile(path, "it holds no GEDCOM record");
    return true;
}

void ZuvGedcomReader::decode(std::string_view text, std::wstring& wide) const {
    ZuvGedcomDecode(text, wide, charset);
}

const std::string& ZuvGedcomDateFormat(const std::wstring& date) {
    static const std::string kYear = "YYYY";
    static const std::string kMonthYear = "SM YYYY";
    static const std::string kDayMonthYear = "DD SM YYYY";
    int words = 0;
    bool inWord = false;
    for (wchar_t c : date) {
        const bool blank = c == L' ' || c == L'\t';
        if (!blank && !inWord) ++words;
        inWord = !blank;
    }
    return words <= 1 ? kYear : words == 2 ? kMonthYear : kDayMonthYear;
}
