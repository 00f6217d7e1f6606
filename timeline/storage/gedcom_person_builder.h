#pragma once

#include "dates/multi_lang_label.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/property_bag.h"
#include "timeline/model/reference.h"
#include "timeline/storage/gedcom_handler.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class ZuvDatabaseInstance;
class ZuvObject;

// A property's name and text.
using ZuvGedcomText = std::pair<std::string_view, std::string_view>;

// Adds the text to the object's properties, where it has none of that name.
void ZuvGedcomAddText(ZuvObject& object, std::string_view name, std::string_view text);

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
