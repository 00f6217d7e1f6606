#pragma once

#include "dates/multi_lang_label.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/property_bag.h"
#include "timeline/model/reference.h"
#include "timeline/storage/gedcom_ids.h"
#include "timeline/storage/gedcom_reader.h"
#include "timeline/storage/gedcom_words.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class ZuvDatabaseInstance;
class ZuvObject;
class ZuvProgress;

// How a child belongs to a family, as its adoption and its pedigree word
// give it, with the adoption's texts.
struct ZuvGedcomChildLink {
    ZuvChildRelation pedigree = ZuvChildRelation::kChild;
    ZuvGedcomAdopter adopter = ZuvGedcomAdopter::kNone;
    ZuvGedcomProperties props;
};

// True when the sexes of the two, either of which may be null, make the first
// the husband and the second the wife whichever of them comes first.
bool ZuvGedcomSexesGiveRoles(ZuvObject* husband, ZuvObject* wife);

// A property's name and text.
using ZuvGedcomText = std::pair<std::string_view, std::string_view>;

// Sets the object's time from the date keys of the texts. A date of the
// French republican calendar names its month with GEDCOM's word for it (VEND
// to FRUC, and COMP for the complementary days). A text that is not a date,
// or a date of a calendar that is not converted here (Hebrew, Roman,
// unknown), leaves a date without precision; no date at all leaves the time
// as it was. Answers false when the texts hold a date, or a DATE line, that
// gave no date: the date is left out.
bool ZuvGedcomEventTime(ZuvObject& object, const ZuvGedcomProperties& props);

// Makes the events, places and texts of one individual of the file into the
// current person of the database.
class ZuvGedcomPersonBuilder : public ZuvGedcomIndividualSink {
  public:
    // The birth and death names come from the process-wide definitions.
    ZuvGedcomPersonBuilder(ZuvDatabaseInstance& database, bool keepSlashes);

    void setPerson(ZuvObject* person) { this->person = person; }
    // The database's URI, which every reference made here names; kept here so
    // that each reference does not look it up again.
    void setUri(const ZuvDatabaseName& uri) { this->uri = uri; }
    ZuvReference referenceTo(int kind, int lid, int ckind) const;

    void event(const std::string& tag, const ZuvGedcomProperties& props) override;
    void end(const ZuvGedcomProperties& props) override;
    void property(const std::string& name, const std::wstring& value) override;

    // Sets the object's time from the texts, keeping where a date left out
    // stands.
    void setTime(ZuvObject& object, const ZuvGedcomProperties& props);
    // Tells the user how many dates were left out, and where the first stands.
    void reportDatesLeftOut(const std::string& path) const;

    // Adds the texts to the object's properties. An object without properties
    // shares the map of every other given the same texts (each birth its
    // class and sub-class), until one of them changes.
    void giveProperties(ZuvObject& object, std::initializer_list<ZuvGedcomText> properties);

  private:
    void linkPlace(ZuvObject& event, const std::wstring& place);

    ZuvDatabaseInstance& database;
    ZuvObject* person = nullptr;
    // A place by its own name and the names of the places that hold it, as
    // "Town,Land", so that two towns of one name in different lands differ.
    std::unordered_map<std::wstring, int> locations;
    ZuvMultiLangLabel birthLabel;
    ZuvMultiLangLabel deathLabel;
    bool keepSlashes;
    // Kept from one event or person to the next, so that their room is reused.
    std::vector<std::wstring_view> pieces;
    std::wstring placeKey;
    int english = -1;  // the id of the language "en", once a place needed it
    ZuvDatabaseName uri;
    // The shared properties by their names and texts.
    std::map<std::string, ZuvPropertyBag> sharedProperties;
    std::string sharedKey;
    // The lines of the dates left out: a date shared by two ties (an
    // adoption's, by both parents) counts once.
    std::set<std::int64_t> datesLeftOut;
};

// Turns what the reader hands over into persons, events, places and family
// relations of the database.
class ZuvGedcomImportHandler : public ZuvGedcomHandler {
  public:
    ZuvGedcomImportHandler(ZuvDatabaseInstance& database, bool keepSlashes, ZuvProgress* progress);

    void file(const std::string& path) override { this->path = path; }
    void begin() override;
    void end() override;
    void submitter(const std::string& id, const ZuvGedcomProperties& props) override;
    ZuvGedcomIndividualSink* newIndividual(const std::string& id) override;
    void header(const ZuvGedcomProperties& props) override;
    void familyEvent(const std::string& husband, const std::string& wife, const std::string& tag,
                     const ZuvGedcomProperties& props) override;
    void child(const std::string& family, const std::string& husband, const std::string& wife,
               const std::string& child, const ZuvGedcomProperties& props) override;
    void adoption(const std::string& individual, const std::string& family,
                  const std::string& adopter, const ZuvGedcomProperties& props) override;
    void pedigree(const std::string& individual, const std::string& family,
                  const std::string& word) override;
    bool isCancelled() override;

  private:
    // The person made for the file's id, or for the number of its id; null
    // for an id that no individual had.
    ZuvObject* findPerson(const std::string& id);
    ZuvObject* findPerson(int number);
    // A person looked up by id, kept for the next lookup of the same id: a
    // family names its husband and its wife again for each of its children.
    struct RecentPerson {
        std::string id;
        ZuvObject* person = nullptr;
        bool known = false;
    };
    ZuvObject* findPerson(const std::string& id, RecentPerson& recent);
    // True the first time that the child, by the number of its id, is linked
    // to the family, by the number of its id.
    bool linksFirstTime(int family, int child);
    const ZuvGedcomChildLink& childLink(const std::string& child, const std::string& family) const;
    // The role is null where the sexes give it.
    void addChildRelation(ZuvObject& parent, const ZuvObject& child, ZuvChildRelation relation,
                          const ZuvGedcomProperties& props, const char* role);
    void step();

    ZuvDatabaseInstance& database;
    ZuvGedcomPersonBuilder builder;
    ZuvProgress* progress;
    std::string path;
    // The person made for each individual: the individuals' ids by number,
    // and the person of each number.
    ZuvGedcomIds individualIds;
    std::vector<ZuvUIdent> persons;
    RecentPerson recentHusband;
    RecentPerson recentWife;
    std::unordered_map<std::string, std::map<std::string, ZuvGedcomChildLink>> childLinks;
    ZuvGedcomIds familyIds;
    // Family and child pairs already linked, so that a child listed twice in
    // one family is not made its child twice: the first family of each
    // individual by number, and apart the pairs of the few children of more
    // than one family.
    std::vector<int> firstFamilies;
    std::unordered_set<std::uint64_t> linkedChildren;
};
