#pragma once

#include "support/run_program.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/gedcom_import.h"
#include "timeline/support/fixture_database.h"

#include <string>
#include <vector>

namespace urdal::test {

// What an import made, counted.
struct GedcomCounts {
    int persons = 0;
    int families = 0;  // marriages and engagements
    int children = 0;  // child relations, one from each parent
    int events = 0;
    int places = 0;
    bool operator==(const GedcomCounts&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const GedcomCounts& counts);

// A database open for one test, with the birth and death names defined as a
// user's definitions give them; the definitions are dropped at the end.
class GedcomDatabase {
  public:
    explicit GedcomDatabase(const std::string& uri = "gedcom");
    ~GedcomDatabase();
    GedcomDatabase(const GedcomDatabase&) = delete;
    GedcomDatabase& operator=(const GedcomDatabase&) = delete;

    ZuvDatabaseInstance& database() const { return fixture.database(); }
    FixtureDatabase& model() { return fixture; }

    // Writes the text as a file of the folder and imports it.
    bool import(const std::string& text, bool keepSlashes = false,
                const std::string& name = "family.ged");
    bool importFile(const std::string& path, bool keepSlashes = false);
    GedcomCounts counts() const;
    // The person of that name in the current language; throws 0 when none.
    ZuvObject& person(const std::wstring& name) const;
    // The events that the person aggregates.
    std::vector<ZuvObject*> events(const ZuvObject& person) const;
    // The person's family ties: "<sub-class> <target name>" per relation held.
    std::vector<std::string> ties(const ZuvObject& person) const;
    // Persons, events with dates and places, and family ties, one sorted line
    // each, by names rather than ids.
    std::vector<std::string> describe() const;

    const TempDir folder;

  private:
    FixtureDatabase fixture;
};

std::string propertyOf(const ZuvObject& object, const std::string& name);

// Whether the text is a date value of GEDCOM 5.5's grammar in the forms that
// an export writes: a date of the Gregorian calendar, or of the Julian or the
// French republican calendar after its escape, alone, after a qualifier
// (ABT, CAL, EST, BEF, AFT, FROM, TO), or as FROM ... TO ... and BET ... AND
// .... The escape is part of the date, after the qualifier; only a Gregorian
// year may be dual ("1725/26"); no year is 0, and a Gregorian or Julian year
// before 1 is its number and B.C., after a day and a month too.
bool isGedcomDate(const std::string& text);
std::string narrow(const std::wstring& text);

}  // namespace urdal::test
