#pragma once

#include "timeline/model/identifiers.h"
#include "timeline/storage/gedcom_handler.h"
#include "timeline/storage/gedcom_ids.h"
#include "timeline/storage/gedcom_person_builder.h"
#include "timeline/storage/gedcom_words.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
               const std::string& child) override;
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
