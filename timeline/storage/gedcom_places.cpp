/*
 * Builds the place text of a location by walking from it up through the locations that hold it,
 * and keeps each location's finished text in file lines. Each location's name and holder are found
 * once as a `Step`, through the database's referrers and the given `resolve`. A number for each
 * walk marks the steps it took, so that locations that hold each other end the walk instead of
 * looping.
 */
#include "timeline/storage/gedcom_places.h"

#include "dates/dates_context.h"
#include "timeline/model/database_instance.h"
#include "timeline/storage/gedcom_writer.h"

#include <utility>

ZuvGedcomPlaceTexts::ZuvGedcomPlaceTexts(ZuvDatabaseInstance& database, Resolve resolve)
    : database(database),
      resolve(std::move(resolve)),
      language(ZuvDatesContext::current().getCurrentLanguage()) {}

const std::string& ZuvGedcomPlaceTexts::linesOf(const ZuvObject* location) {
    const auto [found, added] = lines.try_emplace(location);
    if (added) found->second = ZuvGedcomWriter::placeLines(of(location));
    return found->second;
}

std::wstring ZuvGedcomPlaceTexts::of(const ZuvObject* location) {
    std::wstring place;
    // Containers come from a file and may hold each other: the walk ends at
    // a step that it took already.
    const unsigned walk = ++walks;
    while (location != nullptr) {
        Step& step = stepOf(*location);
        if (step.walk == walk) break;
        step.walk = walk;
        place += step.name;
        place += L',';
        location = step.holder;
    }
    return place;
}

ZuvGedcomPlaceTexts::Step& ZuvGedcomPlaceTexts::stepOf(const ZuvObject& location) {
    const auto [found, added] = steps.try_emplace(&location);
    Step& step = found->second;
    if (!added) return step;
    step.name = location.getName(language);
    // Only the first referrer counts as the holder; one that `resolve` cannot find ends the walk
    // there.
    database.getReferrers(holders, location.getOId(), ZUV_REF_LOC, true);
    step.holder = holders.empty() ? nullptr : resolve(holders.front());
    return step;
}
