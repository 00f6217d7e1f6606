#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The texts of one GEDCOM record or event, by key, and where its date stands.
struct ZuvGedcomProperties : std::map<int, std::wstring> {
    // The text under the key; empty when it has none.
    const std::wstring& text(int key) const {
        static const std::wstring kNone;
        const auto found = find(key);
        return found == end() ? kNone : found->second;
    }

    // The number of the line of its DATE in the file, so that a date left out
    // can be shown to the user; 0 without a DATE that gives a text.
    std::int64_t dateLine = 0;
};

namespace ZuvGedcomKey {
constexpr int kName = 1;    // NAME, TITL text; in the header the file's path
constexpr int kSource = 2;  // header SOUR
constexpr int kDate = 5;    // the date, or the start of a range
// The end of a range; kUntilDeath for a title whose date names no end (a
// date TO which it lasted names it).
constexpr int kEndDate = 6;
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

// The end of a title that names none: the holder's death.
inline constexpr std::wstring_view kUntilDeath = L"death";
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
    // Told once the whole file has been read, and only then.
    virtual void end() = 0;
    virtual void submitter(const std::string& id, const ZuvGedcomProperties& props) = 0;
    // The sink for the individual, owned by the handler; null skips it.
    virtual ZuvGedcomIndividualSink* newIndividual(const std::string& id) = 0;
    virtual void header(const ZuvGedcomProperties& props) = 0;
    virtual void familyEvent(const std::string& husband, const std::string& wife,
                             const std::string& tag, const ZuvGedcomProperties& props) = 0;
    virtual void child(const std::string& family, const std::string& husband,
                       const std::string& wife, const std::string& child) = 0;
    virtual void adoption(const std::string& individual, const std::string& family,
                          const std::string& adopter, const ZuvGedcomProperties& props) = 0;
    // The PEDI word of an individual's FAMC link to a family.
    virtual void pedigree(const std::string& /*individual*/, const std::string& /*family*/,
                          const std::string& /*word*/) {}
    virtual bool isCancelled() = 0;

  protected:
    ~ZuvGedcomHandler() = default;
};
