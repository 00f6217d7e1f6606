#pragma once

#include "timeline/model/abstract_database.h"
#include "timeline/model/reference_table.h"

#include <functional>
#include <string>
#include <unordered_map>

class ZuvDatabaseInstance;
class ZuvObject;

// The first location that the references name and that `resolve` finds;
// null for none.
template <class Resolve>
const ZuvObject* ZuvGedcomLocationAmong(ZuvReferenceSpan references, const Resolve& resolve) {
    for (const ZuvReference& reference : references) {
        if (reference.getKind() != ZUV_REF_LOC) continue;
        if (const ZuvObject* location = resolve(reference)) return location;
    }
    return nullptr;
}

// The places of locations: the location and those that hold it, the smallest
// first, each followed by a comma. Each place, and what each location adds to
// a place, is looked up once: most events of a file happen in a few places,
// which share their larger places.
class ZuvGedcomPlaceTexts {
  public:
    // What finds the object of a reference.
    using Resolve = std::function<const ZuvObject*(const ZuvReference&)>;

    ZuvGedcomPlaceTexts(ZuvDatabaseInstance& database, Resolve resolve);
    // Empty for a null location.
    std::wstring of(const ZuvObject* location);
    // The place's lines in the file.
    const std::string& linesOf(const ZuvObject* location);

  private:
    struct Step {
        std::wstring name;
        const ZuvObject* holder = nullptr;  // null for none
        unsigned walk = 0;                  // the last walk of `of` that took it
    };
    Step& stepOf(const ZuvObject& location);

    ZuvDatabaseInstance& database;
    Resolve resolve;
    int language;
    std::unordered_map<const ZuvObject*, std::string> lines;
    std::unordered_map<const ZuvObject*, Step> steps;
    unsigned walks = 0;
    ZuvReferenceList holders;  // kept, so that its room is reused
};
